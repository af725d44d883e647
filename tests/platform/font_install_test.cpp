// Installing a font that is not installed, for the user alone: into a home of
// the test's own, never over a different file without being told to.
#include "platform/font_install.h"

#include "listing/error.h"
#include "support/file_bytes.h"
#include "support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace glyphane::platform;

namespace {

class FontInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid() && source_.isValid());
        env_.set("HOME", QFile::encodeName(home_.path()));
        env_.set("XDG_DATA_HOME", QByteArray());
        unsetenv("XDG_DATA_HOME");
        font_ = source_.filePath("web-sans.woff2");
        ASSERT_TRUE(QFile::copy(GLYPHANE_WEB_FONTS "/web-sans.woff2", font_));
        installed_ = home_.path() + "/.local/share/fonts/web-sans.woff2";
    }

    QTemporaryDir home_;
    QTemporaryDir source_;
    ScopedEnv env_;
    QString font_;
    QString installed_;
};

TEST_F(FontInstall, CopiesIntoTheUsersFontsFolderCreatingIt)
{
    EXPECT_EQ(userFontsFolder(), home_.path().toStdString() + "/.local/share/fonts");
    const InstallTarget before = installTarget(font_.toStdString());
    EXPECT_EQ(before.path, installed_.toStdString());
    EXPECT_EQ(before.existing, InstallTarget::Existing::None);
    EXPECT_EQ(installFont(font_.toStdString(), false), installed_.toStdString());
    EXPECT_EQ(fileBytes(installed_), fileBytes(font_));
    EXPECT_EQ(installTarget(font_.toStdString()).existing, InstallTarget::Existing::Same);
    // Installing it again changes nothing and asks nothing.
    EXPECT_EQ(installFont(font_.toStdString(), false), installed_.toStdString());
    EXPECT_EQ(QDir(home_.path() + "/.local/share/fonts").entryList(QDir::Files | QDir::Hidden),
              QStringList{"web-sans.woff2"});
}

TEST_F(FontInstall, ADifferentFileOfTheSameNameIsReplacedOnlyWhenTold)
{
    ASSERT_TRUE(QDir().mkpath(home_.path() + "/.local/share/fonts"));
    ASSERT_TRUE(putFileBytes(installed_, "another font of that name"));
    EXPECT_EQ(installTarget(font_.toStdString()).existing, InstallTarget::Existing::Different);
    EXPECT_THROW(installFont(font_.toStdString(), false), glyphane::Error);
    EXPECT_EQ(fileBytes(installed_), "another font of that name");
    installFont(font_.toStdString(), true);
    EXPECT_EQ(fileBytes(installed_), fileBytes(font_));
}

// A source that is no longer a regular file (a FIFO put in its place) is not
// read, and nothing is left in the user's folder.
TEST_F(FontInstall, ASourceThatIsNoFileIsNotCopied)
{
    const QString fifo = source_.filePath("fifo.ttf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    EXPECT_THROW(installFont(fifo.toStdString(), false), glyphane::Error);
    EXPECT_TRUE(QDir(home_.path() + "/.local/share/fonts").entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace

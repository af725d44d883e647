// The special-folder lookups and the fonts-folder command, against a private
// home folder.
#include "shell/fonts_folder.h"
#include "shell/special_folders.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace glyphane;

namespace {

// Each test gets a temporary home of its own, and HOME and the XDG variables point into it before
// the body runs, so the lookups don't depend on the folders of whoever runs the tests. Only the
// home folder itself exists at first: config, data and system are mere names until a test creates
// them, which lets a test tell a configured folder from an existing one.
class SpecialFolders : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        env.set("HOME", home.path().toUtf8());
        env.set("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        env.set("XDG_DATA_HOME", home.filePath("data").toUtf8());
        env.set("XDG_DATA_DIRS", home.filePath("system").toUtf8());
    }

    void pointDesktopAt(const QString& path)
    {
        // QFile creates no parent folders, so without this the open below would fail. The file is
        // flushed and closed when `dirs` goes out of scope, before the caller's lookup reads it.
        QDir().mkpath(home.filePath("config"));
        QFile dirs(home.filePath("config/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DESKTOP_DIR=\"" + path.toUtf8() + "\"\n");
    }

    // Declared before `env`, so destroyed after it: the variables are restored while the folder
    // they name still exists.
    QTemporaryDir home;
    ScopedEnv env;
};

TEST_F(SpecialFolders, DesktopIsFoundOnlyWhenItExists)
{
    const QString desktop = home.filePath("My Desktop");
    pointDesktopAt(desktop);
    EXPECT_EQ(GetDesktopDir(0), "") << "the lookup must not create the folder";
    EXPECT_FALSE(QDir(desktop).exists());
    QDir().mkpath(desktop);
    EXPECT_EQ(GetDesktopDir(0), desktop.toStdString());
}

TEST_F(SpecialFolders, PathMustFitTheBuffer)
{
    // A path of 259 bytes fits with its terminating zero; 260 does not.
    const std::size_t base = home.path().toUtf8().size() + 1;
    // `base` counts the home path and the slash after it, and each filler letter is one byte, so
    // `length - base` letters give a path of exactly `length` bytes. Turning some of them into
    // slashes leaves the length as it is.
    for (const std::size_t length : {std::size_t{259}, std::size_t{260}}) {
        QString path = home.filePath(QString(static_cast<qsizetype>(length - base), QChar(u'd')));
        // Folder names longer than 255 bytes are not allowed: split the tail.
        for (qsizetype i = base + 200; i < path.size(); i += 200)
            path[i] = u'/';
        ASSERT_EQ(static_cast<std::size_t>(path.toUtf8().size()), length);
        ASSERT_TRUE(QDir().mkpath(path));
        pointDesktopAt(path);
        // The path that is one byte too long gives an empty string, not a path cut short, although
        // its folder exists.
        EXPECT_EQ(GetDesktopDir(0), length < 260 ? path.toStdString() : std::string()) << length;
    }
}

// The test's fontconfig configuration lists a missing folder and an empty one
// before the fixture fonts' folder (GLYPHANE_FONTS_WITH_FILES).
TEST_F(SpecialFolders, FontsFolderIsTheUsersOwnElseTheFirstSystemFolderHoldingFonts)
{
    const QString withFonts = qEnvironmentVariable("GLYPHANE_FONTS_WITH_FILES");
    ASSERT_FALSE(withFonts.isEmpty()) << "set by the test's CMake entry";
    // An empty fonts folder of the XDG data folders is not the one either.
    QDir().mkpath(home.filePath("system/fonts"));
    // The user's data/fonts does not exist yet and system/fonts is empty, so both are passed over
    // for the folder that holds font files.
    EXPECT_EQ(GetFontsDir(0), withFonts.toStdString());
    QDir().mkpath(home.filePath("data/fonts"));
    // The user's own folder needs only to exist: it was just created, holds no font, and still
    // wins over the one with files.
    EXPECT_EQ(GetFontsDir(0), home.filePath("data/fonts").toStdString());
}

TEST(FontsFolderCommand, OneArgumentAndTheHomeFolderWhenNoFolder)
{
    EXPECT_EQ(fontsFolderCommand("/a b/fonts", "/home/u").arguments, std::vector<std::string>{"/a b/fonts"});
    EXPECT_EQ(fontsFolderCommand("", "/home/u").arguments, std::vector<std::string>{"/home/u"});
    EXPECT_EQ(fontsFolderCommand("/x", "/home/u").program, "xdg-open");
}

TEST(FontFileFolderCommand, TheFileFolderAsOneArgument)
{
    // The folder keeps its spaces, quotes and shell characters as they are. A file directly under
    // the root gives "/", not an empty string, and a bare file name gives the current folder.
    struct Case { const char* file; const char* folder; };
    const Case cases[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu"},
        {"/a b/$(x); 'q'/f.otf", "/a b/$(x); 'q'"},
        {"/f.ttf", "/"},
        {"f.ttf", "."},
    };
    for (const auto& c : cases) {
        const Command command = fontFileFolderCommand(c.file);
        EXPECT_EQ(command.program, "xdg-open");
        EXPECT_EQ(command.arguments, std::vector<std::string>{c.folder}) << c.file;
    }
}

// A font listed under a link, as Debian lists IPAex Mincho and Takao PGothic
// (/usr/share/fonts/truetype/fonts-japanese-mincho.ttf, through
// /etc/alternatives): its folder is the one that holds the file itself.
TEST_F(SpecialFolders, FontFileFolderOfALinkIsTheFolderOfTheFile)
{
    const QString real = home.filePath("opentype/ipaexfont-mincho");
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QDir().mkpath(home.filePath("truetype")));
    ASSERT_TRUE(QDir().mkpath(home.filePath("alternatives")));
    // An empty file is enough, since only the path to it matters here.
    QFile font(real + "/ipaexm.ttf");
    ASSERT_TRUE(font.open(QIODevice::WriteOnly));
    font.close();
    // Relative, absolute, and a chain of two links through another folder.
    ASSERT_TRUE(QFile::link("../opentype/ipaexfont-mincho/ipaexm.ttf", home.filePath("truetype/relative.ttf")));
    ASSERT_TRUE(QFile::link(real + "/ipaexm.ttf", home.filePath("alternatives/fonts-japanese-mincho.ttf")));
    ASSERT_TRUE(QFile::link(home.filePath("alternatives/fonts-japanese-mincho.ttf"),
                            home.filePath("truetype/fonts-japanese-mincho.ttf")));
    const std::vector<QString> files{real + "/ipaexm.ttf", home.filePath("truetype/relative.ttf"),
                                     home.filePath("truetype/fonts-japanese-mincho.ttf")};
    for (const QString& file : files) {
        // Both objects are made anew for each file: a record left by the previous pass cannot pass
        // for this one's, and the environment is put back before the next pass.
        ScopedEnv local;
        FakeOpener opener(local);
        openFontFileFolder(file.toStdString());
        const auto args = opener.waitForArguments();
        ASSERT_TRUE(args.has_value()) << file.toStdString();
        // The expected folder is made canonical too, as the temporary folder may itself be reached
        // through a link.
        EXPECT_EQ(*args, std::vector<std::string>{QFileInfo(real).canonicalFilePath().toStdString()})
            << file.toStdString();
    }
}

TEST_F(SpecialFolders, OpenFontsFolderPassesThePathUnchanged)
{
    const std::vector<QString> names{
        "plain", "with space", "semi;colon & amp", "$(touch pwned)", "quote'double\"back`tick`"};
    for (const auto& name : names) {
        ScopedEnv local;
        FakeOpener opener(local);
        const QString fonts = home.filePath("data/" + name + "/fonts");
        // The folder has to exist, or the lookup would go on to the system folders and the name
        // under test would not be used.
        ASSERT_TRUE(QDir().mkpath(fonts));
        // This replaces the fixture's value for one pass only; `local` puts that value back when
        // the pass ends.
        local.set("XDG_DATA_HOME", home.filePath("data/" + name).toUtf8());
        openFontsFolder(0);
        const auto args = opener.waitForArguments();
        ASSERT_TRUE(args.has_value()) << name.toStdString();
        EXPECT_EQ(*args, std::vector<std::string>{fonts.toStdString()});
    }
    // Had a shell expanded the name with $(touch pwned), the file would have appeared in the
    // current folder or, if the command ran from there, in the home folder.
    EXPECT_FALSE(QFile::exists("pwned"));
    EXPECT_FALSE(QFile::exists(home.filePath("pwned")));
}

} // namespace

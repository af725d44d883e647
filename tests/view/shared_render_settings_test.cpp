// The rendering settings the view shares across opens of a face and across its
// threads follow what they depend on: the face's family, its file's version and
// the size. ctest runs this with a configuration of its own (settings.conf)
// that turns hinting off for "Fixture Sans" alone and antialiasing off above
// 30 pixels.
#include "view/render/font_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <thread>

using namespace glyphane;
using view::FontFile;
using view::FontFiles;

namespace {

std::string drawingFont(const char* file)
{
    const char* dir = std::getenv("GLYPHANE_DRAWING_FONTS");
    return std::string(dir ? dir : "") + "/" + file;
}

// The settings a view that has just started would draw the face with at `pixels`.
view::RenderSettings freshSettings(const FontFile& font, double pixels)
{
    FontFiles fonts;
    fonts.shape(font, "H", pixels);
    return fonts.renderSettings(font);
}

bool hinted(const view::RenderSettings& s)
{
    return !(s.loadFlags & FT_LOAD_NO_HINTING);
}

bool antialiased(const view::RenderSettings& s)
{
    return s.renderMode != FT_RENDER_MODE_MONO;
}

class SharedRenderSettings : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("GLYPHANE_SETTINGS_CONFIG"))
            GTEST_SKIP() << "runs under its own configuration (view.shared_render_settings)";
    }
};

TEST_F(SharedRenderSettings, FollowTheFamilyTheFileAndTheSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("font.ttf");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(drawingFont("fixture-00000.ttf")), path));
    const FontFile font{path.toStdString(), 0};

    // "Fixture Sans" is unhinted at any size, and not antialiased above 30 px;
    // the small size asked again after the large one is the small one's.
    const auto small = freshSettings(font, 16);
    EXPECT_FALSE(hinted(small));
    EXPECT_TRUE(antialiased(small));
    EXPECT_FALSE(antialiased(freshSettings(font, 40)));
    EXPECT_EQ(freshSettings(font, 16), small);

    // The second thread finds the same.
    view::RenderSettings onThread;
    std::thread([&] { onThread = freshSettings(font, 40); }).join();
    EXPECT_FALSE(antialiased(onThread));

    // Overwritten in place by another family's font, the file is drawn with
    // that family's settings.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(drawingFont("ink-past-metrics.ttf")), path));
    EXPECT_TRUE(hinted(freshSettings(font, 16)));
    EXPECT_TRUE(hinted(freshSettings(font, 40)));
}

} // namespace

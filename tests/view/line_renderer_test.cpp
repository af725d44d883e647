// The line renderer paints a laid-out line on any painter, here an image's as a
// printer's would be: in the colours it is given (never a widget's palette), at
// the ratio it is given, with the selected bytes on the highlight.
#include "view/layout/line_layouter.h"
#include "view/render/font_files.h"
#include "view/render/line_renderer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <memory>
#include <string>

using namespace glyphane::view;

namespace {

const FontFile DejaVuSans{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0};

struct Counts {
    int text = 0;      // pixels of the text colour
    int highlight = 0; // pixels of the highlight
    int other = 0;     // pixels of no given colour, nor a blend of two of them
};

// Pixels of [left, right) device columns, sorted by the colours given to the renderer.
Counts count(const QImage& image, int left, int right, const LineColours& colours)
{
    Counts counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, left); x < std::min(right, image.width()); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == colours.text)
                ++counts.text;
            else if (pixel == colours.highlight)
                ++counts.highlight;
            // Antialiased edges blend the text's red or the selected text's white
            // into blue or green; black, the palette's text, is none of them.
            else if (pixel.red() + pixel.green() + pixel.blue() == 0)
                ++counts.other;
        }
    return counts;
}

class LineRendering : public testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        if (!QFile::exists(QString::fromStdString(DejaVuSans.path)))
            GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    FontFiles fonts;
    LineRenderer renderer{fonts};
    const LineColours colours{QColor(255, 0, 0), QColor(255, 255, 255), QColor(0, 160, 0), QColor(0, 0, 200)};
};

// What a frame renders ahead, as it makes a line, is what the paint then draws:
// the paint finds every glyph rendered and renders none of its own.
TEST_P(LineRendering, GlyphsRenderedAheadAreTheOnesThePaintDraws)
{
    const double ratio = GetParam();
    const std::string text = "Sphinx of black quartz";
    const auto layout = layOutLine(fonts.faces(), {text, {DejaVuSans}, 24.0, [] { return QFont(); }}, 400);
    ASSERT_TRUE(layout->shaped.loaded);
    renderer.renderGlyphs(*layout, colours, ratio);
    const std::size_t rendered = fonts.cachedGlyphBytes();
    EXPECT_GT(rendered, 0u);
    const QRect visible(0, 0, 400, static_cast<int>(layout->height));
    QImage image(visible.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(colours.base);
    {
        QPainter painter(&image);
        renderer.paint(painter, *layout, text, 0, colours, ratio, LineSelection{}, visible);
    }
    EXPECT_EQ(fonts.cachedGlyphBytes(), rendered) << "the paint rendered glyphs of its own";
    EXPECT_GT(count(image, 0, image.width(), colours).text, 0) << "nothing was drawn";
}

TEST_P(LineRendering, PaintsInTheGivenColoursWithTheSelectionOnTheHighlight)
{
    const double ratio = GetParam();
    const std::string text = "HHHH HHHH";
    const auto layout = layOutLine(fonts.faces(), {text, {DejaVuSans}, 24.0, [] { return QFont(); }}, 400);
    ASSERT_TRUE(layout->shaped.loaded);
    ASSERT_EQ(layout->rows.size(), 1u);
    const QRect visible(0, 0, 400, static_cast<int>(layout->height));
    QImage image(visible.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(colours.base);
    {
        QPainter painter(&image);
        // The second word selected: bytes [5, 9).
        renderer.paint(painter, *layout, text, 0, colours, ratio, LineSelection{true, 5, 9, false}, visible);
    }
    // The first word ends, and the selection starts, at the space's pen.
    const int split = static_cast<int>(std::lround(layout->penOf(5) * ratio));
    // A device pixel either side of it left out: the highlight's edge is rounded.
    const Counts first = count(image, 0, split - 1, colours);
    const Counts second = count(image, split + 1, image.width(), colours);
    EXPECT_GT(first.text, 0) << "the unselected word is not in the text colour";
    EXPECT_EQ(first.highlight, 0) << "the highlight reaches into the unselected word";
    EXPECT_GT(second.highlight, 0) << "the selected word is not on the highlight";
    EXPECT_EQ(second.text, 0) << "the selected word is drawn in the text colour";
    EXPECT_EQ(first.other + second.other, 0) << "black pixels: a colour not given was used";
}

INSTANTIATE_TEST_SUITE_P(Ratios, LineRendering, testing::Values(1.0, 2.0),
                         [](const auto& info) { return info.param == 1.0 ? "Ratio1" : "Ratio2"; });

} // namespace

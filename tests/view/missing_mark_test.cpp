// The missing-glyph mark: sized from the line's pixel size, its hex digits in
// two rows, always inside the box, at every sample size and screen ratio.
#include "view/render/font_files.h"
#include "view/render/missing_mark.h"
#include "view/render/secondary_text.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>
#include <memory>

using namespace glyphane::view;

namespace {

struct MarkCase {
    char32_t codePoint;
    double pixelSize;
    double ratio;
};

void PrintTo(const MarkCase& c, std::ostream* os)
{
    *os << std::hex << "U+" << static_cast<unsigned>(c.codePoint) << std::dec << " at " << c.pixelSize << " px, ratio " << c.ratio;
}

// The digits' ink lies inside the frame's stroke, in two rows: ink in the top
// half and in the bottom half; none when the digits are too small to draw.
void expectDigitsInside(const QRect& ink, const QRectF& inner, bool digits)
{
    if (!digits) {
        EXPECT_TRUE(ink.isEmpty());
        return;
    }
    ASSERT_FALSE(ink.isEmpty()) << "no digits";
    EXPECT_GE(ink.left(), std::floor(inner.left()));
    EXPECT_GE(ink.top(), std::floor(inner.top()));
    EXPECT_LE(ink.right() + 1, std::ceil(inner.right()));
    EXPECT_LE(ink.bottom() + 1, std::ceil(inner.bottom()));
    EXPECT_LT(ink.top(), inner.center().y());
    EXPECT_GT(ink.bottom(), inner.center().y());
}

class MissingMarkDrawing : public testing::TestWithParam<MarkCase> {};

TEST_P(MissingMarkDrawing, DigitsInTwoRowsInsideTheBox)
{
    const auto [cp, pixels, ratio] = GetParam();
    const double advance = FontFiles::missingMarkAdvance(cp, pixels);
    const MissingMarkLayout mark = missingMarkLayout(cp, pixels, advance, ratio);

    const int digits = cp > 0xFFFF ? 6 : 4;
    EXPECT_EQ(mark.rows[0].size(), digits / 2);
    EXPECT_EQ(mark.rows[1].size(), digits / 2);
    EXPECT_EQ(mark.rows[0] + mark.rows[1],
              QString::number(static_cast<uint>(cp), 16).toUpper().rightJustified(digits, '0'));

    // The box follows the pixel size and stays within the advance.
    EXPECT_NEAR(mark.box.height(), pixels * 0.95, 1.0 / ratio + 0.5);
    EXPECT_GE(mark.box.left(), 0);
    EXPECT_LE(mark.box.right(), advance + 0.01);

    // Sample sizes from the smallest step up, and name lines on a doubled
    // screen, have room for digits that can be read.
    if (pixels * ratio >= 18) {
        EXPECT_GT(mark.digitPixels, 0) << "no digits drawn";
    }

    // Every pixel of the digits lies inside the frame's stroke.
    const MissingMarkImage drawn = drawMissingMark(mark, Qt::black, ratio, MarkParts::DigitsOnly);
    const QRectF inner((mark.inner.topLeft() - mark.box.topLeft()) * ratio, mark.inner.size() * ratio);
    QRect ink;
    for (int y = 0; y < drawn.image.height(); ++y)
        for (int x = 0; x < drawn.image.width(); ++x)
            if (qAlpha(drawn.image.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
    expectDigitsInside(ink, inner, mark.digitPixels > 0);

    // The whole mark is the box: its frame runs along the image's edges.
    const MissingMarkImage whole = drawMissingMark(mark, Qt::black, ratio);
    EXPECT_EQ(whole.image.size(), (mark.box.size() * ratio).toSize());
    EXPECT_NEAR(whole.origin.y(), mark.box.top(), 1.0 / ratio);
    EXPECT_GT(qAlpha(whole.image.pixel(0, whole.image.height() / 2)), 0);
    EXPECT_GT(qAlpha(whole.image.pixel(whole.image.width() - 1, whole.image.height() / 2)), 0);
    EXPECT_GT(qAlpha(whole.image.pixel(whole.image.width() / 2, 0)), 0);
    EXPECT_GT(qAlpha(whole.image.pixel(whole.image.width() / 2, whole.image.height() - 1)), 0);
}

// Name lines (10 pt), the smallest sample step (14 pt), the standard sample
// (22 pt) and the largest step (94 pt), at 96 dpi.
constexpr double NameLine = 10 * 96 / 72.0;
constexpr double Smallest = 14 * 96 / 72.0;
constexpr double Standard = 22 * 96 / 72.0;
constexpr double Largest = 94 * 96 / 72.0;

INSTANTIATE_TEST_SUITE_P(
    CodePointsAndSizes, MissingMarkDrawing,
    testing::Values(MarkCase{0x3042, NameLine, 1}, MarkCase{0x3042, NameLine, 2}, MarkCase{0x3042, Smallest, 1},
                    MarkCase{0x3042, Standard, 1}, MarkCase{0x3042, Standard, 1.5}, MarkCase{0x3042, Largest, 1},
                    MarkCase{0x3042, Largest, 2}, MarkCase{0x0F40, Standard, 2}, MarkCase{0x1F600, NameLine, 2},
                    MarkCase{0x1F600, Smallest, 1}, MarkCase{0x1F600, Standard, 1}, MarkCase{0x1F600, Largest, 1.5},
                    MarkCase{0x10FFFD, Smallest, 1}, MarkCase{0x10FFFD, Standard, 2}, MarkCase{0x10FFFD, Largest, 2},
                    MarkCase{0x20, 3, 1}));

// The mark as vectors, as print draws it: filled at the output's resolution it
// covers the image's frame and keeps its digits inside the frame, in two rows,
// at a PDF's 300 dpi and a printer's 1200 dpi as on screen.
class MissingMarkOutlineDrawing : public testing::TestWithParam<MarkCase> {};

TEST_P(MissingMarkOutlineDrawing, FillsTheImagesFrameWithTheDigitsInside)
{
    const auto [cp, pixels, ratio] = GetParam();
    const MissingMarkLayout mark = missingMarkLayout(cp, pixels, FontFiles::missingMarkAdvance(cp, pixels), ratio);
    const MissingMarkImage image = drawMissingMark(mark, Qt::black, ratio);
    const MissingMarkOutline outline = missingMarkOutline(mark, ratio);
    EXPECT_NEAR(outline.box.left(), image.origin.x(), 1e-9);
    EXPECT_NEAR(outline.box.top(), image.origin.y(), 1e-9);
    EXPECT_NEAR(outline.box.width(), image.image.width() / ratio, 1e-9);
    EXPECT_NEAR(outline.box.height(), image.image.height() / ratio, 1e-9);

    // The outline filled where the image lies, at device pixels.
    QImage filled(image.image.size(), QImage::Format_ARGB32_Premultiplied);
    filled.fill(Qt::transparent);
    {
        QPainter painter(&filled);
        painter.scale(ratio, ratio);
        painter.translate(-image.origin);
        painter.fillPath(outline.path, Qt::black);
    }
    const int w = filled.width(), h = filled.height();
    const int pen = static_cast<int>(std::lround(mark.penWidth * ratio));
    int frameDiffers = 0, frameCount = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < pen || y < pen || x >= w - pen || y >= h - pen) {
                ++frameCount;
                frameDiffers += (qAlpha(filled.pixel(x, y)) > 127) != (qAlpha(image.image.pixel(x, y)) > 127);
            }
    EXPECT_LE(frameDiffers, frameCount / 50) << "the frame is not the image's";

    const QRectF inner((mark.inner.topLeft() - mark.box.topLeft()) * ratio, mark.inner.size() * ratio);
    QRect ink;
    for (int y = pen; y < h - pen; ++y)
        for (int x = pen; x < w - pen; ++x)
            if (qAlpha(filled.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
    expectDigitsInside(ink, inner, mark.digitPixels > 0);
}

constexpr double PdfRatio = 300 / 96.0;
constexpr double PrinterRatio = 1200 / 96.0;

INSTANTIATE_TEST_SUITE_P(
    PrintResolutions, MissingMarkOutlineDrawing,
    testing::Values(MarkCase{0x3042, NameLine, PdfRatio}, MarkCase{0x3042, Standard, PdfRatio},
                    MarkCase{0x3042, Standard, PrinterRatio}, MarkCase{0x1F600, Smallest, PdfRatio},
                    MarkCase{0x10FFFD, Largest, PrinterRatio}, MarkCase{0x0F40, Standard, 1},
                    MarkCase{0x20, 3, PdfRatio}));

// Secondary text (the marks after name lines, the empty list's note) reads at
// 4.5:1 or better on the base, in Fusion's light and dark palettes, and is
// still dimmer than the text.
TEST(SecondaryText, LegibleOnLightAndDarkBasesYetDimmerThanText)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    QPalette light = fusion->standardPalette();
    QPalette dark = light;
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::PlaceholderText, QColor(0xee, 0xee, 0xee, 128));
    for (const QPalette& palette : {light, dark}) {
        const QColor base = palette.color(QPalette::Base);
        const QColor text = palette.color(QPalette::Text);
        const QColor note = legibleSecondary(palette.color(QPalette::PlaceholderText), text, base);
        EXPECT_GE(contrastRatio(note, base), LeastSecondaryContrast);
        EXPECT_LT(contrastRatio(note, base), contrastRatio(text, base) * 0.8) << "not dimmer than the text";
    }
    // Already legible: kept as it is.
    EXPECT_EQ(legibleSecondary(QColor(0x40, 0x40, 0x40), Qt::black, Qt::white), QColor(0x40, 0x40, 0x40));
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
}

} // namespace

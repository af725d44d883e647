// The second thread's lines made ahead of the screen: they wait for room once
// the lines made and not taken hold their bound, lines on screen never wait, and
// every line asked for is made as the view takes the lines before it. A line
// made there, its rows placed by the view, is the line the view lays out itself.
#include "view/layout/line_layouter.h"
#include "view/render/font_files.h"
#include "view/render/line_preparer.h"
#include "view/render/line_renderer.h"
#include "support/painted_line.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

using namespace glyphane::view;

namespace {

const FontFile LatinFont{qEnvironmentVariable("GLYPHANE_DRAWING_FONTS").toStdString() + "/fixture-00000.ttf", 0};
// Latin, Hebrew and Arabic in one face.
const FontFile DejaVuSans{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0};
constexpr QRgb Ink = qRgb(0, 0, 0);
constexpr QRgb Paper = qRgb(255, 255, 255);

// A line whose glyphs take a few hundred kilobytes at ratio 2.
LinePreparer::Request lineAt(std::size_t line, bool shown = false)
{
    return {line, "Glyphane 0123", LatinFont, 90, 2, qRgb(0, 0, 0), qRgb(255, 255, 255), shown};
}

} // namespace

TEST(LinePreparer, LinesAheadWaitForRoomAndLinesShownDoNot)
{
    ASSERT_TRUE(QFile::exists(QString::fromStdString(LatinFont.path))) << LatinFont.path;
    constexpr std::size_t Lines = 40;
    LinePreparer preparer;
    std::vector<LinePreparer::Request> ahead;
    for (std::size_t line = 0; line < Lines; ++line)
        ahead.push_back(lineAt(line));
    preparer.prepare(ahead);
    preparer.waitUntilIdle();

    // Full: the last lines wait, and what is made is within its bound, give or
    // take the line that filled it.
    LinePreparer::Progress progress{};
    EXPECT_FALSE(preparer.takeIfMade(Lines - 1, progress));
    EXPECT_EQ(progress, LinePreparer::Progress::Waiting);
    const std::size_t full = preparer.madeBytes();
    EXPECT_GE(full, LinePreparer::MaxMadeBytes);
    EXPECT_LT(full, LinePreparer::MaxMadeBytes * 3 / 2);

    // A line on screen is made however full it is.
    std::vector<LinePreparer::Request> withShown{lineAt(1000, true)};
    withShown.insert(withShown.end(), ahead.begin(), ahead.end());
    preparer.prepare(withShown);
    preparer.waitUntilIdle();
    EXPECT_TRUE(preparer.takeIfMade(1000, progress));

    // Taken in order, as the view scrolls down to them: every line comes made.
    std::size_t made = 0;
    for (std::size_t line = 0; line < Lines; ++line) {
        preparer.waitUntilIdle();
        EXPECT_LT(preparer.madeBytes(), LinePreparer::MaxMadeBytes * 3 / 2);
        const auto prepared = preparer.take(line);
        made += prepared && !prepared->layout->atlas.image.isNull();
    }
    EXPECT_EQ(made, Lines);
}

namespace {

struct Ahead {
    const char* name;
    std::string text;
    int width;
};

void PrintTo(const Ahead& c, std::ostream* os) { *os << c.name; }

class LinesMadeAhead : public testing::TestWithParam<Ahead> {};

QImage painted(FontFiles& fonts, const LineLayout& layout, const std::string& text, int width)
{
    return paintedLine(fonts, layout, text, 1, QSize(width, static_cast<int>(layout.height)));
}

} // namespace

TEST_P(LinesMadeAhead, WrappedByTheViewAreTheLinesItLaysOutItself)
{
    const Ahead& c = GetParam();
    if (!QFile::exists(QString::fromStdString(DejaVuSans.path)))
        GTEST_SKIP() << DejaVuSans.path << " is not installed";
    LinePreparer preparer;
    preparer.prepare({{0, c.text, DejaVuSans, 24, 1, Ink, Paper, true}});
    preparer.waitUntilIdle();
    auto prepared = preparer.take(0);
    ASSERT_TRUE(prepared);
    LineLayout& ahead = *prepared->layout;
    ASSERT_FALSE(ahead.atlas.glyphs.empty());
    EXPECT_TRUE(ahead.rows.empty()) << "rows placed on the thread";
    placeRows(ahead, c.text, c.width);

    FontFiles fonts;
    const auto here = layOutLine(fonts.faces(), {c.text, {DejaVuSans}, 24, [] { return QFont(); }}, c.width);
    ASSERT_TRUE(here->shaped.loaded);
    EXPECT_GT(here->rows.size(), 1u) << "the line is to wrap";
    EXPECT_EQ(ahead.width, c.width);
    EXPECT_EQ(ahead.height, here->height);
    ASSERT_EQ(ahead.rows.size(), here->rows.size());
    for (std::size_t r = 0; r < here->rows.size(); ++r) {
        const LineLayout::Row& a = ahead.rows[r];
        const LineLayout::Row& b = here->rows[r];
        EXPECT_EQ(a.top, b.top) << "row " << r;
        EXPECT_EQ(a.bytes.begin, b.bytes.begin) << "row " << r;
        EXPECT_EQ(a.bytes.end, b.bytes.end) << "row " << r;
        EXPECT_EQ(a.firstPiece, b.firstPiece) << "row " << r;
        EXPECT_EQ(a.lastPiece, b.lastPiece) << "row " << r;
        EXPECT_FLOAT_EQ(a.left, b.left) << "row " << r;
        EXPECT_EQ(a.rtl, b.rtl) << "row " << r;
    }
    ASSERT_EQ(ahead.pieces.size(), here->pieces.size());
    for (std::size_t p = 0; p < here->pieces.size(); ++p) {
        EXPECT_EQ(ahead.pieces[p].first, here->pieces[p].first) << "piece " << p;
        EXPECT_FLOAT_EQ(ahead.pieces[p].shift, here->pieces[p].shift) << "piece " << p;
    }
    // Its glyphs from the atlas the thread made, the view's from its glyph cache.
    EXPECT_EQ(painted(fonts, ahead, c.text, c.width), painted(fonts, *here, c.text, c.width));

    // Placed again at another width, as when the view's width changes.
    placeRows(ahead, c.text, 2000);
    const auto wide = layOutLine(fonts.faces(), {c.text, {DejaVuSans}, 24, [] { return QFont(); }}, 2000);
    EXPECT_EQ(ahead.rows.size(), wide->rows.size());
    EXPECT_EQ(ahead.pieces.size(), wide->pieces.size());
    EXPECT_EQ(painted(fonts, ahead, c.text, 2000), painted(fonts, *wide, c.text, 2000));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LinesMadeAhead,
    testing::Values(Ahead{"Latin", "Glyphane lists every installed font family", 150},
                    Ahead{"MixedDirections",
                          "abc \u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd def "
                          "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
                          120},
                    Ahead{"RightToLeft",
                          "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd "
                          "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
                          100}),
    [](const auto& info) { return std::string(info.param.name); });

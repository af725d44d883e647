// The second thread's lines made ahead of the screen: they wait for room once
// the lines made and not taken hold their bound, lines on screen never wait, and
// every line asked for is made as the view takes the lines before it.
#include "view/render/line_preparer.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

using namespace glyphane::view;

namespace {

const FontFile LatinFont{qEnvironmentVariable("GLYPHANE_DRAWING_FONTS").toStdString() + "/fixture-00000.ttf", 0};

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
        made += prepared && !prepared->atlas.isNull();
    }
    EXPECT_EQ(made, Lines);
}

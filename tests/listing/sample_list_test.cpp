/*
 * Runs listSamples against a view held in memory and checks what it leaves there: for each listed
 * font its name, the sample in that font and an empty line. The listing sets the view's insertion
 * face and size and then appends, so the view has to record both at each append. Status texts
 * reach the tests through a callback, one per catalogue entry and one at the end. The remaining
 * tests cover the ladder of sample sizes and the built-in sample texts.
 */
#include "listing/sample_list.h"
#include "listing/sample_text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace glyphane;

namespace {

// A view that keeps what it is given, as the window's view must.
class MemoryView : public SampleView {
public:
    // Face and size go back to the base as well, so a second run does not inherit the font the
    // last one ended in.
    void clear() override { lines_.clear(); face_ = "Base Face"; points_ = 10; }
    std::string baseFaceName() const override { return "Base Face"; }
    std::string insertionFaceName() const override { return face_; }
    void setInsertionFaceName(const std::string& face) override { face_ = face; }
    int insertionPointSize() const override { return points_; }
    void setInsertionPointSize(int points) override { points_ = points; }
    void appendLine(const std::string& text) override { lines_.push_back({text, face_, points_}); }
    std::vector<Line> lines() const override { return lines_; }

private:
    std::vector<Line> lines_;
    // Differs from the base face, so a listing that appended before clearing the view or setting a
    // face would show it in its first line.
    std::string face_ = "Other Face";
    int points_ = 10;
};

TEST(ListSamples, ThreeLinesPerFontWithFacesAndSizes)
{
    MemoryView view;
    std::vector<std::string> statuses;
    listSamples(view, StringList{"@Vertical", "Alpha", "Default", "<b>x</b>"}, "abc",
                [&](const std::string& s) { statuses.push_back(s); });

    using Line = SampleView::Line;
    // 22 is the base size 10 plus the standard step of 12. The empty line keeps the sample's font
    // but is back at 10.
    const std::vector<Line> expected{
        {"Alpha", "Base Face", 10}, {"abc", "Alpha", 22}, {"", "Alpha", 10},
        {"Default", "Base Face", 10}, {"abc", "Default", 22}, {"", "Default", 10},
        {"<b>x</b>", "Base Face", 10}, {"abc", "<b>x</b>", 22}, {"", "<b>x</b>", 10},
    };
    EXPECT_EQ(view.lines(), expected);
    // The vertical twin is counted in the progress, with its own index.
    EXPECT_EQ(statuses, (std::vector<std::string>{"フォント出力中 0/4", "フォント出力中 1/4",
                                                  "フォント出力中 2/4", "フォント出力中 3/4", "出力完了"}));
    EXPECT_EQ(view.insertionFaceName(), "Base Face");
    EXPECT_EQ(view.insertionPointSize(), 10);
}

TEST(ListSamples, EachRunStartsFromAnEmptyView)
{
    MemoryView view;
    auto ignore = [](const std::string&) {};
    listSamples(view, StringList{"Alpha", "Beta"}, "first", ignore);
    listSamples(view, StringList{"Gamma"}, "second", ignore);
    // Without clearing there would be nine lines, six from the first run and three from the
    // second.
    ASSERT_EQ(view.lines().size(), 3u);
    EXPECT_EQ(view.lines()[0].text, "Gamma");
    EXPECT_EQ(view.lines()[1].text, "second");
}

TEST(ListSamples, EmptyCatalogueOnlyReportsCompletion)
{
    MemoryView view;
    std::vector<std::string> statuses;
    listSamples(view, StringList{}, "abc", [&](const std::string& s) { statuses.push_back(s); });
    EXPECT_TRUE(view.lines().empty());
    // No 0/0 comes first, because progress is reported per entry.
    EXPECT_EQ(statuses, std::vector<std::string>{"出力完了"});
}

// A filter narrows what is listed, never what the progress counts: every entry
// still gets its progress text, and the completion says how many were shown out
// of the entries that a run without a filter lists.
TEST(ListSamples, FilterSkipsEntriesButNotTheirProgress)
{
    MemoryView view;
    std::vector<std::string> statuses;
    const StringList catalogue{"@Alpha", "Alpha", "Beta", "Default", "Gamma"};
    const auto listed = listSamples(view, catalogue, "abc", [&](const std::string& s) { statuses.push_back(s); },
                                    [](const std::string& name) { return name != "Beta" && name != "Gamma"; });
    EXPECT_EQ(entryNames(listed), (std::vector<std::string>{"Alpha", "Default"}));
    ASSERT_EQ(view.lines().size(), 6u);
    EXPECT_EQ(view.lines()[0].text, "Alpha");
    EXPECT_EQ(view.lines()[3].text, "Default");
    // Five progress texts and the completion. The one at index 4 belongs to Gamma, which the
    // filter dropped.
    ASSERT_EQ(statuses.size(), 6u);
    EXPECT_EQ(statuses[4], "フォント出力中 4/5");
    // The 4 is the five entries less the twin @Alpha, which the progress does count.
    EXPECT_EQ(statuses.back(), "出力完了 2/4");
}

TEST(ListSamples, FilterThatKeepsEverythingStillSaysSo)
{
    MemoryView view;
    std::string last;
    listSamples(view, StringList{"Alpha", "@Alpha"}, "abc", [&](const std::string& s) { last = s; },
                [](const std::string&) { return true; });
    // The count appears because a filter was given, not because it left something out.
    EXPECT_EQ(last, "出力完了 1/1");
    listSamples(view, StringList{"Alpha", "@Alpha"}, "abc", [&](const std::string& s) { last = s; });
    EXPECT_EQ(last, "出力完了");
}

TEST(ListSamples, SizeStepSetsTheSampleLinesAlone)
{
    MemoryView view;
    listSamples(view, StringList{"Alpha", "Beta"}, "abc", [](const std::string&) {}, {}, 30);
    const auto lines = view.lines();
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].pointSize, i % LinesPerEntry == 1 ? 40 : 10) << "line " << i;
}

TEST(SampleSizeStep, ClimbsTheLadderWithinItsBounds)
{
    struct Case { int from; bool larger; int to; };
    // A step goes to the nearest rung in its direction, also from between rungs: 13 goes up to 14
    // or down to 12. At the ends, 4 and 84, a further step stays put, and 100 going down lands on
    // 84.
    const Case cases[] = {
        {12, true, 14}, {12, false, 10}, {4, false, 4}, {84, true, 84}, {72, true, 84},
        {6, false, 4}, {13, true, 14}, {13, false, 12}, {100, false, 84}, {1, true, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextSampleSizeStep(c.from, c.larger), c.to) << c.from << (c.larger ? " up" : " down");
    // From the standard step, every rung up and back down returns to it.
    int step = SampleSizeStep;
    // This needs the standard step to be a rung itself, with three more above it. From 13, one
    // step up and one down would end at 12.
    for (int i = 0; i < 3; ++i)
        step = nextSampleSizeStep(step, true);
    for (int i = 0; i < 3; ++i)
        step = nextSampleSizeStep(step, false);
    EXPECT_EQ(step, SampleSizeStep);
}

TEST(SampleTexts, PresetsAndDefaultsAreExact)
{
    EXPECT_EQ(DefSmplStr.size(), 64u);
    EXPECT_EQ(AlphabetPreset.size(), 53u);
    EXPECT_EQ(AlphabetPreset.find(' '), 24u);
    // The positions pin the characters a string literal easily gets wrong: a lost or doubled
    // backslash would change the length and move the double quote from 42.
    EXPECT_EQ(KatakanaPreset.size(), 46u);
    EXPECT_EQ(KatakanaPreset[8], '\'');
    EXPECT_EQ(KatakanaPreset[28], '\\');
    EXPECT_EQ(KatakanaPreset[42], '"');
    EXPECT_EQ(std::count(KatakanaPreset.begin(), KatakanaPreset.end(), '\\'), 1);
    EXPECT_EQ(exportSample(""), DefSmplStr);
    EXPECT_EQ(exportSample("x"), "x");
}

} // namespace

// The glyph settings through the window, on the typesetting fixture (Tate
// Mincho with 'palt' and vertical forms, Yoko Gothic with none but a legacy
// kern table, IPA Gothic and IPA P Gothic with 'vert' alone): a feature ticked
// is drawn at once in the list, fonts without it are marked, and the filter
// keeps the fonts that have every feature that is on.
#include "window_fixture.h"

#include "forms/glyph_settings/glyph_settings.h"
#include "listing/entry_lines.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace glyphane;

namespace {

const std::string Sample = "あいあ「";
const std::set<std::string> FixtureFamilies{"Tate Mincho", "Yoko Gothic", "IPAGothic", "IPAPGothic"};

class GlyphSettings : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        box->setText(QString::fromStdString(Sample));
        QTest::keyClick(box, Qt::Key_Return);
        action("GlyphSettingsMnu")->trigger();
        settings = window->findChild<TGlyphSettings*>("GlyphSettings");
        ASSERT_TRUE(settings);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    }

    std::size_t entryOf(const std::string& name) const
    {
        const auto names = window->listedEntries();
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    }

    void tick(const char* tag)
    {
        auto* box = settings->findChild<QCheckBox*>(QString("feature_") + tag);
        ASSERT_TRUE(box) << tag;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }

    // Where the sample line's ink is drawn, in ems from where its text starts
    // (an em is the line's pixel size: Tate Mincho's four glyphs are four ems
    // of pens without features).
    struct Ink {
        double left = 0, right = 0;
    };
    Ink sampleInk(std::size_t entry, double em)
    {
        const std::size_t line = nameLineOf(entry) + 1;
        view->scrollToLine(nameLineOf(entry));
        QApplication::processEvents();
        const QRect start = view->positionRect({line, 0});
        const QImage image = view->viewport()->grab().toImage();
        const QColor base = view->viewport()->palette().color(view->viewport()->backgroundRole());
        int left = image.width(), right = -1;
        // Within the text area: the current entry's frame runs at the viewport's edges.
        const QRect area = view->textArea();
        for (int y = start.top(); y <= start.bottom(); ++y)
            for (int x = area.left() - 1; x < area.right(); ++x)
                if (QColor(image.pixel(x, y)) != base) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
        return {(left - start.left()) / em, (right - start.left()) / em};
    }
    // The sample's pixel size, while no feature is on: Tate Mincho's pens run
    // one em a glyph.
    double pixelSize(std::size_t line)
    {
        const QRect start = view->positionRect({line, 0});
        const QRect end = view->positionRect({line, Sample.size()});
        return (end.left() - start.left()) / 4.0;
    }

    TGlyphSettings* settings = nullptr;
};

TEST_F(GlyphSettings, AFeatureTickedIsDrawnAtOnceAndFontsWithoutItAreMarked)
{
    const std::size_t tate = entryOf("Tate Mincho");
    const std::size_t yoko = entryOf("Yoko Gothic");
    ASSERT_LT(tate, window->listedEntries().size());
    ASSERT_LT(yoko, window->listedEntries().size());
    const double em = pixelSize(nameLineOf(tate) + 1);
    ASSERT_GT(em, 10);
    const double pixel = 1.5 / em; // an edge's antialiasing, in ems

    // The boxes' ink: あ from 0.1 em, 「 to 0.9 em of the fourth em.
    const Ink plain = sampleInk(tate, em);
    EXPECT_NEAR(plain.left, 0.1, pixel);
    EXPECT_NEAR(plain.right, 3.9, pixel);

    tick("palt");
    ASSERT_EQ(window->glyphFeatures(), (std::vector<TypedFeature>{{"palt", 1}}));
    // あ 800 units, drawn 100 left; い 900, 50 left; あ; 「 500, 500 left.
    const Ink proportional = sampleInk(tate, em);
    EXPECT_NEAR(proportional.left, 0.0, pixel);
    EXPECT_NEAR(proportional.right, 2.9, pixel);
    // Yoko Gothic has no 'palt': drawn as before, and marked.
    const Ink yokoInk = sampleInk(yoko, em);
    EXPECT_NEAR(yokoInk.right - yokoInk.left, 3.8, 2 * pixel);
    EXPECT_EQ(view->lineAnnotation(nameLineOf(yoko)), "palt なし");
    EXPECT_EQ(view->lineAnnotation(nameLineOf(entryOf("IPAGothic"))), "palt なし");
    EXPECT_EQ(view->lineAnnotation(nameLineOf(tate)), "");
    EXPECT_EQ(view->lineAnnotation(nameLineOf(yoko) + 1), "") << "only name lines are marked";
    // The names keep the interface font's own shaping, and the text is the text.
    EXPECT_EQ(view->lines()[nameLineOf(tate)].text, "Tate Mincho");
    EXPECT_FALSE(view->toPlainText().contains(QStringLiteral("なし")));

    // Two features lacked are said in one mark.
    tick("ss01");
    EXPECT_EQ(view->lineAnnotation(nameLineOf(yoko)), "palt・ss01 なし");
    EXPECT_EQ(view->lineAnnotation(nameLineOf(tate)), "");

    // Cleared, the list is as it was.
    tick("palt");
    tick("ss01");
    EXPECT_TRUE(window->glyphFeatures().empty());
    const Ink again = sampleInk(tate, em);
    EXPECT_NEAR(again.left, plain.left, pixel);
    EXPECT_NEAR(again.right, plain.right, pixel);
    EXPECT_EQ(view->lineAnnotation(nameLineOf(yoko)), "");
}

struct FilterCase {
    const char* name;
    const char* ticked; // a box ticked first, or none
    const char* typed;  // then typed in the free field
    std::set<std::string> listed; // of the fixture's families
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class FeatureFilter : public GlyphSettings, public testing::WithParamInterface<FilterCase> {};

TEST_P(FeatureFilter, KeepsTheFontsThatHaveEveryFeatureOn)
{
    const FilterCase& c = GetParam();
    action("FeaturedOnlyMnu")->trigger();
    ASSERT_TRUE(action("FeaturedOnlyMnu")->isChecked());
    if (c.ticked)
        tick(c.ticked);
    auto* typed = settings->findChild<QLineEdit*>("TypedFeaturesEbx");
    ASSERT_TRUE(typed);
    QTest::keyClicks(typed, c.typed);
    std::set<std::string> listed;
    for (const std::string& name : window->listedEntries())
        if (FixtureFamilies.contains(name))
            listed.insert(name);
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(view->lines().size(), window->listedEntries().size() * LinesPerEntry);
    if (window->listedEntries().empty()) {
        EXPECT_EQ(view->emptyNote(), QStringLiteral("条件に合うフォントはありません"));
    }

    // Turned off, the whole list is back, the marks kept.
    action("FeaturedOnlyMnu")->trigger();
    listed.clear();
    for (const std::string& name : window->listedEntries())
        if (FixtureFamilies.contains(name))
            listed.insert(name);
    EXPECT_EQ(listed, FixtureFamilies);
}

INSTANTIATE_TEST_SUITE_P(
    Window, FeatureFilter,
    testing::Values(
        FilterCase{"NothingOn", nullptr, "", FixtureFamilies},
        FilterCase{"PaltTicked", "palt", "", {"Tate Mincho"}},
        FilterCase{"VertTyped", nullptr, "vert", {"Tate Mincho", "IPAGothic", "IPAPGothic"}},
        // A legacy kern table counts as 'kern'.
        FilterCase{"KernTicked", "kern", "", {"Yoko Gothic"}},
        FilterCase{"TickedAndTyped", "palt", "vrt2", {"Tate Mincho"}},
        FilterCase{"NoFontHasBoth", "palt", "kern", {}},
        // Off is no feature a font must have.
        FilterCase{"TurnedOff", nullptr, "-kern", FixtureFamilies},
        // Typed over a ticked box: the typed value holds.
        FilterCase{"TypedOverTicked", "palt", "-palt", FixtureFamilies},
        // A tag half typed is no feature yet; what is rejected is not set.
        FilterCase{"Rejected", nullptr, "pal vertx", FixtureFamilies}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

} // namespace

// The main window driven with real key events on the offscreen platform, with a
// font catalogue made of the fixture fonts.
#include "window_fixture.h"
#include "listing/catalogue.h"
#include "listing/sample_text.h"
#include "view/font_list_view.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include "platform/status_line.h"
#include <QTest>

#include <memory>

using namespace glyphane;
using glyphane::platform::toQString;
using glyphane::platform::toStdString;
using Line = SampleView::Line;

namespace {

class MainWindow : public MainWindowTest {
protected:
    // What the view must hold after a run with `sample`.
    std::vector<Line> expectedLines(const std::string& sample) const
    {
        std::vector<Line> lines;
        for (const auto& name : window->fontList()) {
            if (isVerticalName(name))
                continue;
            lines.push_back({name, "MS UI Gothic", 10});
            lines.push_back({sample, name, 22});
            lines.push_back({"", name, 10});
        }
        return lines;
    }

};

TEST_F(MainWindow, FocusStartsInTheSampleBox)
{
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(window->windowTitle(), "Glyphane");
    EXPECT_TRUE(status->simpleText().isEmpty());
}

TEST_F(MainWindow, EnterListsEveryFontWithItsFaceAndSize)
{
    QSignalSpy messages(status, &platform::StatusLine::simpleTextChanged);
    QTest::keyClicks(box, "Hello <b>&amp;");
    QTest::keyClick(box, Qt::Key_Return);

    EXPECT_EQ(view->lines(), expectedLines("Hello <b>&amp;"));
    EXPECT_EQ(window->sampleText(), "Hello <b>&amp;");

    // Progress before every entry, vertical twins included, then completion.
    const auto& fonts = window->fontList();
    ASSERT_EQ(static_cast<std::size_t>(messages.size()), fonts.count() + 1);
    std::size_t twins = 0;
    for (std::size_t i = 0; i < fonts.count(); ++i) {
        EXPECT_EQ(messages[static_cast<qsizetype>(i)][0].toString().toStdString(),
                  "フォント出力中 " + std::to_string(i) + "/" + std::to_string(fonts.count()));
        twins += isVerticalName(fonts[i]) ? 1 : 0;
    }
    EXPECT_GT(twins, 0u) << "the fixture has CJK fonts, so the catalogue has twins";
    EXPECT_EQ(status->simpleText(), "出力完了");
    EXPECT_EQ(view->insertionFaceName(), "MS UI Gothic");
}

TEST_F(MainWindow, EnterRunsTheListWhateverTheModifiers)
{
    const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> presses{
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Return, Qt::ShiftModifier},
        {Qt::Key_Return, Qt::ControlModifier},
        {Qt::Key_Enter, Qt::KeypadModifier},
    };
    int run = 0;
    for (const auto& [key, modifiers] : presses) {
        const std::string sample = "run " + std::to_string(run++);
        box->clear();
        QTest::keyClicks(box, toQString(sample));
        QTest::keyClick(box, key, modifiers);
        EXPECT_EQ(view->lines(), expectedLines(sample)) << sample;
    }
}

TEST_F(MainWindow, OtherKeysDoNotRunTheList)
{
    QTest::keyClicks(box, "abc");
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(view->lines().empty());
    EXPECT_TRUE(window->sampleText().empty());
}

TEST_F(MainWindow, EmptyBoxIsFilledWithTheDefaultSample)
{
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(toStdString(box->text()), DefSmplStr);
    EXPECT_EQ(view->lines(), expectedLines(DefSmplStr));
}

TEST_F(MainWindow, SecondRunReplacesTheFirst)
{
    QTest::keyClicks(box, "first");
    action("NewMnu")->trigger();
    box->selectAll();
    QTest::keyClicks(box, "second");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(view->lines(), expectedLines("second"));
    EXPECT_EQ(view->toPlainText().count("first"), 0);
}

TEST_F(MainWindow, PresetsReplaceTheBoxWithoutRunning)
{
    QTest::keyClicks(box, "typed");
    action("InAlphabetMnu")->trigger();
    EXPECT_EQ(toStdString(box->text()), AlphabetPreset);
    action("InKatakanaMnu")->trigger();
    EXPECT_EQ(toStdString(box->text()), KatakanaPreset);
    EXPECT_TRUE(view->lines().empty());
    EXPECT_TRUE(window->sampleText().empty());
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(window->sampleText(), KatakanaPreset);
}

TEST_F(MainWindow, ExitClosesTheWindow)
{
    action("ExitMnu")->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, ViewIsReadOnlyAndShowsNamesAsText)
{
    EXPECT_TRUE(view->isReadOnly());
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(view, "typed into the view");
    EXPECT_EQ(view->toPlainText().count("typed into the view"), 0);
    // A family name holding markup is shown as its characters.
    EXPECT_TRUE(view->toPlainText().contains("<b>Bold & \"Quoted\"</b>"));
}

// Lines whose bytes are not UTF-8 are kept as they are and painted with
// replacement marks, never fatal.
TEST(FontListViewLines, BytesThatAreNotUtf8AreKeptAndPainted)
{
    view::FontListView view;
    view.resize(300, 200);
    view.setInsertionFaceName("Bad \xff\xfe Face");
    view.appendLine("name \xc3\x28 end");
    const auto lines = view.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "name \xc3\x28 end");
    EXPECT_EQ(lines[0].face, "Bad \xff\xfe Face");
    EXPECT_FALSE(view.grab().isNull());
    EXPECT_EQ(view.toPlainText(), QString::fromUtf8("name \xef\xbf\xbd( end\n"));
}

// Run with a fontconfig configuration that lists no fonts at all.
TEST(NoFonts, ListStillHoldsDefault)
{
    TmainFrm window;
    EXPECT_EQ(window.fontList().lines(), std::vector<std::string>{"Default"});
    window.findChild<QAction*>("NewMnu")->trigger();
    const auto lines = window.findChild<view::FontListView*>("MainEdit")->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (Line{"Default", "MS UI Gothic", 10}));
    EXPECT_EQ(lines[1], (Line{DefSmplStr, "Default", 22}));
}

} // namespace

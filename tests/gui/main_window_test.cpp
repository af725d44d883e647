// The main window driven with real key events on the offscreen platform, with a
// font catalogue made of the fixture fonts.
#include "window_fixture.h"
#include "support/scroll_bar_parts.h"
#include "listing/catalogue.h"
#include "listing/sample_text.h"
#include "view/widget/font_list_view.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolBar>
#include "platform/status_line.h"
#include <QTest>

#include <functional>
#include <memory>

using namespace glyphane;
using glyphane::platform::toQString;
using glyphane::platform::toStdString;
using Line = SampleView::Line;

namespace {

// Adds to the window fixture a prediction of the whole list, worked out from the window's own
// catalogue, so the tests below compare complete contents and need no fixed list of font names.
class MainWindow : public MainWindowTest {
protected:
    // What the view must hold after a run with `sample`.
    std::vector<Line> expectedLines(const std::string& sample) const
    {
        // Three lines a font, in catalogue order. Vertical twins are in the catalogue but get no
        // lines, so 10 fonts of which 4 are twins give 18 lines, not 30.
        std::vector<Line> lines;
        for (const auto& name : window->fontList()) {
            if (isVerticalName(name))
                continue;
            lines.push_back({name, "MS UI Gothic", 10});
            lines.push_back({sample, name, 22});
            // The closing line has no text but still carries the font as its face and size 10, so
            // it has to be expected with both.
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
    // A spy records only what is emitted after it is made, so it has to exist before Enter is
    // pressed. The run ends within the key press: the messages are counted afterwards with no
    // waiting.
    QSignalSpy messages(status, &platform::StatusLine::simpleTextChanged);
    // The sample holds a tag and an entity on purpose. Taken as rich text, it would lose the tag
    // and turn the entity into a plain ampersand.
    QTest::keyClicks(box, "Hello <b>&amp;");
    QTest::keyClick(box, Qt::Key_Return);

    EXPECT_EQ(view->lines(), expectedLines("Hello <b>&amp;"));
    EXPECT_EQ(window->sampleText(), "Hello <b>&amp;");

    // Progress before every entry, vertical twins included, then completion.
    const auto& fonts = window->fontList();
    // One message a font and one for completion: 5 fonts give 6 messages, "0/5" to "4/5" and then
    // the last. It is an assertion because the loop below indexes the messages by font.
    ASSERT_EQ(static_cast<std::size_t>(messages.size()), fonts.count() + 1);
    std::size_t twins = 0;
    for (std::size_t i = 0; i < fonts.count(); ++i) {
        EXPECT_EQ(messages[static_cast<qsizetype>(i)][0].toString().toStdString(),
                  "フォント出力中 " + std::to_string(i) + "/" + std::to_string(fonts.count()));
        // Twins give progress but no lines. Unless there is at least one, this test could not tell
        // a count of all fonts from a count of the listed ones.
        twins += isVerticalName(fonts[i]) ? 1 : 0;
    }
    EXPECT_GT(twins, 0u) << "the fixture has CJK fonts, so the catalogue has twins";
    EXPECT_EQ(status->simpleText(), "出力完了");
    // The last line appended has a listed font as its face, so this checks that the run puts the
    // interface face back when it ends.
    EXPECT_EQ(view->insertionFaceName(), "MS UI Gothic");
}

TEST_F(MainWindow, EnterRunsTheListWhateverTheModifiers)
{
    // Qt has two keys here: Key_Return on the main block and Key_Enter on the keypad, which comes
    // with the keypad modifier. Both must run the list.
    const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> presses{
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Return, Qt::ShiftModifier},
        {Qt::Key_Return, Qt::ControlModifier},
        {Qt::Key_Enter, Qt::KeypadModifier},
    };
    int run = 0;
    for (const auto& [key, modifiers] : presses) {
        // Each press gets its own sample. With the same text every time, the lines left by the
        // press before would pass even if this one did nothing.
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
    // Nothing has been typed, so the run has no sample of its own. The default must appear in the
    // box as well as in the list.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(toStdString(box->text()), DefSmplStr);
    EXPECT_EQ(view->lines(), expectedLines(DefSmplStr));
}

TEST_F(MainWindow, SecondRunReplacesTheFirst)
{
    QTest::keyClicks(box, "first");
    action("NewMnu")->trigger();
    // Selecting everything makes the typing replace "first" instead of adding to it.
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
    // A preset changes only the box. The list and sampleText() stay empty until Enter takes over
    // what the box holds.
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
    // The list has to be filled first, or the family name with markup checked below would not be
    // in the view.
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(view, "typed into the view");
    EXPECT_EQ(view->toPlainText().count("typed into the view"), 0);
    // A family name holding markup is shown as its characters.
    EXPECT_TRUE(view->toPlainText().contains("<b>Bold & \"Quoted\"</b>"));
}

// How the sample box can lose the focus, and what is done to it meanwhile.
struct FocusLoss {
    const char* name;
    // Called while the box has the focus and "cde" is selected. It must return with the focus
    // elsewhere, as the test checks that straight away.
    std::function<void(MainWindowTest&)> leave;
    // GoogleTest finds this by argument-dependent lookup and prints the name for a failed case
    // instead of the object's raw bytes.
    friend void PrintTo(const FocusLoss& loss, std::ostream* os) { *os << loss.name; }
};

class SampleBoxSelection : public MainWindowTest, public testing::WithParamInterface<FocusLoss> {
protected:
    // Pixels drawn in the selection colour: the selection is shown, not only kept.
    int highlightedPixels() const
    {
        const QImage image = box->grab().toImage();
        const QRgb highlight = box->palette().color(QPalette::Highlight).rgb();
        int count = 0;
        // Only exact matches count, so the blended edges of glyphs are left out and the result is
        // somewhat less than the highlighted area.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == highlight ? 1 : 0;
        return count;
    }
};

TEST_P(SampleBoxSelection, StaysShownAndIsThereWhenTheFocusComesBack)
{
    // Forwards (cursor after the selection) and backwards (cursor before it).
    for (const bool backwards : {false, true}) {
        box->setFocus(Qt::OtherFocusReason);
        box->setText("abcdefgh");
        if (backwards)
            box->setSelection(5, -3);
        else
            box->setSelection(2, 3);
        // The cursor ends at 5 forwards and at 2 backwards, while the text and its start are the
        // same in both. Only the cursor shows whether the direction was kept.
        const int cursor = box->cursorPosition();
        ASSERT_EQ(box->selectedText(), "cde");

        GetParam().leave(*this);
        EXPECT_FALSE(box->hasFocus()) << backwards;
        EXPECT_EQ(box->selectedText(), "cde") << backwards;
        EXPECT_EQ(box->selectionStart(), 2) << backwards;
        EXPECT_GT(highlightedPixels(), 20) << "the kept selection must be drawn";

        // QLineEdit itself drops its selection on most losses of focus, and selects everything
        // when Tab brings the focus back with nothing selected. A lost selection would therefore
        // show here as "abcdefgh".
        box->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(box->selectedText(), "cde") << backwards;
        EXPECT_EQ(box->cursorPosition(), cursor) << backwards;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SampleBoxSelection,
    testing::Values(
        FocusLoss{"Tab", [](MainWindowTest& t) { QTest::keyClick(t.box, Qt::Key_Tab); }},
        FocusLoss{"ClickInTheView",
                  [](MainWindowTest& t) { QTest::mouseClick(t.view->viewport(), Qt::LeftButton); }},
        FocusLoss{"Menu",
                  [](MainWindowTest& t) {
                      auto* menu = t.window->findChild<QMenu*>("OperationMnu");
                      menu->popup(t.window->mapToGlobal(QPoint(20, 20)));
                      // The menu may not be up as soon as popup() returns, so wait for it. A
                      // failed assertion here leaves only this lambda; the test body carries on.
                      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }));
                      EXPECT_EQ(t.box->selectedText(), "cde") << "while the menu is open";
                      menu->close();
                      // The menu closed, the focus goes on to the view.
                      t.view->setFocus(Qt::OtherFocusReason);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });


// A press on the list's scroll bar, sent to the window as the platform sends
// it (a point of the bar, in the window).
struct BarPress {
    const char* name;
    // Gets the native window, a function from points of the bar to points of the window, and the
    // bar itself. The events go to the window, so Qt picks the widget under the point, as it does
    // for a real mouse.
    std::function<void(QWindow*, const std::function<QPoint(QPoint)>&, const QScrollBar&)> press;
    friend void PrintTo(const BarPress& press, std::ostream* os) { *os << press.name; }
};

// Built on MainWindow, not on the bare fixture, because the test needs expectedLines().
class ScrollBarPress : public MainWindow, public testing::WithParamInterface<BarPress> {};

// The scroll bar scrolls the list and leaves the keyboard in the sample box:
// what is typed next goes into the box and Enter lists it.
TEST_P(ScrollBarPress, LeavesTheKeyboardInTheSampleBox)
{
    QTest::keyClicks(box, "first");
    QTest::keyClick(box, Qt::Key_Return);
    // With all of "first" selected, the later "XYZ" must replace it. Had the press cost the box
    // its selection, the text would come out mixed.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(box->selectedText(), "first");
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the list must be long enough to scroll";
    const int before = bar->value();
    const auto inWindow = [&](QPoint onBar) { return bar->mapTo(window.get(), onBar); };
    GetParam().press(window->windowHandle(), inWindow, *bar);
    EXPECT_GT(bar->value(), before) << "the press did not scroll the list";
    EXPECT_EQ(QApplication::focusWidget(), box);

    // Typed where the keyboard is, as a user types.
    QTest::keyClicks(QApplication::focusWidget(), "XYZ");
    // Both the text and Enter go to whichever widget has the focus, not to the box by name. Had
    // the list taken the focus, the box would still hold "first".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(box->text(), "XYZ");
    EXPECT_EQ(view->lines(), expectedLines("XYZ"));
    EXPECT_EQ(window->sampleText(), "XYZ");
}

INSTANTIATE_TEST_SUITE_P(
    Parts, ScrollBarPress,
    testing::Values(
        BarPress{"TrackBelowTheThumb",
                 [](QWindow* window, const auto& inWindow, const QScrollBar& bar) {
                     // The add-page part is the track between the thumb and the far end. The list
                     // starts at the top, so there is track below the thumb to click.
                     const QRect track = scrollBarPart(bar, QStyle::SC_ScrollBarAddPage);
                     QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(track.center()));
                 }},
        BarPress{"ThumbDragged",
                 [](QWindow* window, const auto& inWindow, const QScrollBar& bar) {
                     const QPoint thumb = scrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
                     QTest::mousePress(window, Qt::LeftButton, {}, inWindow(thumb));
                     // Moves 10, 20, 30 and 40 pixels down, each measured from where the thumb was
                     // pressed, since the thumb itself moves during the drag.
                     for (int down = 10; down <= 40; down += 10)
                         QTest::mouseMove(window, inWindow(thumb + QPoint(0, down)));
                     // The release ends the drag; without it the button would still be held while
                     // the test goes on to type.
                     QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(thumb + QPoint(0, 40)));
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A right click on the menu bar or the band shows no menu (Qt's main window
// would offer one that hides the band), and the band cannot be moved away.
// Whatever the box's font, the band gives the box its full height: its bottom
// border is never covered by the list below.
TEST_F(MainWindow, BandGivesTheSampleBoxItsFullHeight)
{
    auto* band = window->findChild<QToolBar*>("CoolBar1");
    ASSERT_TRUE(band);
    EXPECT_GE(band->height(), 28) << "the band's height as designed";
    for (const int pixels : {15, 22, 30}) {
        QFont font = box->font();
        font.setPixelSize(pixels);
        box->setFont(font);
        // A change of font only posts the new layout. Handling the events and then activating the
        // layout makes the sizes below those for this font.
        QApplication::processEvents();
        window->layout()->activate();
        SCOPED_TRACE(pixels);
        EXPECT_GE(box->height(), box->sizeHint().height());
        // QRect::bottom() is the last row inside the rectangle. A box at y 30 with height 24 ends
        // at row 53, so the list may start at 54 at the earliest; hence the minus ones below.
        const QRect inWindow(box->mapTo(window.get(), QPoint(0, 0)), box->size());
        const int viewTop = view->mapTo(window.get(), QPoint(0, 0)).y();
        EXPECT_LE(inWindow.bottom(), viewTop - 1) << "the list covers the box's bottom";
        EXPECT_LE(inWindow.bottom(), band->mapTo(window.get(), QPoint(0, band->height() - 1)).y());
    }
}

TEST_F(MainWindow, SeparatorsShowNoText)
{
    for (const char* name : {"N2", "N3"}) {
        QAction* separator = action(name);
        ASSERT_TRUE(separator) << name;
        EXPECT_TRUE(separator->isSeparator()) << name;
        EXPECT_TRUE(separator->text().isEmpty()) << name << " would be drawn as a section title";
    }
}

TEST_F(MainWindow, NoMenuCanHideTheBand)
{
    auto* band = window->findChild<QToolBar*>("CoolBar1");
    auto* menuBar = window->findChild<QMenuBar*>("MainMenu1");
    ASSERT_TRUE(band && menuBar);
    // QMainWindow shows the menu this function returns on a right click, so null means there is
    // none to show.
    EXPECT_EQ(window->createPopupMenu(), nullptr);
    EXPECT_FALSE(band->isMovable());
    EXPECT_FALSE(band->isFloatable());
    // This is the toolbar's own action for hiding and showing it. Disabled, it cannot hide the
    // band from any menu it might be put in.
    EXPECT_FALSE(band->toggleViewAction()->isEnabled());

    const std::vector<std::pair<const char*, QWidget*>> places{
        {"menu bar", menuBar},
        {"band", band},
        {"band text", window->findChild<QWidget*>("CoolBar1Text")},
    };
    for (const auto& [name, widget] : places) {
        ASSERT_TRUE(widget) << name;
        // A point right of the centre by a third of the width: in a widget 300 wide, x is 149 +
        // 100 = 249.
        const QPoint at = widget->rect().center() + QPoint(widget->width() / 3, 0);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &click);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << name;
        // A menu that did open is closed, so that one failure does not spoil the check of the next
        // place.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    EXPECT_TRUE(band->isVisible());
    EXPECT_TRUE(box->isVisible());
}

// Lines whose bytes are not UTF-8 are kept as they are and painted with
// replacement marks, never fatal.
TEST(FontListViewLines, BytesThatAreNotUtf8AreKeptAndPainted)
{
    view::FontListView view;
    view.resize(300, 200);
    // Set before the append, because a line takes the face in force when it is added. The space
    // after the last escape is needed: F, a, c and e are hex digits and would be read as part of
    // it.
    view.setInsertionFaceName("Bad \xff\xfe Face");
    // The byte c3 opens a two-byte sequence, but 28 is a plain "(" and cannot continue it, so only
    // c3 is invalid.
    view.appendLine("name \xc3\x28 end");
    const auto lines = view.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "name \xc3\x28 end");
    EXPECT_EQ(lines[0].face, "Bad \xff\xfe Face");
    EXPECT_FALSE(view.grab().isNull());
    // The lone c3 becomes U+FFFD, written here as ef bf bd, and the "(" after it survives. Only
    // this text for display is converted; lines() above still gives the original bytes.
    EXPECT_EQ(view.toPlainText(), QString::fromUtf8("name \xef\xbf\xbd( end\n"));
}

// Run with a fontconfig configuration that lists no fonts at all.
TEST(NoFonts, ListStillHoldsDefault)
{
    TmainFrm window;
    // With no families to name, the catalogue holds the single entry "Default". Under a
    // configuration that does list fonts this test would fail, so it needs a process of its own
    // setup.
    EXPECT_EQ(window.fontList().lines(), std::vector<std::string>{"Default"});
    window.findChild<QAction*>("NewMnu")->trigger();
    const auto lines = window.findChild<view::FontListView*>("MainEdit")->lines();
    // One entry gives three lines: name, sample and the empty one. The box was never filled, so
    // the sample is the default text.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (Line{"Default", "MS UI Gothic", 10}));
    EXPECT_EQ(lines[1], (Line{DefSmplStr, "Default", 22}));
}

} // namespace

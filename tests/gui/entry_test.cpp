// Each entry of the list within reach of mouse and keyboard, through real
// events on the offscreen platform: the entry menu from a right click, the Menu
// key and Shift+F10; the current entry, its focus mark and its details; the
// note of a list that a filter left empty.
#include "window_fixture.h"

#include "listing/catalogue.h"
#include "listing/sample_list.h"
#include "platform/text.h"
#include "view/render/secondary_text.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <map>
#include <functional>

using namespace glyphane;

namespace {

class Entries : public MainWindowTest {
protected:
    // Lists "abc" and makes IPA Gothic the current entry by keys, the focus in the view.
    void listAndGoToGothic()
    {
        listAndPaint("abc");
        view->setFocus();
        const std::size_t gothic = entryIndex("IPAGothic");
        for (std::size_t k = 0; k < gothic; ++k)
            QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
        ASSERT_EQ(view->currentEntryLine(), gothic * LinesPerEntry);
    }

    // A point on the line, in the viewport, after scrolling it into view.
    QPoint pointOnLine(std::size_t line)
    {
        view->scrollToLine(line);
        view->viewport()->repaint();
        return view->positionRect({line, 0}).center() + QPoint(2, 0);
    }

    // A right click at a point of the viewport, sent to the window as the
    // platform sends it, so Qt makes the context menu event of it.
    void rightClick(const QPoint& viewportPoint)
    {
        const QPoint inWindow = view->viewport()->mapTo(window.get(), viewportPoint);
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, inWindow);
    }

    // Opens the entry menu by `open`, then clicks its action `item` with the
    // mouse; returns the menu's top left as it was shown, or nothing when no
    // menu was shown.
    std::optional<QPoint> chooseFromMenu(const std::function<void()>& open, const char* item)
    {
        std::optional<QPoint> shownAt;
        PopupWatcher watcher("EntryMenu", [&](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            shownAt = menu->pos();
            QAction* action = menu->findChild<QAction*>(item);
            if (action && action->isEnabled())
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            else
                menu->close();
        });
        open();
        // A menu that did not open leaves the watcher waiting: give it a moment.
        QTest::qWait(20);
        return shownAt;
    }
};

TEST_F(Entries, RightClickOpensTheMenuOfTheEntryUnderThePointer)
{
    listAndPaint("abc");
    const std::size_t gothic = entryIndex("IPAGothic");
    const std::size_t fixture = entryIndex("Fixture Sans");
    ASSERT_LT(std::max(gothic, fixture), window->listedEntries().size());
    struct Case {
        const char* what;
        std::size_t line;
        const char* name;
    };
    for (const Case& c : {Case{"name line", gothic * LinesPerEntry, "IPAGothic"},
                          Case{"sample line", fixture * LinesPerEntry + 1, "Fixture Sans"}}) {
        SCOPED_TRACE(c.what);
        QApplication::clipboard()->clear();
        const QPoint at = pointOnLine(c.line);
        const auto shown = chooseFromMenu([&] { rightClick(at); }, "CopyNameMnu");
        ASSERT_TRUE(shown) << "no menu opened";
        EXPECT_LE((*shown - view->viewport()->mapToGlobal(at)).manhattanLength(), 4) << "the menu opens at the pointer";
        EXPECT_EQ(QApplication::clipboard()->text(), c.name);
    }
    // Below the last line there is no entry, and no menu.
    view->scrollToLine(view->lineCount() - 1);
    const QPoint below(10, view->viewport()->height() - 1);
    if (view->lineAt(below) < 0) {
        EXPECT_FALSE(chooseFromMenu([&] { rightClick(below); }, "CopyNameMnu"));
    }
}

TEST_F(Entries, KeyboardOpensTheMenuOfTheCurrentEntryBelowItsName)
{
    listAndPaint("abc");
    view->setFocus();
    const std::size_t gothic = entryIndex("IPAGothic");
    ASSERT_GT(gothic, 1u);
    for (std::size_t k = 0; k < gothic; ++k)
        QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(view->currentEntryLine(), gothic * LinesPerEntry);
    struct Case {
        const char* what;
        std::function<void()> open;
    };
    const std::vector<Case> cases{
        {"a keyboard context menu event (the Menu key)",
         [&] {
             QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
             QApplication::sendEvent(view, &event);
         }},
        {"Shift+F10", [&] { QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::clipboard()->clear();
        const auto shown = chooseFromMenu(c.open, "CopyNameMnu");
        ASSERT_TRUE(shown) << "no menu opened";
        EXPECT_EQ(QApplication::clipboard()->text(), "IPAGothic");
        const QRect name = view->positionRect({gothic * LinesPerEntry, 0});
        const int nameBottom = view->viewport()->mapToGlobal(QPoint(0, name.bottom())).y();
        EXPECT_GE(shown->y(), nameBottom - 2) << "below the name line";
        EXPECT_LE(shown->y(), nameBottom + 60);
    }
}

TEST_F(Entries, CurrentEntryMovesByEntriesAndCarriesAFocusMark)
{
    listAndPaint("abc");
    view->setFocus();
    EXPECT_EQ(view->currentEntryLine(), 0u);
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(view->currentEntryLine(), 2 * LinesPerEntry);
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(view->currentEntryLine(), LinesPerEntry);
    // Arrows still scroll by a line of text, and leave the current entry.
    view->scrollToLine(0);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->scrollPixels(), view->lineStep());
    EXPECT_EQ(view->currentEntryLine(), LinesPerEntry);
    view->scrollToLine(0);

    // The mark shows with the focus, around the current entry alone.
    view->viewport()->repaint();
    const QImage focused = view->viewport()->grab().toImage();
    box->setFocus();
    view->viewport()->repaint();
    const QImage unfocused = view->viewport()->grab().toImage();
    ASSERT_EQ(focused.size(), unfocused.size());
    QRect changed;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (focused.pixel(x, y) != unfocused.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(changed.isEmpty()) << "no focus mark";
    const double ratio = focused.devicePixelRatio();
    const QRect name = view->positionRect({LinesPerEntry, 0});
    const QRect sample = view->positionRect({LinesPerEntry + 1, 0});
    const int entryTop = static_cast<int>(name.top() * ratio);
    const int entryBottom = static_cast<int>((sample.top() + view->positionRect({LinesPerEntry + 2, 0}).top() - sample.top()) * ratio);
    EXPECT_GE(changed.top(), entryTop - 4);
    EXPECT_LE(changed.bottom(), entryBottom + 4) << "the mark stays on the current entry";
}

TEST_F(Entries, DetailsFromShiftF1AndFromTheMenu)
{
    listAndPaint("abc");
    view->setFocus();
    const std::size_t gothic = entryIndex("IPAGothic");
    for (std::size_t k = 0; k < gothic; ++k)
        QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    QToolTip::hideText();
    QTest::keyClick(view, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QToolTip::isVisible()) << "Shift+F1 shows the details";
    EXPECT_TRUE(QToolTip::text().contains("ipag")) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains("かな")) << QToolTip::text().toStdString();

    QToolTip::hideText();
    QTest::qWait(50);
    const auto shown = chooseFromMenu([&] { QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier); }, "DetailsMnu");
    ASSERT_TRUE(shown);
    // The menu closes and gives the focus back before its item is carried out;
    // on a loaded machine the details come a moment later.
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000)) << "詳細 shows the details";
    EXPECT_TRUE(QToolTip::text().contains("ipag")) << QToolTip::text().toStdString();

    // "Default" is no font of its own: nothing to show.
    const std::size_t fallback = entryIndex(DefaultFaceName);
    view->setCurrentEntryLine(fallback * LinesPerEntry);
    bool detailsEnabled = true;
    PopupWatcher watcher("EntryMenu", [&](QWidget* popup) {
        detailsEnabled = popup->findChild<QAction*>("DetailsMnu")->isEnabled();
        popup->close();
    });
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(watcher.seen, 1);
    EXPECT_FALSE(detailsEnabled);
}

// Each item of the entry menu is chosen by its access key, as every menu of the
// window is: the menu opened by Shift+F10, then the key alone.
TEST_F(Entries, MenuItemsAnswerTheirAccessKeys)
{
    listAndGoToGothic();
    struct Case {
        Qt::Key key;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {Qt::Key_C, [] { return QApplication::clipboard()->text() == "IPAGothic"; }},
        {Qt::Key_D, [] { return QToolTip::isVisible() && QToolTip::text().contains("ipag"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        QApplication::clipboard()->clear();
        QToolTip::hideText();
        QTest::qWait(50);
        bool closed = false;
        PopupWatcher watcher("EntryMenu", [&](QWidget* popup) {
            QTest::keyClick(popup, c.key);
            closed = !popup->isVisible();
            if (!closed)
                popup->close();
        });
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_EQ(watcher.seen, 1) << "no menu opened";
        EXPECT_TRUE(closed) << "the key chose no item";
        EXPECT_TRUE(c.done());
    }
}

// The details tooltip, drawn, under palettes whose own tooltip colours do not
// fit the window: its background is the window's colour and its text reads on
// it (4.5:1 at least), also when the palette changes while the program runs.
TEST_F(Entries, TooltipsTakeTheWindowColoursOfThePalette)
{
    const QPalette original = QApplication::palette();
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore{original};
    auto paletteOf = [](QColor window, QColor text, QColor tipBase, QColor tipText) {
        QPalette p = QApplication::style()->standardPalette();
        p.setColor(QPalette::Window, window);
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::ToolTipBase, tipBase);
        p.setColor(QPalette::ToolTipText, tipText);
        return p;
    };
    struct Case {
        const char* what;
        QPalette palette;
    };
    const Case cases[] = {
        {"the style's own light palette", QApplication::style()->standardPalette()},
        {"dark, with the pale yellow tooltip", paletteOf(QColor(0x2b, 0x2b, 0x2b), QColor(0xf0, 0xf0, 0xf0),
                                                         QColor(0xff, 0xff, 0xdc), Qt::black)},
        {"light, with grey tooltip text on white",
         paletteOf(QColor(0xf0, 0xf0, 0xf0), Qt::black, Qt::white, QColor(0x80, 0x80, 0x80))},
        {"dark, with unreadable window text", paletteOf(QColor(0x20, 0x20, 0x20), QColor(0x40, 0x40, 0x40),
                                                        QColor(0xff, 0xff, 0xdc), Qt::black)},
    };
    listAndGoToGothic();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::setPalette(c.palette);
        QToolTip::hideText();
        QTest::qWait(50);
        QTest::keyClick(view, Qt::Key_F1, Qt::ShiftModifier);
        ASSERT_TRUE(QToolTip::isVisible());
        QWidget* tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "qtooltip_label" && w->isVisible())
                tip = w;
        ASSERT_TRUE(tip);
        const QImage shown = tip->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The background is the colour most pixels have; the ink, the one farthest from it.
        std::map<QRgb, int> counts;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ++counts[shown.pixel(x, y)];
        const QColor background(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                    return a.second < b.second;
                                })->first);
        QColor ink = background;
        for (const auto& [rgb, n] : counts)
            if (view::contrastRatio(QColor(rgb), background) > view::contrastRatio(ink, background))
                ink = QColor(rgb);
        const QColor window = c.palette.color(QPalette::Inactive, QPalette::Window);
        EXPECT_LE(std::abs(background.red() - window.red()) + std::abs(background.green() - window.green())
                      + std::abs(background.blue() - window.blue()),
                  6)
            << "background " << background.name().toStdString() << ", window " << window.name().toStdString();
        EXPECT_GE(view::contrastRatio(ink, background), 4.5)
            << "text " << ink.name().toStdString() << " on " << background.name().toStdString();
    }
}

TEST_F(Entries, DetailsNameTheCharactersAFontLacks)
{
    listAndPaint(QString::fromUtf8("Ag あい漢 gあ"));
    const QString latin = window->entryDetails(entryIndex("Fixture Sans"));
    EXPECT_TRUE(latin.contains(QString::fromUtf8("（3文字なし）あい漢"))) << latin.toStdString();
    const QString gothic = window->entryDetails(entryIndex("IPAGothic"));
    EXPECT_FALSE(gothic.contains(QString::fromUtf8("文字なし"))) << gothic.toStdString();
}

TEST_F(Entries, FilterThatLeavesNoFontSaysSoOutsideTheList)
{
    listAndPaint("abc");
    EXPECT_TRUE(view->emptyNote().isEmpty());
    window->findChild<QAction*>("FindMnu")->trigger();
    auto* find = window->findChild<QLineEdit*>("FindEbx");
    QTest::keyClicks(find, "zzzznothing");
    view->viewport()->repaint();
    ASSERT_TRUE(window->listedEntries().empty());
    EXPECT_EQ(view->emptyNote(), QString::fromUtf8("条件に合うフォントはありません"));
    EXPECT_EQ(view->lineCount(), 0u) << "the note is no line of the list";
    view->selectAll();
    EXPECT_TRUE(view->selectedText().isEmpty());
    // It is drawn: the empty view is not all background.
    const QImage shown = view->viewport()->grab().toImage();
    const QRgb base = shown.pixel(shown.width() - 2, shown.height() - 2);
    bool drawn = false;
    for (int y = 0; y < shown.height() && !drawn; ++y)
        for (int x = 0; x < shown.width() && !drawn; ++x)
            drawn = shown.pixel(x, y) != base;
    EXPECT_TRUE(drawn);
    QTest::keyClick(find, Qt::Key_Escape);
    EXPECT_FALSE(window->listedEntries().empty());
    EXPECT_TRUE(view->emptyNote().isEmpty());
}

} // namespace

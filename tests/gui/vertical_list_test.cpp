// The list in vertical writing through the window, on the typesetting fixture
// (Tate Mincho with vertical forms and metrics, Yoko Gothic with neither, IPA
// Gothic and IPA P Gothic): the menu switches the views, entries run from right
// to left, keys, the wheel and clicks move through them, a font not made for
// vertical text is marked, and the samples are drawn as the vertical engine
// draws them.
#include "window_fixture.h"

#include "forms/glyph_settings/glyph_settings.h"

#include "view/layout/vertical_text.h"
#include "view/render/font_files.h"
#include "view/render/vertical_renderer.h"
#include "view/widget/vertical_list_view.h"

#include "support/scroll_bar_parts.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <string>

using namespace glyphane;
using glyphane::view::VerticalListView;

namespace {

const std::string ShortSample = "「あー」。";
// Long enough for each entry's sample to take several columns, so that the
// list runs past the window and is scrolled.
const std::string LongSample = "あいあいあいあいあいあいあいあいあいあいあいあいあいあいあいあいあいあいあいあい";

class VerticalList : public MainWindowTest {
protected:
    void list(const std::string& sample)
    {
        box->setText(QString::fromStdString(sample));
        QTest::keyClick(box, Qt::Key_Return);
    }
    void turnOn()
    {
        QAction* mode = action("VerticalMnu");
        ASSERT_TRUE(mode);
        mode->trigger();
        vertical = window->findChild<VerticalListView*>("VerticalList");
        ASSERT_TRUE(vertical);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return vertical->isVisible(); }));
        // Painted once: the entries on screen take the widths they are drawn at.
        vertical->viewport()->repaint();
    }
    std::size_t entryOf(const std::string& name) const
    {
        const auto names = window->listedEntries();
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    }
    QImage grab() const { return vertical->viewport()->grab().toImage(); }
    QColor base() const { return vertical->palette().color(QPalette::Base); }
    // The box around the pixels of `rect` that are not the background.
    QRect ink(const QImage& image, const QRect& rect) const
    {
        QRect found;
        const QRect within = rect.intersected(image.rect());
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x)
                if (QColor(image.pixel(x, y)) != base())
                    found |= QRect(x, y, 1, 1);
        return found;
    }

    VerticalListView* vertical = nullptr;
};

TEST_F(VerticalList, TheMenuShowsTheVerticalListInTheHorizontalOnesPlace)
{
    list(ShortSample);
    QAction* mode = action("VerticalMnu");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->text(), QStringLiteral("縦書き(&T)"));
    EXPECT_TRUE(mode->isCheckable());
    EXPECT_FALSE(mode->isChecked());
    EXPECT_FALSE(window->findChild<VerticalListView*>()) << "made before it is asked for";
    // Where the menu has it: 表示.
    auto* viewMenu = window->findChild<QMenu*>("ViewMnu");
    ASSERT_TRUE(viewMenu);
    EXPECT_TRUE(viewMenu->actions().contains(mode));

    turnOn();
    EXPECT_TRUE(mode->isChecked());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(vertical->geometry(), view->geometry()) << "not in the horizontal view's place";
    EXPECT_TRUE(vertical->entryRect(window->entries().size() - 1).isValid());
    EXPECT_FALSE(vertical->entryRect(window->entries().size()).isValid());

    mode->trigger();
    EXPECT_FALSE(mode->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
    EXPECT_FALSE(vertical->isVisible());
}

TEST_F(VerticalList, EntriesRunFromRightToLeftInTheirOrder)
{
    list(ShortSample);
    turnOn();
    ASSERT_GE(window->entries().size(), 3u);
    const int width = vertical->viewport()->width();
    EXPECT_EQ(vertical->entryRect(0).right(), width - 1) << "the list starts at the right edge";
    for (std::size_t k = 0; k + 1 < window->entries().size(); ++k)
        EXPECT_EQ(vertical->entryRect(k + 1).right() + 1, vertical->entryRect(k).left()) << k;
    // In the painted list: the first entry's sample right of the second's,
    // and each name right of its sample.
    const QImage image = grab();
    const QRect first = ink(image, vertical->sampleRect(0));
    const QRect second = ink(image, vertical->sampleRect(1));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_GT(first.left(), second.right());
    const QRect name = ink(image, vertical->nameRect(0));
    ASSERT_FALSE(name.isEmpty());
    EXPECT_GT(name.left(), first.right());
    EXPECT_GT(name.height(), name.width()) << "the name is not set top to bottom";
}

TEST_F(VerticalList, KeysTheWheelAndClicksMoveThroughTheEntries)
{
    list(LongSample);
    turnOn();
    const std::size_t count = window->entries().size();
    QScrollBar* bar = vertical->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the fixture's list fits the window";
    vertical->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vertical->hasFocus(); }));

    const struct {
        Qt::Key key;
        std::size_t current;
    } steps[] = {{Qt::Key_Left, 1}, {Qt::Key_Left, 2}, {Qt::Key_Right, 1}, {Qt::Key_Down, 2},
                 {Qt::Key_Up, 1},   {Qt::Key_End, count - 1}, {Qt::Key_Home, 0}};
    for (const auto& step : steps) {
        QTest::keyClick(vertical, step.key);
        EXPECT_EQ(vertical->currentEntry(), step.current) << QKeySequence(step.key).toString().toStdString();
        const QRect shown = vertical->entryRect(vertical->currentEntry());
        EXPECT_TRUE(vertical->viewport()->rect().intersects(shown)) << "the current entry is off screen";
    }
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(vertical, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the last entry is not at the left edge";
    QTest::keyClick(vertical, Qt::Key_Home);

    QTest::keyClick(vertical, Qt::Key_PageDown);
    EXPECT_GT(bar->value(), 0);
    EXPECT_GT(vertical->currentEntry(), 0u);
    QTest::keyClick(vertical, Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(vertical->currentEntry(), 0u);

    // The wheel turned down goes on to the left, and back up.
    const QPoint centre = vertical->viewport()->rect().center();
    QWheelEvent down(centre, vertical->viewport()->mapToGlobal(centre), {}, QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vertical->viewport(), &down);
    const int afterDown = bar->value();
    EXPECT_GT(afterDown, 0);
    QWheelEvent up(centre, vertical->viewport()->mapToGlobal(centre), {}, QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vertical->viewport(), &up);
    EXPECT_EQ(bar->value(), 0);
    // Ctrl with the wheel makes the samples larger, as in the horizontal list.
    const int step = window->sampleSizeStep();
    QWheelEvent larger(centre, vertical->viewport()->mapToGlobal(centre), {}, QPoint(0, 120), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vertical->viewport(), &larger);
    EXPECT_GT(window->sampleSizeStep(), step);
    EXPECT_GT(vertical->samplePixels(window->entries()[1]), vertical->samplePixels(ListEntry{}));

    // A click makes an entry current; the entry menu by a right click marks it.
    const QPoint second = vertical->nameRect(1).center();
    ASSERT_TRUE(vertical->viewport()->rect().contains(second));
    QTest::mouseClick(vertical->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(vertical->currentEntry(), 1u);
    PopupWatcher watcher("EntryMenu", [](QWidget* popup) {
        if (auto* mark = popup->findChild<QAction*>("MarkMnu"))
            mark->trigger();
        popup->close();
    });
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, vertical->viewport()->mapTo(window.get(), second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.seen > 0 && !QApplication::activePopupWidget(); }));
    EXPECT_TRUE(window->entries()[1].marked);
    EXPECT_FALSE(window->entries()[0].marked);
    // Space on the current entry marks it too, and the name filter narrows the list.
    QTest::keyClick(vertical, Qt::Key_Home);
    QTest::keyClick(vertical, Qt::Key_Space);
    EXPECT_TRUE(window->entries()[0].marked);
    action("FindMnu")->trigger();
    auto* find = window->findChild<QLineEdit*>("FindEbx");
    ASSERT_TRUE(find);
    QTest::keyClicks(find, "Tate");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->entries().size() == 1; }));
    EXPECT_TRUE(vertical->entryRect(0).isValid());
    EXPECT_FALSE(vertical->entryRect(1).isValid());
}

TEST_F(VerticalList, AFontNotMadeForVerticalTextIsMarked)
{
    list(ShortSample);
    turnOn();
    const std::size_t tate = entryOf("Tate Mincho");
    const std::size_t yoko = entryOf("Yoko Gothic");
    ASSERT_LT(tate, window->entries().size());
    ASSERT_LT(yoko, window->entries().size());
    ASSERT_TRUE(window->entries()[tate].note.empty());
    ASSERT_TRUE(window->entries()[yoko].note.empty());
    const QImage image = grab();
    EXPECT_TRUE(ink(image, vertical->noteRect(tate)).isEmpty()) << "Tate Mincho is marked";
    const QRect mark = ink(image, vertical->noteRect(yoko));
    ASSERT_FALSE(mark.isEmpty()) << "Yoko Gothic is not marked";
    EXPECT_GT(mark.height(), 5 * mark.width() / 2) << "the mark is not a column of seven characters";
    // In the secondary colour: no pixel of it as dark as the text.
    const QColor text = vertical->palette().color(QPalette::Text);
    int darkest = 255;
    for (int y = mark.top(); y <= mark.bottom(); ++y)
        for (int x = mark.left(); x <= mark.right(); ++x)
            darkest = std::min(darkest, QColor(image.pixel(x, y)).lightness());
    EXPECT_GT(darkest, text.lightness() + 40);
    // The names themselves are in the text's colour.
    const QRect name = ink(image, vertical->nameRect(yoko));
    int nameDarkest = 255;
    for (int y = name.top(); y <= name.bottom(); ++y)
        for (int x = name.left(); x <= name.right(); ++x)
            nameDarkest = std::min(nameDarkest, QColor(image.pixel(x, y)).lightness());
    EXPECT_LT(nameDarkest, darkest);
}

// The sample in Tate Mincho's vertical forms as the engine draws the same
// line alone: the ink of both, cut to its box, pixel for pixel.
// Upright, and sideways Latin and digits with upright forms between them: the
// view draws the glyphs made with its entries, the sideways ones turned already.
class VerticalListSample : public VerticalList, public testing::WithParamInterface<std::string> {};

TEST_P(VerticalListSample, TheSampleIsDrawnInItsVerticalForms)
{
    const std::string sample = GetParam();
    list(sample);
    turnOn();
    const std::size_t tate = entryOf("Tate Mincho");
    ASSERT_LT(tate, window->entries().size());
    const QImage image = grab();
    const QRect drawnBox = ink(image, vertical->sampleRect(tate));
    ASSERT_FALSE(drawnBox.isEmpty());

    view::FontFiles fonts;
    const platform::FontFile file{GLYPHANE_TYPESET_FONTS "/tate-mincho.ttf", 0};
    const double pixels = vertical->samplePixels(window->entries()[tate]);
    const double height = vertical->viewport()->height() - 2 * VerticalListView::Margin;
    QImage engine(400, 400, QImage::Format_RGB32);
    engine.fill(base());
    {
        QPainter painter(&engine);
        const view::VerticalLayout layout = view::layOutVertical(fonts.faces(), file, sample, pixels, height);
        view::VerticalRenderer(fonts).paint(painter, layout, QPointF(100, 20), vertical->palette().color(QPalette::Text),
                                            base(), 1.0);
    }
    QRect engineBox;
    for (int y = 0; y < engine.height(); ++y)
        for (int x = 0; x < engine.width(); ++x)
            if (QColor(engine.pixel(x, y)) != base())
                engineBox |= QRect(x, y, 1, 1);
    ASSERT_EQ(drawnBox.size(), engineBox.size());
    int differing = 0;
    for (int y = 0; y < drawnBox.height(); ++y)
        for (int x = 0; x < drawnBox.width(); ++x)
            differing += image.pixel(drawnBox.left() + x, drawnBox.top() + y)
                         != engine.pixel(engineBox.left() + x, engineBox.top() + y);
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Samples, VerticalListSample, testing::Values(ShortSample, "Ab12\u300C\u30FC\u300Dxy"));

// Each entry shown is as wide as the columns its texts take: the name's ink
// next to its note's or sample's, the next entry's name next to the sample,
// with no room kept for columns a sample of sideways Latin (half an em a
// letter) or a missing note would have taken.
TEST_F(VerticalList, SlotsAreAsWideAsTheirColumns)
{
    list("Aa12Aa12Aa12Aa12Aa12Aa12Aa12Aa12Aa12Aa12Aa12Aa12");
    turnOn();
    const QImage image = grab();
    const double pitch = 1.5 * QFontInfo(vertical->font()).pixelSize(); // a column of the names
    const QRect shown = vertical->viewport()->rect();
    std::size_t checked = 0;
    for (std::size_t k = 0; k + 1 < window->entries().size() && shown.contains(vertical->nameRect(k + 1)); ++k) {
        SCOPED_TRACE(window->entries()[k].name);
        const QRect name = ink(image, vertical->nameRect(k));
        const QRect rest = ink(image, vertical->noteRect(k) | vertical->sampleRect(k));
        const QRect nextName = ink(image, vertical->nameRect(k + 1));
        ASSERT_FALSE(name.isEmpty() || rest.isEmpty() || nextName.isEmpty());
        EXPECT_LT(name.left() - rest.right(), pitch) << "room between the name and what follows it";
        EXPECT_LT(rest.left() - nextName.right(), 2 * VerticalListView::Margin + pitch) << "room after the sample";
        ++checked;
    }
    EXPECT_GE(checked, 2u);
}

// The list scrolled to its end and an entry marked there: the entries on
// screen stay where they were, the widths the ones before them were given kept.
TEST_F(VerticalList, MarkingKeepsTheEntriesOnScreenWhereTheyAre)
{
    list("Aa12Aa12Aa12Aa12Aa12Aa12Aa12Aa12Aa12Aa12Aa12Aa12");
    turnOn();
    vertical->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vertical->hasFocus(); }));
    QTest::keyClick(vertical, Qt::Key_End);
    const std::size_t last = window->entries().size() - 1;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        vertical->viewport()->repaint();
        return vertical->entryRect(last).left() == 0;
    })) << "the list's end not at the left edge: " << vertical->entryRect(last).left();
    ASSERT_GT(vertical->horizontalScrollBar()->value(), 0);
    const QRect before = vertical->entryRect(last);
    QTest::keyClick(vertical, Qt::Key_Space);
    ASSERT_TRUE(window->entries()[last].marked);
    vertical->viewport()->repaint();
    EXPECT_EQ(vertical->entryRect(last), before);
}

// The scroll bar pressed as the platform sends a press, on its track left of
// the thumb (the list starts at the bar's right end) and by the thumb dragged
// leftwards: the list moves on.
TEST_F(VerticalList, TheScrollBarMovesTheListOnToTheLeft)
{
    list(LongSample);
    turnOn();
    QScrollBar* bar = vertical->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the fixture's list fits the window";
    const auto inWindow = [&](QPoint onBar) { return bar->mapTo(window.get(), onBar); };
    const struct {
        const char* name;
        std::function<void()> press;
    } presses[] = {
        {"the track",
         [&] {
             const QRect track = scrollBarPart(*bar, QStyle::SC_ScrollBarAddPage);
             QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow(track.center()));
         }},
        {"the thumb dragged",
         [&] {
             const QPoint thumb = scrollBarPart(*bar, QStyle::SC_ScrollBarSlider).center();
             const int travel = thumb.x() - scrollBarPart(*bar, QStyle::SC_ScrollBarGroove).left();
             QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, inWindow(thumb));
             for (int step = 1; step <= 4; ++step)
                 QTest::mouseMove(window->windowHandle(), inWindow(thumb - QPoint(travel * step / 4, 0)));
             QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, inWindow(thumb - QPoint(travel, 0)));
         }},
    };
    for (const auto& press : presses) {
        bar->setValue(0);
        const QImage before = grab();
        press.press();
        EXPECT_GT(bar->value(), 0) << press.name;
        EXPECT_NE(grab(), before) << press.name << ": the list painted as it was";
    }
}

// Over a name, the pointer shows the entry's details, as over the horizontal
// list's name lines; leaving the name takes them away.
TEST_F(VerticalList, HoveringANameShowsItsDetails)
{
    list(ShortSample);
    turnOn();
    const std::size_t tate = entryOf("Tate Mincho");
    ASSERT_LT(tate, window->entries().size());
    QToolTip::hideText();
    QTest::mouseMove(vertical->viewport(), vertical->nameRect(tate).center());
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Tate Mincho"))) << QToolTip::text().toStdString();
    QTest::mouseMove(vertical->viewport(), vertical->sampleRect(tate).center());
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}

// Assistive technology reads the vertical list as the horizontal one: the
// same text, the caret at the current entry's name as the keys move it, and a
// point in an entry's sample a place in its sample line.
TEST_F(VerticalList, AssistiveTechnologyReadsTheTextOfTheHorizontalList)
{
    list(ShortSample);
    QAccessibleInterface* across = QAccessible::queryAccessibleInterface(view);
    ASSERT_TRUE(across && across->textInterface());
    const QString text = across->textInterface()->text(0, across->textInterface()->characterCount());
    ASSERT_FALSE(text.isEmpty());
    turnOn();
    QAccessibleInterface* down = QAccessible::queryAccessibleInterface(vertical);
    ASSERT_TRUE(down && down->textInterface());
    QAccessibleTextInterface* reader = down->textInterface();
    EXPECT_EQ(reader->text(0, reader->characterCount()), text);

    vertical->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vertical->hasFocus(); }));
    QTest::keyClick(vertical, Qt::Key_Left);
    const int secondName = static_cast<int>(text.section(QLatin1Char('\n'), 0, 2).size()) + 1;
    EXPECT_EQ(reader->cursorPosition(), secondName);
    const int secondSample = secondName + static_cast<int>(QString::fromStdString(window->entries()[1].name).size()) + 1;
    const QPoint inSample = vertical->viewport()->mapToGlobal(vertical->sampleRect(1).center());
    EXPECT_EQ(reader->offsetAtPoint(inSample), secondSample);
}

// Shift+F1 on the current entry shows its details, as in the horizontal list.
TEST_F(VerticalList, ShiftF1ShowsTheCurrentEntrysDetails)
{
    list(ShortSample);
    turnOn();
    const std::size_t tate = entryOf("Tate Mincho");
    ASSERT_LT(tate, window->entries().size());
    vertical->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vertical->hasFocus(); }));
    for (std::size_t k = 0; k < tate; ++k)
        QTest::keyClick(vertical, Qt::Key_Left);
    ASSERT_EQ(vertical->currentEntry(), tate);
    QTest::keyClick(vertical, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Tate Mincho"))) << QToolTip::text().toStdString();
    QToolTip::hideText();
}

// The glyph settings' features set the vertical samples too: Tate Mincho's
// 'vpal' takes a fifth of an em off each あ down the column.
TEST_F(VerticalList, SamplesAreSetWithTheFeaturesTurnedOn)
{
    list("あいあ");
    turnOn();
    const std::size_t tate = entryOf("Tate Mincho");
    ASSERT_LT(tate, window->entries().size());
    const QRect before = ink(grab(), vertical->sampleRect(tate));
    ASSERT_FALSE(before.isEmpty());
    action("GlyphSettingsMnu")->trigger();
    auto* settings = window->findChild<TGlyphSettings*>("GlyphSettings");
    ASSERT_TRUE(settings);
    auto* typed = settings->findChild<QLineEdit*>("TypedFeaturesEbx");
    ASSERT_TRUE(typed);
    QTest::keyClicks(typed, "vpal");
    const double em = vertical->samplePixels(window->entries()[tate]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ink(grab(), vertical->sampleRect(tate)).height() < before.height() - em / 8; }))
        << "before " << before.height() << ", after " << ink(grab(), vertical->sampleRect(tate)).height();
}

} // namespace

// The shortlist through real events on the offscreen platform: marks set and
// lifted by Space, by the entry menu (a right click and its access key) and by
// a click on the mark; the mark as drawn; the names handed over; how the
// filter that shows only the marked combines with the others; marks kept
// through new lists; the sizes for comparing.
#include "window_fixture.h"
#include "view/widget/font_list_view_test_peer.h"

#include "listing/catalogue.h"
#include "listing/sample_list.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <set>

using namespace glyphane;

namespace {

class Shortlisting : public MainWindowTest {
protected:
    // Marks or unmarks by Space on the entry, made current by keys.
    void spaceOn(const std::string& name)
    {
        view->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); })) << "the view never took the focus";
        const std::size_t entry = entryIndex(name);
        ASSERT_LT(entry, window->listedEntries().size()) << name;
        view->setCurrentEntryLine(0);
        for (std::size_t k = 0; k < entry; ++k)
            QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
        ASSERT_EQ(view->currentEntryLine(), nameLineOf(entry));
        QTest::keyClick(view, Qt::Key_Space);
    }

    // Right-clicks the entry's name line and, in the menu, presses `key` (an
    // access key); gives the mark item's text as the menu showed it.
    QString menuKeyOn(const std::string& name, Qt::Key key)
    {
        const std::size_t line = nameLineOf(entryIndex(name));
        view->scrollToLine(line);
        view->viewport()->repaint();
        const QPoint at = view->positionRect({line, 0}).center() + QPoint(2, 0);
        QString markText;
        PopupWatcher watcher("EntryMenu", [&](QWidget* popup) {
            if (QAction* mark = popup->findChild<QAction*>("MarkMnu"))
                markText = mark->text();
            QTest::keyClick(popup, key);
        });
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, view->viewport()->mapTo(window.get(), at));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.seen > 0 && !QApplication::activePopupWidget(); }))
            << "no entry menu for " << name;
        return markText;
    }

    std::vector<std::string> marked() const
    {
        std::vector<std::string> names;
        for (const ListEntry& entry : window->entries())
            if (entry.marked)
                names.push_back(entry.name);
        return names;
    }
};

TEST_F(Shortlisting, SpaceTheMenuAndAClickOnTheMarkEachSetAndLiftIt)
{
    listAndPaint("abc");
    const std::size_t gothic = entryIndex("IPAGothic");
    const std::size_t fixture = entryIndex("Fixture Sans");
    ASSERT_LT(std::max(gothic, fixture), window->listedEntries().size());
    // Before any mark, no entry shows one, not even as an outline.
    view->setFocus();
    for (std::size_t k = 0; k < window->listedEntries().size(); ++k)
        ASSERT_TRUE(view->markRect(k).isNull()) << k;

    spaceOn("Fixture Sans");
    EXPECT_TRUE(view->entryMarked(fixture));
    EXPECT_EQ(marked(), std::vector<std::string>{"Fixture Sans"});

    EXPECT_EQ(menuKeyOn("IPAGothic", Qt::Key_M), "印を付ける(&M)");
    EXPECT_TRUE(view->entryMarked(gothic));
    EXPECT_EQ(menuKeyOn("IPAGothic", Qt::Key_Escape), "印を外す(&M)");

    // The menu's copy on a marked entry hands over every marked name, in list order.
    QApplication::clipboard()->clear();
    menuKeyOn("IPAGothic", Qt::Key_C);
    const auto [first, second] = std::minmax(gothic, fixture);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              window->listedEntries()[first] + "\n" + window->listedEntries()[second]);

    // The mark itself, clicked, lifts it; the entry under it becomes the current one.
    view->scrollToLine(nameLineOf(fixture));
    view->viewport()->repaint();
    const QRect mark = view->markRect(fixture);
    ASSERT_FALSE(mark.isNull());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, mark.center());
    EXPECT_FALSE(view->entryMarked(fixture));
    EXPECT_EQ(view->currentEntryLine(), nameLineOf(fixture));
    // Now shown as an outline on the current entry while the view has the
    // focus: clicked, it marks it again. (After the menus, the offscreen window
    // is active again only when the event loop gets to it, which a loaded
    // machine may put off: the window is made active here.)
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->markRect(fixture).isNull(); }));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->markRect(fixture).center());
    EXPECT_TRUE(view->entryMarked(fixture));
    spaceOn("Fixture Sans");
    EXPECT_FALSE(view->entryMarked(fixture));
    EXPECT_EQ(marked(), std::vector<std::string>{"IPAGothic"});

    // An unmarked entry's copy is its own name still.
    QApplication::clipboard()->clear();
    menuKeyOn("Fixture Sans", Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), "Fixture Sans");
}

// The star is drawn in the frame's colour, which stands at 3:1 on the base in
// light and dark palettes.
TEST_F(Shortlisting, MarkIsDrawnInTheHighlightInLightAndDark)
{
    listAndPaint("abc");
    const std::size_t gothic = entryIndex("IPAGothic");
    spaceOn("IPAGothic");
    view->clearFocus(); // no outline on the current entry, no frame
    QPalette dark = view->palette();
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Highlight, QColor(0x30, 0x50, 0x90));
    for (const QPalette& palette : {view->palette(), dark}) {
        view->setPalette(palette);
        view->scrollToLine(nameLineOf(gothic));
        view::FontListViewTestPeer::repaintWhole(*view);
        const QRect mark = view->markRect(gothic);
        ASSERT_FALSE(mark.isNull());
        const QImage shown = view->viewport()->grab().toImage();
        const double ratio = shown.devicePixelRatio();
        const QColor frame = view->entryFrameColour();
        int inFrameColour = 0;
        for (int y = static_cast<int>(mark.top() * ratio); y < static_cast<int>(mark.bottom() * ratio); ++y)
            for (int x = static_cast<int>(mark.left() * ratio); x < static_cast<int>(mark.right() * ratio); ++x) {
                const QColor c = shown.pixelColor(x, y);
                inFrameColour += std::abs(c.red() - frame.red()) + std::abs(c.green() - frame.green())
                                         + std::abs(c.blue() - frame.blue()) < 30;
            }
        EXPECT_GT(inFrameColour, mark.width() * mark.height() * ratio * ratio / 8)
            << palette.color(QPalette::Base).name().toStdString();
    }
}

// The filter of the marked with each combination of the others: it lists
// exactly the marked among what the others list, and the completion counts it
// as it counts them.
TEST_F(Shortlisting, MarkedOnlyCombinesWithTheOtherFilters)
{
    listAndPaint(QStringLiteral("あ漢"));
    const std::set<std::string> marks{"Fixture Sans", "IPAGothic", DefaultFaceName};
    for (const std::string& name : marks)
        spaceOn(name);
    const std::size_t listable = window->listedEntries().size();
    auto* findBox = window->findChild<QLineEdit*>("FindEbx");
    struct Case {
        bool covered;
        const char* query;
    };
    for (const Case& c : {Case{false, ""}, Case{true, ""}, Case{false, "gothic"}, Case{true, "fixture"},
                          Case{false, "sans"}, Case{true, "zzz"}}) {
        SCOPED_TRACE(std::string(c.covered ? "covered, " : "") + "query \"" + c.query + "\"");
        if (action("CoveredOnlyMnu")->isChecked() != c.covered)
            action("CoveredOnlyMnu")->trigger();
        if (*c.query) {
            action("FindMnu")->trigger();
            findBox->setText(QString::fromUtf8(c.query));
        } else if (findBox->isVisible()) {
            QTest::keyClick(findBox, Qt::Key_Escape);
        }
        ASSERT_FALSE(action("MarkedOnlyMnu")->isChecked());
        std::vector<std::string> expected;
        for (const std::string& name : window->listedEntries())
            if (marks.contains(name))
                expected.push_back(name);
        action("MarkedOnlyMnu")->trigger();
        EXPECT_EQ(window->listedEntries(), expected);
        EXPECT_EQ(status->simpleText().toStdString(),
                  "出力完了 " + std::to_string(expected.size()) + "/" + std::to_string(listable));
        EXPECT_EQ(view->emptyNote().isEmpty(), !expected.empty());
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_TRUE(view->entryMarked(k)) << expected[k];
        action("MarkedOnlyMnu")->trigger();
    }
}

// Marks stay with the fonts through a new list with another sample, the
// filters and the sizes; with only the marked shown, the samples go to the
// largest size, the size keys act from there, and the size comes back after.
TEST_F(Shortlisting, MarksOutliveNewListsAndComparingEnlargesTheSamples)
{
    listAndPaint("abc");
    spaceOn("IPAGothic");
    spaceOn("Fixture Sans");
    const std::vector<std::string> kept = marked();
    ASSERT_EQ(kept.size(), 2u);
    listAndPaint("xyz");
    EXPECT_EQ(marked(), kept) << "a new list with another sample";
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(marked(), kept) << "a size change";
    action("CoveredOnlyMnu")->trigger();
    action("CoveredOnlyMnu")->trigger();
    EXPECT_EQ(marked(), kept) << "a filter on and off";
    for (std::size_t k = 0; k < window->entries().size(); ++k)
        EXPECT_EQ(view->entryMarked(k), window->entries()[k].marked) << window->entries()[k].name;

    const int before = window->sampleSizeStep();
    action("MarkedOnlyMnu")->trigger();
    EXPECT_EQ(window->listedEntries(), kept);
    EXPECT_EQ(window->sampleSizeStep(), MaxSampleSizeStep);
    EXPECT_EQ(view->lines()[1].pointSize, view->lines()[0].pointSize + MaxSampleSizeStep);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(window->sampleSizeStep(), nextSampleSizeStep(MaxSampleSizeStep, false));
    // Unmarked while only the marked show, an entry leaves the list.
    spaceOn(kept.front());
    EXPECT_EQ(window->listedEntries(), std::vector<std::string>{kept.back()});
    action("MarkedOnlyMnu")->trigger();
    EXPECT_EQ(window->sampleSizeStep(), before);
    EXPECT_EQ(marked(), std::vector<std::string>{kept.back()});
    EXPECT_EQ(status->simpleText(), "出力完了");
}

} // namespace

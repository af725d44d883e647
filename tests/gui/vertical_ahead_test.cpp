// The vertical list's entries made ahead on the second thread: a page scrolled
// into view finds them made, and they are drawn as the entries the view makes
// at once are, sideways Latin and upright kana alike; the entries kept, those
// asked ahead and the faces the view opens stay within their bounds while the
// list is paged from end to end through the keys.
#include "view/widget/vertical_list_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace glyphane;
using glyphane::view::VerticalListView;

namespace {

const platform::FontFile Tate{GLYPHANE_TYPESET_FONTS "/tate-mincho.ttf", 0};
const platform::FontFile Yoko{GLYPHANE_TYPESET_FONTS "/yoko-gothic.ttf", 0};
// More files than the view keeps open, so that paging opens one after another.
const std::vector<platform::FontFile> Files{
    Tate,
    Yoko,
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 0},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 0},
};

std::unique_ptr<VerticalListView> listOf(std::size_t count, const std::string& sample, int sizeStep, bool ahead,
                                         QSize size = {800, 400}, bool notes = false)
{
    auto view = std::make_unique<VerticalListView>();
    view->setPreparingAhead(ahead);
    view->resize(size);
    view->setNameFont(Tate);
    view->setFileOf([](const std::string& face) -> std::optional<platform::FontFile> {
        return Files[std::stoul(face) % Files.size()];
    });
    ListEntries entries;
    for (std::size_t k = 0; k < count; ++k)
        entries.push_back(
            {"Family " + std::to_string(k), std::to_string(k), k, sizeStep, notes ? "note " + std::to_string(k) : "", false});
    view->setEntries(entries, sample);
    view->show();
    return view;
}

// Until the thread has made what it may make now and the view has kept it.
void settle(VerticalListView& view)
{
    for (int round = 0; round < 1000; ++round) {
        view.preparer()->waitUntilIdle();
        QApplication::processEvents();
        view.preparer()->waitUntilIdle();
        if (view.preparer()->madeBytes() == 0)
            return;
    }
    FAIL() << "the thread never settled";
}

// The entries wholly on screen.
std::vector<std::size_t> wholly(VerticalListView& view)
{
    std::vector<std::size_t> shown;
    for (std::size_t entry = 0; entry < 10000; ++entry) {
        const QRect slot = view.entryRect(entry);
        if (slot.isEmpty())
            break;
        if (view.viewport()->rect().contains(slot))
            shown.push_back(entry);
    }
    return shown;
}

struct Sample {
    const char* name;
    std::string text;
};

class MadeAhead : public testing::TestWithParam<Sample> {};

TEST_P(MadeAhead, APageFindsItsEntriesMadeAndDrawnAsTheViewDrawsThem)
{
    auto ahead = listOf(60, GetParam().text, 12, true);
    auto atOnce = listOf(60, GetParam().text, 12, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ahead.get()) && QTest::qWaitForWindowExposed(atOnce.get()));
    ahead->viewport()->repaint();
    settle(*ahead);
    const VerticalListView::AheadStats before = ahead->aheadStats();
    EXPECT_GT(before.madeAhead, 0u);

    for (VerticalListView* view : {ahead.get(), atOnce.get()}) {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_PageDown);
        view->viewport()->repaint();
    }
    // Nothing of the new page was made in its frame.
    EXPECT_EQ(ahead->aheadStats().madeAtOnce, before.madeAtOnce);
    EXPECT_EQ(ahead->aheadStats().droppedUnseen, 0u);

    const QImage madeAhead = ahead->viewport()->grab().toImage();
    const QImage madeAtOnce = atOnce->viewport()->grab().toImage();
    const std::vector<std::size_t> shown = wholly(*ahead);
    ASSERT_GE(shown.size(), 2u);
    for (const std::size_t entry : shown) {
        SCOPED_TRACE("entry " + std::to_string(entry));
        // Its texts, not its slot: only one of the two windows has the focus
        // its current entry's frame shows.
        const auto texts = [entry](VerticalListView& view) {
            return view.nameRect(entry) | view.noteRect(entry) | view.sampleRect(entry);
        };
        const QRect there = texts(*ahead);
        const QRect here = texts(*atOnce);
        ASSERT_EQ(there.size(), here.size());
        ASSERT_TRUE(atOnce->viewport()->rect().contains(here));
        EXPECT_EQ(madeAhead.copy(there), madeAtOnce.copy(here));
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, MadeAhead,
                         testing::Values(Sample{"Upright", "「あー」。かな漢字"}, Sample{"Sideways", "Glyphane 0123 Ab"},
                                         Sample{"Mixed", "Glyphane かなカナ 漢字 0123"}),
                         [](const testing::TestParamInfo<Sample>& info) { return std::string(info.param.name); });

struct Bounds {
    const char* name;
    std::size_t entries;
    std::string sample;
    int sizeStep;
    QSize size;
    bool notes = false; // each entry a note of its own
};

class KeptEntries : public testing::TestWithParam<Bounds> {};

// Paged from the first entry to the last and back: the entries kept within
// their count and their atlases' bytes, but for those on screen, which are
// always kept; the entries asked ahead within two screens and the room, none
// let go unseen; the faces the view opens itself and the notes it keeps laid
// out within their bounds.
TEST_P(KeptEntries, StayWithinTheirBoundsFromEndToEnd)
{
    const Bounds& bounds = GetParam();
    auto view = listOf(bounds.entries, bounds.sample, bounds.sizeStep, true, bounds.size, bounds.notes);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->setFocus();
    QScrollBar* bar = view->horizontalScrollBar();
    std::size_t pages = 0;
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
        for (int page = 0; page < 1000; ++page) {
            const int value = bar->value();
            QTest::keyClick(view.get(), key);
            view->viewport()->repaint();
            settle(*view);
            ++pages;
            SCOPED_TRACE("page " + std::to_string(pages));
            std::size_t onScreen = 0;
            for (std::size_t entry = 0; entry < bounds.entries; ++entry) {
                const QRect slot = view->entryRect(entry);
                if (slot.intersects(view->viewport()->rect())) {
                    EXPECT_TRUE(view->isKept(entry)) << entry;
                    ++onScreen;
                } else if (view->isKept(entry)) {
                    // Ahead, or kept from the pages before: never more than two
                    // screens and a slot off the screen on the side it went to.
                    const int reach = 2 * view->viewport()->width() + slot.width();
                    if (key == Qt::Key_PageDown && slot.right() < 0 && bar->value() > value)
                        EXPECT_GE(slot.right(), -reach) << entry;
                }
            }
            EXPECT_LE(view->keptCount(), VerticalListView::MaxKept);
            EXPECT_LE(view->keptBytes(), VerticalListView::MaxKeptBytes);
            EXPECT_LE(view->openFaces(), VerticalListView::MaxOpenFaces);
            EXPECT_LE(view->notesKept(), view::NoteLayouts::MaxNotes);
            EXPECT_EQ(view->aheadStats().droppedUnseen, 0u);
            ASSERT_FALSE(testing::Test::HasFailure());
            if (bar->value() == value)
                break;
        }
    }
    EXPECT_GT(pages, 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, KeptEntries,
    testing::Values(
        // Screens dense with large glyphs: the bytes bound the entries kept,
        // and the room they leave the entries asked ahead.
        Bounds{"DenseScreens", 120, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 24, {1600, 1000}},
        // Small entries, many to a screen, each with a note of its own: their
        // count, the reach and the notes kept do.
        Bounds{"ManySmallEntries", 700, "あ", MinSampleSizeStep, {800, 400}, true}),
    [](const testing::TestParamInfo<Bounds>& info) { return std::string(info.param.name); });

} // namespace

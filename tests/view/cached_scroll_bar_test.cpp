// The cached scroll bar against a plain QScrollBar set up the same way: each is
// grabbed, rendered alone at pixel ratios 1, 1.5 and 2, and cut out of its window
// rendered at those ratios (so drawn at an offset, at 1.5 a fractional one at
// some places), and every drawing must match pixel for pixel. The two take turns
// at the same place in one window: Qt rounds some gradients differently at
// different device pixels, so only bars drawn at the same place can be compared.
// Under Fusion a vertical bar's groove must come from the cache and be drawn
// again only when what it depends on changes; under other styles and style
// sheets, and for horizontal bars, the bar paints as QScrollBar does.
#include "view/widget/cached_scroll_bar.h"
#include "support/scroll_bar_parts.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using glyphane::view::CachedScrollBar;

namespace {

constexpr qreal Ratios[] = {1.0, 1.5, 2.0};

// Where two drawings differ, or nothing when they are the same.
std::string difference(const QImage& plain, const QImage& cached)
{
    if (plain.size() != cached.size())
        return "sizes differ";
    const QImage a = plain.convertToFormat(QImage::Format_ARGB32);
    const QImage b = cached.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = {x, y};
    if (count == 0)
        return {};
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first.x()) + ", "
        + std::to_string(first.y()) + "): " + QString::number(a.pixel(first), 16).toStdString() + " plain, "
        + QString::number(b.pixel(first), 16).toStdString() + " cached";
}

QImage renderedAt(QWidget& widget, qreal ratio)
{
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

QPalette darkPalette()
{
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x7f, 0x7f, 0x7f));
    dark.setColor(QPalette::Disabled, QPalette::Button, QColor(0x25, 0x25, 0x25));
    return dark;
}

// A plain and a cached scroll bar, set up alike, taking turns at one place in a
// window of the given style.
class BarPair {
public:
    BarPair(Qt::Orientation orientation, QSize size, QPoint at = {4, 6}, const QString& style = QStringLiteral("fusion"))
        : pointerAtStart_(QCursor::pos())
        , style_(QStyleFactory::create(style))
        , plain(new QScrollBar(orientation, &window))
        , cached(new CachedScrollBar(orientation, &window))
    {
        for (QScrollBar* bar : bars()) {
            bar->setGeometry(QRect(at, size));
            bar->setStyle(style_.get());
        }
        cached->hide();
        fitWindow();
        // Shown with the pointer beside it, not over a bar wherever the last test left it.
        QCursor::setPos(window.width() + 100, 10);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ~BarPair() { QCursor::setPos(pointerAtStart_); }

    std::vector<QScrollBar*> bars() const { return {plain, cached}; }

    template<class Change> void both(Change change)
    {
        for (QScrollBar* bar : bars())
            change(*bar);
    }

    // `bar` in the window in place of the other.
    void show(QScrollBar& bar)
    {
        for (QScrollBar* other : bars())
            if (other != &bar)
                other->hide();
        bar.show();
        fitWindow();
    }

    // The cached bar painted at its own pixel ratio, as on the screen, so that the
    // next grab would find a stale groove in the cache.
    void paintCached()
    {
        show(*cached);
        cached->grab();
    }

    void movePointerAway() { QTest::mouseMove(&window, {window.width() - 2, window.height() - 2}); }

    // Every drawing of `bar` this test compares, its own grab first.
    std::vector<QImage> drawings(QScrollBar& bar)
    {
        show(bar);
        std::vector<QImage> images{bar.grab().toImage()};
        for (qreal ratio : Ratios) {
            images.push_back(renderedAt(bar, ratio));
            const QRectF at(QPointF(bar.pos()) * ratio, QSizeF(bar.size()) * ratio);
            images.push_back(renderedAt(window, ratio).copy(at.toAlignedRect()));
        }
        return images;
    }

    // Where the two bars' drawings differ, drawn as they are now.
    std::string differences() { return differences(drawings(*plain), drawings(*cached)); }

    static std::string differences(const std::vector<QImage>& plain, const std::vector<QImage>& cached)
    {
        static const char* const names[] = {"grab", "alone at 1", "in the window at 1", "alone at 1.5",
            "in the window at 1.5", "alone at 2", "in the window at 2"};
        std::string found;
        for (std::size_t i = 0; i < plain.size(); ++i)
            if (const std::string d = difference(plain[i], cached[i]); !d.empty())
                found += std::string(names[i]) + ": " + d + "\n";
        return found;
    }

private:
    void fitWindow()
    {
        const QRect both = plain->geometry() | cached->geometry();
        window.resize(both.right() + 10, both.bottom() + 10);
    }

    QPoint pointerAtStart_;
    std::unique_ptr<QStyle> style_;

public:
    QWidget window;
    QScrollBar* plain;
    CachedScrollBar* cached;
};

struct BarCase {
    const char* name;
    Qt::Orientation orientation;
    QSize size;
    int minimum, maximum, pageStep, value;
    bool enabled = true;
    bool dark = false;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool inverted = false;
};

void PrintTo(const BarCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr Qt::Orientation V = Qt::Vertical;
constexpr Qt::Orientation H = Qt::Horizontal;

const BarCase Cases[] = {
    {"VerticalAtMinimum", V, {17, 1080}, 0, 50000, 1000, 0},
    {"VerticalOneStepFromMinimum", V, {17, 1080}, 0, 50000, 1000, 1},
    {"VerticalInTheMiddle", V, {17, 1080}, 0, 50000, 1000, 25000},
    {"VerticalOneStepFromMaximum", V, {17, 1080}, 0, 50000, 1000, 49999},
    {"VerticalAtMaximum", V, {17, 1080}, 0, 50000, 1000, 50000},
    {"VerticalOddSizeWithALongSlider", V, {15, 333}, -40, 60, 300, 7},
    {"VerticalRightToLeft", V, {16, 400}, 0, 100, 20, 30, true, false, Qt::RightToLeft},
    {"VerticalInverted", V, {16, 400}, 0, 100, 20, 10, true, false, Qt::LeftToRight, true},
    {"DisabledVertical", V, {17, 1080}, 0, 50000, 1000, 25000, false},
    {"DarkVerticalAtMinimum", V, {17, 1080}, 0, 50000, 1000, 0, true, true},
    {"DarkVerticalAtMaximum", V, {17, 1080}, 0, 50000, 1000, 50000, true, true},
    {"DarkDisabledVertical", V, {17, 600}, 0, 100, 20, 50, false, true},
    {"VerticalWithNoRange", V, {17, 300}, 0, 0, 10, 0},
    {"VerticalTooShortForTheSlider", V, {16, 30}, 0, 100, 10, 50},
    {"HorizontalAtMinimum", H, {600, 17}, 0, 100, 20, 0},
    {"HorizontalAtMaximum", H, {600, 16}, 0, 100, 20, 100},
    {"HorizontalRightToLeft", H, {601, 16}, 0, 100, 20, 30, true, false, Qt::RightToLeft},
    {"DarkDisabledHorizontal", H, {600, 17}, 0, 100, 20, 50, false, true},
};

class EveryDrawing : public testing::TestWithParam<BarCase> {
protected:
    void SetUp() override
    {
        const BarCase& c = GetParam();
        bars = std::make_unique<BarPair>(c.orientation, c.size);
        bars->both([&](QScrollBar& bar) {
            bar.setRange(c.minimum, c.maximum);
            bar.setPageStep(c.pageStep);
            bar.setValue(c.value);
            bar.setEnabled(c.enabled);
            bar.setLayoutDirection(c.direction);
            bar.setInvertedAppearance(c.inverted);
            if (c.dark)
                bar.setPalette(darkPalette());
        });
    }
    std::unique_ptr<BarPair> bars;
};

TEST_P(EveryDrawing, MatchesQScrollBar)
{
    EXPECT_EQ(bars->differences(), "");
    if (GetParam().orientation == Qt::Vertical)
        EXPECT_GT(bars->cached->cachedPaints(), 0) << "a vertical bar's groove comes from the cache";
    else
        EXPECT_EQ(bars->cached->cachedPaints(), 0) << "a horizontal bar paints as QScrollBar";
}

INSTANTIATE_TEST_SUITE_P(CachedScrollBar, EveryDrawing, testing::ValuesIn(Cases),
    [](const testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

// Page by page from top to bottom, as the list scrolls: the groove is drawn once.
TEST(CachedScrollBar, ScrollingDrawsTheGrooveOnce)
{
    BarPair bars(Qt::Vertical, {17, 1080});
    bars.both([](QScrollBar& bar) { bar.setRange(0, 20000); bar.setPageStep(1000); });
    bars.paintCached();
    const int draws = bars.cached->grooveDraws();
    const int paints = bars.cached->cachedPaints();
    for (int value = 0; value <= 20000; value += 1000) {
        bars.both([&](QScrollBar& bar) { bar.setValue(value); });
        std::vector<QImage> grabs;
        for (QScrollBar* bar : bars.bars()) {
            bars.show(*bar);
            grabs.push_back(bar->grab().toImage());
        }
        ASSERT_EQ(difference(grabs[0], grabs[1]), "") << "at " << value;
    }
    EXPECT_EQ(bars.cached->grooveDraws(), draws);
    EXPECT_EQ(bars.cached->cachedPaints(), paints + 21);
}

// Near the window's corner and far from it, at whole and (at ratio 1.5) half
// device pixels: the cached groove matches the groove Qt draws there.
TEST(CachedScrollBar, MatchesWhereverItSits)
{
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        for (const QPoint at : {QPoint(0, 0), QPoint(1, 3), QPoint(517, 61), QPoint(1203, 0), QPoint(1903, 37),
                 QPoint(40, 1001)}) {
            BarPair bars(orientation, orientation == Qt::Vertical ? QSize(17, 300) : QSize(300, 16), at);
            bars.both([](QScrollBar& bar) { bar.setRange(0, 100); bar.setPageStep(30); bar.setValue(60); });
            EXPECT_EQ(bars.differences(), "") << (orientation == Qt::Vertical ? "vertical" : "horizontal")
                                              << " at " << at.x() << ", " << at.y();
        }
    }
}

// Whatever the groove depends on, changed after the first paint: the cache must
// not show the old groove.
struct LaterChange {
    const char* name;
    void (*change)(QScrollBar&);
};

void PrintTo(const LaterChange& c, std::ostream* out)
{
    *out << c.name;
}

const LaterChange LaterChanges[] = {
    {"DarkPalette", [](QScrollBar& bar) { bar.setPalette(darkPalette()); }},
    {"ButtonColour",
        [](QScrollBar& bar) {
            QPalette palette = bar.palette();
            palette.setColor(QPalette::Button, QColor(0xb0, 0xd0, 0xff));
            bar.setPalette(palette);
        }},
    {"WindowColour",
        [](QScrollBar& bar) {
            QPalette palette = bar.palette();
            palette.setColor(QPalette::Window, QColor(0x20, 0x40, 0x20));
            bar.setPalette(palette);
        }},
    {"Taller", [](QScrollBar& bar) { bar.resize(bar.width(), bar.height() + 37); }},
    {"Shorter", [](QScrollBar& bar) { bar.resize(bar.width(), 200); }},
    {"Wider", [](QScrollBar& bar) { bar.resize(bar.width() + 5, bar.height()); }},
    {"Disabled", [](QScrollBar& bar) { bar.setEnabled(false); }},
};

class ChangeAfterFirstPaint : public testing::TestWithParam<LaterChange> {};

TEST_P(ChangeAfterFirstPaint, DrawsTheGrooveAgain)
{
    BarPair bars(Qt::Vertical, {17, 500});
    bars.both([](QScrollBar& bar) { bar.setRange(0, 100); bar.setPageStep(10); bar.setValue(40); });
    ASSERT_EQ(bars.differences(), "");
    bars.paintCached();
    const int draws = bars.cached->grooveDraws();
    bars.both(GetParam().change);
    EXPECT_EQ(bars.differences(), "");
    EXPECT_GT(bars.cached->grooveDraws(), draws);
}

INSTANTIATE_TEST_SUITE_P(CachedScrollBar, ChangeAfterFirstPaint, testing::ValuesIn(LaterChanges),
    [](const testing::TestParamInfo<LaterChange>& info) { return std::string(info.param.name); });

// A palette whose inactive colours differ, with the window made inactive by
// another one and active again.
TEST(CachedScrollBar, FollowsTheWindowGoingInactive)
{
    BarPair bars(Qt::Vertical, {17, 400});
    bars.both([](QScrollBar& bar) {
        QPalette palette = bar.palette();
        palette.setColor(QPalette::Inactive, QPalette::Button, QColor(0xe0, 0xc0, 0xc0));
        palette.setColor(QPalette::Inactive, QPalette::Window, QColor(0xc0, 0xe0, 0xc0));
        bar.setPalette(palette);
        bar.setRange(0, 100);
        bar.setValue(20);
    });
    bars.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bars.window));
    ASSERT_EQ(bars.differences(), "");
    bars.paintCached();
    const int draws = bars.cached->grooveDraws();

    QWidget other;
    other.resize(50, 50);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(bars.window.isActiveWindow());
    EXPECT_EQ(bars.differences(), "") << "inactive";
    EXPECT_GT(bars.cached->grooveDraws(), draws);

    bars.paintCached();
    bars.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bars.window));
    EXPECT_EQ(bars.differences(), "") << "active again";
}

// Fusion, then Windows, then Fusion again, set after the first paint.
TEST(CachedScrollBar, StyleChangedAfterFirstPaint)
{
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("windows")));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    BarPair bars(Qt::Vertical, {17, 400});
    bars.both([](QScrollBar& bar) { bar.setRange(0, 100); bar.setValue(70); });
    ASSERT_EQ(bars.differences(), "");
    bars.paintCached();
    const int draws = bars.cached->grooveDraws();
    for (QStyle* style : {windows.get(), fusion.get()}) {
        bars.both([&](QScrollBar& bar) { bar.setStyle(style); });
        EXPECT_EQ(bars.differences(), "") << style->name().toStdString();
    }
    EXPECT_GT(bars.cached->grooveDraws(), draws) << "the groove is drawn anew for the new Fusion";
}

// In a scroll area, as in the window, with a palette set on the area after the
// first paint. The two areas take turns at one place.
TEST(CachedScrollBar, InAScrollAreaWhosePaletteChanges)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QWidget window;
    QAbstractScrollArea plainArea(&window);
    QAbstractScrollArea cachedArea(&window);
    auto* cached = new CachedScrollBar;
    cachedArea.setVerticalScrollBar(cached);
    for (QAbstractScrollArea* area : {&plainArea, &cachedArea}) {
        area->setGeometry(5, 8, 200, 300);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->verticalScrollBar()->setStyle(fusion.get());
        area->verticalScrollBar()->setRange(0, 5000);
        area->verticalScrollBar()->setPageStep(280);
        area->verticalScrollBar()->setValue(1200);
    }
    window.resize(220, 320);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Each area's grab (the first paint after a change, at the ratio of the paint
    // before it), then the window at ratio 2.
    const auto compare = [&] {
        std::vector<QImage> drawn;
        for (QAbstractScrollArea* area : {&plainArea, &cachedArea}) {
            (area == &plainArea ? cachedArea : plainArea).hide();
            area->show();
            drawn.push_back(area->grab().toImage());
            drawn.push_back(renderedAt(window, 2).copy(QRect(area->pos() * 2, area->size() * 2)));
        }
        cachedArea.grab();
        return difference(drawn[0], drawn[2]) + difference(drawn[1], drawn[3]);
    };
    ASSERT_EQ(compare(), "");
    const int draws = cached->grooveDraws();
    for (QAbstractScrollArea* area : {&plainArea, &cachedArea})
        area->setPalette(darkPalette());
    EXPECT_EQ(compare(), "");
    EXPECT_GT(cached->grooveDraws(), draws);
    for (QAbstractScrollArea* area : {&plainArea, &cachedArea})
        area->verticalScrollBar()->setValue(4720);
    EXPECT_EQ(compare(), "");
}

struct Place {
    const char* part;
    QStyle::SubControl control;
    bool looksDifferent; // whether Fusion draws the part differently when hovered or pressed
};

// The middle of a part of the bar, as its style lays it out now.
QPoint middleOf(const QScrollBar& bar, QStyle::SubControl control)
{
    return scrollBarPart(bar, control).center();
}

// The pointer over a part of the bar, still there after the bar has scrolled
// under it, and gone again. Each bar is drawn while the pointer is over it.
TEST(CachedScrollBar, HoveredPartsMatch)
{
    // Short enough for the pointer to reach every part on the offscreen screen at
    // scale factor 2 too.
    BarPair bars(Qt::Vertical, {17, 300});
    bars.both([](QScrollBar& bar) { bar.setRange(0, 1000); bar.setPageStep(100); bar.setValue(300); });
    const std::vector<QImage> unhovered = bars.drawings(*bars.plain);
    const Place places[] = {{"slider", QStyle::SC_ScrollBarSlider, true},
        {"page below", QStyle::SC_ScrollBarAddPage, false}, {"page above", QStyle::SC_ScrollBarSubPage, false},
        {"arrow up", QStyle::SC_ScrollBarSubLine, true}, {"arrow down", QStyle::SC_ScrollBarAddLine, true}};
    for (const Place& place : places) {
        std::vector<QImage> hovered[2];
        std::vector<QImage> scrolled[2];
        for (int i : {0, 1}) {
            QScrollBar* bar = bars.bars()[i];
            bars.show(*bar);
            QTest::mouseMove(bar, middleOf(*bar, place.control));
            hovered[i] = bars.drawings(*bar);
            bar->setValue(600);
            scrolled[i] = bars.drawings(*bar);
            bar->setValue(300);
        }
        EXPECT_EQ(BarPair::differences(hovered[0], hovered[1]), "") << "over the " << place.part;
        EXPECT_EQ(BarPair::differences(scrolled[0], scrolled[1]), "") << "over the " << place.part << ", scrolled";
        if (place.looksDifferent) {
            EXPECT_NE(BarPair::differences(unhovered, hovered[0]), "") << "the " << place.part << " looks hovered";
        }
    }
    bars.movePointerAway();
    EXPECT_EQ(bars.differences(), "") << "after the pointer left";
    EXPECT_EQ(BarPair::differences(unhovered, bars.drawings(*bars.plain)), "");
}

// A button held on the slider, an arrow or the page: pressed parts look pressed,
// and after the release the groove comes from the cache again.
TEST(CachedScrollBar, PressedPartsMatch)
{
    // Short enough for the pointer to reach every part on the offscreen screen at
    // scale factor 2 too.
    BarPair bars(Qt::Vertical, {17, 300});
    bars.both([](QScrollBar& bar) { bar.setRange(0, 1000); bar.setPageStep(100); bar.setValue(300); });
    const Place places[] = {{"slider", QStyle::SC_ScrollBarSlider, true},
        {"arrow up", QStyle::SC_ScrollBarSubLine, true}, {"arrow down", QStyle::SC_ScrollBarAddLine, true},
        {"page below", QStyle::SC_ScrollBarAddPage, false}};
    for (const Place& place : places) {
        std::vector<QImage> pressed[2];
        std::vector<QImage> released[2];
        for (int i : {0, 1}) {
            QScrollBar* bar = bars.bars()[i];
            bars.show(*bar);
            bar->setValue(300);
            const QPoint at = middleOf(*bar, place.control);
            QTest::mouseMove(bar, at);
            QTest::mousePress(bar, Qt::LeftButton, {}, at);
            pressed[i] = bars.drawings(*bar);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
            released[i] = bars.drawings(*bar);
        }
        EXPECT_EQ(BarPair::differences(pressed[0], pressed[1]), "") << "pressed on the " << place.part;
        EXPECT_EQ(BarPair::differences(released[0], released[1]), "") << "released on the " << place.part;
        if (place.looksDifferent) {
            EXPECT_NE(BarPair::differences(pressed[0], released[0]), "") << "the " << place.part << " looks pressed";
        }
    }
    const int paints = bars.cached->cachedPaints();
    bars.paintCached();
    EXPECT_EQ(bars.cached->cachedPaints(), paints + 1) << "the cache is used again after the release";
}

// The slider dragged with the left button: held (sunken) all the way, drawn
// from the cache as Qt draws it; the bar repaints at every step of a drag.
TEST(CachedScrollBar, DraggedSliderMatchesFromTheCache)
{
    BarPair bars(Qt::Vertical, {17, 300});
    bars.both([](QScrollBar& bar) { bar.setRange(0, 1000); bar.setPageStep(100); bar.setValue(300); });
    constexpr int Steps = 3;
    std::vector<QImage> dragged[2][Steps];
    int values[2][Steps] = {};
    int cachedPaints = 0;
    for (int i : {0, 1}) {
        QScrollBar* bar = bars.bars()[i];
        bars.show(*bar);
        const QPoint at = middleOf(*bar, QStyle::SC_ScrollBarSlider);
        QTest::mouseMove(bar, at);
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        const int before = bars.cached->cachedPaints();
        for (int step = 0; step < Steps; ++step) {
            QTest::mouseMove(bar, at + QPoint(0, 25 * (step + 1)));
            values[i][step] = bar->value();
            dragged[i][step] = bars.drawings(*bar);
        }
        if (bar == bars.cached)
            cachedPaints = bars.cached->cachedPaints() - before;
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at + QPoint(0, 25 * Steps));
    }
    for (int step = 0; step < Steps; ++step) {
        EXPECT_EQ(values[0][step], values[1][step]);
        EXPECT_EQ(BarPair::differences(dragged[0][step], dragged[1][step]), "") << "step " << step;
    }
    EXPECT_GT(values[1][Steps - 1], 300) << "the drag moved the slider";
    EXPECT_GE(cachedPaints, Steps) << "the held slider's groove comes from the cache";
}

// Styles whose drawing the cache was not checked against paint as QScrollBar does.
TEST(CachedScrollBar, OtherStylesAndStyleSheetsPaintAsQScrollBar)
{
    for (const QString& sheet : {QString(), QStringLiteral("QScrollBar { background: #c0e0c0; }"),
             QStringLiteral("QScrollBar::handle { background: #306030; min-height: 20px; }")}) {
        BarPair bars(Qt::Vertical, {17, 400}, {4, 6},
            sheet.isEmpty() ? QStringLiteral("windows") : QStringLiteral("fusion"));
        bars.both([&](QScrollBar& bar) {
            bar.setStyleSheet(sheet);
            bar.setRange(0, 100);
            bar.setValue(100);
        });
        const int paints = bars.cached->cachedPaints();
        EXPECT_EQ(bars.differences(), "") << sheet.toStdString();
        EXPECT_EQ(bars.cached->cachedPaints(), paints) << sheet.toStdString();
    }
}

} // namespace

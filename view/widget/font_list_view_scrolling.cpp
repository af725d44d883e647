// The view's scroll model: a top line and an offset into it, heights measured
// as lines are laid out, the scroll bar, the wheel and paging.
#include "view/widget/font_list_view.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace glyphane::view {

void FontListView::scrollToLine(std::size_t line)
{
    if (lines_.empty())
        return;
    line = std::min(line, lines_.size() - 1);
    std::int64_t above = 0;
    for (std::size_t i = 0; i < line; ++i)
        above += lines_[i].height;
    topLine_ = line;
    aboveTop_ = above;
    topOffset_ = 0;
    keepBottomFilled();
    syncScrollBar();
    viewport()->update();
}

int FontListView::firstVisibleLine() const
{
    return static_cast<int>(std::min<std::size_t>(topLine_, INT32_MAX));
}

// The scroll bar shows the position in the whole list; in steps of more than
// a pixel only when the list is taller than its range can count.
void FontListView::syncScrollBar()
{
    rangeDirty_ = false;
    const std::int64_t viewHeight = viewport()->height();
    scrollUnit_ = std::max<std::int64_t>(1, totalHeight_ / (std::int64_t{1} << 30) + 1);
    QScrollBar* bar = verticalScrollBar();
    const QSignalBlocker blocker(bar);
    syncingBar_ = true;
    bar->setRange(0, static_cast<int>(std::max<std::int64_t>(0, totalHeight_ - viewHeight) / scrollUnit_));
    bar->setPageStep(static_cast<int>(std::max<std::int64_t>(1, viewHeight / scrollUnit_)));
    bar->setSingleStep(static_cast<int>(std::max<std::int64_t>(1, lineStep() / scrollUnit_)));
    bar->setValue(static_cast<int>(scrollPixels() / scrollUnit_));
    syncingBar_ = false;
}

// The last position shows the end of the last line at the bottom of the view.
void FontListView::keepBottomFilled()
{
    if (lines_.empty())
        return;
    const std::int64_t viewHeight = viewport()->height();
    // Far from the end, by the heights known or estimated, the bottom is
    // filled whatever the lines' real heights: nothing is laid out for it, so
    // the lines coming into view are left to the paint (and to the second
    // thread) rather than made here one after another.
    std::int64_t estimated = -topOffset_;
    for (std::size_t i = topLine_; i < lines_.size() && estimated < FarFromTheEnd * viewHeight; ++i)
        estimated += lines_[i].height;
    if (estimated >= FarFromTheEnd * viewHeight)
        return;
    std::int64_t below = heightOf(topLine_) - topOffset_;
    for (std::size_t i = topLine_ + 1; i < lines_.size() && below < viewHeight; ++i)
        below += heightOf(i);
    if (below < viewHeight) {
        // A correction, not a scroll up: lines are still prepared the way the
        // list was scrolled.
        const bool up = scrolledUp_;
        scrollByPixels(below - viewHeight);
        scrolledUp_ = up;
    }
}

void FontListView::scrollByPixels(std::int64_t pixels)
{
    if (lines_.empty())
        return;
    if (pixels != 0)
        scrolledUp_ = pixels < 0;
    topOffset_ += pixels;
    while (topOffset_ < 0 && topLine_ > 0) {
        // Laid out while still above the top, so its measured height corrects
        // the height above before it moves into view.
        const std::int64_t height = heightOf(topLine_ - 1);
        --topLine_;
        aboveTop_ -= height;
        topOffset_ += height;
    }
    topOffset_ = std::max<std::int64_t>(0, topOffset_);
    while (topLine_ + 1 < lines_.size() && topOffset_ >= heightOf(topLine_)) {
        topOffset_ -= lines_[topLine_].height;
        aboveTop_ += lines_[topLine_].height;
        ++topLine_;
    }
    topOffset_ = std::min(topOffset_, std::max<std::int64_t>(0, lines_[topLine_].height - 1));
    if (pixels > 0)
        keepBottomFilled();
    syncScrollBar();
    viewport()->update();
}

// A jump (the scroll bar dragged): the line found from the heights as they
// stand, estimates included, without laying out the lines passed over.
void FontListView::scrollToPixel(std::int64_t pixel)
{
    if (lines_.empty())
        return;
    pixel = std::clamp<std::int64_t>(pixel, 0, std::max<std::int64_t>(0, totalHeight_ - 1));
    if (pixel != scrollPixels())
        scrolledUp_ = pixel < scrollPixels();
    std::int64_t position = aboveTop_;
    std::size_t line = topLine_;
    while (line > 0 && position > pixel) {
        --line;
        position -= lines_[line].height;
    }
    while (line + 1 < lines_.size() && position + lines_[line].height <= pixel) {
        position += lines_[line].height;
        ++line;
    }
    topLine_ = line;
    aboveTop_ = position;
    topOffset_ = std::max<std::int64_t>(0, pixel - position);
    topOffset_ = std::min(topOffset_, std::max<std::int64_t>(0, heightOf(topLine_) - 1));
    keepBottomFilled();
    syncScrollBar();
    viewport()->update();
}

// The name line and the sample line in view; the name line first when both
// cannot be.
void FontListView::ensureEntryVisible(std::size_t firstLine)
{
    if (firstLine >= lines_.size())
        return;
    ensureLineVisible(std::min(firstLine + 1, lines_.size() - 1));
    ensureLineVisible(firstLine);
}

void FontListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    rangeDirty_ = true;
    viewport()->update();
}

void FontListView::scrollContentsBy(int, int)
{
    // The scroll bar moved by the user (its own moves are made while syncing).
    if (!syncingBar_) {
        startInputFrame();
        scrollToPixel(static_cast<std::int64_t>(verticalScrollBar()->value()) * scrollUnit_);
    }
    viewport()->update();
}

void FontListView::wheelEvent(QWheelEvent* event)
{
    // Touchpads give pixels; wheels give angles, turned into lines of text as
    // the desktop's wheel setting asks, moved by pixels.
    std::int64_t pixels = 0;
    if (!event->pixelDelta().isNull()) {
        pixels = -event->pixelDelta().y();
    } else {
        wheelRemainder_ -= event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * lineStep();
        pixels = static_cast<std::int64_t>(wheelRemainder_);
        wheelRemainder_ -= static_cast<double>(pixels);
    }
    if ((event->modifiers() & Qt::ControlModifier) || (event->angleDelta().y() == 0 && event->pixelDelta().y() == 0)) {
        event->ignore();
        return;
    }
    startInputFrame();
    scrollByPixels(pixels);
    event->accept();
}

void FontListView::ensureLineVisible(std::size_t line)
{
    if (line < topLine_ || (line == topLine_ && topOffset_ > 0)) {
        std::int64_t up = topOffset_;
        for (std::size_t i = line; i < topLine_; ++i)
            up += layoutOf(i).height;
        scrollByPixels(-up);
        return;
    }
    // Below: scroll until the line's bottom is at the view's bottom. A line on
    // screen has its place in the table; past it, the lines are walked on.
    const std::int64_t viewHeight = viewport()->height();
    std::int64_t bottom = 0;
    if (const ScreenLine* on = onScreen(line)) {
        bottom = on->top + on->height;
    } else {
        auto [i, top] = belowScreen();
        bottom = top;
        for (; i <= line && i < lines_.size(); ++i) {
            bottom += layoutOf(i).height;
            if (bottom - layoutOf(i).height > viewHeight * 4)
                break;
        }
    }
    if (bottom > viewHeight)
        scrollByPixels(bottom - viewHeight);
}

// A page less a line of text, then on to where a row of text starts, so the
// first row shown is whole (and with it the line, unless it is taller than the
// page); the end of the list stays as the page left it.
void FontListView::scrollByPage(bool down)
{
    if (lines_.empty())
        return;
    const std::int64_t page = std::max<std::int64_t>(1, viewport()->height() - lineStep());
    // Compared by lines, not by pixels: heights measured on the way change
    // the pixel position of everything below them.
    const std::pair<std::size_t, std::int64_t> before{topLine_, topOffset_};
    scrollByPixels(down ? page : -page);
    if (topOffset_ == 0 || scrollPixels() + viewport()->height() >= totalHeight_)
        return;
    // Where the rows of the line cut at the top start (a line shown before it
    // is made is given one row).
    const LineLayout* made = layoutInFrame(topLine_);
    const std::int64_t lineHeight = made ? made->height : lines_[topLine_].height;
    const std::vector<std::int64_t> rowTops = made ? made->rowTops() : std::vector<std::int64_t>{0};
    if (down) {
        // Back to the top of the cut row, which the last page showed the start of.
        const auto it = std::upper_bound(rowTops.begin(), rowTops.end(), topOffset_);
        const std::int64_t rowTop = it == rowTops.begin() ? 0 : *(it - 1);
        if (std::pair{topLine_, rowTop} > before)
            scrollByPixels(rowTop - topOffset_);
    } else {
        // On to the next row's top: the cut row comes with the next page up.
        const auto it = std::lower_bound(rowTops.begin(), rowTops.end(), topOffset_);
        const std::int64_t rowTop = it == rowTops.end() ? lineHeight : *it;
        const auto target = rowTop >= lineHeight ? std::pair{topLine_ + 1, std::int64_t{0}} : std::pair{topLine_, rowTop};
        if (target < before)
            scrollByPixels(rowTop - topOffset_);
    }
    // The step back to a row's top is part of the page: the lines ahead are
    // prepared in the page's direction.
    scrolledUp_ = !down;
}

FontListView::ScreenKey FontListView::screenKey() const
{
    return {topLine_, topOffset_, viewport()->height(), textWidth(), heightsVersion_, generation_};
}

const std::vector<FontListView::ScreenLine>& FontListView::screenLines(bool inPaint)
{
    widthChanged();
    // A paint also finishes what the last one showed unfinished, and makes
    // again a line the cache let go.
    bool valid = screenKey_ && *screenKey_ == screenKey();
    if (valid && inPaint)
        valid = std::all_of(screen_.begin(), screen_.end(),
                            [this](const ScreenLine& on) { return layouts_.contains(on.line); });
    if (valid)
        return screen_;
    screen_.clear();
    const std::int64_t viewHeight = viewport()->height();
    std::int64_t y = -topOffset_;
    for (std::size_t i = topLine_; i < lines_.size() && y < viewHeight; ++i) {
        const LineLayout* layout = inPaint ? layoutInFrame(i) : &layoutOf(i);
        const std::int64_t height = layout ? layout->height : lines_[i].height;
        screen_.push_back({i, y, height});
        y += height;
    }
    screenKey_ = screenKey();
    return screen_;
}

const FontListView::ScreenLine* FontListView::onScreen(std::size_t line)
{
    return inTable(screenLines(), line);
}

const FontListView::ScreenLine* FontListView::inTable(const std::vector<ScreenLine>& shown, std::size_t line)
{
    if (shown.empty() || line < shown.front().line || line > shown.back().line)
        return nullptr;
    return &shown[line - shown.front().line];
}

std::pair<std::size_t, std::int64_t> FontListView::belowScreen()
{
    const auto& shown = screenLines();
    if (shown.empty())
        return {topLine_, -topOffset_};
    return {shown.back().line + 1, shown.back().top + shown.back().height};
}

std::int64_t FontListView::lineAt(const QPoint& point)
{
    for (const ScreenLine& on : screenLines())
        if (point.y() >= on.top && point.y() < on.top + on.height)
            return static_cast<std::int64_t>(on.line);
    return -1;
}

} // namespace glyphane::view

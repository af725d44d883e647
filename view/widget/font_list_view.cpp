#include "view/widget/font_list_view.h"

#include "platform/text.h"
#include "view/layout/line_layouter.h"
#include "view/accessible/accessibility_events.h"
#include "view/widget/cached_scroll_bar.h"
#include "view/accessible/accessible_text_view.h"
#include "view/render/secondary_text.h"
#include "listing/sample_list.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace glyphane::view {

using platform::toQString;
using platform::toStdString;

namespace {

constexpr double BaseDpi = 96.0;

int pointsOf(const QFont& font)
{
    return font.pixelSize() > 0 ? static_cast<int>(std::lround(font.pixelSize() * 72.0 / BaseDpi))
                                : static_cast<int>(std::lround(font.pointSizeF()));
}

} // namespace

FontListView::FontListView(QWidget* parent)
    : QAbstractScrollArea(parent), fonts_(std::make_unique<FontFiles>()), renderer_(*fonts_)
    , preparer_(std::make_unique<LinePreparer>())
{
    // Repainted on every scroll step: a bar that keeps its groove drawn.
    setVerticalScrollBar(new CachedScrollBar);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // The view fills its own background, a line at a time just before the line
    // is drawn (see paintEvent).
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    installAccessibleTextFactory();
    clear();
}

FontListView::~FontListView() = default;

void FontListView::setPreparingAhead(bool on)
{
    if (on != preparingAhead())
        preparer_ = on ? std::make_unique<LinePreparer>() : nullptr;
}

void FontListView::setFontFiles(std::unordered_map<std::string, FontFile> files)
{
    fontFiles_ = std::move(files);
    invalidateLayouts();
}

void FontListView::setInterfaceFont(const InterfaceFont& font)
{
    interfaceFamily_ = font.family;
    fallback_.setInterfaceFont(font.file);
    invalidateLayouts();
}

void FontListView::clear()
{
    if (!lines_.empty()) {
        announceAppendedLines();
        notifyBeforeClear(this);
    }
    ++generation_;
    lines_.clear();
    annotations_.clear();
    lines_.shrink_to_fit();
    faceNames_.clear();
    faceIds_.clear();
    insertionFace_ = baseFaceName();
    insertionPoints_ = pointsOf(font());
    anchor_ = cursor_ = Position{};
    // A new list reads again any font file that changed since it was opened.
    fonts_->reopenChanged();
    topLine_ = 0;
    topOffset_ = 0;
    aboveTop_ = 0;
    totalHeight_ = 0;
    invalidateLayouts();
}

std::string FontListView::baseFaceName() const
{
    return toStdString(font().family());
}

std::string FontListView::insertionFaceName() const
{
    return insertionFace_;
}

void FontListView::setInsertionFaceName(const std::string& face)
{
    insertionFace_ = face;
}

int FontListView::insertionPointSize() const
{
    return insertionPoints_;
}

void FontListView::setInsertionPointSize(int points)
{
    insertionPoints_ = points;
}

std::uint32_t FontListView::faceId(const std::string& face)
{
    auto [it, added] = faceIds_.try_emplace(face, static_cast<std::uint32_t>(faceNames_.size()));
    if (added)
        faceNames_.push_back(face);
    return it->second;
}

void FontListView::appendLine(const std::string& text)
{
    const auto points = static_cast<std::int16_t>(std::clamp(insertionPoints_, 1, 1000));
    // The text of one of the last few lines when it is the same (a list's
    // sample and empty line recur every few lines), else a copy of its own.
    std::shared_ptr<const std::string> shared;
    for (std::size_t back = 1; back <= 4 && back <= lines_.size() && !shared; ++back)
        if (lines_[lines_.size() - back].text() == text)
            shared = lines_[lines_.size() - back].shared;
    if (!shared)
        shared = std::make_shared<const std::string>(text);
    StoredLine line{std::move(shared), faceId(insertionFace_), points};
    line.height = estimatedHeight(line);
    totalHeight_ += line.height;
    lines_.push_back(std::move(line));
    ++generation_;
    // A screen reader hears of the lines appended in one go at once, after it.
    if (QAccessible::isActive() && !unannouncedLine_) {
        unannouncedLine_ = lines_.size() - 1;
        QTimer::singleShot(0, this, &FontListView::announceAppendedLines);
    }
    if (!rangeDirty_) {
        rangeDirty_ = true;
        viewport()->update();
    }
}

void FontListView::announceAppendedLines()
{
    if (unannouncedLine_ && *unannouncedLine_ < lines_.size())
        notifyLinesAppended(this, *unannouncedLine_);
    unannouncedLine_.reset();
}

std::vector<SampleView::Line> FontListView::lines() const
{
    std::vector<Line> out;
    out.reserve(lines_.size());
    for (const auto& line : lines_)
        out.push_back({line.text(), faceNames_[line.face], line.points});
    return out;
}

void FontListView::setLineAnnotation(std::size_t line, std::string note)
{
    if (note.empty())
        annotations_.erase(line);
    else
        annotations_[line] = toQString(note);
    viewport()->update();
}

std::string FontListView::lineAnnotation(std::size_t line) const
{
    const auto it = annotations_.find(line);
    return it == annotations_.end() ? std::string() : toStdString(it->second);
}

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

QString FontListView::toPlainText() const
{
    QString text;
    for (const auto& line : lines_)
        text += toQString(line.text()) + '\n';
    return text;
}

double FontListView::pixelsFor(int points) const
{
    return points * logicalDpiY() / 72.0;
}

int FontListView::lineStep() const
{
    return std::max(1, static_cast<int>(std::ceil(pixelsFor(pointsOf(font())) * 1.3)));
}

// A line not laid out yet is taken as one row of its size; the real height
// replaces it once the line is laid out.
std::int64_t FontListView::estimatedHeight(const StoredLine& line) const
{
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(pixelsFor(line.points) * 1.3)));
}

void FontListView::setLineHeight(std::size_t index, std::int64_t height)
{
    StoredLine& line = lines_[index];
    const std::int64_t delta = height - line.height;
    line.laidOut = true;
    if (delta == 0)
        return;
    line.height = height;
    totalHeight_ += delta;
    // The top line stays where it is on screen; only what is above it moves.
    if (index < topLine_)
        aboveTop_ += delta;
    rangeDirty_ = true;
}

QFont FontListView::qtFont(int points) const
{
    QFont f = font();
    if (!interfaceFamily_.isEmpty())
        f.setFamilies(QStringList() << interfaceFamily_ << f.family());
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelsFor(points)))));
    return f;
}

void FontListView::invalidateLayouts()
{
    if (preparer_)
        preparer_->reset();
    layouts_.reset(-1);
    rangeDirty_ = true;
    viewport()->update();
}

// Back to estimates, for a new width or font; the top line stays at the top.
void FontListView::resetHeights()
{
    totalHeight_ = 0;
    aboveTop_ = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        StoredLine& line = lines_[i];
        line.laidOut = false;
        line.height = estimatedHeight(line);
        totalHeight_ += line.height;
        if (i < topLine_)
            aboveTop_ += line.height;
    }
}

// The line as the layout room is asked for it: a sample in its own font
// alone, made ready ahead when it was; the view's own face (names, and faces it
// does not know) in the interface font's fallback chain.
std::unique_ptr<LineLayout> FontListView::makeLayout(std::size_t index, int width)
{
    const StoredLine& line = lines_[index];
    const std::string& face = faceNames_[line.face];
    LineToLayOut request{line.text(), {}, pixelsFor(line.points), std::nullopt, [this, &line] { return qtFont(line.points); }};
    if (auto file = fontFiles_.find(face); file != fontFiles_.end()) {
        request.fonts = {file->second};
        std::optional<LinePreparer::Prepared> prepared;
        if (preparer_)
            prepared = preparer_->take(index);
        const auto madeForThis = [&](const LinePreparer::Request& r) {
            return r.text == line.text() && r.pixelSize == request.pixelSize && r.font.path == file->second.path
                && r.font.faceIndex == file->second.faceIndex;
        };
        if (prepared && madeForThis(prepared->request)) {
            request.prepared = PreparedLine{std::move(prepared->shaped),
                                            LineAtlas{std::move(prepared->atlas), std::move(prepared->glyphs),
                                                      prepared->request.devicePixelRatio, prepared->request.colour,
                                                      prepared->request.background}};
            ++linesPreparedAhead_;
        }
    } else {
        request.fonts = fallback_.chainFor(fonts_->faces(), line.text());
    }
    return layOutLine(fonts_->faces(), std::move(request), width);
}

const LineLayout& FontListView::layoutOf(std::size_t line)
{
    const int width = viewport()->width();
    if (width != layouts_.width()) {
        layouts_.reset(width);
        resetHeights();
    }
    if (const LineLayout* cached = layouts_.find(line))
        return *cached;
    const LineLayout& made = layouts_.add(line, makeLayout(line, std::max(1, width)));
    setLineHeight(line, made.height);
    return made;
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
    std::int64_t below = layoutOf(topLine_).height - topOffset_;
    for (std::size_t i = topLine_ + 1; i < lines_.size() && below < viewHeight; ++i)
        below += layoutOf(i).height;
    if (below < viewHeight)
        scrollByPixels(below - viewHeight);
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
        const std::int64_t height = layoutOf(topLine_ - 1).height;
        --topLine_;
        aboveTop_ -= height;
        topOffset_ += height;
    }
    topOffset_ = std::max<std::int64_t>(0, topOffset_);
    while (topLine_ + 1 < lines_.size() && topOffset_ >= layoutOf(topLine_).height) {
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
    topOffset_ = std::min(topOffset_, std::max<std::int64_t>(0, layoutOf(topLine_).height - 1));
    keepBottomFilled();
    syncScrollBar();
    viewport()->update();
}

void FontListView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const LineColours colours = lineColours();
    const QBrush background = viewport()->palette().brush(viewport()->backgroundRole());
    const double ratio = viewport()->devicePixelRatioF();
    const QRect visible = viewport()->rect();
    const std::int64_t viewHeight = visible.height();
    const int viewWidth = visible.width();

    // The top line may have come out shorter than estimated, past the offset.
    if (!lines_.empty() && topOffset_ > 0 && topOffset_ >= layoutOf(topLine_).height)
        scrollByPixels(0);
    std::int64_t y = -topOffset_;
    std::size_t i = topLine_;
    for (; i < lines_.size() && y < viewHeight; ++i) {
        const LineLayout& layout = layoutOf(i);
        // The background a line at a time, just before the line is drawn.
        LineRenderer::fillBackground(painter, background, visible, y, y + layout.height, ratio);
        renderer_.paint(painter, layout, lines_[i].text(), y, colours, ratio, selectionOn(i), visible);
        if (const auto note = annotations_.find(i); note != annotations_.end())
            LineRenderer::paintNote(painter, layout, y, qtFont(lines_[i].points), noteColour(), note->second);
        y += layout.height;
    }
    LineRenderer::fillBackground(painter, background, visible, y, viewHeight, ratio);
    if (lines_.empty() && !emptyNote_.isEmpty()) {
        painter.setPen(noteColour());
        painter.setFont(font());
        const int margin = lineStep() / 2;
        painter.drawText(QRect(margin, margin, std::max(1, viewWidth - 2 * margin), static_cast<int>(viewHeight) - margin),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, emptyNote_);
    }
    if (hasFocus() && !lines_.empty())
        drawFocusMark(painter);
    prepareAhead(topLine_, i);
    if (rangeDirty_) {
        // Heights measured while painting: the bar follows, and is repainted
        // after this paint rather than inside it.
        syncScrollBar();
        QTimer::singleShot(0, verticalScrollBar(), qOverload<>(&QWidget::update));
    }
}

// The sample lines of about two screens past [firstLine, lastLine), the lines on
// screen, in the direction of the last scroll, for the second thread to make
// ready: they are the next to come into view.
void FontListView::prepareAhead(std::size_t firstLine, std::size_t lastLine)
{
    if (!preparer_ || lines_.empty())
        return;
    constexpr std::size_t MostLines = 256;
    const std::int64_t ahead = 2 * std::max<std::int64_t>(1, viewport()->height());
    const double ratio = viewport()->devicePixelRatioF();
    const QRgb colour = palette().color(QPalette::Text).rgba();
    const QRgb background = viewport()->palette().color(viewport()->backgroundRole()).rgba();
    std::vector<LinePreparer::Request> requests;
    std::int64_t height = 0;
    for (std::size_t k = 0; k < MostLines && height < ahead; ++k) {
        std::size_t line = 0;
        if (scrolledUp_) {
            if (k >= firstLine)
                break;
            line = firstLine - 1 - k;
        } else {
            line = lastLine + k;
            if (line >= lines_.size())
                break;
        }
        const StoredLine& stored = lines_[line];
        height += stored.height;
        if (layouts_.contains(line))
            continue;
        const auto file = fontFiles_.find(faceNames_[stored.face]);
        if (file == fontFiles_.end())
            continue;
        requests.push_back({line, stored.text(), file->second, pixelsFor(stored.points), ratio, colour, background});
    }
    preparer_->prepare(std::move(requests));
}

// The palette's colours, read at each paint.
LineColours FontListView::lineColours() const
{
    const QPalette& colours = palette();
    return {colours.color(QPalette::Text), colours.color(QPalette::HighlightedText), colours.color(QPalette::Highlight),
            viewport()->palette().color(viewport()->backgroundRole())};
}

// The bytes of the line that the selection covers.
LineSelection FontListView::selectionOn(std::size_t line) const
{
    const auto [start, end] = selection();
    LineSelection on;
    on.selected = start < end && start.line <= line && line <= end.line;
    on.from = on.selected && start.line == line ? start.byte : 0;
    on.to = on.selected && end.line == line ? end.byte : lines_[line].text().size() + 1;
    on.throughEnd = line < end.line;
    return on;
}

QColor FontListView::noteColour() const
{
    return legibleSecondary(palette().color(QPalette::PlaceholderText), palette().color(QPalette::Text),
                            viewport()->palette().color(viewport()->backgroundRole()));
}

void FontListView::setEmptyNote(const QString& note)
{
    emptyNote_ = note;
    viewport()->update();
}

std::size_t FontListView::currentEntryLine() const
{
    return cursor_.line / LinesPerEntry * LinesPerEntry;
}

void FontListView::setCurrentEntryLine(std::size_t line)
{
    if (lines_.empty())
        return;
    const std::size_t first = std::min(line, lines_.size() - 1) / LinesPerEntry * LinesPerEntry;
    moveCursor({first, 0}, false);
    ensureEntryVisible(first);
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

QPoint FontListView::entryAnchor(std::size_t line)
{
    if (lines_.empty())
        return viewport()->mapToGlobal(QPoint(0, 0));
    const std::size_t first = std::min(line, lines_.size() - 1) / LinesPerEntry * LinesPerEntry;
    ensureEntryVisible(first);
    const QRect name = rectOf({first, 0}, false);
    const int bottom = name.isNull() ? 0 : static_cast<int>(std::min<std::int64_t>(name.top() + layoutOf(first).height, viewport()->height()));
    return viewport()->mapToGlobal(QPoint(lineStep(), std::max(0, bottom)));
}

// The style's focus frame around the current entry's name and sample lines.
void FontListView::drawFocusMark(QPainter& painter)
{
    const std::size_t first = currentEntryLine();
    const std::size_t end = std::min(first + LinesPerEntry - 1, lines_.size()); // the empty line is left out
    if (end <= topLine_)
        return; // above the screen
    // Where the entry is, walking from the top line; an entry off the screen has no mark.
    std::int64_t top = -topOffset_;
    if (first < topLine_) {
        for (std::size_t i = first; i < topLine_; ++i)
            top -= lines_[i].height;
    } else {
        for (std::size_t i = topLine_; i < first; ++i) {
            top += layoutOf(i).height;
            if (top >= viewport()->height())
                return;
        }
    }
    std::int64_t bottom = top;
    for (std::size_t i = first; i < std::max(end, first + 1); ++i)
        bottom += i >= topLine_ ? layoutOf(i).height : lines_[i].height;
    if (bottom <= 0)
        return;
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // Shown while the view has the focus, however it came: styles that draw
    // focus frames only after a Tab would otherwise hide it from mouse users.
    option.state |= QStyle::State_KeyboardFocusChange;
    option.backgroundColor = viewport()->palette().color(viewport()->backgroundRole());
    option.rect = QRect(0, static_cast<int>(std::max<std::int64_t>(top, -4)), viewport()->width(),
                        static_cast<int>(std::min<std::int64_t>(bottom, viewport()->height() + 4) - std::max<std::int64_t>(top, -4)));
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void FontListView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void FontListView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// A right click asks for the menu of the entry under the pointer; the Menu key
// and Shift+F10, for the current entry's, shown below its name line.
void FontListView::contextMenuEvent(QContextMenuEvent* event)
{
    if (lines_.empty()) {
        event->ignore();
        return;
    }
    if (event->reason() == QContextMenuEvent::Mouse) {
        const std::int64_t line = lineAt(event->pos());
        if (line < 0) {
            event->ignore();
            return;
        }
        Q_EMIT entryMenuRequested(static_cast<std::size_t>(line), event->globalPos());
    } else {
        const std::size_t line = currentEntryLine();
        Q_EMIT entryMenuRequested(line, entryAnchor(line));
    }
    event->accept();
}

void FontListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    rangeDirty_ = true;
    viewport()->update();
}

void FontListView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        invalidateLayouts();
        break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        viewport()->update();
        break;
    default:
        break;
    }
}

bool FontListView::viewportEvent(QEvent* event)
{
    // A move to a screen of another pixel ratio: glyphs are rendered anew at the
    // new ratio (the cache is keyed by device size), so a repaint is enough.
    if (event->type() == QEvent::ScreenChangeInternal)
        viewport()->update();
    return QAbstractScrollArea::viewportEvent(event);
}

void FontListView::scrollContentsBy(int, int)
{
    // The scroll bar moved by the user (its own moves are made while syncing).
    if (!syncingBar_)
        scrollToPixel(static_cast<std::int64_t>(verticalScrollBar()->value()) * scrollUnit_);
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
    // Below: scroll until the line's bottom is at the view's bottom.
    const std::int64_t viewHeight = viewport()->height();
    std::int64_t bottom = -topOffset_;
    for (std::size_t i = topLine_; i <= line && i < lines_.size(); ++i) {
        bottom += layoutOf(i).height;
        if (bottom - layoutOf(i).height > viewHeight * 4)
            break;
    }
    if (bottom > viewHeight)
        scrollByPixels(bottom - viewHeight);
}

std::pair<FontListView::Position, FontListView::Position> FontListView::selection() const
{
    return anchor_ < cursor_ ? std::pair{anchor_, cursor_} : std::pair{cursor_, anchor_};
}

QString FontListView::selectedText() const
{
    const auto [start, end] = selection();
    if (!(start < end) || lines_.empty())
        return {};
    std::string out;
    for (std::size_t i = start.line; i <= end.line && i < lines_.size(); ++i) {
        const std::string& text = lines_[i].text();
        const std::size_t from = i == start.line ? std::min(start.byte, text.size()) : 0;
        const std::size_t to = i == end.line ? std::min(end.byte, text.size()) : text.size();
        out.append(text, from, to > from ? to - from : 0);
        if (i < end.line)
            out += '\n';
    }
    return toQString(out);
}

void FontListView::selectAll()
{
    if (lines_.empty())
        return;
    const Position oldAnchor = anchor_;
    const Position oldCursor = cursor_;
    anchor_ = Position{};
    cursor_ = Position{lines_.size() - 1, lines_.back().text().size() + 1};
    viewport()->update();
    cursorMoved(oldAnchor, oldCursor);
}

void FontListView::copy() const
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void FontListView::moveCursor(Position to, bool extend)
{
    if (lines_.empty())
        return;
    const Position oldAnchor = anchor_;
    const Position oldCursor = cursor_;
    to.line = std::min(to.line, lines_.size() - 1);
    cursor_ = to;
    if (!extend)
        anchor_ = cursor_;
    ensureLineVisible(cursor_.line);
    viewport()->update();
    cursorMoved(oldAnchor, oldCursor);
}

// Tells assistive technology what moved.
void FontListView::cursorMoved(Position oldAnchor, Position oldCursor)
{
    if (cursor_ != oldCursor)
        notifyCaretMoved(this);
    const bool hadSelection = oldAnchor != oldCursor;
    const bool hasSelection = anchor_ != cursor_;
    if ((hadSelection || hasSelection) && (anchor_ != oldAnchor || cursor_ != oldCursor))
        notifySelectionChanged(this);
}

void FontListView::setSelection(TextPosition anchor, TextPosition caret)
{
    if (lines_.empty())
        return;
    const Position oldAnchor = anchor_;
    const Position oldCursor = cursor_;
    anchor_ = {std::min(anchor.line, lines_.size() - 1), anchor.byte};
    cursor_ = {std::min(caret.line, lines_.size() - 1), caret.byte};
    viewport()->update();
    cursorMoved(oldAnchor, oldCursor);
}

// Laying a line out only fills the layout cache (and measures the line, as
// painting would): what the view shows does not change, so the accessible
// queries may do it.
QRect FontListView::characterRect(TextPosition position) const
{
    const QRect inViewport = const_cast<FontListView*>(this)->rectOf(position, true);
    if (inViewport.isEmpty() || !viewport()->rect().intersects(inViewport))
        return {};
    return inViewport.translated(viewport()->pos());
}

std::optional<TextPosition> FontListView::positionAt(QPoint point) const
{
    const QPoint inViewport = point - viewport()->pos();
    if (lines_.empty() || !viewport()->rect().contains(inViewport))
        return std::nullopt;
    return const_cast<FontListView*>(this)->hitTest(inViewport);
}

void FontListView::ensureVisible(TextPosition position)
{
    if (position.line < lines_.size())
        ensureLineVisible(position.line);
}

void FontListView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const std::size_t count = lines_.size();
    auto endOf = [&](std::size_t line) { return line < count ? lines_[line].text().size() : 0; };
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        // The keyboard's other way to the menu, where the platform does not make it one.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos(), event->modifiers());
        contextMenuEvent(&menu);
        return;
    }
    if (event->key() == Qt::Key_F1 && modifiers == Qt::ShiftModifier && count > 0) {
        const std::size_t line = currentEntryLine();
        Q_EMIT entryDetailsRequested(line, entryAnchor(line));
        return;
    }
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const bool down = event->key() == Qt::Key_Down || event->key() == Qt::Key_PageDown;
        const bool byLine = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
        if (byLine && ctrl && !extend) {
            // From entry to entry; from the top of the screen when the current
            // entry was scrolled out of sight.
            if (count == 0)
                return;
            std::size_t current = currentEntryLine();
            const QRect shown = rectOf({current, 0}, false);
            if (shown.isNull() || shown.top() < 0 || shown.top() >= viewport()->height()) {
                const std::size_t top = (topOffset_ > 0 ? topLine_ + 1 : topLine_);
                setCurrentEntryLine((std::min(top, count - 1) + LinesPerEntry - 1) / LinesPerEntry * LinesPerEntry);
                return;
            }
            if (down && current + LinesPerEntry < count)
                current += LinesPerEntry;
            else if (!down && current >= LinesPerEntry)
                current -= LinesPerEntry;
            setCurrentEntryLine(current);
            return;
        }
        if (extend) {
            // The cursor moves by lines of the list.
            const std::size_t step = byLine ? 1 : 8;
            const std::size_t current = cursor_.line;
            moveCursor({down ? current + step : (current > step ? current - step : 0), 0}, true);
        } else if (byLine) {
            scrollByPixels(down ? lineStep() : -lineStep());
        } else {
            scrollByPage(down);
        }
        return;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool end = event->key() == Qt::Key_End;
        if (extend && !ctrl && count > 0) {
            moveCursor({cursor_.line, end ? endOf(cursor_.line) : 0}, true);
        } else if (extend && count > 0) {
            moveCursor(end ? Position{count - 1, endOf(count - 1)} : Position{}, true);
        } else if (end) {
            scrollToPixel(totalHeight_);
        } else {
            topLine_ = 0;
            topOffset_ = 0;
            aboveTop_ = 0;
            rangeDirty_ = true;
            viewport()->update();
        }
        return;
    }
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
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
    // Where the rows of the line cut at the top start.
    const LineLayout& layout = layoutOf(topLine_);
    const std::vector<std::int64_t> rowTops = layout.rowTops();
    if (down) {
        // Back to the top of the cut row, which the last page showed the start of.
        const auto it = std::upper_bound(rowTops.begin(), rowTops.end(), topOffset_);
        const std::int64_t rowTop = it == rowTops.begin() ? 0 : *(it - 1);
        if (std::pair{topLine_, rowTop} > before)
            scrollByPixels(rowTop - topOffset_);
    } else {
        // On to the next row's top: the cut row comes with the next page up.
        const auto it = std::lower_bound(rowTops.begin(), rowTops.end(), topOffset_);
        const std::int64_t rowTop = it == rowTops.end() ? layout.height : *it;
        const auto target = rowTop >= layout.height ? std::pair{topLine_ + 1, std::int64_t{0}} : std::pair{topLine_, rowTop};
        if (target < before)
            scrollByPixels(rowTop - topOffset_);
    }
}

std::int64_t FontListView::lineAt(const QPoint& point)
{
    std::int64_t y = -topOffset_;
    for (std::size_t i = topLine_; i < lines_.size() && y <= point.y(); ++i) {
        const std::int64_t height = layoutOf(i).height;
        if (point.y() < y + height)
            return static_cast<std::int64_t>(i);
        y += height;
    }
    return -1;
}

QRect FontListView::positionRect(TextPosition position)
{
    return rectOf(position, false);
}

QRect FontListView::rectOf(TextPosition position, bool wholeCharacter)
{
    if (position.line >= lines_.size() || position.line < topLine_)
        return {};
    std::int64_t y = -topOffset_;
    for (std::size_t i = topLine_; i < position.line; ++i) {
        y += layoutOf(i).height;
        if (y > viewport()->height())
            return {};
    }
    const LineLayout& layout = layoutOf(position.line);
    return layout.rectOf(position.byte, lines_[position.line].text(), wholeCharacter)
        .translated(0, static_cast<double>(y))
        .toAlignedRect();
}

FontListView::Position FontListView::hitTest(const QPoint& point)
{
    if (lines_.empty())
        return {};
    std::int64_t y = -topOffset_;
    std::size_t i = topLine_;
    if (point.y() < 0)
        return {i > 0 && topOffset_ == 0 ? i - 1 : i, 0};
    for (; i < lines_.size(); ++i) {
        const LineLayout& layout = layoutOf(i);
        if (point.y() < y + layout.height)
            return {i, layout.positionAt(point.x(), point.y() - y, lines_[i].text())};
        y += layout.height;
        if (y > viewport()->height())
            break;
    }
    const std::size_t last = std::min(i, lines_.size() - 1);
    return {last, lines_[last].text().size()};
}

void FontListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    moveCursor(hitTest(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void FontListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    moveCursor(hitTest(event->position().toPoint()), true);
}

} // namespace glyphane::view

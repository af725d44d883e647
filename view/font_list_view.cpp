/*
 * Shows a list of text lines, each with its own face and point size, in a scroll area whose scroll
 * bar value is the index of the first line shown. Appending stores text and marks the scroll range
 * stale; layouts are made on demand, cached by line index for one viewport width, and shared by
 * painting, hit testing and the scroll range. A line is shaped from font files where they can be
 * read and otherwise laid out by Qt. The selection is an anchor and a cursor, as line and UTF-8
 * byte, which mouse and keys move through one function.
 */
#include "font_list_view.h"

#include "platform/text.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace glyphane::view {

using platform::toQString;
using platform::toStdString;

namespace {

constexpr double BaseDpi = 96.0;
constexpr std::size_t MaxCachedLayouts = 512;

// UTF-8 byte offsets and Qt's UTF-16 positions of the same text.
int qtPosition(const std::string& text, std::size_t byte)
{
    // The clamp matters because a selection can end at size() + 1, one past the text, to stand for
    // the line break.
    return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(std::min(byte, text.size()))).size());
}

// Inverse of qtPosition: position 1 in "é" gives byte 2, since that one UTF-16 unit takes two
// bytes in UTF-8.
std::size_t byteOffset(const QString& text, int position)
{
    return static_cast<std::size_t>(text.left(position).toUtf8().size());
}

// A QFont sized in points reports a pixel size of -1, so the sign tells which unit was set. A font
// of 16 pixels gives 16 * 72 / 96 = 12 points.
int pointsOf(const QFont& font)
{
    return font.pixelSize() > 0 ? static_cast<int>(std::lround(font.pixelSize() * 72.0 / BaseDpi))
                                : static_cast<int>(std::lround(font.pointSizeF()));
}

} // namespace

// One line laid out at the view's width: either glyphs of its own font file, or
// a Qt text layout in the view's font.
struct FontListView::Layout {
    // A row covers glyphs [first, last) of the shaped line; its top is relative to the top of the
    // line, not of the view.
    struct Row {
        std::size_t first = 0; // glyph range
        std::size_t last = 0;
        int top = 0;
    };
    int height = 0;
    // Glyph lines
    std::vector<FontFile> files;
    // The size the line was shaped at. Painting must ask for glyph images at the same size, or
    // they would not match the advances.
    double pixelSize = 0;
    ShapedText shaped;
    std::vector<Row> rows;
    int rowHeight = 0;
    int ascent = 0;
    // Qt lines
    std::unique_ptr<QTextLayout> qt;
    // Kept beside the layout because hitTest turns Qt's UTF-16 cursor positions back into byte
    // offsets with it.
    QString qtText;
};

FontListView::FontListView(QWidget* parent)
    : QAbstractScrollArea(parent), fonts_(std::make_unique<FontFiles>())
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll bar that came and went would change the viewport's width, and with it the wrapping
    // of the lines that decide whether it is needed.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The bar counts lines, not pixels, so a single step is one line.
    verticalScrollBar()->setSingleStep(1);
    // Also sets the insertion face and size from the widget's font, so that appendLine works
    // before either is set.
    clear();
}

FontListView::~FontListView() = default;

void FontListView::setFontFiles(std::unordered_map<std::string, FontFile> files)
{
    fontFiles_ = std::move(files);
    // Whether a face has a file decides how makeLayout shapes its lines, so existing layouts no
    // longer hold.
    invalidateLayouts();
}

void FontListView::setInterfaceFont(const InterfaceFont& font)
{
    interfaceFamily_ = font.family;
    fallbackChain_.clear();
    // The block marks record searches made for the old chain. Left in place, they would stop the
    // new chain from finding fonts for those blocks.
    fallbackBlocks_.clear();
    if (!font.file.path.empty())
        fallbackChain_.push_back(font.file);
    invalidateLayouts();
}

// The interface font, then a font for each block of characters it lacks, looked
// up once per block and kept; a handful at most in practice.
const std::vector<FontFile>& FontListView::fallbackChainFor(const std::string& text)
{
    constexpr std::size_t MaxChain = 16;
    if (fallbackChain_.empty())
        return fallbackChain_;
    // Goes through QString to get whole code points: a character outside the basic plane counts
    // once, not as two surrogates.
    const QString chars = toQString(text);
    for (const char32_t cp : chars.toUcs4()) {
        if (cp < 0x80 || fallbackChain_.size() >= MaxChain)
            continue;
        // Blocks are 128 code points wide: U+4E2D >> 7 is 0x9C, which stands for U+4E00 to U+4E7F.
        const char32_t block = cp >> 7;
        if (fallbackBlocks_.count(block))
            continue;
        // A font added for an earlier character may already have this one, so the whole chain is
        // asked before the system is searched.
        bool covered = false;
        for (const auto& file : fallbackChain_)
            if (fonts_->covers(file, cp)) {
                covered = true;
                break;
            }
        if (covered)
            continue;
        // Marked before the search, so a block for which no font is found is not searched again on
        // each layout.
        fallbackBlocks_[block] = true;
        if (auto file = platform::fontFileCovering(cp))
            if (std::find_if(fallbackChain_.begin(), fallbackChain_.end(), [&](const FontFile& f) {
                    return f.path == file->path && f.faceIndex == file->faceIndex;
                }) == fallbackChain_.end())
                fallbackChain_.push_back(*file);
    }
    return fallbackChain_;
}

void FontListView::clear()
{
    lines_.clear();
    lines_.shrink_to_fit();
    // These two go together: an id in faceIds_ is an index into faceNames_.
    faceNames_.clear();
    faceIds_.clear();
    insertionFace_ = baseFaceName();
    insertionPoints_ = pointsOf(font());
    anchor_ = cursor_ = Position{};
    invalidateLayouts();
    verticalScrollBar()->setValue(0);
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

// Offers the next free index as the id and keeps it only if the face is new, so the third distinct
// face gets 2 and a repeated face keeps its first id. Lines store this small number in place of
// the name.
std::uint32_t FontListView::faceId(const std::string& face)
{
    auto [it, added] = faceIds_.try_emplace(face, static_cast<std::uint32_t>(faceNames_.size()));
    if (added)
        faceNames_.push_back(face);
    return it->second;
}

void FontListView::appendLine(const std::string& text)
{
    lines_.push_back({text, faceId(insertionFace_), static_cast<std::int16_t>(insertionPoints_)});
    // A run of appends asks for one repaint; the next paint clears the flag. Cached layouts stay
    // valid, as appending changes no earlier line's index.
    if (!rangeDirty_) {
        rangeDirty_ = true;
        viewport()->update();
    }
}

std::vector<SampleView::Line> FontListView::lines() const
{
    std::vector<Line> out;
    out.reserve(lines_.size());
    for (const auto& line : lines_)
        out.push_back({line.text, faceNames_[line.face], line.points});
    return out;
}

int FontListView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

// Adds a newline after the last line too, unlike selectedText, which puts newlines only between
// lines.
QString FontListView::toPlainText() const
{
    QString text;
    for (const auto& line : lines_)
        text += toQString(line.text) + '\n';
    return text;
}

// At a logical resolution of 96 dots per inch, 12 points give 12 * 96 / 72 = 16 pixels.
double FontListView::pixelsFor(int points) const
{
    return points * logicalDpiY() / 72.0;
}

QFont FontListView::qtFont(int points) const
{
    QFont f = font();
    if (!interfaceFamily_.isEmpty())
        f.setFamilies(QStringList() << interfaceFamily_ << f.family());
    // Keeps Qt from borrowing glyphs from other fonts for characters the chosen font lacks.
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelsFor(points)))));
    return f;
}

void FontListView::invalidateLayouts()
{
    layouts_.clear();
    // No viewport has this width, so the next layoutOf starts afresh and records the real one.
    layoutWidth_ = -1;
    rangeDirty_ = true;
    viewport()->update();
}

// Lays out one stored line, wrapped to the given width, without touching the layout cache. The
// caller passes a width of at least 1.
std::unique_ptr<FontListView::Layout> FontListView::makeLayout(std::size_t index, int width)
{
    auto layout = std::make_unique<Layout>();
    const StoredLine& line = lines_[index];
    const std::string& face = faceNames_[line.face];

    layout->pixelSize = pixelsFor(line.points);
    if (auto file = fontFiles_.find(face); file != fontFiles_.end()) {
        // A sample: that font alone.
        layout->files = {file->second};
        layout->shaped = fonts_->shape(file->second, line.text, layout->pixelSize);
    } else {
        // The view's own face (names, and faces it does not know).
        layout->files = fallbackChainFor(line.text);
        layout->shaped = fonts_->shapeWithFallback(layout->files, line.text, layout->pixelSize);
    }
    if (layout->shaped.loaded) {
        // Greedy wrap: break after the last space that fits, else before the
        // glyph that does not; glyphs of one cluster stay together.
        const auto& glyphs = layout->shaped.glyphs;
        // Ascent and descent are rounded up separately, so baselines and row tops fall on whole
        // pixels and rows do not overlap the declared metrics.
        layout->ascent = static_cast<int>(std::ceil(layout->shaped.ascent));
        layout->rowHeight = layout->ascent + static_cast<int>(std::ceil(layout->shaped.descent));
        std::size_t start = 0;
        // The second condition gives an empty line one row, so it still has height and can be
        // clicked.
        while (start < glyphs.size() || layout->rows.empty()) {
            std::size_t end = start;
            const float origin = start < glyphs.size() ? glyphs[start].x : 0;
            std::size_t lastBreak = 0;
            // The first glyph is taken even when it is wider than the view; without that the row
            // would be empty and the loop would not end. Glyph x runs on along the whole line, so
            // the row's own start is subtracted.
            while (end < glyphs.size() && (end == start || glyphs[end].x + glyphs[end].advance - origin <= width)) {
                // The break falls after the space, which stays at the end of its row. With "one
                // two", glyphs 10 wide and a width of 50, five glyphs fit, lastBreak is 4, and the
                // rows are [0, 4) and [4, 7).
                if (line.text[std::min<std::size_t>(glyphs[end].cluster, line.text.size() - 1)] == ' ')
                    lastBreak = end + 1;
                ++end;
            }
            if (end < glyphs.size()) {
                if (lastBreak > start)
                    end = lastBreak;
                // Backs up while the break would split a cluster, but leaves at least one glyph so
                // that the wrap moves on.
                while (end > start + 1 && glyphs[end].cluster == glyphs[end - 1].cluster)
                    --end;
            }
            layout->rows.push_back({start, end, static_cast<int>(layout->rows.size()) * layout->rowHeight});
            if (end >= glyphs.size())
                break;
            start = end;
        }
        layout->height = static_cast<int>(layout->rows.size()) * layout->rowHeight;
        return layout;
    }

    // No font file could be read (removed or damaged since start-up, or no font
    // installed at all): Qt lays the line out in the interface font, so it still
    // shows as text.
    layout->qtText = toQString(line.text);
    layout->qt = std::make_unique<QTextLayout>(layout->qtText, qtFont(line.points));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->qt->setTextOption(option);
    // Keeps the shaping results after endLayout, so repeated draws need not work them out again.
    layout->qt->setCacheEnabled(true);
    layout->qt->beginLayout();
    qreal y = 0;
    // createLine gives an invalid line once the text is used up. Each row needs its width set
    // before its height is read, as the width decides what it holds.
    for (QTextLine row = layout->qt->createLine(); row.isValid(); row = layout->qt->createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, y));
        y += row.height();
    }
    layout->qt->endLayout();
    // At least one pixel, so that loops adding up line heights always advance.
    layout->height = std::max(1, static_cast<int>(std::ceil(y)));
    return layout;
}

// The reference lasts until the next call that may clear the cache, through a new width or a full
// cache, so finish with one line's layout before asking for another's.
const FontListView::Layout& FontListView::layoutOf(std::size_t line)
{
    const int width = viewport()->width();
    if (width != layoutWidth_) {
        layouts_.clear();
        layoutWidth_ = width;
    }
    auto it = layouts_.find(line);
    if (it == layouts_.end()) {
        // The whole cache is dropped when full; the lines in view are laid out again as they are
        // painted.
        if (layouts_.size() >= MaxCachedLayouts)
            layouts_.clear();
        it = layouts_.emplace(line, makeLayout(line, std::max(1, width))).first;
    }
    return *it->second;
}

// Scrolling goes a line at a time; the last position shows the last lines
// filling the view.
void FontListView::updateScrollRange()
{
    rangeDirty_ = false;
    int maxFirst = 0;
    if (!lines_.empty()) {
        int height = 0;
        std::size_t first = lines_.size();
        while (first > 0) {
            height += layoutOf(first - 1).height;
            if (height > viewport()->height())
                break;
            --first;
        }
        // A last line taller than the view stops the walk at once with first equal to the line
        // count; the clamp still lets that line be scrolled to.
        maxFirst = static_cast<int>(std::min(first, lines_.size() - 1));
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, maxFirst);
    // One line less than a viewful, so a page step keeps a line of the previous page in sight.
    bar->setPageStep(std::max(1, visibleLines_ - 1));
}

void FontListView::paintEvent(QPaintEvent*)
{
    // Must come before the first visible line is read: setting the range can pull the scroll value
    // back inside it.
    if (rangeDirty_)
        updateScrollRange();
    QPainter painter(viewport());
    const auto [selStart, selEnd] = selection();
    const QColor highlight = [&] {
        QColor c = palette().color(QPalette::Highlight);
        c.setAlpha(110);
        return c;
    }();
    const int viewHeight = viewport()->height();
    int y = 0;
    int fullyVisible = 0;
    for (std::size_t i = static_cast<std::size_t>(firstVisibleLine()); i < lines_.size() && y < viewHeight; ++i) {
        const Layout& layout = layoutOf(i);
        const std::string& text = lines_[i].text;
        const bool selectedLine = selStart < selEnd && selStart.line <= i && i <= selEnd.line;
        const std::size_t from = selectedLine && selStart.line == i ? selStart.byte : 0;
        // The extra byte stands for the line break of a line selected through its end; the
        // selected bytes are [from, to).
        const std::size_t to = selectedLine && selEnd.line == i ? selEnd.byte : text.size() + 1;

        if (layout.qt) {
            QList<QTextLayout::FormatRange> ranges;
            if (selectedLine && to > from) {
                QTextLayout::FormatRange range;
                range.start = qtPosition(text, from);
                range.length = qtPosition(text, to) - range.start;
                range.format.setBackground(highlight);
                ranges.push_back(range);
            }
            layout.qt->draw(&painter, QPointF(0, y), ranges);
            // An empty line has no glyph to highlight, so a narrow bar shows that its line break
            // is selected.
            if (selectedLine && text.empty() && i < selEnd.line)
                painter.fillRect(QRect(0, y, 6, layout.height), highlight);
        } else {
            const auto& glyphs = layout.shaped.glyphs;
            for (const auto& row : layout.rows) {
                const int top = y + row.top;
                if (top > viewHeight)
                    break;
                // Shaped x positions continue across rows; subtracting the first glyph's x puts
                // each row at the left edge.
                const float origin = row.first < glyphs.size() ? glyphs[row.first].x : 0;
                const int baseline = top + layout.ascent;
                for (std::size_t g = row.first; g < row.last; ++g) {
                    const PlacedGlyph& glyph = glyphs[g];
                    const float x = glyph.x - origin;
                    // A glyph is highlighted by the byte where its cluster starts, so the glyphs
                    // of one cluster are highlighted together.
                    if (selectedLine && glyph.cluster >= from && glyph.cluster < to)
                        painter.fillRect(QRectF(x, top, glyph.advance, layout.rowHeight), highlight);
                    if (const GlyphImage* image = fonts_->glyph(layout.files[glyph.font], glyph.id, layout.pixelSize);
                        image && !image->mask.isNull())
                        painter.drawImage(QPointF(std::round(x) + image->offset.x(), baseline + image->offset.y()),
                                          image->mask);
                }
            }
            if (selectedLine && text.empty() && i < selEnd.line)
                painter.fillRect(QRect(0, y, 6, layout.height), highlight);
        }
        y += layout.height;
        // Lines cut off at the bottom are not counted, so ensureVisible and paging treat them as
        // out of view.
        if (y <= viewHeight)
            ++fullyVisible;
    }
    // At least 1, which keeps the sums in ensureVisible and paging valid when a single line
    // overfills the view.
    if (std::max(1, fullyVisible) != visibleLines_) {
        visibleLines_ = std::max(1, fullyVisible);
        verticalScrollBar()->setPageStep(std::max(1, visibleLines_ - 1));
    }
}

void FontListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Layouts are not dropped here: layoutOf does that when the width differs, so a change of
    // height alone keeps them.
    rangeDirty_ = true;
    viewport()->update();
}

void FontListView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // Layouts made by Qt take their family from the widget's font.
    if (event->type() == QEvent::FontChange)
        invalidateLayouts();
}

// The distances are in lines of differing heights, not pixels, so the view is repainted rather
// than shifted.
void FontListView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void FontListView::scrollToLine(std::size_t line)
{
    // The bar holds an int and clamps to its range, which updateScrollRange last set during a
    // paint.
    verticalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(line, INT32_MAX)));
}

void FontListView::ensureVisible(std::size_t line)
{
    const auto first = static_cast<std::size_t>(firstVisibleLine());
    if (line < first)
        scrollToLine(line);
    else if (line >= first + static_cast<std::size_t>(visibleLines_))
        scrollToLine(line + 1 - static_cast<std::size_t>(visibleLines_));
}

// Puts the ends in text order, since a backward drag leaves the cursor before the anchor. Equal
// ends mean nothing is selected.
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
        const std::string& text = lines_[i].text;
        const std::size_t from = i == start.line ? std::min(start.byte, text.size()) : 0;
        // Clamped because selectAll puts the end one past the last line's text.
        const std::size_t to = i == end.line ? std::min(end.byte, text.size()) : text.size();
        out.append(text, from, to > from ? to - from : 0);
        // A selection ending at byte 0 of a line therefore ends with the newline of the line
        // before it.
        if (i < end.line)
            out += '\n';
    }
    return toQString(out);
}

void FontListView::selectAll()
{
    if (lines_.empty())
        return;
    anchor_ = Position{};
    // One past the text, so that even a single empty line makes a range that is not empty.
    cursor_ = Position{lines_.size() - 1, lines_.back().text.size() + 1};
    viewport()->update();
}

void FontListView::copy() const
{
    const QString text = selectedText();
    // With nothing selected, the clipboard keeps what it had.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// Moves the selection's cursor and scrolls it into view; without extend the anchor follows, which
// clears the selection. The line is clamped here but the byte is not, so callers give one that
// fits the line.
void FontListView::moveCursor(Position to, bool extend)
{
    if (lines_.empty())
        return;
    to.line = std::min(to.line, lines_.size() - 1);
    cursor_ = to;
    if (!extend)
        anchor_ = cursor_;
    ensureVisible(cursor_.line);
    viewport()->update();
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
    const std::size_t page = static_cast<std::size_t>(std::max(1, visibleLines_ - 1));
    // Without Shift the keys scroll the view and leave the selection alone, so they count from the
    // first visible line instead of the cursor.
    const std::size_t current = extend ? cursor_.line : static_cast<std::size_t>(firstVisibleLine());
    auto endOf = [&](std::size_t line) { return line < count ? lines_[line].text.size() : 0; };
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const std::size_t step = (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) ? 1 : page;
        const bool down = event->key() == Qt::Key_Down || event->key() == Qt::Key_PageDown;
        const std::size_t target = down ? current + step : (current > step ? current - step : 0);
        if (extend) {
            moveCursor({target, 0}, true);
        } else {
            verticalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(target, INT32_MAX)));
        }
        return;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool end = event->key() == Qt::Key_End;
        // Shift alone extends to the start or end of the cursor's line; with Ctrl it extends to
        // the start or end of the whole text.
        if (extend && !ctrl && count > 0) {
            moveCursor({cursor_.line, end ? endOf(cursor_.line) : 0}, true);
        } else if (extend && count > 0) {
            moveCursor(end ? Position{count - 1, endOf(count - 1)} : Position{}, true);
        } else {
            verticalScrollBar()->setValue(end ? verticalScrollBar()->maximum() : 0);
        }
        return;
    }
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

// Finds the text position under a viewport point, stepping through lines and rows as paintEvent
// places them, so the two must change together.
FontListView::Position FontListView::hitTest(const QPoint& point)
{
    if (lines_.empty())
        return {};
    int y = 0;
    std::size_t i = static_cast<std::size_t>(firstVisibleLine());
    // Above the view the line before the first visible one is given, so dragging there scrolls up
    // a line with each mouse move.
    if (point.y() < 0)
        return {i > 0 ? i - 1 : 0, 0};
    for (; i < lines_.size(); ++i) {
        const Layout& layout = layoutOf(i);
        if (point.y() < y + layout.height) {
            const int localY = point.y() - y;
            const std::string& text = lines_[i].text;
            if (layout.qt) {
                for (int r = 0; r < layout.qt->lineCount(); ++r) {
                    const QTextLine row = layout.qt->lineAt(r);
                    // The last row takes points that rounding leaves below it.
                    if (localY < row.y() + row.height() || r + 1 == layout.qt->lineCount())
                        return {i, byteOffset(layout.qtText, row.xToCursor(point.x()))};
                }
                return {i, 0};
            }
            const auto& glyphs = layout.shaped.glyphs;
            for (const auto& row : layout.rows) {
                if (localY >= row.top + layout.rowHeight && &row != &layout.rows.back())
                    continue;
                const float origin = row.first < glyphs.size() ? glyphs[row.first].x : 0;
                // A click on the left half of a glyph lands before it, one on the right half after
                // it: for a glyph at 20 with advance 10, x = 24 gives its own cluster and x = 26
                // goes on to the next glyph.
                for (std::size_t g = row.first; g < row.last; ++g)
                    if (point.x() < glyphs[g].x - origin + glyphs[g].advance / 2)
                        return {i, glyphs[g].cluster};
                // Past the end of a wrapped row the position is the start of the next row, as both
                // are the same byte offset; after the last row it is the end of the text.
                return {i, row.last < glyphs.size() ? glyphs[row.last].cluster : text.size()};
            }
            return {i, 0};
        }
        y += layout.height;
        if (y > viewport()->height())
            break;
    }
    // If the loop ran out, i equals the line count and is brought back to the last line; if it
    // stopped at the bottom edge, i is the last line that was reached.
    const std::size_t last = std::min(i, lines_.size() - 1);
    return {last, lines_[last].text.size()};
}

void FontListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    // Shift keeps the old anchor, so a Shift-click extends the selection to the point.
    moveCursor(hitTest(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void FontListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    // The anchor stays where the press put it, and moveCursor scrolls when the drag leaves the
    // visible lines.
    moveCursor(hitTest(event->position().toPoint()), true);
}

} // namespace glyphane::view

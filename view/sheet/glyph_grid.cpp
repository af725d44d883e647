/*
 * Shows groups of characters as a scrolling grid with headings, a selection and descriptions,
 * using glyph images made on a thread. place() gives the groups their vertical positions and
 * numbers cells and rows through all of them; hit tests, selection and painting rely on those
 * numbers. A paint draws what the store holds and notes incomplete rows in unfinished_. The ask_
 * timer then runs askAhead, which requests those rows and some ahead of the scroll, and takeMade
 * stores the results and repaints. keepStyle must come before stored glyphs are drawn, as it
 * empties the store when their font, size or colours no longer apply.
 */
#include "view/sheet/glyph_grid.h"

#include "platform/text.h"
#include "view/fonts/font_faces.h"
#include "view/layout/shaped_text.h"
#include "view/render/font_files.h"
#include "view/render/secondary_text.h"
#include "view/widget/cached_scroll_bar.h"

#include <QApplication>
#include <QBackingStore>
#include <QClipboard>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace glyphane::view {

using platform::toQString;

namespace {

const void* imageBits(const QPaintDevice* device)
{
    // The type is tested before the cast because a paint device need not be a QImage. constBits
    // does not detach the image, so the address still identifies shared pixels.
    return device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device)->constBits() : nullptr;
}

// Whether the painter draws into the window's backing store (not a grab).
bool intoBackingStore(QPainter& painter, const QWidget& widget)
{
    const void* bits = imageBits(painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr);
    QBackingStore* store = widget.backingStore();
    // The same pixel address means the same image. Where either side is not an image the answer is
    // false, and the paint then draws each glyph at once instead of leaving it for later.
    return bits && store && bits == imageBits(store->paintDevice());
}

// A glyph in a cell is drawn at 24 points, a cell a little over one and a half
// times that: a kanji's detail shows, and a screen holds a few hundred.
constexpr double GlyphPoints = 24;
constexpr double CellPerGlyph = 1.6;

} // namespace

GlyphGrid::GlyphGrid(FontFiles& fonts, QWidget* parent)
    : QAbstractScrollArea(parent), fonts_(fonts), made_([this] { takeMade(); }),
      maker_(std::make_unique<GridGlyphMaker>())
{
    maker_->setOnMade([this] { made_.wake(); });
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(false);
    // Every paint fills what it is given: a scroll moves what is on screen and
    // paints only the rows it brings into view.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The bar is painted on every step of a scroll: its groove is drawn once,
    // as the list's is.
    setVerticalScrollBar(new CachedScrollBar);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With a zero interval, several starts before the event loop comes round end in a single
    // askAhead.
    ask_.setSingleShot(true);
    ask_.setInterval(0);
    connect(&ask_, &QTimer::timeout, this, &GlyphGrid::askAhead);
}

GlyphGrid::~GlyphGrid()
{
    // The thread stops before the members it wakes go.
    maker_.reset();
}

void GlyphGrid::setInterfaceFamily(const QString& family)
{
    interfaceFamily_ = family;
    place();
}

void GlyphGrid::setFontFile(const platform::FontFile& file)
{
    file_ = file;
    // Glyph ids belong to one font, so those of the previous file are dropped; keepStyle does the
    // same for the stored images and tells the maker.
    glyphIds_.clear();
    keepStyle();
    viewport()->update();
}

void GlyphGrid::setGroups(std::vector<GlyphGroup> groups)
{
    groups_ = std::move(groups);
    cellCount_ = 0;
    for (const auto& g : groups_)
        cellCount_ += g.characters.size();
    anchor_ = current_ = 0;
    hovered_.reset();
    // Ids are indexed by cell number, which now means another character. The stored images can
    // stay, being kept by character.
    glyphIds_.clear();
    unfinished_.clear();
    place();
}

double GlyphGrid::glyphPixels() const
{
    // At 96 dpi this is 24 * 96 / 72 = 32 pixels, and a cell is then round(51.2) = 51.
    return GlyphPoints * logicalDpiY() / 72.0;
}

int GlyphGrid::cellSize() const
{
    return static_cast<int>(std::lround(glyphPixels() * CellPerGlyph));
}

QFont GlyphGrid::headingFont() const
{
    QFont f = font();
    // The widget's own family follows as a fallback for characters the interface family lacks.
    if (!interfaceFamily_.isEmpty())
        f.setFamilies({interfaceFamily_, f.family()});
    f.setBold(true);
    return f;
}

int GlyphGrid::headingHeight() const
{
    return QFontMetrics(headingFont()).height() * 2;
}

int GlyphGrid::columns() const
{
    // One column even when the viewport is narrower than a cell, since the row arithmetic divides
    // by this.
    return std::max(1, viewport()->width() / cellSize());
}

// Each group's heading and rows, one after another.
void GlyphGrid::place()
{
    // Kept in a member so that hit tests and painting agree with placed_ until the next call,
    // whatever the viewport's width does meanwhile.
    columns_ = columns();
    placed_.clear();
    placed_.reserve(groups_.size());
    const int cell = cellSize();
    int y = 0;
    std::size_t first = 0;
    std::size_t rows = 0;
    for (const auto& g : groups_) {
        Placed p;
        p.firstCell = first;
        p.firstRow = rows;
        p.top = y;
        p.cellsTop = y + headingHeight();
        // Rounded up: 10 characters in 4 columns take (10 + 3) / 4 = 3 rows. An empty group takes
        // none and shows just its heading.
        p.rows = static_cast<int>((g.characters.size() + static_cast<std::size_t>(columns_) - 1)
                                  / static_cast<std::size_t>(columns_));
        y = p.cellsTop + p.rows * cell;
        first += g.characters.size();
        rows += static_cast<std::size_t>(p.rows);
        placed_.push_back(p);
    }
    rowCount_ = rows;
    // Row numbers depend on the column count, so the old ones no longer name the same rows.
    unfinished_.clear();
    totalHeight_ = y;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, totalHeight_ - viewport()->height()));
    bar->setPageStep(std::max(1, viewport()->height()));
    bar->setSingleStep(cell);
    viewport()->update();
}

std::pair<std::size_t, std::size_t> GlyphGrid::groupAndIndex(std::size_t cell) const
{
    // Finds the first group that starts after the cell and steps back one. With groups of 5, 0 and
    // 3 characters the starts are 0, 5 and 5, and cell 5 falls in the third, past the empty one.
    // placed_ must not be empty.
    const auto it = std::upper_bound(placed_.begin(), placed_.end(), cell,
                                     [](std::size_t c, const Placed& p) { return c < p.firstCell; });
    const std::size_t group = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it - placed_.begin() - 1));
    return {group, cell - placed_[group].firstCell};
}

QRect GlyphGrid::cellRect(std::size_t cell) const
{
    // Callers take the null rectangle as "no such cell". A valid result is in viewport coordinates
    // and may lie outside the visible part.
    if (cell >= cellCount_ || placed_.empty())
        return {};
    const auto [group, index] = groupAndIndex(cell);
    const int size = cellSize();
    const int row = static_cast<int>(index / static_cast<std::size_t>(columns_));
    const int column = static_cast<int>(index % static_cast<std::size_t>(columns_));
    return {column * size, placed_[group].cellsTop + row * size - verticalScrollBar()->value(), size, size};
}

std::optional<std::size_t> GlyphGrid::cellAt(const QPoint& point) const
{
    const int size = cellSize();
    const int y = point.y() + verticalScrollBar()->value();
    const int column = point.x() / size;
    // The sign is tested on x itself: integer division rounds towards zero, so -5 would otherwise
    // count as column 0.
    if (point.x() < 0 || column >= columns_)
        return std::nullopt;
    const auto it = std::upper_bound(placed_.begin(), placed_.end(), y, [](int v, const Placed& p) { return v < p.top; });
    if (it == placed_.begin())
        return std::nullopt;
    const Placed& p = *(it - 1);
    if (y < p.cellsTop)
        return std::nullopt; // its heading
    const std::size_t group = static_cast<std::size_t>(it - placed_.begin() - 1);
    const std::size_t index = static_cast<std::size_t>((y - p.cellsTop) / size) * static_cast<std::size_t>(columns_)
                              + static_cast<std::size_t>(column);
    // The blank places after a group's last character belong to no cell.
    if (index >= groups_[group].characters.size())
        return std::nullopt;
    return p.firstCell + index;
}

std::optional<std::size_t> GlyphGrid::cellOf(char32_t c) const
{
    // Each group's characters must be in ascending order for the binary search. A character
    // present in several groups is found in the first.
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const auto& chars = groups_[g].characters;
        if (const auto it = std::lower_bound(chars.begin(), chars.end(), c); it != chars.end() && *it == c)
            return placed_[g].firstCell + static_cast<std::size_t>(it - chars.begin());
    }
    return std::nullopt;
}

char32_t GlyphGrid::characterOf(std::size_t cell) const
{
    if (cell >= cellCount_)
        return 0;
    const auto [group, index] = groupAndIndex(cell);
    return groups_[group].characters[index];
}

bool GlyphGrid::presentAt(std::size_t cell) const
{
    if (cell >= cellCount_)
        return false;
    const auto [group, index] = groupAndIndex(cell);
    return groups_[group].present[index];
}

// A cell's glyph, looked up in the font's character map once.
std::uint32_t GlyphGrid::glyphIdOf(std::size_t cell)
{
    // The table is made when first needed after the font or the groups changed.
    if (glyphIds_.size() != cellCount_)
        glyphIds_.assign(cellCount_, UnknownGlyph);
    std::uint32_t& id = glyphIds_[cell];
    // UnknownGlyph means not looked up yet, while 0 is a kept answer: the font has no glyph for
    // it, or the file could not be opened.
    if (id == UnknownGlyph) {
        FontFace* face = fonts_.faces().open(file_);
        id = face ? FT_Get_Char_Index(face->ft, characterOf(cell)) : 0;
    }
    return id;
}

QString GlyphGrid::describe(std::size_t cell) const
{
    return toQString(characterDescription(characterOf(cell), presentAt(cell)));
}

QString GlyphGrid::selectedText() const
{
    if (cellCount_ == 0)
        return {};
    std::vector<char32_t> chars;
    // Both ends are included, and the anchor may lie after the current cell when the selection was
    // extended backwards.
    for (std::size_t c = std::min(anchor_, current_); c <= std::max(anchor_, current_); ++c)
        chars.push_back(characterOf(c));
    return toQString(utf8Of(chars));
}

void GlyphGrid::selectAll()
{
    if (cellCount_ == 0)
        return;
    anchor_ = 0;
    current_ = cellCount_ - 1;
    viewport()->update();
}

void GlyphGrid::copy() const
{
    const QString text = selectedText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void GlyphGrid::scrollToCell(std::size_t cell)
{
    const QRect rect = cellRect(cell);
    if (rect.isNull())
        return;
    QScrollBar* bar = verticalScrollBar();
    // Scrolls just as far as needed. In a viewport 500 high, a cell whose last pixel row is 530
    // moves by 530 + 1 - 500 = 31, which puts that row at 499.
    if (rect.top() < 0)
        bar->setValue(bar->value() + rect.top());
    else if (rect.bottom() >= viewport()->height())
        bar->setValue(bar->value() + rect.bottom() + 1 - viewport()->height());
}

void GlyphGrid::setCurrent(std::size_t cell, bool extend)
{
    if (cellCount_ == 0)
        return;
    // The old range is taken before it changes, so that cells leaving the selection are painted
    // again along with those entering it.
    const std::size_t wasFrom = std::min(anchor_, current_);
    const std::size_t wasTo = std::max(anchor_, current_);
    // Callers may pass a number past the end, as the Right, Down and Page Down keys do; it becomes
    // the last cell.
    current_ = std::min(cell, cellCount_ - 1);
    if (!extend)
        anchor_ = current_;
    // Scrolling comes before updateCells, which turns cells into viewport positions with the
    // scroll value of that moment.
    scrollToCell(current_);
    tell(current_);
    updateCells(std::min({wasFrom, anchor_, current_}), std::max({wasTo, anchor_, current_}));
}

// Only the rows of the cells that changed are painted again: a whole screen
// may wait for glyphs the thread has still to make.
void GlyphGrid::updateCells(std::size_t from, std::size_t to)
{
    const QRect first = cellRect(from);
    const QRect last = cellRect(to);
    if (first.isNull() || last.isNull())
        return;
    // Whole rows, because a range that runs on into the next row can touch any column.
    const QRect rows(QPoint(0, first.top()), QPoint(columns_ * cellSize() - 1, last.bottom()));
    viewport()->update(rows & viewport()->rect());
}

void GlyphGrid::focusInEvent(QFocusEvent*)
{
    // Focus changes nothing but the frame round the current cell.
    if (cellCount_)
        updateCells(current_, current_);
}

void GlyphGrid::focusOutEvent(QFocusEvent*)
{
    if (cellCount_)
        updateCells(current_, current_);
}

void GlyphGrid::tell(std::optional<std::size_t> cell)
{
    Q_EMIT characterShown(cell ? describe(*cell) : QString());
}

void GlyphGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    // With Shift held the anchor stays and the selection stretches to the new cell.
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const std::size_t cols = static_cast<std::size_t>(columns_);
    const std::size_t rowsPerPage = static_cast<std::size_t>(std::max(1, viewport()->height() / cellSize()));
    switch (event->key()) {
    // Cell numbers are unsigned, so the moves back test before they subtract; the moves forward
    // leave the upper limit to setCurrent. The numbers run through all groups, so the keys pass
    // over headings.
    case Qt::Key_Left: setCurrent(current_ > 0 ? current_ - 1 : 0, extend); return;
    case Qt::Key_Right: setCurrent(current_ + 1, extend); return;
    case Qt::Key_Up: setCurrent(current_ >= cols ? current_ - cols : 0, extend); return;
    case Qt::Key_Down: setCurrent(current_ + cols, extend); return;
    case Qt::Key_PageUp:
        setCurrent(current_ >= cols * rowsPerPage ? current_ - cols * rowsPerPage : 0, extend);
        return;
    case Qt::Key_PageDown: setCurrent(current_ + cols * rowsPerPage, extend); return;
    case Qt::Key_Home: setCurrent(0, extend); return;
    case Qt::Key_End: setCurrent(cellCount_ ? cellCount_ - 1 : 0, extend); return;
    default: QAbstractScrollArea::keyPressEvent(event);
    }
}

void GlyphGrid::mousePressEvent(QMouseEvent* event)
{
    // Any button gives the grid the focus, but just the left one selects. A press on a heading or
    // a blank place leaves the selection alone.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    if (const auto cell = cellAt(event->position().toPoint()))
        setCurrent(*cell, event->modifiers() & Qt::ShiftModifier);
}

void GlyphGrid::mouseMoveEvent(QMouseEvent* event)
{
    const auto cell = cellAt(event->position().toPoint());
    // A drag extends the selection from the anchor. Moves within the current cell are ignored, so
    // they cause no repaint.
    if ((event->buttons() & Qt::LeftButton) && cell && *cell != current_)
        setCurrent(*cell, true);
    if (cell != hovered_) {
        hovered_ = cell;
        // Away from the cells, the description goes back to the current one.
        tell(cell ? cell : std::optional<std::size_t>(current_));
    }
}

void GlyphGrid::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    hovered_.reset();
    if (cellCount_)
        tell(current_);
}

bool GlyphGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The description is escaped because it can hold characters such as "<", which a tooltip
        // could read as markup. Given the cell's rectangle, the tip goes away once the mouse
        // leaves that cell.
        if (const auto cell = cellAt(help->pos()))
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(describe(*cell)), viewport(),
                               cellRect(*cell));
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void GlyphGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The cell at the top stays at the top.
    const auto top = cellAt(QPoint(0, 0));
    place();
    if (top) {
        // The cell has a new row now, and its distance from the viewport's top is the scroll still
        // to be made. With a heading at the top there is no such cell, and the scroll value is
        // left as it is.
        const QRect rect = cellRect(*top);
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rect.top());
    }
}

void GlyphGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // The headings' height follows the font, and with it the position of each row below them.
    if (event->type() == QEvent::FontChange)
        place();
    // A repaint is enough for new colours: paintEvent calls keepStyle, which compares them with
    // those of the stored glyphs.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        viewport()->update();
}

// What was on screen moves with the scroll; only the rows coming into view
// are painted.
void GlyphGrid::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
    if (dy != 0) {
        // A negative dy moves the contents up, which is a scroll down the list.
        aheadDown_ = dy < 0;
        ask_.start();
    }
}

GridGlyphMaker::Style GlyphGrid::style() const
{
    return {file_, glyphPixels(), viewport()->devicePixelRatioF(), palette().color(QPalette::Text).rgba(),
            palette().color(QPalette::Base).rgba()};
}

void GlyphGrid::keepStyle()
{
    GridGlyphMaker::Style now = style();
    // This runs on every paint, so an unchanged style must cost no more than the comparison.
    if (style_ && *style_ == now)
        return;
    // The map's entries hold iterators into storeUse_, so the two are emptied together, and the
    // byte count with them.
    store_.clear();
    storeUse_.clear();
    storeBytes_ = 0;
    unfinished_.clear();
    maker_->setStyle(now);
    style_ = std::move(now);
}

const std::optional<GlyphImage>* GlyphGrid::stored(char32_t c)
{
    // There are two kinds of "no": a null pointer means the glyph has not been made, an empty
    // optional that it was made and cannot be drawn. The second must not be asked for again.
    const auto it = store_.find(c);
    if (it == store_.end())
        return nullptr;
    // Moved to the front as the latest used. Splicing keeps the iterator held in the entry valid.
    storeUse_.splice(storeUse_.begin(), storeUse_, it->second.use);
    return &it->second.glyph;
}

void GlyphGrid::store(char32_t c, std::optional<GlyphImage> glyph)
{
    if (store_.contains(c))
        return;
    // Counted before the glyph is moved away. The fixed part makes entries without an image count
    // as well, so these cannot pile up unbounded.
    const std::size_t bytes = (glyph ? static_cast<std::size_t>(glyph->image.sizeInBytes()) : 0) + sizeof(Stored) + 64;
    storeUse_.push_front(c);
    store_.emplace(c, Stored{std::move(glyph), storeUse_.begin(), bytes});
    storeBytes_ += bytes;
    // The least recently drawn go first: rows scrolled past, before the
    // screen's and those just made ahead of it.
    while (storeBytes_ > storeBound_ && storeUse_.size() > 1) {
        // The back of the list is the entry unused for longest. The loop stops at one entry, so a
        // glyph just stored stays even when it alone exceeds the bound.
        const auto gone = store_.find(storeUse_.back());
        storeBytes_ -= gone->second.bytes;
        store_.erase(gone);
        storeUse_.pop_back();
    }
}

bool GlyphGrid::storedAt(std::size_t cell) const
{
    // Looks without marking the glyph as used, unlike stored().
    return cell < cellCount_ && store_.contains(characterOf(cell));
}

std::pair<std::size_t, int> GlyphGrid::groupAndRow(std::size_t row) const
{
    // As in groupAndIndex, a group without rows shares its first row number with the next group
    // and is passed over.
    const auto it = std::upper_bound(placed_.begin(), placed_.end(), row,
                                     [](std::size_t r, const Placed& p) { return r < p.firstRow; });
    const std::size_t group = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it - placed_.begin() - 1));
    return {group, static_cast<int>(row - placed_[group].firstRow)};
}

QRect GlyphGrid::rowRect(std::size_t row) const
{
    if (row >= rowCount_)
        return {};
    const auto [group, inGroup] = groupAndRow(row);
    const int size = cellSize();
    return {0, placed_[group].cellsTop + inGroup * size - verticalScrollBar()->value(), columns_ * size, size};
}

std::pair<std::size_t, std::size_t> GlyphGrid::rowsShown() const
{
    const int size = cellSize();
    const auto rowAt = [&](int y) {
        // A point on a heading counts as that group's first row, and one below a group's rows as
        // its last. placed_ must not be empty.
        const auto it = std::upper_bound(placed_.begin(), placed_.end(), y, [](int v, const Placed& p) { return v < p.top; });
        const Placed& p = *(it == placed_.begin() ? it : it - 1);
        const int inGroup = std::clamp(y < p.cellsTop ? 0 : (y - p.cellsTop) / size, 0, std::max(0, p.rows - 1));
        // An empty group at the end would give rowCount_ itself, one past the last row. With no
        // rows at all the subtraction would wrap, so askAhead returns before calling this.
        return std::min(rowCount_ - 1, p.firstRow + static_cast<std::size_t>(inGroup));
    };
    const int scroll = verticalScrollBar()->value();
    return {rowAt(scroll), rowAt(scroll + viewport()->height() - 1)};
}

void GlyphGrid::askAhead()
{
    // Until keepStyle has run, the maker has no font or colours to work with.
    if (!style_ || placed_.empty() || rowCount_ == 0)
        return;
    const auto [first, last] = rowsShown();
    // A row scrolled out of view is painted whole when it comes back.
    unfinished_.erase(unfinished_.begin(), unfinished_.lower_bound(first));
    unfinished_.erase(unfinished_.upper_bound(last), unfinished_.end());
    // Rows waiting on screen come first, then those ahead, nearest first: scrolling down with row
    // 20 last, rows 21, 22 and so on follow.
    std::vector<std::size_t> rows(unfinished_.begin(), unfinished_.end());
    for (int k = 1; k <= AheadRows; ++k) {
        // Both tests keep the row in range; going up, the comparison comes before an unsigned
        // subtraction that would wrap.
        if (aheadDown_ ? last + static_cast<std::size_t>(k) < rowCount_ : first >= static_cast<std::size_t>(k))
            rows.push_back(aheadDown_ ? last + static_cast<std::size_t>(k) : first - static_cast<std::size_t>(k));
    }
    std::vector<GridGlyphMaker::Row> asked;
    for (std::size_t row : rows) {
        const auto [group, inGroup] = groupAndRow(row);
        const GlyphGroup& g = groups_[group];
        GridGlyphMaker::Row wanted{row, {}};
        const std::size_t from = static_cast<std::size_t>(inGroup) * static_cast<std::size_t>(columns_);
        // Those kept already are marked as just used, so that the store lets
        // go of the rows painted before them, not of the rows to come.
        for (std::size_t i = from; i < std::min(g.characters.size(), from + static_cast<std::size_t>(columns_)); ++i)
            if (g.present[i] && !stored(g.characters[i]))
                wanted.characters.push_back(g.characters[i]);
        // A row whose glyphs are all kept, or whose characters the font lacks, needs nothing from
        // the thread.
        if (!wanted.characters.empty())
            asked.push_back(std::move(wanted));
    }
    maker_->prepare(std::move(asked));
}

// The rows the thread made are kept, and those the window shows unfinished
// painted again.
void GlyphGrid::takeMade()
{
    for (GridGlyphMaker::MadeRow& row : maker_->take()) {
        for (auto& [c, glyph] : row.glyphs) {
            // Copied here, so that the thread's own image goes back to its
            // allocator with its glyph cache: freed here, the thread's heap
            // would keep the room of every glyph it ever handed over.
            if (glyph)
                glyph->image = glyph->image.copy();
            // An empty result is stored too, so that the cell can show the mark instead of
            // waiting.
            store(c, std::move(glyph));
        }
        // Painted now, while its glyphs are surely kept: the rows after it
        // may push them out before a later paint.
        if (unfinished_.contains(row.row))
            viewport()->repaint(rowRect(row.row) & viewport()->rect());
    }
}

// The glyph centred in its cell on a common baseline; a character the font
// lacks (or whose glyph cannot be drawn) shows the missing-glyph mark.
bool GlyphGrid::drawCell(QPainter& painter, std::size_t group, std::size_t index, const QRect& rect, bool selected,
                         double ratio, bool mayWait)
{
    // The result is false in one case alone: the glyph is not stored and the caller lets it wait.
    // The cell's background then stays empty until takeMade repaints the row.
    const QPalette& colours = palette();
    const QColor base = colours.color(QPalette::Base);
    const QColor background = selected ? colours.color(QPalette::Highlight) : base;
    const QColor text = selected ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Text);
    if (selected)
        painter.fillRect(rect, background);
    const char32_t c = groups_[group].characters[index];
    const double pixels = glyphPixels();
    // The baseline lies 0.82 of the glyph size below the top of a centred square: in a 51 pixel
    // cell with 32 pixel glyphs, 9.5 + 26.24 = 35.74 below the cell's top.
    const double baseline = rect.top() + (rect.height() - pixels) / 2 + pixels * 0.82;
    if (groups_[group].present[index]) {
        // Holds a copy of the image for glyphs made here. It is declared outside the branches
        // because the pointer below may lead to it until the drawing is done.
        std::optional<GlyphImage> local;
        const std::optional<GlyphImage>* glyph = nullptr;
        // The store holds glyphs in the normal text colours only, so selected cells go round it
        // and do not wait.
        if (selected) {
            // In the selection's colours: few cells, from the glyph cache.
            if (const std::uint32_t glyphId = glyphIdOf(placed_[group].firstCell + index))
                if (const GlyphImage* made = fonts_.glyph(file_, glyphId, pixels, ratio, text, background))
                    local = *made;
            glyph = &local;
        } else if (!(glyph = stored(c))) {
            if (mayWait)
                return false;
            ++madeHere_;
            if (const std::uint32_t glyphId = glyphIdOf(placed_[group].firstCell + index))
                if (const GlyphImage* made = fonts_.glyph(file_, glyphId, pixels, ratio, text, background))
                    local = *made;
            // Stored even when empty, so a glyph that could not be made is not tried at the next
            // paint. The drawing goes on from the local copy, whatever the store lets go.
            store(c, local);
            glyph = &local;
        }
        // An empty or too large glyph falls through to the missing mark, although the font has the
        // character.
        if (*glyph && !(*glyph)->tooLarge) {
            const QImage& image = (*glyph)->image;
            // A glyph without pixels, such as a space, leaves its cell blank and still counts as
            // drawn.
            if (!image.isNull()) {
                const double width = image.width() / ratio;
                // Centres the image by its own width, without the horizontal offset, and rounds to
                // a device pixel so that it is not resampled.
                const double x = std::round((rect.left() + (rect.width() - width) / 2) * ratio) / ratio;
                const double y = std::round(baseline * ratio) / ratio + (*glyph)->offset.y() / ratio;
                painter.drawImage(QPointF(x, y), image);
            }
            return true;
        }
    }
    const QColor markColour = selected ? text : legibleSecondary(colours.color(QPalette::PlaceholderText), text, base);
    // The kept marks are of one colour and one ratio, and all go together when either changes or
    // they hold too much. This comes before the lookup, whose iterator a clear would make invalid.
    if (marksColour_ != markColour.rgba() || marksRatio_ != ratio || marksBytes_ > MostMarkBytes) {
        marks_.clear();
        marksBytes_ = 0;
        marksColour_ = markColour.rgba();
        marksRatio_ = ratio;
    }
    auto it = marks_.find(c);
    if (it == marks_.end() || selected) {
        const double advance = missingMarkAdvance(c, pixels);
        MissingMarkImage mark = drawMissingMark(missingMarkLayout(c, pixels, advance, ratio), markColour, ratio);
        // A selected mark is drawn and let go; the kept ones are for unselected cells.
        if (selected) {
            painter.drawImage(QPointF(rect.left() + (rect.width() - advance) / 2, baseline) + mark.origin, mark.image);
            return true;
        }
        marksBytes_ += static_cast<std::size_t>(mark.image.sizeInBytes()) + sizeof(MissingMarkImage) + 64;
        it = marks_.emplace(c, std::move(mark)).first;
    }
    const double advance = missingMarkAdvance(c, pixels);
    painter.drawImage(QPointF(std::round((rect.left() + (rect.width() - advance) / 2) * ratio) / ratio,
                              std::round(baseline * ratio) / ratio)
                          + it->second.origin,
                      it->second.image);
    return true;
}

void GlyphGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // Before the first cell, so that no glyph of an earlier font, size, ratio or palette is drawn
    // from the store.
    keepStyle();
    // Only a paint into the window may leave cells for later: a grab or a
    // print of the widget shows everything.
    const bool mayWait = intoBackingStore(painter, *viewport());
    const QPalette& colours = palette();
    const QColor base = colours.color(QPalette::Base);
    const QColor text = colours.color(QPalette::Text);
    // The viewport is marked opaque and does not fill itself, so old pixels would show wherever
    // this did not paint.
    painter.fillRect(event->rect(), base);
    const double ratio = viewport()->devicePixelRatioF();
    const int scroll = verticalScrollBar()->value();
    // The first y below what must be painted; groups and rows starting there or lower end their
    // loops.
    const int height = std::min(viewport()->height(), event->rect().bottom() + 1);
    const int size = cellSize();
    const QFont heading = headingFont();
    const QFontMetrics metrics(heading);
    const QColor rule = legibleSecondary(colours.color(QPalette::Mid), text, base);
    // The grid's lines a third of the way from the base to the mid colour,
    // mixed here: an opaque fill is a plain copy, a translucent one a blend.
    const QColor mid = colours.color(QPalette::Mid);
    const QColor grid = QColor::fromRgbF(base.redF() + (mid.redF() - base.redF()) * 0.35f,
                                         base.greenF() + (mid.greenF() - base.greenF()) * 0.35f,
                                         base.blueF() + (mid.blueF() - base.blueF()) * 0.35f);
    const QRect exposed = event->rect();
    const std::size_t selFrom = std::min(anchor_, current_);
    const std::size_t selTo = std::max(anchor_, current_);
    for (std::size_t g = 0; g < placed_.size(); ++g) {
        const Placed& p = placed_[g];
        const int top = p.top - scroll;
        const int bottom = p.cellsTop + p.rows * size - scroll;
        if (bottom < exposed.top())
            continue;
        // Groups run from top to bottom, so none after this one can be in view.
        if (top >= height)
            break;
        // A heading above the exposed part is left out, though the group's rows may still need
        // painting.
        if (top + headingHeight() > exposed.top()) {
            painter.setFont(heading);
            painter.setPen(text);
            // Centres the text in its band: a height of 40 with ascent 15 and descent 4 gives (40
            // + 15 - 4) / 2 = 25.
            const int baseline = top + (headingHeight() + metrics.ascent() - metrics.descent()) / 2;
            painter.drawText(QPoint(4, baseline), toQString(glyphGroupHeading(groups_[g])));
            painter.fillRect(QRect(0, top + headingHeight() - 1, columns_ * size, 1), rule);
        }
        // Skips the rows above the exposed part. With the scroll at 500, cells from 40 and a size
        // of 51, 460 / 51 gives row 9, whose top is at -1. The result is negative where the
        // exposed part begins well above the cells, hence the lower limit.
        const int firstRow = std::max(0, (scroll + exposed.top() - p.cellsTop) / size);
        const std::size_t count = groups_[g].characters.size();
        for (int row = firstRow; row < p.rows; ++row) {
            const int y = p.cellsTop + row * size - scroll;
            if (y >= height)
                break;
            bool whole = true;
            for (int column = 0; column < columns_; ++column) {
                const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_)
                                          + static_cast<std::size_t>(column);
                if (index >= count)
                    break;
                const QRect cell(column * size, y, size, size);
                const std::size_t flat = p.firstCell + index;
                // Joined with &= and not &&, so that the remaining cells are still drawn after one
                // that has to wait.
                whole &= drawCell(painter, g, index, cell, flat >= selFrom && flat <= selTo && cellCount_ > 0, ratio,
                                  mayWait);
                // The lines go over the cell's last column and row of pixels, after the glyph and
                // any selection fill that would cover them.
                painter.fillRect(QRect(cell.right(), cell.top(), 1, size), grid);
                painter.fillRect(QRect(cell.left(), cell.bottom(), size, 1), grid);
            }
            const std::size_t rowNumber = p.firstRow + static_cast<std::size_t>(row);
            // A row leaves the set only when its whole visible part was exposed: a narrower paint
            // is clipped, and glyphs outside it may still be missing on screen.
            if (!whole)
                unfinished_.insert(rowNumber);
            else if (exposed.contains(QRect(0, y, columns_ * size, size) & viewport()->rect()))
                unfinished_.erase(rowNumber);
        }
    }
    // Asks through the timer, so that the request to the thread is made after this paint has
    // ended.
    if (!unfinished_.empty())
        ask_.start();
    // Drawn last, so that neighbouring cells and grid lines do not cover it. Pulled in by one
    // pixel, the frame's two pixel stroke stays inside its cell, which is all that updateCells
    // repaints.
    if (hasFocus() && cellCount_ > 0) {
        const QRect current = cellRect(current_);
        painter.setPen(QPen(colours.color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(current.adjusted(1, 1, -1, -1));
    }
}

} // namespace glyphane::view

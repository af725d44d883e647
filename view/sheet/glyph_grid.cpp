#include "view/sheet/glyph_grid.h"

#include "platform/text.h"
#include "view/fonts/font_faces.h"
#include "view/layout/shaped_text.h"
#include "view/render/font_files.h"
#include "view/render/secondary_text.h"
#include "view/widget/cached_scroll_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace glyphane::view {

using platform::toQString;

namespace {

// A glyph in a cell is drawn at 24 points, a cell a little over one and a half
// times that: a kanji's detail shows, and a screen holds a few hundred.
constexpr double GlyphPoints = 24;
constexpr double CellPerGlyph = 1.6;

} // namespace

GlyphGrid::GlyphGrid(FontFiles& fonts, QWidget* parent) : QAbstractScrollArea(parent), fonts_(fonts)
{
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
    ahead_.setSingleShot(true);
    ahead_.setInterval(0);
    connect(&ahead_, &QTimer::timeout, this, &GlyphGrid::prepareAhead);
}

GlyphGrid::~GlyphGrid() = default;

void GlyphGrid::setInterfaceFamily(const QString& family)
{
    interfaceFamily_ = family;
    place();
}

void GlyphGrid::setFontFile(const platform::FontFile& file)
{
    file_ = file;
    glyphIds_.clear();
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
    glyphIds_.clear();
    place();
}

double GlyphGrid::glyphPixels() const
{
    return GlyphPoints * logicalDpiY() / 72.0;
}

int GlyphGrid::cellSize() const
{
    return static_cast<int>(std::lround(glyphPixels() * CellPerGlyph));
}

QFont GlyphGrid::headingFont() const
{
    QFont f = font();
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
    return std::max(1, viewport()->width() / cellSize());
}

// Each group's heading and rows, one after another.
void GlyphGrid::place()
{
    columns_ = columns();
    placed_.clear();
    placed_.reserve(groups_.size());
    const int cell = cellSize();
    int y = 0;
    std::size_t first = 0;
    for (const auto& g : groups_) {
        Placed p;
        p.firstCell = first;
        p.top = y;
        p.cellsTop = y + headingHeight();
        p.rows = static_cast<int>((g.characters.size() + static_cast<std::size_t>(columns_) - 1)
                                  / static_cast<std::size_t>(columns_));
        y = p.cellsTop + p.rows * cell;
        first += g.characters.size();
        placed_.push_back(p);
    }
    totalHeight_ = y;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, totalHeight_ - viewport()->height()));
    bar->setPageStep(std::max(1, viewport()->height()));
    bar->setSingleStep(cell);
    viewport()->update();
}

std::pair<std::size_t, std::size_t> GlyphGrid::groupAndIndex(std::size_t cell) const
{
    const auto it = std::upper_bound(placed_.begin(), placed_.end(), cell,
                                     [](std::size_t c, const Placed& p) { return c < p.firstCell; });
    const std::size_t group = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it - placed_.begin() - 1));
    return {group, cell - placed_[group].firstCell};
}

QRect GlyphGrid::cellRect(std::size_t cell) const
{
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
    if (index >= groups_[group].characters.size())
        return std::nullopt;
    return p.firstCell + index;
}

std::optional<std::size_t> GlyphGrid::cellOf(char32_t c) const
{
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
    if (glyphIds_.size() != cellCount_)
        glyphIds_.assign(cellCount_, UnknownGlyph);
    std::uint32_t& id = glyphIds_[cell];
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
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void GlyphGrid::scrollToCell(std::size_t cell)
{
    const QRect rect = cellRect(cell);
    if (rect.isNull())
        return;
    QScrollBar* bar = verticalScrollBar();
    if (rect.top() < 0)
        bar->setValue(bar->value() + rect.top());
    else if (rect.bottom() >= viewport()->height())
        bar->setValue(bar->value() + rect.bottom() + 1 - viewport()->height());
}

void GlyphGrid::setCurrent(std::size_t cell, bool extend)
{
    if (cellCount_ == 0)
        return;
    current_ = std::min(cell, cellCount_ - 1);
    if (!extend)
        anchor_ = current_;
    scrollToCell(current_);
    tell(current_);
    viewport()->update();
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
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const std::size_t cols = static_cast<std::size_t>(columns_);
    const std::size_t rowsPerPage = static_cast<std::size_t>(std::max(1, viewport()->height() / cellSize()));
    switch (event->key()) {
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
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    if (const auto cell = cellAt(event->position().toPoint()))
        setCurrent(*cell, event->modifiers() & Qt::ShiftModifier);
}

void GlyphGrid::mouseMoveEvent(QMouseEvent* event)
{
    const auto cell = cellAt(event->position().toPoint());
    if ((event->buttons() & Qt::LeftButton) && cell && *cell != current_)
        setCurrent(*cell, true);
    if (cell != hovered_) {
        hovered_ = cell;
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
        const QRect rect = cellRect(*top);
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rect.top());
    }
}

void GlyphGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        place();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        viewport()->update();
}

// What was on screen moves with the scroll; only the rows coming into view
// are painted.
void GlyphGrid::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
    if (dy != 0) {
        aheadDown_ = dy < 0;
        ahead_.start();
    }
}

void GlyphGrid::prepareAhead()
{
    if (!isVisible() || placed_.empty())
        return;
    const auto started = std::chrono::steady_clock::now();
    const int size = cellSize();
    const int scroll = verticalScrollBar()->value();
    const int from = aheadDown_ ? scroll + viewport()->height() : std::max(0, scroll - AheadRows * size);
    const int to = aheadDown_ ? from + AheadRows * size : scroll;
    // In the colours an unselected cell is drawn in: the cache's key.
    const QColor text = palette().color(QPalette::Text);
    const QColor base = palette().color(QPalette::Base);
    const double ratio = viewport()->devicePixelRatioF();
    const double pixels = glyphPixels();
    for (std::size_t g = 0; g < placed_.size(); ++g) {
        const Placed& p = placed_[g];
        if (p.cellsTop + p.rows * size <= from)
            continue;
        if (p.cellsTop >= to)
            break;
        const int firstRow = std::max(0, (from - p.cellsTop) / size);
        const int lastRow = std::min(p.rows - 1, (to - 1 - p.cellsTop) / size);
        const std::size_t count = groups_[g].characters.size();
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = 0; column < columns_; ++column) {
                const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_)
                                          + static_cast<std::size_t>(column);
                if (index >= count)
                    break;
                if (!groups_[g].present[index])
                    continue;
                if (const std::uint32_t glyphId = glyphIdOf(p.firstCell + index))
                    fonts_.glyph(file_, glyphId, pixels, ratio, text, base);
            }
            // A slice at a time, so that input waits no longer than one.
            if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(AheadSliceMs)) {
                ahead_.start();
                return;
            }
        }
    }
}

// The glyph centred in its cell on a common baseline; a character the font
// lacks (or whose glyph cannot be drawn) shows the missing-glyph mark.
void GlyphGrid::drawCell(QPainter& painter, std::size_t group, std::size_t index, const QRect& rect, bool selected,
                         double ratio)
{
    const QPalette& colours = palette();
    const QColor base = colours.color(QPalette::Base);
    const QColor background = selected ? colours.color(QPalette::Highlight) : base;
    const QColor text = selected ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Text);
    if (selected)
        painter.fillRect(rect, background);
    const char32_t c = groups_[group].characters[index];
    const double pixels = glyphPixels();
    const double baseline = rect.top() + (rect.height() - pixels) / 2 + pixels * 0.82;
    if (groups_[group].present[index]) {
        if (const std::uint32_t glyphId = glyphIdOf(placed_[group].firstCell + index)) {
            const GlyphImage* glyph = fonts_.glyph(file_, glyphId, pixels, ratio, text, background);
            if (glyph && !glyph->tooLarge) {
                if (!glyph->image.isNull()) {
                    const double width = glyph->image.width() / ratio;
                    const double x = std::round((rect.left() + (rect.width() - width) / 2) * ratio) / ratio;
                    const double y = std::round(baseline * ratio) / ratio + glyph->offset.y() / ratio;
                    painter.drawImage(QPointF(x, y), glyph->image);
                }
                return;
            }
        }
    }
    const QColor markColour = selected ? text : legibleSecondary(colours.color(QPalette::PlaceholderText), text, base);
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
        if (selected) {
            painter.drawImage(QPointF(rect.left() + (rect.width() - advance) / 2, baseline) + mark.origin, mark.image);
            return;
        }
        marksBytes_ += static_cast<std::size_t>(mark.image.sizeInBytes()) + sizeof(MissingMarkImage) + 64;
        it = marks_.emplace(c, std::move(mark)).first;
    }
    const double advance = missingMarkAdvance(c, pixels);
    painter.drawImage(QPointF(std::round((rect.left() + (rect.width() - advance) / 2) * ratio) / ratio,
                              std::round(baseline * ratio) / ratio)
                          + it->second.origin,
                      it->second.image);
}

void GlyphGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QPalette& colours = palette();
    const QColor base = colours.color(QPalette::Base);
    const QColor text = colours.color(QPalette::Text);
    painter.fillRect(event->rect(), base);
    const double ratio = viewport()->devicePixelRatioF();
    const int scroll = verticalScrollBar()->value();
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
        if (top >= height)
            break;
        if (top + headingHeight() > exposed.top()) {
            painter.setFont(heading);
            painter.setPen(text);
            const int baseline = top + (headingHeight() + metrics.ascent() - metrics.descent()) / 2;
            painter.drawText(QPoint(4, baseline), toQString(glyphGroupHeading(groups_[g])));
            painter.fillRect(QRect(0, top + headingHeight() - 1, columns_ * size, 1), rule);
        }
        const int firstRow = std::max(0, (scroll + exposed.top() - p.cellsTop) / size);
        const std::size_t count = groups_[g].characters.size();
        for (int row = firstRow; row < p.rows; ++row) {
            const int y = p.cellsTop + row * size - scroll;
            if (y >= height)
                break;
            for (int column = 0; column < columns_; ++column) {
                const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_)
                                          + static_cast<std::size_t>(column);
                if (index >= count)
                    break;
                const QRect cell(column * size, y, size, size);
                const std::size_t flat = p.firstCell + index;
                drawCell(painter, g, index, cell, flat >= selFrom && flat <= selTo && cellCount_ > 0, ratio);
                painter.fillRect(QRect(cell.right(), cell.top(), 1, size), grid);
                painter.fillRect(QRect(cell.left(), cell.bottom(), size, 1), grid);
            }
        }
    }
    if (hasFocus() && cellCount_ > 0) {
        const QRect current = cellRect(current_);
        painter.setPen(QPen(colours.color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(current.adjusted(1, 1, -1, -1));
    }
}

} // namespace glyphane::view

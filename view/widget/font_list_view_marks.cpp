// The shortlist's marks on the view: which entries carry one, where each is
// drawn (after the entry's name and its note, so the ink stays at the left of
// the rows), and the click on it.
#include "view/widget/font_list_view.h"

#include "listing/entry_lines.h"
#include "view/accessible/accessibility_events.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace glyphane::view {

void FontListView::setEntryMarked(std::size_t entry, bool marked)
{
    if (entry >= entriesIn(lines_.size()))
        return;
    if (marks_.size() <= entry) {
        if (!marked)
            return;
        marks_.resize(entriesIn(lines_.size()));
    }
    if (marks_[entry] == marked)
        return;
    marks_[entry] = marked;
    markCount_ += marked ? 1 : -1;
    marksInUse_ = true;
    ++markChanges_;
    announceMark(entry, marked);
    // Only the entry's name line changes; a line off the screen paints nothing.
    if (const auto top = lineTopOnScreen(nameLineOf(entry)))
        viewport()->update(QRect(0, static_cast<int>(*top), viewport()->width(),
                                 static_cast<int>(std::min<std::int64_t>(layoutOf(nameLineOf(entry)).height,
                                                                         viewport()->height()))));
}

std::optional<std::int64_t> FontListView::lineTopOnScreen(std::size_t line)
{
    if (const ScreenLine* on = onScreen(line))
        return on->top;
    return std::nullopt;
}

void FontListView::setEntryMarks(std::vector<bool> marks)
{
    marks.resize(entriesIn(lines_.size()));
    std::vector<bool> before = std::move(marks_);
    before.resize(marks.size());
    marks_ = std::move(marks);
    markCount_ = static_cast<std::size_t>(std::count(marks_.begin(), marks_.end(), true));
    marksInUse_ = marksInUse_ || markCount_ > 0;
    ++markChanges_;
    if (QAccessible::isActive())
        for (std::size_t entry = 0; entry < marks_.size(); ++entry)
            if (marks_[entry] != before[entry])
                announceMark(entry, marks_[entry]);
    viewport()->update();
}

// Lines not told to a screen reader yet are told with their marks when they are.
void FontListView::announceMark(std::size_t entry, bool marked)
{
    const std::size_t line = nameLineOf(entry);
    if (!unannouncedLine_ || line < *unannouncedLine_)
        notifyLineSuffixChanged(this, line, marked ? std::string_view() : MarkedSuffix);
}

std::string_view FontListView::lineSuffix(std::size_t line) const
{
    return lineRole(line) == EntryLine::Name && entryMarked(entryOfLine(line)) ? MarkedSuffix : std::string_view();
}

bool FontListView::entryMarked(std::size_t entry) const
{
    return entry < marks_.size() && marks_[entry];
}

bool FontListView::markShownOn(std::size_t nameLine) const
{
    return entryMarked(entryOfLine(nameLine)) || (marksInUse_ && hasFocus() && nameLine == currentEntryLine());
}

// The mark's square, on the name's baseline as tall as its capitals, in the
// coordinates the line is painted in.
QRectF FontListView::markBox(std::size_t line, const LineLayout& layout, std::int64_t top) const
{
    const auto end = layout.lastRowEnd();
    if (!end)
        return {};
    const QFontMetricsF metrics(qtFont(lines_[line].points));
    const double space = metrics.horizontalAdvance(QLatin1Char(' '));
    double after = space;
    if (const QString* note = annotationOf(line))
        after += metrics.horizontalAdvance(*note) + space;
    const double size = std::max(4.0, metrics.capHeight() * 1.3);
    const double x = end->rtl ? end->x - after - size : end->x + after;
    return QRectF(x, static_cast<double>(top) + end->baseline - size, size, size);
}

// A five-pointed star, filled (or only its outline where there is no mark yet):
// a shape that reads as "kept" in any palette, and stays sharp at every scale.
double FontListView::paintMark(QPainter& painter, std::size_t line, const LineLayout& layout, std::int64_t top,
                               bool filled)
{
    const QRectF box = markBox(line, layout, top);
    if (box.isEmpty())
        return 0;
    QPainterPath star;
    const QPointF centre = box.center() + QPointF(0, box.height() * 0.05);
    const double outer = box.width() / 2;
    const double inner = outer * 0.47;
    for (int k = 0; k < 10; ++k) {
        const double angle = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
        const double radius = k % 2 == 0 ? outer : inner;
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (k == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (filled) {
        painter.fillPath(star, entryFrameColour());
    } else {
        const double pen = std::max(1.0, box.width() / 12);
        painter.strokePath(star, QPen(entryFrameColour(), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    painter.restore();
    return box.right() + 1;
}

std::optional<std::size_t> FontListView::markAt(const QPoint& point)
{
    if (!marksInUse_)
        return std::nullopt;
    const std::int64_t line = lineAt(point);
    if (line < 0)
        return std::nullopt;
    const auto i = static_cast<std::size_t>(line);
    if (lineRole(i) != EntryLine::Name || !markShownOn(i))
        return std::nullopt;
    // A little room round the mark: it is small at small sizes.
    const QRectF box = markBox(i, layoutOf(i), onScreen(i)->top).translated(TextInset, 0).adjusted(-3, -3, 3, 3);
    if (box.contains(QPointF(point)))
        return i;
    return std::nullopt;
}

QRect FontListView::markRect(std::size_t entry)
{
    if (entry >= entriesIn(lines_.size()) || !markShownOn(nameLineOf(entry)))
        return {};
    const std::size_t line = nameLineOf(entry);
    const auto top = lineTopOnScreen(line);
    if (!top)
        return {};
    return markBox(line, layoutOf(line), *top).translated(TextInset, 0).toAlignedRect();
}

} // namespace glyphane::view

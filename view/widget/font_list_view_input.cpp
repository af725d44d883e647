// The view's caret and selection, the current entry, the keys, the mouse (on the
// text and in the margin round it), the context menu, and positions for
// assistive technology.
#include "view/widget/font_list_view.h"

#include "listing/entry_lines.h"
#include "platform/text.h"
#include "view/accessible/accessibility_events.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace glyphane::view {

using platform::toQString;

// The current entry has no state of its own: it is the entry that holds the caret's line. So
// whatever moves the caret to another entry, Shift with the arrows and selectAll() included, also
// changes the current entry.
std::size_t FontListView::currentEntryLine() const
{
    return entryStartOf(cursor_.line);
}

// Any line of an entry will do, and a line past the end counts as the last one. The caret goes to
// the start of the entry's first line and the selection is dropped.
void FontListView::setCurrentEntryLine(std::size_t line)
{
    if (lines_.empty())
        return;
    const std::size_t first = entryStartOf(std::min(line, lines_.size() - 1));
    moveCursor({first, 0}, false);
    ensureEntryVisible(first);
}

// A global point at the bottom of the entry's first line, for a menu or a popup. The entry is
// scrolled into view first, since rectOf() has a rectangle only for lines on screen. The bottom is
// kept within the viewport: a line at 580 that is 40 high in a view of 600 gives 600, not 620.
QPoint FontListView::entryAnchor(std::size_t line)
{
    if (lines_.empty())
        return viewport()->mapToGlobal(QPoint(0, 0));
    const std::size_t first = entryStartOf(std::min(line, lines_.size() - 1));
    ensureEntryVisible(first);
    const QRect name = rectOf({first, 0}, false);
    const int bottom = name.isNull() ? 0 : static_cast<int>(std::min<std::int64_t>(name.top() + layoutOf(first).height, viewport()->height()));
    return viewport()->mapToGlobal(QPoint(lineStep(), std::max(0, bottom)));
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
        // An ignored event goes on to the parent widget, which may have a menu of its own.
        event->ignore();
        return;
    }
    if (event->reason() == QContextMenuEvent::Mouse) {
        const std::int64_t line = lineAt(event->pos());
        if (line < 0) {
            event->ignore();
            return;
        }
        // The entry clicked becomes the current one before its menu shows,
        // where it is: nothing scrolls under the pointer. A click on the
        // current entry keeps the caret and the selection as they are.
        const std::size_t clicked = entryStartOf(static_cast<std::size_t>(line));
        if (clicked != currentEntryLine())
            moveCursor({clicked, 0}, false, false);
        // This is the line under the pointer, which may be any line of the entry; the keyboard's
        // branch sends the entry's first line. A receiver has to accept both.
        Q_EMIT entryMenuRequested(static_cast<std::size_t>(line), event->globalPos());
    } else {
        const std::size_t line = currentEntryLine();
        Q_EMIT entryMenuRequested(line, entryAnchor(line));
    }
    event->accept();
}

// The two ends in text order. The anchor comes after the caret when the selection was extended
// backwards; two equal ends mean that nothing is selected.
std::pair<FontListView::Position, FontListView::Position> FontListView::selection() const
{
    return anchor_ < cursor_ ? std::pair{anchor_, cursor_} : std::pair{cursor_, anchor_};
}

// The selected bytes of each line, joined by line feeds. With the lines "abc" and "de", a
// selection from {0, 1} to {1, 1} gives "bc", a line feed and "d".
QString FontListView::selectedText() const
{
    const auto [start, end] = selection();
    if (!(start < end) || lines_.empty())
        return {};
    std::string out;
    for (std::size_t i = start.line; i <= end.line && i < lines_.size(); ++i) {
        const std::string& text = lines_[i].text();
        // Only the first and last lines are cut, the lines between are taken whole. Offsets are
        // held to the text's size because a position's byte may lie past it, as the one
        // selectAll() sets does.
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
    // One byte past the end of the last line, so that the two ends differ even when the list is a
    // single empty line. Code that reads a position's byte must allow for it.
    cursor_ = Position{lines_.size() - 1, lines_.back().text().size() + 1};
    viewport()->update();
    cursorMoved(oldAnchor, oldCursor);
}

void FontListView::copy() const
{
    const QString text = selectedText();
    // With nothing selected the clipboard keeps what it has.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// With `extend` the anchor stays and the selection grows or shrinks to the new caret; without it
// both ends meet there. `reveal` is false where a click must not scroll the list. The line is held
// to the list, so callers may pass one past the end; the byte is taken as it is.
void FontListView::moveCursor(Position to, bool extend, bool reveal)
{
    if (lines_.empty())
        return;
    // Both ends are kept before either changes: cursorMoved() tells from the old and new pairs
    // what to announce.
    const Position oldAnchor = anchor_;
    const Position oldCursor = cursor_;
    to.line = std::min(to.line, lines_.size() - 1);
    cursor_ = to;
    if (!extend)
        anchor_ = cursor_;
    if (reveal)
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
    // A caret that moves with nothing selected before or after takes the anchor along, which is no
    // change of selection. From {3, 0} to {4, 0} only the caret is announced; extending from there
    // to {5, 0} announces both.
    if ((hadSelection || hasSelection) && (anchor_ != oldAnchor || cursor_ != oldCursor))
        notifySelectionChanged(this);
}

// Sets both ends without scrolling, unlike moveCursor() with `reveal`; ensureVisible() is the
// separate step for that. Lines past the end become the last line, bytes are not checked.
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
    // From the viewport's coordinates to the view's, which differ by the margin round the
    // viewport. positionAt() goes the other way.
    return inViewport.translated(viewport()->pos());
}

// A point outside the viewport gives no position here, whereas hitTest() would give it the nearest
// one.
std::optional<TextPosition> FontListView::positionAt(QPoint point) const
{
    const QPoint inViewport = point - viewport()->pos();
    if (lines_.empty() || !viewport()->rect().contains(inViewport))
        return std::nullopt;
    return const_cast<FontListView*>(this)->hitTest(inViewport);
}

void FontListView::ensureVisible(TextPosition position)
{
    // Only the line counts, not the byte, and a line past the end is passed over rather than taken
    // as the last.
    if (position.line < lines_.size())
        ensureLineVisible(position.line);
}

// Shift with the arrows, the page keys, Home and End moves the caret and extends the selection;
// without it they scroll. Ctrl with Up or Down, without Shift, steps the current entry. The keys
// for an entry are tested before these, by their exact modifiers.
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
    // The Enter key of the number pad comes with the keypad modifier, which would make the
    // comparisons with NoModifier below fail.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        // The keyboard's other way to the menu, where the platform does not make it one.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos(), event->modifiers());
        // The pointer's position in this event goes unused: for a reason other than the mouse, the
        // handler places the menu with entryAnchor().
        contextMenuEvent(&menu);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier && count > 0) {
        Q_EMIT entryOpenRequested(currentEntryLine());
        return;
    }
    if (event->key() == Qt::Key_F1 && modifiers == Qt::ShiftModifier && count > 0) {
        const std::size_t line = currentEntryLine();
        Q_EMIT entryDetailsRequested(line, entryAnchor(line));
        return;
    }
    if (event->key() == Qt::Key_Space && modifiers == Qt::NoModifier && count > 0) {
        Q_EMIT entryMarkRequested(currentEntryLine());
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
                // A top line that is partly scrolled off is passed over for the one below it. Up
                // and Down do the same here: the first press only brings the current entry back to
                // the screen.
                const std::size_t top = (topOffset_ > 0 ? topLine_ + 1 : topLine_);
                setCurrentEntryLine(nameLineOf(entriesIn(std::min(top, count - 1))));
                return;
            }
            const std::size_t entry = entryOfLine(current);
            // For the last entry this asks for the name line of an entry that does not exist, and
            // counts on a result not below `count`. At either end `current` stays, but the caret
            // still returns to the start of its entry.
            if (down && nameLineOf(entry + 1) < count)
                current = nameLineOf(entry + 1);
            else if (!down && entry > 0)
                current = nameLineOf(entry - 1);
            setCurrentEntryLine(current);
            return;
        }
        if (extend) {
            // The cursor moves by lines of the list.
            const std::size_t step = byLine ? 1 : 8;
            const std::size_t current = cursor_.line;
            moveCursor({down ? current + step : (current > step ? current - step : 0), 0}, true);
        } else if (byLine) {
            startInputFrame();
            scrollByPixels(down ? lineStep() : -lineStep());
        } else {
            startInputFrame();
            scrollByPage(down);
        }
        return;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool end = event->key() == Qt::Key_End;
        if (extend && !ctrl && count > 0) {
            // Without Ctrl the selection extends to an end of the caret's line; with Ctrl, in the
            // next branch, to an end of the whole list.
            moveCursor({cursor_.line, end ? endOf(cursor_.line) : 0}, true);
        } else if (extend && count > 0) {
            moveCursor(end ? Position{count - 1, endOf(count - 1)} : Position{}, true);
        } else if (end) {
            startInputFrame();
            scrollToPixel(totalHeight_);
        } else {
            // These fields describe one scroll position and have to change together. At the very
            // top they are all zero whatever the heights of the lines, so nothing needs measuring.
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

QRect FontListView::positionRect(TextPosition position)
{
    return rectOf(position, false);
}

// In the viewport's coordinates, and null for a line that is not on screen. The line is laid out
// if it was not yet, which is why the const callers need a cast. Rounding goes outwards, so the
// whole of the fractional rectangle is covered.
QRect FontListView::rectOf(TextPosition position, bool wholeCharacter)
{
    if (position.line >= lines_.size() || position.line < topLine_)
        return {};
    const ScreenLine* on = onScreen(position.line);
    if (!on)
        return {};
    const std::int64_t y = on->top;
    const LineLayout& layout = layoutOf(position.line);
    return layout.rectOf(position.byte, lines_[position.line].text(), wholeCharacter)
        .translated(TextInset, static_cast<double>(y))
        .toAlignedRect();
}

// The text position nearest to a point, which may lie outside the viewport during a drag. Points
// above the view and below the lines on screen get positions too, so that a selection can grow
// past what is shown.
FontListView::Position FontListView::hitTest(const QPoint& point)
{
    if (lines_.empty())
        return {};
    if (point.y() < 0)
        return {topLine_ > 0 && topOffset_ == 0 ? topLine_ - 1 : topLine_, 0};
    const std::int64_t viewHeight = viewport()->height();
    const std::vector<ScreenLine>& shown = screenLines();
    // The lines run from the top down, so the first whose bottom lies below the point is the one
    // that holds it.
    for (const ScreenLine& on : shown)
        if (point.y() < on.top + on.height)
            return {on.line, layoutOf(on.line).positionAt(point.x() - TextInset, point.y() - on.top, lines_[on.line].text())};
    // Below the table: a line whose top is the view's bottom still takes a
    // point dragged below the view.
    auto [i, y] = belowScreen();
    // The last line shown already reaches past the bottom of the view, so a point below it takes
    // the end of that line's text.
    if (!shown.empty() && y > viewHeight)
        return {shown.back().line, lines_[shown.back().line].text().size()};
    for (; i < lines_.size(); ++i) {
        const LineLayout& layout = layoutOf(i);
        if (point.y() < y + layout.height)
            return {i, layout.positionAt(point.x() - TextInset, point.y() - y, lines_[i].text())};
        y += layout.height;
        if (y > viewHeight)
            break;
    }
    // The loop may have run off the list, leaving `i` one past the last line. A point below all
    // the text then gets the end of the list.
    const std::size_t last = std::min(i, lines_.size() - 1);
    return {last, lines_[last].text().size()};
}

void FontListView::mousePressEvent(QMouseEvent* event)
{
    // Any button focuses the view, as Qt's click focus would (see the constructor).
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    // A click on a mark changes it, and makes its entry the current one.
    if (!(event->modifiers() & Qt::ShiftModifier))
        if (const auto line = markAt(event->position().toPoint())) {
            // Moved without revealing, so that the mark stays under the pointer for a second
            // click. With Shift held, a click on a mark extends the selection instead.
            moveCursor({*line, 0}, false, false);
            Q_EMIT entryMarkRequested(*line);
            return;
        }
    moveCursor(hitTest(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

// A double click on an entry opens it, as a second press; one on a mark is a
// second click on the mark.
void FontListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The press comes first, so the caret is already in the entry when the request to open it goes
    // out.
    mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    if (const std::int64_t line = lineAt(at); event->button() == Qt::LeftButton && line >= 0 && !markAt(at))
        Q_EMIT entryOpenRequested(static_cast<std::size_t>(line));
}

bool FontListView::inMargin(const QPoint& point) const
{
    // The bar is mapped to the view because its own geometry is relative to its parent, which need
    // not be the view. A hidden bar takes no room from the margin.
    const QScrollBar* bar = verticalScrollBar();
    return rect().contains(point) && !viewport()->geometry().contains(point)
        && !(bar->isVisible() && QRect(bar->mapTo(this, QPoint(0, 0)), bar->size()).contains(point));
}

// The view's own events: those in the margin round the viewport (and on its
// border) act on the text at the nearest point, as a click beside the text of
// an edit control does; a drag that starts there goes on selecting.
bool FontListView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // Decided only by the first button to go down, when no other is held. If the right button
        // is pressed during a left drag from the margin, buttons() holds both and the flag stays
        // as it was.
        if (event->type() == QEvent::MouseButtonPress && mouse->buttons() == mouse->button())
            pressedInMargin_ = inMargin(at);
        if (!pressedInMargin_)
            break;
        if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton)
            pressedInMargin_ = false;
        QPoint inViewport = viewport()->mapFrom(this, at);
        // Only a press is brought inside the viewport: in one of 400 by 600, (-6, 610) becomes (0,
        // 599). Moves keep their real point, so that hitTest() can see a drag leave the view above
        // or below.
        if (event->type() == QEvent::MouseButtonPress) {
            const QRect area = viewport()->rect();
            inViewport = {std::clamp(inViewport.x(), area.left(), area.right()),
                          std::clamp(inViewport.y(), area.top(), area.bottom())};
        }
        QMouseEvent onText(event->type(), inViewport, mouse->scenePosition(), mouse->globalPosition(), mouse->button(),
                           mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
        if (event->type() == QEvent::MouseButtonPress)
            mousePressEvent(&onText);
        else if (event->type() == QEvent::MouseMove)
            mouseMoveEvent(&onText);
        event->accept();
        return true;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() != QContextMenuEvent::Mouse || !inMargin(menu->pos()))
            break;
        const QRect area = viewport()->rect();
        const QPoint at = viewport()->mapFrom(this, menu->pos());
        QContextMenuEvent onText(QContextMenuEvent::Mouse,
                                 {std::clamp(at.x(), area.left(), area.right()), std::clamp(at.y(), area.top(), area.bottom())},
                                 menu->globalPos(), menu->modifiers());
        contextMenuEvent(&onText);
        // The handler ignores a click where there is no line; passing that on lets the parent have
        // the event.
        event->setAccepted(onText.isAccepted());
        return onText.isAccepted();
    }
    default:
        break;
    }
    return QAbstractScrollArea::event(event);
}

void FontListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    // The anchor stays where the press put it, and the caret follows the pointer.
    moveCursor(hitTest(event->position().toPoint()), true);
}

} // namespace glyphane::view

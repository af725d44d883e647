/*
 * Builds Qt accessibility events from what a widget's AccessibleTextView reports, and posts them
 * while assistive technology is active. A notify function checks QAccessible::isActive() first, so
 * that no text is converted when nobody listens, then passes its builder's event to send(). The
 * builders read the view at the moment of the call, which is why the order of notification and
 * change matters.
 */
#include "view/accessible/accessibility_events.h"

#include "view/accessible/accessible_text_view.h"

namespace glyphane::view {
namespace {

AccessibleTextView* accessibleOf(QWidget* view)
{
    // Qt keeps the interface it returns here and owns it, so callers must not delete it. The cast
    // gives null for a null interface as well as for one of another class.
    return dynamic_cast<AccessibleTextView*>(QAccessible::queryAccessibleInterface(view));
}

// A null event means there is nothing to tell and is dropped. Qt only borrows the event during the
// call; the caller's unique_ptr frees it afterwards.
template <typename Event>
void send(const std::unique_ptr<Event>& event)
{
    if (event)
        QAccessible::updateAccessibility(event.get());
}

} // namespace

std::unique_ptr<QAccessibleTextCursorEvent> caretMovedEvent(QWidget* view)
{
    AccessibleTextView* accessible = accessibleOf(view);
    if (accessible == nullptr)
        return nullptr;
    return std::make_unique<QAccessibleTextCursorEvent>(view, accessible->cursorPosition());
}

std::unique_ptr<QAccessibleTextSelectionEvent> selectionChangedEvent(QWidget* view)
{
    AccessibleTextView* accessible = accessibleOf(view);
    if (accessible == nullptr)
        return nullptr;
    const int caret = accessible->cursorPosition();
    int start = caret;
    int end = caret;
    if (accessible->selectionCount() > 0)
        accessible->selection(0, &start, &end);
    auto event = std::make_unique<QAccessibleTextSelectionEvent>(view, start, end);
    // The caret can be at either end of the selection, and start and end are already sorted, so it
    // has to be set separately.
    event->setCursorPosition(caret);
    return event;
}

std::unique_ptr<QAccessibleTextInsertEvent> linesAppendedEvent(QWidget* view, std::size_t firstNewLine)
{
    AccessibleTextView* accessible = accessibleOf(view);
    if (accessible == nullptr)
        return nullptr;
    const TextOffsets& offsets = accessible->offsets();
    // After the first line, the new text starts with the '\n' ending the line before it.
    const int from = firstNewLine == 0 ? 0 : offsets.lineStart(firstNewLine) - 1;
    // With the lines "ab" and "cd", the second just appended, lineStart(1) is 3, so from is 2 and
    // the inserted text is "\ncd".
    return std::make_unique<QAccessibleTextInsertEvent>(view, from, offsets.text(from, offsets.characterCount()));
}

std::unique_ptr<QAccessibleTextRemoveEvent> clearEvent(QWidget* view)
{
    AccessibleTextView* accessible = accessibleOf(view);
    if (accessible == nullptr)
        return nullptr;
    return std::make_unique<QAccessibleTextRemoveEvent>(view, 0, accessible->text(0, accessible->characterCount()));
}

std::unique_ptr<QAccessibleEvent> lineSuffixChangedEvent(QWidget* view, std::size_t line, std::string_view before)
{
    AccessibleTextView* accessible = accessibleOf(view);
    if (accessible == nullptr)
        return nullptr;
    const TextOffsets& offsets = accessible->offsets();
    const int at = offsets.textEnd(line);
    const QString was = QString::fromUtf8(before.data(), static_cast<qsizetype>(before.size()));
    // For a line that starts at 10 with the text "abc" and a suffix of four units, at is 13 and
    // the suffix is read from 13 to 17. The line's '\n' is left out, as lineLength() does not
    // count it.
    const QString now = offsets.text(at, offsets.lineStart(line) + offsets.lineLength(line));
    if (was == now)
        return nullptr;
    if (was.isEmpty())
        return std::make_unique<QAccessibleTextInsertEvent>(view, at, now);
    if (now.isEmpty())
        return std::make_unique<QAccessibleTextRemoveEvent>(view, at, was);
    return std::make_unique<QAccessibleTextUpdateEvent>(view, at, was, now);
}

void notifyCaretMoved(QWidget* view)
{
    if (QAccessible::isActive())
        send(caretMovedEvent(view));
}

void notifySelectionChanged(QWidget* view)
{
    if (QAccessible::isActive())
        send(selectionChangedEvent(view));
}

void notifyLinesAppended(QWidget* view, std::size_t firstNewLine)
{
    if (QAccessible::isActive())
        send(linesAppendedEvent(view, firstNewLine));
}

void notifyBeforeClear(QWidget* view)
{
    if (QAccessible::isActive())
        send(clearEvent(view));
}

void notifyLineSuffixChanged(QWidget* view, std::size_t line, std::string_view before)
{
    if (QAccessible::isActive())
        send(lineSuffixChangedEvent(view, line, before));
}

} // namespace glyphane::view

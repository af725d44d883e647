#pragma once
// Telling assistive technology what changed in a widget shown through
// AccessibleTextView. The notify functions do nothing unless a screen reader is
// listening, so the view may call them on every change; the events themselves
// are made by the functions below them.
#include <QAccessible>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <string_view>

namespace glyphane::view {

// After the caret moved.
void notifyCaretMoved(QWidget* view);
// After the selection changed.
void notifySelectionChanged(QWidget* view);
// After lines were appended; `firstNewLine` is the index of the first of them.
void notifyLinesAppended(QWidget* view, std::size_t firstNewLine);
// Before every line is removed: the removed text is read from the view.
void notifyBeforeClear(QWidget* view);
// After what is read after a line's text changed; it was `before` (UTF-8).
void notifyLineSuffixChanged(QWidget* view, std::size_t line, std::string_view before);

// The events sent, or null when `view` is not shown through AccessibleTextView.
std::unique_ptr<QAccessibleTextCursorEvent> caretMovedEvent(QWidget* view);
std::unique_ptr<QAccessibleTextSelectionEvent> selectionChangedEvent(QWidget* view);
std::unique_ptr<QAccessibleTextInsertEvent> linesAppendedEvent(QWidget* view, std::size_t firstNewLine);
std::unique_ptr<QAccessibleTextRemoveEvent> clearEvent(QWidget* view);
// An insertion, a removal or a replacement at the end of the line's text; null
// when the suffix is as it was.
std::unique_ptr<QAccessibleEvent> lineSuffixChangedEvent(QWidget* view, std::size_t line, std::string_view before);

} // namespace glyphane::view

/*
 * Answers a screen reader's questions about the text of a widget. AccessibleTextView turns Qt's
 * character offsets into line and byte positions through TextOffsets, reads or changes the widget
 * through AccessibleTextSource, and turns the results back into offsets. Queries for a piece of
 * text go through segmentAt(), which finds the line first and has ICU split that line alone, so a
 * character, word or sentence does not run across two lines. Qt creates these objects through the
 * factory registered at the end.
 */
#include "view/accessible/accessible_text_view.h"

#include <QWidget>

#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>

namespace glyphane::view {
namespace {

// The boundaries of kind `boundary` inside one line of UTF-16 text, 0 and the
// length included.
std::vector<int> boundariesIn(const icu::UnicodeString& line, QAccessible::TextBoundaryType boundary)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it;
    switch (boundary) {
    case QAccessible::CharBoundary:
        it.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        break;
    case QAccessible::WordBoundary:
        it.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        break;
    case QAccessible::SentenceBoundary:
        it.reset(icu::BreakIterator::createSentenceInstance(icu::Locale::getRoot(), status));
        break;
    default:
        break;
    }
    // 0 is put in by hand because the loop below starts with the first boundary after it. An empty
    // line gives just {0}.
    std::vector<int> bounds{0};
    if (it && U_SUCCESS(status) && line.length() > 0) {
        it->setText(line);
        // The words of "ab cd" give 2, 3 and 5, so bounds becomes 0, 2, 3, 5: the space is a piece
        // of its own.
        for (std::int32_t b = it->following(0); b != icu::BreakIterator::DONE; b = it->next())
            bounds.push_back(b);
    }
    // Closes the list when ICU failed or the kind has no iterator, which leaves the whole line as
    // one piece. The test avoids entering the length twice when ICU has already reported it.
    if (bounds.back() != line.length())
        bounds.push_back(line.length());
    return bounds;
}

QAccessibleInterface* makeAccessibleTextView(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    auto* source = dynamic_cast<AccessibleTextSource*>(object);
    // Null tells Qt that this factory does not serve the object, so that it can try others. An
    // interface that is returned belongs to Qt, which deletes it.
    if (widget == nullptr || source == nullptr)
        return nullptr;
    return new AccessibleTextView(widget, *source);
}

} // namespace

AccessibleTextView::AccessibleTextView(QWidget* widget, AccessibleTextSource& source)
    : QAccessibleWidget(widget, QAccessible::EditableText)
    , source_(source)
    , offsets_(source)
{
}

void* AccessibleTextView::interface_cast(QAccessible::InterfaceType type)
{
    // The text interface is the second base class, at another address inside the object than the
    // first. The cast moves the pointer there before it becomes void*, after which nothing could
    // correct it.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::Role AccessibleTextView::role() const
{
    return QAccessible::EditableText;
}

QAccessible::State AccessibleTextView::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // The role is that of editable text, so these flags are what tell a screen reader that the
    // user cannot type here.
    state.readOnly = true;
    state.editable = false;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void AccessibleTextView::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    // The anchor lies after the caret when the selection was made backwards, and Qt expects start
    // before end: anchor 9 and caret 4 give 4 and 9.
    const int anchor = offsets_.offsetOf(source_.selectionAnchor());
    const int caret = offsets_.offsetOf(source_.caretPosition());
    *startOffset = std::min(anchor, caret);
    *endOffset = std::max(anchor, caret);
}

int AccessibleTextView::selectionCount() const
{
    // Offsets are compared, not positions, so two positions that clamp to the same offset count as
    // no selection.
    return offsets_.offsetOf(source_.selectionAnchor()) != offsets_.offsetOf(source_.caretPosition()) ? 1 : 0;
}

void AccessibleTextView::addSelection(int startOffset, int endOffset)
{
    // The view holds one selection: adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void AccessibleTextView::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    const TextPosition caret = source_.caretPosition();
    // Collapses the selection onto the caret, so the caret itself stays where it is.
    source_.setSelection(caret, caret);
}

void AccessibleTextView::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // The ends are passed on in the order given, unsorted. positionOf() clamps them to the text,
    // and an offset within a suffix becomes the end of that line's own text.
    source_.setSelection(offsets_.positionOf(startOffset), offsets_.positionOf(endOffset));
}

int AccessibleTextView::cursorPosition() const
{
    return offsets_.offsetOf(source_.caretPosition());
}

void AccessibleTextView::setCursorPosition(int position)
{
    const TextPosition caret = offsets_.positionOf(position);
    // Moving the caret this way drops any selection, as both ends are set to the same place.
    source_.setSelection(caret, caret);
}

QString AccessibleTextView::text(int startOffset, int endOffset) const
{
    return offsets_.text(startOffset, endOffset);
}

int AccessibleTextView::characterCount() const
{
    return offsets_.characterCount();
}

AccessibleTextView::Segment AccessibleTextView::segmentAt(int offset, QAccessible::TextBoundaryType boundary) const
{
    const int count = offsets_.characterCount();
    if (boundary == QAccessible::NoBoundary)
        return {0, count};
    const std::size_t line = offsets_.lineAt(offset);
    const int start = offsets_.lineStart(line);
    const int length = offsets_.lineLength(line);
    const int lineEnd = std::min(start + length + 1, count); // its '\n' included
    if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary)
        return {start, lineEnd};
    // Has to come before the ICU step, since the '\n' is not in the text that ICU is given.
    if (offset >= start + length) // the line's '\n'
        return {start + length, lineEnd};
    // The line as it is read, its suffix included.
    const QString text = offsets_.lineText(line);
    const icu::UnicodeString units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::int32_t>(text.size()));
    const std::vector<int> bounds = boundariesIn(units, boundary);
    const int inLine = offset - start;
    // Finds the first boundary beyond the offset; the one before it starts the piece. With bounds
    // 0, 2, 3, 5 and inLine 3, after points at 5 and the piece is 3 to 5.
    const auto after = std::upper_bound(bounds.begin(), bounds.end(), inLine);
    // No boundary lies on one side of the offset, so there is no piece to return and *after or
    // *(after - 1) would be read out of range. The answer is an empty piece at the line's end.
    if (after == bounds.begin() || after == bounds.end())
        return {start + length, start + length};
    return {start + *(after - 1), start + *after};
}

QString AccessibleTextView::answer(Segment segment, int* startOffset, int* endOffset) const
{
    *startOffset = segment.begin;
    *endOffset = segment.end;
    return offsets_.text(segment.begin, segment.end);
}

QString AccessibleTextView::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    const int count = offsets_.characterCount();
    *startOffset = *endOffset = -1;
    // An offset equal to count is valid, being where a caret stands after the last character.
    // Offsets outside that range leave both results at -1.
    if (offset < 0 || offset > count)
        return {};
    if (offset == count) {
        // At the very end there is no character, but there is the last line.
        if ((boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary) && count > 0)
            return answer(segmentAt(count - 1, boundaryType), startOffset, endOffset);
        if (boundaryType == QAccessible::NoBoundary)
            return answer({0, count}, startOffset, endOffset);
        *startOffset = *endOffset = count;
        return {};
    }
    return answer(segmentAt(offset, boundaryType), startOffset, endOffset);
}

QString AccessibleTextView::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const
{
    const int count = offsets_.characterCount();
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > count || boundaryType == QAccessible::NoBoundary)
        return {};
    // The piece before is the one holding the character just ahead of the current piece. In "ab
    // cd" by words, offset 4 lies in {3, 5}, so here is 3 and segmentAt(2) gives the space, {2,
    // 3}. At the very end here is count, which makes the last piece the answer.
    const int here = offset == count ? count : segmentAt(offset, boundaryType).begin;
    if (here == 0) {
        *startOffset = *endOffset = 0;
        return {};
    }
    return answer(segmentAt(here - 1, boundaryType), startOffset, endOffset);
}

QString AccessibleTextView::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const
{
    const int count = offsets_.characterCount();
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > count || boundaryType == QAccessible::NoBoundary)
        return {};
    // Pieces of one kind follow each other without gaps, so the next starts where this one ends.
    // In "ab\ncd" by lines, offset 0 gives next 3, and the answer is {3, 5}, "cd".
    const int next = offset == count ? count : segmentAt(offset, boundaryType).end;
    if (next >= count) {
        *startOffset = *endOffset = count;
        return {};
    }
    return answer(segmentAt(next, boundaryType), startOffset, endOffset);
}

QRect AccessibleTextView::characterRect(int offset) const
{
    // An offset within a suffix has no position of its own, so the place asked about is the end of
    // the line's own text.
    const QRect local = source_.characterRect(offsets_.positionOf(offset));
    if (local.isEmpty())
        return {};
    // Qt's accessibility works in screen coordinates.
    return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleTextView::offsetAtPoint(const QPoint& point) const
{
    // Qt gives the point in screen coordinates while the source works in the widget's own. A point
    // with no text position yields -1.
    const std::optional<TextPosition> position = source_.positionAt(widget()->mapFromGlobal(point));
    return position ? offsets_.offsetOf(*position) : -1;
}

void AccessibleTextView::scrollToSubstring(int startIndex, int)
{
    // Only the start is brought into view; the end index is ignored.
    source_.ensureVisible(offsets_.positionOf(startIndex));
}

QString AccessibleTextView::attributes(int, int* startOffset, int* endOffset) const
{
    // No attributes: the run they would describe is the whole text.
    *startOffset = 0;
    *endOffset = offsets_.characterCount();
    return {};
}

void installAccessibleTextFactory()
{
    // A static local is initialised once, even if threads race to it, so repeated calls do not
    // register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&makeAccessibleTextView);
        return true;
    }();
    (void)installed;
}

} // namespace glyphane::view

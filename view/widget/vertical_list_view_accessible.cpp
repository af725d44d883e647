// The vertical list's text for assistive technology, as the horizontal list
// gives it: each entry's name line, its sample line and an empty line, joined
// into one read-only text, the caret at the start of the current entry's name.
// A screen reader reads the same list in either writing; a place in the text is
// shown by the part of the entry it is in (its name's or its sample's columns).
#include "view/widget/vertical_list_view.h"

#include "listing/entry_lines.h"
#include "view/accessible/accessibility_events.h"

namespace glyphane::view {

std::size_t VerticalListView::lineCount() const
{
    return entries_.size() * LinesPerEntry;
}

std::string_view VerticalListView::lineText(std::size_t line) const
{
    switch (lineRole(line)) {
    case EntryLine::Name:
        return entries_[entryOfLine(line)].name;
    case EntryLine::Sample:
        return sample_;
    case EntryLine::Gap:
        break;
    }
    return {};
}

TextPosition VerticalListView::caretPosition() const
{
    return {entries_.empty() ? 0 : nameLineOf(current_), 0};
}

TextPosition VerticalListView::selectionAnchor() const
{
    return caretPosition(); // nothing is selected in the vertical list
}

void VerticalListView::setSelection(TextPosition /*anchor*/, TextPosition caret)
{
    setCurrentEntry(entryOfLine(caret.line));
}

QRect VerticalListView::characterRect(TextPosition position) const
{
    const std::size_t entry = entryOfLine(position.line);
    if (entry >= entries_.size())
        return {};
    const QRect part = lineRole(position.line) == EntryLine::Name     ? nameRect(entry)
                       : lineRole(position.line) == EntryLine::Sample ? sampleRect(entry)
                                                                      : QRect();
    return part.intersected(viewport()->rect()).translated(viewport()->pos());
}

std::optional<TextPosition> VerticalListView::positionAt(QPoint point) const
{
    const QPoint inViewport = point - viewport()->pos();
    const auto entry = entryAt(inViewport);
    if (!entry)
        return std::nullopt;
    if (nameRect(*entry).contains(inViewport) || noteRect(*entry).contains(inViewport))
        return TextPosition{nameLineOf(*entry), 0};
    if (sampleRect(*entry).contains(inViewport))
        return TextPosition{nameLineOf(*entry) + 1, 0};
    return std::nullopt;
}

void VerticalListView::ensureVisible(TextPosition position)
{
    const std::size_t entry = entryOfLine(position.line);
    if (entry < entries_.size()) {
        ensureEntryVisible(entry);
        viewport()->update();
    }
}

} // namespace glyphane::view

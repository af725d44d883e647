/*
 * Lays an entry out as its name, sample and blank lines, either appended to a view through its
 * insertion state or returned as an array; both forms must keep the order that EntryLine numbers.
 */
#include "entry_lines.h"

namespace glyphane {

void appendEntry(SampleView& view, const ListEntry& entry, const std::string& sample, const std::string& baseFace)
{
    view.setInsertionFaceName(baseFace);
    view.appendLine(entry.name);
    view.setInsertionFaceName(entry.face);
    view.setInsertionPointSize(view.insertionPointSize() + entry.sizeStep);
    view.appendLine(sample);
    // Takes back the step added above, so the blank line and the next entry's name return to the
    // earlier size; otherwise the steps would add up down the list.
    view.setInsertionPointSize(view.insertionPointSize() - entry.sizeStep);
    view.appendLine(std::string());
}

void SampleView::appendEntries(const std::vector<ListEntry>& entries, const std::string& sample,
                               const std::string& baseFace)
{
    for (const ListEntry& entry : entries)
        appendEntry(*this, entry, sample, baseFace);
}

std::array<SampleView::Line, LinesPerEntry> entryLines(const ListEntry& entry, const std::string& sample,
                                                        const std::string& baseFace, int points)
{
    return {SampleView::Line{entry.name, baseFace, points}, SampleView::Line{sample, entry.face, points + entry.sizeStep},
            SampleView::Line{std::string(), entry.face, points}};
}

} // namespace glyphane

#pragma once
// How the view holds an entry: its name line in the view's own face, its sample
// line in the entry's face, larger by the entry's step, and an empty line. This
// is the one place that knows it; everything else asks here which entry a line
// belongs to.
#include "list_entry.h"
#include "sample_view.h"

#include <cstddef>
#include <string>

namespace glyphane {

inline constexpr std::size_t LinesPerEntry = 3;

enum class EntryLine { Name, Sample, Gap };

constexpr std::size_t entryOfLine(std::size_t line)
{
    return line / LinesPerEntry;
}

constexpr std::size_t nameLineOf(std::size_t entry)
{
    return entry * LinesPerEntry;
}

// The entry's empty line, which closes it: its ink ends above it.
constexpr std::size_t gapLineOf(std::size_t entry)
{
    return nameLineOf(entry) + static_cast<std::size_t>(EntryLine::Gap);
}

// The name line of the entry that holds `line`.
constexpr std::size_t entryStartOf(std::size_t line)
{
    return nameLineOf(entryOfLine(line));
}

constexpr EntryLine lineRole(std::size_t line)
{
    return static_cast<EntryLine>(line % LinesPerEntry);
}

// How many entries `lines` lines hold; a last entry cut short counts.
constexpr std::size_t entriesIn(std::size_t lines)
{
    return (lines + LinesPerEntry - 1) / LinesPerEntry;
}

// Appends the entry's lines to `view`; the insertion face is left at the
// entry's face and the size where it was.
void appendEntry(SampleView& view, const ListEntry& entry, const std::string& sample, const std::string& baseFace);

} // namespace glyphane

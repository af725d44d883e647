#pragma once
// An entry of the list: one catalogue font as the list shows it, with what the
// program and the user attach to it. The window makes the list as entries; the
// view, the printer and the export take them. How an entry is drawn as lines is
// the view's matter (entry_lines.h).
//
// To give entries something new (a source, a note of another kind), add a field
// here with a default that leaves the list as it was.
#include <cstddef>
#include <string>
#include <vector>

namespace glyphane {

// How many points sample lines are larger than name lines: 12 as standard; the
// user can change it between the bounds, a rung of the ladder at a time.
inline constexpr int SampleSizeStep = 12;
inline constexpr int MinSampleSizeStep = 4;
inline constexpr int MaxSampleSizeStep = 84;

struct ListEntry {
    std::string name;               // the family's name, as the catalogue holds it
    std::string face;               // what the sample is drawn in: the name, for an installed family
    std::size_t cataloguePlace = 0; // its index in the catalogue
    int sizeStep = SampleSizeStep;  // points the sample is larger than the name
    std::string note;               // said after the name (the characters it lacks); none when empty
    bool marked = false;            // on the user's shortlist

    friend bool operator==(const ListEntry&, const ListEntry&) = default;
};

using ListEntries = std::vector<ListEntry>;

// The entries' names, in order.
std::vector<std::string> entryNames(const ListEntries& entries);

} // namespace glyphane

#pragma once
// The on-screen list: an entry per catalogue font, drawn in the view as its name
// in the view's face, the sample in that font 12 points larger, and an empty line.
#include "entry_lines.h"
#include "list_entry.h"
#include "sample_view.h"
#include "string_list.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace glyphane {

// The next rung up (`larger`) or down from `step`, staying within the bounds.
int nextSampleSizeStep(int step, bool larger);
inline const std::string ListDoneText = "出力完了";

// "フォント出力中 i/n", shown before the entry at zero-based index i.
std::string progressText(std::size_t index, std::size_t count);

// Which catalogue entries a run lists, beyond the rule that vertical twins are
// never listed. An empty filter lists every entry, as the window does until the
// user narrows the list.
using EntryFilter = std::function<bool(const std::string& name)>;

// Whether both outputs list this entry.
bool isListed(const std::string& name, const EntryFilter& filter);

// How many entries a run lists with no filter: the catalogue less its vertical twins.
std::size_t listableCount(const StringList& catalogue);

// The text shown when a run ends: "出力完了" alone, or with a filter on, followed
// by the entries shown out of those there are ("出力完了 213/3003").
std::string completionText(bool filtered, std::size_t shown, std::size_t listable);

// The entries a list of `catalogue` holds, as listSamples makes them, without a view.
ListEntries listedEntries(const StringList& catalogue, const EntryFilter& filter = {}, int sizeStep = SampleSizeStep);

// Fills `view` from an empty state. `showStatus` receives the progress text before
// each entry (vertical twins and filtered-out entries included, so the count is
// the whole catalogue) and the completion text at the end. Sample lines are
// `sizeStep` points larger than name lines. Returns the entries listed, in
// order, each drawn as entry_lines.h says.
ListEntries listSamples(SampleView& view, const StringList& catalogue, const std::string& sample,
                        const std::function<void(const std::string&)>& showStatus,
                        const EntryFilter& filter = {}, int sizeStep = SampleSizeStep);

// The list on show made again, for a filter or a size changed: the same
// entries and lines as listSamples, but `showStatus` receives only the
// completion text. The progress is for the run the user starts; a list made
// again within a frame would only flash it.
ListEntries relistSamples(SampleView& view, const StringList& catalogue, const std::string& sample,
                          const std::function<void(const std::string&)>& showStatus, const EntryFilter& filter = {},
                          int sizeStep = SampleSizeStep);

} // namespace glyphane

#pragma once
// The on-screen list: per catalogue font, its name in the view's face, the sample
// in that font 12 points larger, and an empty line.
#include "sample_view.h"
#include "string_list.h"

#include <cstddef>
#include <functional>
#include <string>

namespace glyphane {

inline constexpr int SampleSizeStep = 12;
inline const std::string ListDoneText = "出力完了";

// "フォント出力中 i/n", shown before the entry at zero-based index i.
std::string progressText(std::size_t index, std::size_t count);

// Fills `view` from an empty state. `showStatus` receives the progress text before
// each entry (vertical twins included, so the count is the whole catalogue) and
// the completion text at the end.
void listSamples(SampleView& view, const StringList& catalogue, const std::string& sample,
                 const std::function<void(const std::string&)>& showStatus);

} // namespace glyphane

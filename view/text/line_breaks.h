#pragma once
// Where a line may wrap, by the Unicode line-breaking rules (ICU's line break
// iterator): between Japanese characters, after a space, never inside a Latin
// word or an emoji sequence joined by zero-width joiners. And the wrap itself:
// each row ends at the last opportunity that fits the width; a word wider than
// the width alone is cut between grapheme clusters, never inside one.
#include "view/text/text_runs.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace glyphane::view {

struct BreakOpportunity {
    std::size_t byte = 0;   // a row may start here
    bool mandatory = false; // a row must start here (after a line feed, say)
    bool operator==(const BreakOpportunity&) const = default;
};

// The opportunities after the line's start, in increasing order; the line's end
// is the last (none for an empty line). Bytes that are not UTF-8 count as U+FFFD.
std::vector<BreakOpportunity> lineBreakOpportunities(std::string_view line);

// The byte offsets between grapheme clusters, the line's start and end included.
std::vector<std::size_t> graphemeBoundaries(std::string_view line);

// The width of the bytes [begin, end) of the line, in the caller's units. The
// wrap asks for consecutive pieces and adds them up, so a caller that has shaped
// the line once answers from the advances of the clusters in the range.
using MeasureBytes = std::function<double(std::size_t begin, std::size_t end)>;

// The rows of `line` wrapped at `width`: byte ranges that cover the line exactly
// once, in order, each non-empty (an empty line is one empty row). Spaces at the
// end of a row are kept in it but not counted against the width.
std::vector<ByteRange> wrapLine(std::string_view line, double width, const MeasureBytes& measure);

} // namespace glyphane::view

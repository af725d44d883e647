#pragma once
// A line split into runs that HarfBuzz can shape one at a time: each run has one
// direction (from the Unicode bidirectional algorithm) and one script (the
// Unicode script property, with common and inherited characters taking the
// script of the text around them). Ranges are byte offsets into the UTF-8 line.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace glyphane::view {

enum class Direction : std::uint8_t { LeftToRight, RightToLeft };

// The paragraph direction: Auto takes it from the first strong character
// (left to right when there is none), as a text editor does.
enum class BaseDirection : std::uint8_t { Auto, LeftToRight, RightToLeft };

struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const ByteRange&) const = default;
};

struct TextRun {
    std::size_t begin = 0; // bytes of the line, [begin, end)
    std::size_t end = 0;
    Direction direction = Direction::LeftToRight;
    std::uint8_t level = 0;     // bidi embedding level; odd is right to left
    std::int32_t script = 0;    // ICU's UScriptCode
    std::uint32_t scriptTag = 0; // ISO 15924 tag packed as HB_TAG ('Latn'): for hb_script_from_iso15924_tag
    bool operator==(const TextRun&) const = default;
};

// The runs of `line` in logical order; they cover the line exactly once (an
// empty line has none). Bytes that are not UTF-8 count as U+FFFD.
std::vector<TextRun> textRuns(std::string_view line, BaseDirection base = BaseDirection::Auto);

// The ISO 15924 tag of an ICU script code, packed as HB_TAG; 'Zyyy' for codes ICU
// does not name.
std::uint32_t scriptTagOf(std::int32_t script);

} // namespace glyphane::view

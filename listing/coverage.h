#pragma once
// Which characters of a sample a font must have to set it, and what the list
// says about the fonts that lack some.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphane {

// Whether a font must draw `c` for a sample holding it to look right. Spaces and
// every other White_Space character, line and paragraph separators, control
// (Cc) and format (Cf) characters, surrogates and default-ignorable code points
// (variation selectors, joiners, fillers) do not count: a font need not draw them.
bool isCountedCharacter(char32_t c);

// The distinct counted characters of a UTF-8 sample, ascending. Bytes that are
// not UTF-8 count as no character.
std::vector<char32_t> countedCharacters(std::string_view sample);

// How many of `counted` the font lacks, asked of `has` once each.
std::size_t missingCount(const std::vector<char32_t>& counted, const std::function<bool(char32_t)>& has);

// The counted characters of `sample` that the font lacks (asked of `has`), each
// once, in the order they first appear.
std::vector<char32_t> missingCharacters(std::string_view sample, const std::function<bool(char32_t)>& has);

// What a font's details say of the characters it lacks: the mark, then the
// characters themselves, at most MostMissingShown of them and "…" after a cut;
// nothing when none is missing.
std::string missingCharactersText(const std::vector<char32_t>& missing);
inline constexpr std::size_t MostMissingShown = 40;

// The mark after a font's name line: "（3文字なし）", or nothing when the font
// has every counted character.
std::string missingMark(std::size_t missing);

} // namespace glyphane

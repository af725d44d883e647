#pragma once
// Finding a font by any of its names. Friendlier than the catalogue's order on
// purpose: case, full-width against half-width forms and hiragana against
// katakana are all ignored, so "mincho" finds "IPAMincho", "ＩＰＡ" finds "IPA"
// and "ごしっく" finds "ゴシック".
#include <string>
#include <string_view>
#include <vector>

namespace glyphane {

// UTF-8 text in the form names are matched in: compatibility-normalised and
// case-folded (NFKC_Casefold: full-width letters and digits become ASCII,
// half-width katakana full-width, default-ignorable characters go), then
// katakana written as hiragana. Bytes that are not UTF-8 count as U+FFFD.
std::string foldForMatching(std::string_view text);

// Whether any of the folded names contains the folded query; an empty query
// matches every font. Fold each once and keep them: a query is folded per
// keystroke, the names once.
bool anyNameContains(const std::vector<std::string>& foldedNames, const std::string& foldedQuery);

// The same, folding as it goes: for one-off questions.
bool nameMatches(const std::vector<std::string>& names, std::string_view query);

} // namespace glyphane

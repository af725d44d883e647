#pragma once
// The characters of one font as its sheet's glyph grid shows them: first the
// Japanese sets in the order the details count them (kana, then the four levels
// of kanji), each set whole, with the characters the font lacks kept in their
// place; then every other character the font has, by Unicode block in code
// point order (Latin first, as it comes first). A character is in one group
// only: a kanji of level 1 is not shown again under CJK Unified Ideographs.
#include "jis_levels.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphane {

struct GlyphGroup {
    std::string label;               // "かな", "第1水準漢字", "基本ラテン文字"
    std::optional<JapaneseSet> set;  // for the Japanese sets
    std::vector<char32_t> characters; // ascending
    std::vector<bool> present;        // for each character, whether the font has it
    std::size_t presentCount = 0;
    std::size_t missingCount() const { return characters.size() - presentCount; }
};

// The groups of a font that has `fontCharacters` (ascending), asking `has` for
// the Japanese sets' characters, as the details do: the counts of the Japanese
// groups are the details' counts. Characters a font need not draw (spaces,
// controls, format characters) are left out of the other blocks. A Japanese
// set is shown even when the font has none of it, so that a Latin font shows
// what it lacks for Japanese; a block only with a character in it.
std::vector<GlyphGroup> glyphGroups(const std::vector<char32_t>& fontCharacters,
                                    const std::function<bool(char32_t)>& has);

// The Unicode block a character is in, named in Japanese where the block is
// common ("基本ラテン文字", "CJK統合漢字"), else by its Unicode name.
std::string blockLabel(char32_t c);

// "U+4E00", "U+20B9F".
std::string codePointText(char32_t c);

// The character's Unicode name ("LATIN CAPITAL LETTER A", "CJK UNIFIED
// IDEOGRAPH-4E00"); empty for a code point without one.
std::string characterName(char32_t c);

// What the grid's status says of a character: "U+4E00 一 CJK UNIFIED
// IDEOGRAPH-4E00", "（なし）" after it when the font lacks it.
std::string characterDescription(char32_t c, bool present);

// A group's heading: "第1水準漢字: 2965 / 2965", with the missing mark
// ("（3文字なし）") when some of a Japanese set are missing; a block's count
// alone ("基本ラテン文字: 94").
std::string glyphGroupHeading(const GlyphGroup& group);

// UTF-8 of characters.
std::string utf8Of(const std::vector<char32_t>& characters);

} // namespace glyphane

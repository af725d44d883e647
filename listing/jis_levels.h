#pragma once
// The Japanese character sets a font's coverage is told in: kana, and the four
// levels of kanji of JIS X 0208 and JIS X 0213. The tables are generated at
// build time from the C library's EUC-JP and EUC-JISX0213 converters.
#include <span>
#include <string_view>

namespace glyphane {

enum class JapaneseSet {
    Kana,      // JIS X 0208 rows 4 and 5: hiragana and katakana
    JisLevel1, // JIS X 0208 level 1 kanji, rows 16 to 47
    JisLevel2, // JIS X 0208 level 2 kanji, rows 48 to 84
    JisLevel3, // JIS X 0213 plane 1 kanji beyond JIS X 0208
    JisLevel4, // JIS X 0213 plane 2 kanji
};

inline constexpr JapaneseSet AllJapaneseSets[] = {JapaneseSet::Kana, JapaneseSet::JisLevel1, JapaneseSet::JisLevel2,
                                                  JapaneseSet::JisLevel3, JapaneseSet::JisLevel4};

// The set's code points, ascending.
std::span<const char32_t> japaneseCharacters(JapaneseSet set);

} // namespace glyphane

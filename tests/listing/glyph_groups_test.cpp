// The glyph grid's groups as plain data: the Japanese sets whole, with what a
// font lacks in place; the rest by block; headings and descriptions.
#include "listing/glyph_groups.h"

#include "listing/jis_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace glyphane;

namespace {

std::vector<std::string> labels(const std::vector<GlyphGroup>& groups)
{
    std::vector<std::string> out;
    for (const auto& g : groups)
        out.push_back(g.label);
    return out;
}

TEST(GlyphGroups, JapaneseSetsWholeThenTheOtherBlocksInCodePointOrder)
{
    // A font of ASCII, a space and a control, Greek alpha, two kana of JIS X
    // 0208, the hiragana small ka (beyond it), one kanji of level 1, a Hangul
    // syllable and a Private Use character.
    const std::vector<char32_t> chars{0x09, U' ', U'A', U'B', 0x3B1, U'あ', U'い', 0x3095, U'亜', 0xAC00, 0xE000};
    const std::set<char32_t> has(chars.begin(), chars.end());
    const auto groups = glyphGroups(chars, [&](char32_t c) { return has.contains(c); });
    EXPECT_EQ(labels(groups), (std::vector<std::string>{"かな", "第1水準漢字", "第2水準漢字", "第3水準漢字",
                                                        "第4水準漢字", "基本ラテン文字", "ギリシャ文字", "平仮名",
                                                        "ハングル音節文字", "私用領域"}));
    for (std::size_t k = 0; k < std::size(AllJapaneseSets); ++k) {
        const auto set = japaneseCharacters(AllJapaneseSets[k]);
        EXPECT_EQ(groups[k].characters, std::vector<char32_t>(set.begin(), set.end()));
        EXPECT_EQ(groups[k].present.size(), set.size());
    }
    EXPECT_EQ(groups[0].presentCount, 2u);
    EXPECT_EQ(groups[1].presentCount, 1u);
    EXPECT_EQ(groups[2].presentCount, 0u);
    // Spaces and controls are no glyphs to show; a set's characters are not
    // shown again in their block.
    EXPECT_EQ(groups[5].characters, (std::vector<char32_t>{U'A', U'B'}));
    EXPECT_EQ(groups[7].characters, (std::vector<char32_t>{0x3095}));
    EXPECT_EQ(groups[8].characters, (std::vector<char32_t>{0xAC00}));
    EXPECT_EQ(glyphGroupHeading(groups[1]), "第1水準漢字: 1 / 2965（2964文字なし）");
    EXPECT_EQ(glyphGroupHeading(groups[0]), "かな: 2 / 169（167文字なし）");
    EXPECT_EQ(glyphGroupHeading(groups[5]), "基本ラテン文字: 2");
}

TEST(GlyphGroups, AFontWithEveryCharacterOfASetHasNoMissingMark)
{
    const auto kana = japaneseCharacters(JapaneseSet::Kana);
    const std::vector<char32_t> chars(kana.begin(), kana.end());
    const auto groups = glyphGroups(chars, [](char32_t c) { return c >= 0x3041 && c <= 0x30FF; });
    EXPECT_EQ(glyphGroupHeading(groups[0]), "かな: 169 / 169");
    EXPECT_EQ(groups.size(), std::size(AllJapaneseSets)) << "no block: every character is in a set";
}

struct Described {
    char32_t c;
    bool present;
    const char* text;
};

class CharacterDescription : public testing::TestWithParam<Described> {};

TEST_P(CharacterDescription, IsTheCodePointTheCharacterAndItsName)
{
    EXPECT_EQ(characterDescription(GetParam().c, GetParam().present), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterDescription,
    testing::Values(Described{U'A', true, "U+0041 A LATIN CAPITAL LETTER A"},
                    Described{U'茜', false, "U+831C 茜 CJK UNIFIED IDEOGRAPH-831C（なし）"},
                    Described{0x20B9F, true, "U+20B9F 𠮟 CJK UNIFIED IDEOGRAPH-20B9F"},
                    // A character no font draws is not shown as itself; one
                    // without a name has its code point alone.
                    Described{0x3000, true, "U+3000 IDEOGRAPHIC SPACE"}, Described{0xE000, true, "U+E000 \xEE\x80\x80"}));

} // namespace

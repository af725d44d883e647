/*
 * Pins how a sample text is reduced to the characters a font must draw, and how those it lacks are
 * counted, listed and worded. countedCharacters gives distinct characters in ascending order;
 * missingCount works on that result, while missingCharacters reads the sample itself and keeps its
 * order. Both ask a predicate what the font has, backed here by a small set, so no real font is
 * needed.
 */
#include "listing/coverage.h"
#include "listing/sample_list.h"

#include <gtest/gtest.h>

#include <set>

using namespace glyphane;

namespace {

struct CountedCase {
    const char* name;
    std::string sample;
    std::u32string counted;
    friend void PrintTo(const CountedCase& c, std::ostream* os) { *os << c.name; }
};

class CountedCharacters : public testing::TestWithParam<CountedCase> {};

TEST_P(CountedCharacters, AreTheDistinctCharactersAFontMustDraw)
{
    const auto counted = countedCharacters(GetParam().sample);
    EXPECT_EQ(std::u32string(counted.begin(), counted.end()), GetParam().counted);
}

// Expected strings are in code point order, not sample order: 漢字 gives 字漢 (U+5B57 before U+6F22),
// and 𠮷 (U+20BB7) comes last. The cases with a byte length split their literals because a hex
// escape takes every hex digit after it, so \x7Fb would be one escape. E3 81 is a three-byte
// sequence cut short, dropped like the lone FF.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountedCharacters,
    testing::Values(
        CountedCase{"Empty", "", U""},
        CountedCase{"DistinctAndAscending", "cabbac", U"abc"},
        CountedCase{"AsciiSpaceAndTabDoNotCount", "a b\tc", U"abc"},
        CountedCase{"LineBreaksDoNotCount", "a\r\nb\u2028c\u2029", U"abc"},
        CountedCase{"IdeographicAndNoBreakSpacesDoNotCount", "あ\u3000い\u00A0う\u2003", U"あいう"},
        CountedCase{"FormatCharactersDoNotCount", "a\u200Db\u200Bc\uFEFF\u00AD", U"abc"},
        CountedCase{"VariationSelectorsDoNotCount", "葛\U000E0100辻\uFE00", U"葛辻"},
        CountedCase{"ControlCharactersDoNotCount", std::string("a\x01\x7F" "b\xC2\x85", 6), U"ab"},
        CountedCase{"KanaAndKanjiCount", "かなカナ漢字", U"かなカナ字漢"},
        CountedCase{"FullWidthFormsCountApart", "AＡ", U"AＡ"},
        CountedCase{"CombiningMarksCount", "e\u0301", U"e\u0301"},
        CountedCase{"PunctuationAndSymbolsCount", "、。！★", U"★、。！"},
        CountedCase{"OutsideTheBasicPlaneCounts", "𠮷野家", U"家野𠮷"},
        CountedCase{"PrivateUseCounts", "\uE000", U"\uE000"},
        CountedCase{"BytesThatAreNotUtf8Skipped", std::string("a\xFF" "b\xE3\x81", 5), U"ab"}),
    [](const auto& info) { return info.param.name; });

TEST(MissingCount, CountsEachCharacterTheFontLacksOnce)
{
    const std::set<char32_t> font{U'A', U'B', U'あ'};
    auto has = [&](char32_t c) { return font.count(c) > 0; };
    struct Case {
        const char* name;
        std::string sample;
        std::size_t missing;
    };
    // In AxxxX the three x count once and X counts apart, which makes 2: case is not folded.
    const std::vector<Case> cases{
        {"HasAll", "ABBA あ", 0}, {"EmptySample", "", 0}, {"OnlySpaces", " \u3000\n", 0},
        {"RepeatedMissingOnce", "AxxxX", 2}, {"KanaAndKanji", "あい漢", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(missingCount(countedCharacters(c.sample), has), c.missing) << c.name;
}

TEST(MissingMark, FullWidthParenthesesAndNothingForNone)
{
    EXPECT_EQ(missingMark(0), "");
    EXPECT_EQ(missingMark(3), "（3文字なし）");
    EXPECT_EQ(missingMark(120), "（120文字なし）");
}

TEST(MissingCharacters, EachOnceInTheOrderOfTheSample)
{
    const std::set<char32_t> font{U'A', U'B', U'あ'};
    auto has = [&](char32_t c) { return font.count(c) > 0; };
    // 漢 and い come twice but are listed at their first place; the spaces and the stray FF byte are
    // passed over.
    const auto missing = missingCharacters("漢Aい漢 x い𠮷\xFF", has);
    EXPECT_EQ(std::u32string(missing.begin(), missing.end()), U"漢いx𠮷");
    EXPECT_TRUE(missingCharacters("ABあ \u3000", has).empty());
}

TEST(MissingCharactersText, MarkThenTheCharactersCutAfterForty)
{
    // Holds 46 kana, so count must not exceed 46; the fortieth is り.
    const std::u32string kana = U"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん";
    auto text = [&](std::size_t count) {
        return missingCharactersText(std::vector<char32_t>(kana.begin(), kana.begin() + static_cast<std::ptrdiff_t>(count)));
    };
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(3), "（3文字なし）あいう");
    EXPECT_EQ(text(40), "（40文字なし）あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらり");
    // The mark keeps the full count, 41, while the characters stop at the fortieth.
    EXPECT_EQ(text(41), "（41文字なし）あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらり…");
}

TEST(CompletionText, CountsShownFontsOnlyWithAFilter)
{
    EXPECT_EQ(completionText(true, 213, 3005), "出力完了 213/3005");
    EXPECT_EQ(completionText(true, 0, 1), "出力完了 0/1");
    EXPECT_EQ(completionText(false, 3005, 3005), "出力完了");
    // Only @IPAGothic is left out: the @ inside a@b does not make it vertical.
    EXPECT_EQ(listableCount(StringList{"@IPAGothic", "Default", "IPAGothic", "a@b"}), 3u);
}

} // namespace

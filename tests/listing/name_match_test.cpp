/*
 * Checks the search that narrows fonts by name. A query matches when its folded form occurs inside
 * the folded form of at least one of a font's names. Each case goes through nameMatches, which
 * takes raw text, and through anyNameContains, which takes names and query folded beforehand; both
 * must agree.
 */
#include "listing/name_match.h"

#include <gtest/gtest.h>

using namespace glyphane;

namespace {

struct MatchCase {
    const char* name;
    std::vector<std::string> names;
    std::string query;
    bool matches;
    friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

class NameMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(NameMatch, IgnoresCaseWidthAndKanaType)
{
    EXPECT_EQ(nameMatches(GetParam().names, GetParam().query), GetParam().matches);
    // Names and query have to go through the same folding; a raw query such as "DEJAVU" would not
    // be found in "dejavu sans".
    std::vector<std::string> folded;
    for (const auto& n : GetParam().names)
        folded.push_back(foldForMatching(n));
    EXPECT_EQ(anyNameContains(folded, foldForMatching(GetParam().query)), GetParam().matches);
}

const std::vector<std::string> ipaMincho{"IPAMincho", "IPA明朝"};

// Folding evens out spelling, not reading, so みんちょう does not find 明朝. Voicing counts too: ゴ folds
// to ご, which does not contain こ. An empty query matches even an empty list of names.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameMatch,
    testing::Values(
        MatchCase{"EnglishNameOfAJapaneseFont", ipaMincho, "mincho", true},
        MatchCase{"JapaneseName", ipaMincho, "明朝", true},
        MatchCase{"ReadingInKanaNeedNotMatch", ipaMincho, "みんちょう", false},
        MatchCase{"UpperCaseQuery", {"DejaVu Sans"}, "DEJAVU", true},
        MatchCase{"FullWidthQuery", {"IPAGothic"}, "ＩＰＡ", true},
        MatchCase{"FullWidthName", {"ＦＩＸ Ｗｉｄｅ"}, "fix wide", true},
        MatchCase{"HiraganaFindsKatakana", {"IPAゴシック"}, "ごしっく", true},
        MatchCase{"KatakanaFindsHiragana", {"ひらぎの"}, "ヒラギノ", true},
        MatchCase{"HalfWidthKatakanaFindsKatakana", {"IPAゴシック"}, "ｺﾞｼｯｸ", true},
        MatchCase{"IterationMarks", {"ゞ"}, "ヾ", true},
        MatchCase{"AnywhereInTheName", {"Noto Sans CJK JP Light"}, "cjk jp", true},
        MatchCase{"NoName", {"DejaVu Sans"}, "serif", false},
        MatchCase{"NoNamesAtAll", {}, "a", false},
        MatchCase{"EmptyQueryMatchesAll", {"DejaVu Sans"}, "", true},
        MatchCase{"EmptyQueryMatchesEvenNoNames", {}, "", true},
        MatchCase{"DakutenIsNotIgnored", {"ゴシック"}, "こ", false},
        MatchCase{"DefaultIsAName", {"Default"}, "def", true}),
    [](const auto& info) { return info.param.name; });

TEST(FoldForMatching, WritesTheFoldedForm)
{
    EXPECT_EQ(foldForMatching("ＩＰＡゴシック"), "ipaごしっく");
    // Half-width カ and its separate voiced mark, two characters, become the single が.
    EXPECT_EQ(foldForMatching("ｶﾞ"), "が");
    EXPECT_EQ(foldForMatching("Straße"), "strasse");
    // A byte that is not valid UTF-8 becomes U+FFFD, so folding still returns well-formed text.
    EXPECT_EQ(foldForMatching(std::string("a\xFF", 2)), "a\uFFFD");
}

} // namespace

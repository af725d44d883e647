// The catalogue's comparison under the process's own locale: ctest runs this once
// under LANG=C and once under LANG=ja_JP.UTF-8, and every row holds under both.
#include "listing/catalogue.h"
#include "platform/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace glyphane;

namespace {

struct ComparisonCase {
    const char* name;
    std::vector<std::string> enumerated;
    std::vector<std::string> catalogue;
    friend void PrintTo(const ComparisonCase& c, std::ostream* os) { *os << c.name; }
};

class CaseOnlyComparison : public testing::TestWithParam<ComparisonCase> {};

TEST_P(CaseOnlyComparison, FoldsCaseAloneAndOrdersTheSameWhateverTheInputOrder)
{
    const SortKey keyOf = platform::caseInsensitiveSortKey();
    EXPECT_EQ(buildCatalogue(GetParam().enumerated, keyOf).lines(), GetParam().catalogue);
    // Names that stay apart have one order: the input's order does not decide it.
    // (Of names that fold, the first enumerated is kept, so those rows are not
    // reversed.)
    if (GetParam().catalogue.size() == GetParam().enumerated.size() + 1) {
        auto reversed = GetParam().enumerated;
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(buildCatalogue(reversed, keyOf).lines(), GetParam().catalogue);
    }
    // The comparison agrees with the sort key.
    const Collation collate = platform::caseInsensitiveCollation();
    EXPECT_EQ(buildCatalogue(GetParam().enumerated, collate).lines(), GetParam().catalogue);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseOnlyComparison,
    testing::Values(
        ComparisonCase{"CaseDuplicatesFold", {"Arial", "ARIAL", "arial"}, {"Arial", "Default"}},
        ComparisonCase{"LowercaseDefaultFolds", {"default"}, {"Default"}},
        ComparisonCase{"FullWidthCaseDuplicatesFold", {"ＩＰＡ", "ｉｐａ"}, {"Default", "ＩＰＡ"}},
        ComparisonCase{"FullWidthAndHalfWidthApart", {"ABC", "ＡＢＣ"}, {"ABC", "ＡＢＣ", "Default"}},
        ComparisonCase{"FullWidthAndHalfWidthApartAcrossCase", {"abc", "ＡＢＣ"}, {"abc", "ＡＢＣ", "Default"}},
        ComparisonCase{"HiraganaAndKatakanaApart", {"ゴシック", "ごしっく"}, {"Default", "ごしっく", "ゴシック"}},
        ComparisonCase{"HalfWidthKatakanaApart", {"ｺﾞｼｯｸ", "ゴシック"}, {"Default", "ゴシック", "ｺﾞｼｯｸ"}},
        ComparisonCase{"AccentsApart", {"Cafe", "Café"}, {"Cafe", "Café", "Default"}},
        ComparisonCase{"CaseIgnoredInTheOrder", {"beta", "Alpha", "Gamma"}, {"Alpha", "beta", "Default", "Gamma"}}),
    [](const auto& info) { return info.param.name; });

TEST(CaseOnlyComparison, EqualOnlyForCaseEqualNames)
{
    const Collation collate = platform::caseInsensitiveCollation();
    const std::vector<std::pair<std::string, std::string>> equal{
        {"ARIAL", "arial"}, {"IPAGothic", "ipagothic"}, {"ＡＢＣ", "ａｂｃ"}, {"ÉCOLE", "école"}, {"", ""}};
    for (const auto& [a, b] : equal)
        EXPECT_EQ(collate(a, b), 0) << a << " / " << b;
    const std::vector<std::pair<std::string, std::string>> apart{
        {"ABC", "ＡＢＣ"}, {"ゴシック", "ごしっく"}, {"ｺﾞｼｯｸ", "ゴシック"}, {"Cafe", "Café"},
        {"a b", "a  b"}, {"A", ""}};
    for (const auto& [a, b] : apart) {
        EXPECT_NE(collate(a, b), 0) << a << " / " << b;
        EXPECT_EQ(collate(a, b), -collate(b, a)) << a << " / " << b;
    }
}

} // namespace

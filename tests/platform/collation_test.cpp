// The catalogue's comparison under the process's own locale: ctest runs this once
// under LANG=C and once under LANG=ja_JP.UTF-8, and every row holds under both.
// The rows' orders are ICU's; under Windows, which orders some of these names its
// own way (katakana before hiragana), a row says which names are kept, and the
// system's own comparison says their order.
#include "listing/catalogue.h"
#include "platform/collation.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/wide_text_win.h"

#include <windows.h>
#endif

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

std::vector<std::string> expectedCatalogue(const ComparisonCase& c)
{
    std::vector<std::string> names = c.catalogue;
#ifdef _WIN32
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::wstring wa = platform::toWide(a);
        const std::wstring wb = platform::toWide(b);
        return CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, wa.c_str(), static_cast<int>(wa.size()),
                               wb.c_str(), static_cast<int>(wb.size()), nullptr, nullptr, 0) == CSTR_LESS_THAN;
    });
#endif
    return names;
}

TEST_P(CaseOnlyComparison, FoldsCaseAloneAndOrdersTheSameWhateverTheInputOrder)
{
    const SortKey keyOf = platform::caseInsensitiveSortKey();
    const std::vector<std::string> expected = expectedCatalogue(GetParam());
    EXPECT_EQ(buildCatalogue(GetParam().enumerated, keyOf).lines(), expected);
    // Names that stay apart have one order: the input's order does not decide it.
    // (Of names that fold, the first enumerated is kept, so those rows are not
    // reversed.)
    if (GetParam().catalogue.size() == GetParam().enumerated.size() + 1) {
        auto reversed = GetParam().enumerated;
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(buildCatalogue(reversed, keyOf).lines(), expected);
    }
    // The comparison agrees with the sort key.
    const Collation collate = platform::caseInsensitiveCollation();
    EXPECT_EQ(buildCatalogue(GetParam().enumerated, collate).lines(), expected);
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

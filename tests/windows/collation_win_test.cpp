// The catalogue's order against Windows' own, under Wine as an English and a
// Japanese Windows (ctest runs it under both). The expected order is asked of
// the system itself, with the one call and flag a Windows list is sorted by.
#include "listing/catalogue.h"
#include "platform/collation.h"
#include "platform/wide_text_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace glyphane;

namespace {

int systemCompare(const std::string& a, const std::string& b)
{
    const std::wstring wa = platform::toWide(a);
    const std::wstring wb = platform::toWide(b);
    return CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, wa.c_str(), static_cast<int>(wa.size()),
                           wb.c_str(), static_cast<int>(wb.size()), nullptr, nullptr, 0);
}

std::string userLocale()
{
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    return platform::toUtf8(name);
}

// Names on which ICU's order and Windows' part: punctuation and symbols (Windows
// keeps a hyphen or an apostrophe with its word and orders symbols its own way),
// "@" inside and in front of a name, full-width Latin and digits beside their
// half-width forms, hiragana, katakana and half-width katakana, kanji.
const std::vector<std::string> Table{
    "Arial", "a b", "a_b", "a-b", "a.b", "a@b", "ab", "@Leading", "_Under", "!Bang", "#Hash", "~Tilde",
    "$Dollar", "co-op", "coop", "con", "O'Neil", "Ob", "Ro-ma", "Rob", "ABC", "ＡＢＣ", "ABD", "Gothic",
    "Ｇｏｔｈｉｃ", "Font10", "Font9", "Font１０", "Font 9", "1942", "１９４２", "ゴシック", "ごしっく",
    "ｺﾞｼｯｸ", "ゴシツク", "メイリオ", "めいりお", "ﾒｲﾘｵ", "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS Gothic",
    "MS PGothic", "明朝", "Cafe", "Café", "IPAゴシック", "@IPAゴシック"};

TEST(SystemCollation, CatalogueInTheSystemsOrderWhateverTheEnumerationOrder)
{
    // Otherwise the Japanese run would sort as an English Windows, unseen.
    const char* lang = std::getenv("LANG");
    const bool japanese = lang && std::string(lang).starts_with("ja_JP");
    ASSERT_EQ(userLocale(), japanese ? "ja-JP" : "en-US");

    std::vector<std::string> expected = Table;
    expected.push_back(DefaultFaceName);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return systemCompare(a, b) == CSTR_LESS_THAN; });
    // No two of them are equal to the system, so its order is the one order.
    for (std::size_t i = 1; i < expected.size(); ++i)
        ASSERT_EQ(systemCompare(expected[i - 1], expected[i]), CSTR_LESS_THAN)
            << expected[i - 1] << " / " << expected[i] << " in " << userLocale();

    std::vector<std::vector<std::string>> enumerations{Table, Table, Table};
    std::reverse(enumerations[1].begin(), enumerations[1].end());
    std::rotate(enumerations[2].begin(), enumerations[2].begin() + 17, enumerations[2].end());
    const SortKey keyOf = platform::caseInsensitiveSortKey();
    const Collation collate = platform::caseInsensitiveCollation();
    for (const auto& names : enumerations) {
        EXPECT_EQ(buildCatalogue(names, keyOf).lines(), expected) << userLocale();
        EXPECT_EQ(buildCatalogue(names, collate).lines(), expected) << userLocale();
    }
}

// Pairs whose order Windows documents or any Japanese user knows, checked by
// hand: a hyphen or an apostrophe does not part a word from its letters, so
// "co-op" sorts as "coop" would (after "con"), where ICU puts the hyphen first.
struct Ordered {
    const char* first;
    const char* second;
};

TEST(SystemCollation, KnownPairsInTheirOrder)
{
    const std::vector<Ordered> pairs{{"con", "co-op"}, {"Rob", "Ro-ma"}, {"Ob", "O'Neil"},
                                     // Latin, then kana, then kanji.
                                     {"Zeta", "ゴシック"}, {"ゴシック", "明朝"}, {"ＭＳ", "明朝"}};
    const SortKey keyOf = platform::caseInsensitiveSortKey();
    const Collation collate = platform::caseInsensitiveCollation();
    for (const auto& [first, second] : pairs) {
        EXPECT_LT(keyOf(first), keyOf(second)) << first << " / " << second;
        EXPECT_LT(collate(first, second), 0) << first << " / " << second;
        EXPECT_GT(collate(second, first), 0) << first << " / " << second;
    }
}

// Names the system sees as one: those that differ in case alone are one font
// enumerated again, and the catalogue keeps the spelling enumerated first; the
// others are fonts of their own, listed both, in one order.
struct Lookalike {
    const char* name;
    std::string a;
    std::string b;
    bool fold;
    friend void PrintTo(const Lookalike& c, std::ostream* os) { *os << c.name; }
};

class SystemEqualNames : public testing::TestWithParam<Lookalike> {};

TEST_P(SystemEqualNames, FoldOnlyWhenCaseAloneParts)
{
    const auto& [name, a, b, fold] = GetParam();
    ASSERT_EQ(systemCompare(a, b), CSTR_EQUAL) << "the system tells them apart now";
    const SortKey keyOf = platform::caseInsensitiveSortKey();
    const Collation collate = platform::caseInsensitiveCollation();
    const auto forward = buildCatalogue({a, b}, keyOf).lines();
    const auto backward = buildCatalogue({b, a}, keyOf).lines();
    EXPECT_EQ(buildCatalogue({a, b}, collate).lines(), forward);
    EXPECT_EQ(buildCatalogue({b, a}, collate).lines(), backward);
    const auto withDefault = [](const std::string& kept) {
        std::vector<std::string> names{DefaultFaceName, kept};
        std::sort(names.begin(), names.end(),
                  [](const auto& x, const auto& y) { return systemCompare(x, y) == CSTR_LESS_THAN; });
        return names;
    };
    if (fold) {
        EXPECT_EQ(forward, withDefault(a));
        EXPECT_EQ(backward, withDefault(b));
        EXPECT_EQ(collate(a, b), 0);
        EXPECT_EQ(keyOf(a), keyOf(b));
    } else {
        EXPECT_EQ(forward.size(), 3u);
        EXPECT_EQ(backward, forward); // the enumeration's order does not decide theirs
        EXPECT_NE(collate(a, b), 0);
        EXPECT_EQ(collate(a, b), -collate(b, a));
        EXPECT_EQ(collate(a, b) < 0, keyOf(a) < keyOf(b));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemEqualNames,
    testing::Values(Lookalike{"RasterFontCapitals", "Fixedsys", "FixedSys", true},
                    Lookalike{"FullWidthCapitals", "ＭＳ ｇｏｔｈｉｃ", "ＭＳ ＧＯＴＨＩＣ", true},
                    Lookalike{"AccentedCapitals", "ÉCOLE", "école", true},
                    Lookalike{"SharpS", "Straße", "Strasse", false},
                    Lookalike{"Ligature", "Œuvre", "Oeuvre", false},
                    Lookalike{"SoftHyphen", "Noto\u00ADSans", "NotoSans", false}),
    [](const auto& info) { return info.param.name; });

} // namespace

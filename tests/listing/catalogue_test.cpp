/*
 * Pins how the catalogue of font names is built from an enumerated list, and how names that start
 * with @ are told apart. buildCatalogue takes the names and a comparison, and the tests check the
 * resulting lines in order, so a change to the folding, the sort or the added Default entry shows
 * up here.
 */
#include "listing/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace glyphane;

namespace {

struct CatalogueCase {
    const char* name;
    std::vector<std::string> enumerated;
    std::vector<std::string> catalogue;
    // GoogleTest finds this by argument-dependent lookup, so a failure prints the case name
    // instead of the raw bytes of the struct.
    friend void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.name; }
};

class BuildCatalogue : public testing::TestWithParam<CatalogueCase> {};

TEST_P(BuildCatalogue, AddsDefaultFoldsConsecutiveCaseDuplicatesAndSorts)
{
    const StringList catalogue = buildCatalogue(GetParam().enumerated, compareIgnoringAsciiCase);
    EXPECT_EQ(catalogue.lines(), GetParam().catalogue);
}

// The results also fix which spelling survives: Arial, ARIAL, arial folds to the first one, and an
// enumerated default gives way to Default. @ is 0x40, below the letters, so names with it sort
// first. The generator makes each name part of a test name, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildCatalogue,
    testing::Values(
        CatalogueCase{"NoFonts", {}, {"Default"}},
        CatalogueCase{"DefaultSortedAmongNames", {"Zeta", "Alpha", "Echo"}, {"Alpha", "Default", "Echo", "Zeta"}},
        CatalogueCase{"SortIgnoresCase", {"beta", "Alpha", "Gamma", "alpha2"}, {"Alpha", "alpha2", "beta", "Default", "Gamma"}},
        CatalogueCase{"ConsecutiveCaseDuplicateFolded", {"Arial", "ARIAL", "arial", "Zeta"}, {"Arial", "Default", "Zeta"}},
        CatalogueCase{"LowercaseDefaultFoldsIntoDefault", {"default", "Mono"}, {"Default", "Mono"}},
        CatalogueCase{"ExactDuplicateFolded", {"Mono", "Mono"}, {"Default", "Mono"}},
        CatalogueCase{"VerticalTwinsKeptAndSorted", {"IPAGothic", "@IPAGothic"}, {"@IPAGothic", "Default", "IPAGothic"}},
        CatalogueCase{"MultibyteNamesKept", {"IPAゴシック", "@IPAゴシック"}, {"@IPAゴシック", "Default", "IPAゴシック"}}),
    [](const auto& info) { return info.param.name; });

TEST(BuildCatalogue, NonConsecutiveCaseDuplicatesBothStayAndSitTogether)
{
    const StringList catalogue = buildCatalogue({"Arial", "Zeta", "ARIAL"}, compareIgnoringAsciiCase);
    ASSERT_EQ(catalogue.count(), 4u);
    // The sort does not promise an order between names that compare equal.
    std::vector<std::string> first{catalogue[0], catalogue[1]};
    // Byte order puts R (0x52) before r (0x72), so ARIAL comes first whichever way the catalogue
    // left the pair.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"ARIAL", "Arial"}));
    EXPECT_EQ(catalogue[2], "Default");
    EXPECT_EQ(catalogue[3], "Zeta");
}

TEST(BuildCatalogue, UsesTheCollationItIsGiven)
{
    // A reversed collation must give the reversed order: the sort is not fixed.
    const StringList catalogue = buildCatalogue(
        {"Alpha", "Zeta"}, [](const std::string& a, const std::string& b) { return -compareIgnoringAsciiCase(a, b); });
    EXPECT_EQ(catalogue.lines(), (std::vector<std::string>{"Zeta", "Default", "Alpha"}));
}

TEST(VerticalName, TestsTheFirstByteOnly)
{
    // The full-width ＠ starts with byte 0xEF in UTF-8, so it is not a match.
    const std::vector<std::pair<std::string, bool>> cases{
        {"@IPAGothic", true}, {"@", true}, {"a@b", false}, {"Default", false},
        {"", false}, {"＠FullWidth", false}, {" @Space", false}};
    for (const auto& [name, vertical] : cases)
        EXPECT_EQ(isVerticalName(name), vertical) << name;
    EXPECT_TRUE(isVerticalName(verticalName("x")));
}

} // namespace

#include "listing/family_names.h"

#include <gtest/gtest.h>

using namespace glyphane;

namespace {

// Family names as fontconfig 2.14 lists them for faces whose name tables were
// made for these cases (tests/fixtures/make_named_fonts.py and fc-query): the
// WWS family (ID 21), then the typographic family (ID 16), then the legacy family
// (ID 1), each kind in name-table order, a name already listed left out.
struct LegacyCase {
    const char* name;
    std::vector<LocalizedName> familyNames;
    std::vector<LocalizedName> legacy;
    friend void PrintTo(const LegacyCase& c, std::ostream* os) { *os << c.name; }
};

class LegacyFamilyNames : public testing::TestWithParam<LegacyCase> {};

TEST_P(LegacyFamilyNames, AreTheLastRunWithoutARepeatedLanguage)
{
    EXPECT_EQ(legacyFamilyNames(GetParam().familyNames), GetParam().legacy);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyFamilyNames,
    testing::Values(
        LegacyCase{"NoNames", {}, {}},
        LegacyCase{"OnlyALegacyName", {{"DejaVu Sans", "en"}}, {{"DejaVu Sans", "en"}}},
        LegacyCase{"TypographicThenLegacy",
                   {{"DejaVu Sans", "en"}, {"DejaVu Sans Condensed", "en"}},
                   {{"DejaVu Sans Condensed", "en"}}},
        LegacyCase{"BothLanguagesInEachKind",
                   {{"Fixture Mincho Pro", "en"}, {"フィクスチャ明朝 Pro", "ja"},
                    {"Fixture Mincho W3", "en"}, {"フィクスチャ明朝 W3", "ja"}},
                   {{"Fixture Mincho W3", "en"}, {"フィクスチャ明朝 W3", "ja"}}},
        LegacyCase{"KindsWithEqualNamesListedOnce",
                   {{"IPAGothic", "en"}, {"IPAゴシック", "ja"}},
                   {{"IPAGothic", "en"}, {"IPAゴシック", "ja"}}},
        // ID 16 in English and Japanese, ID 1 only in English: the Japanese
        // typographic name is not a legacy name.
        LegacyCase{"LegacyNameInFewerLanguages",
                   {{"B Pro", "en"}, {"ビー Pro", "ja"}, {"B W3", "en"}},
                   {{"B W3", "en"}}},
        LegacyCase{"LegacyNameInMoreLanguages",
                   {{"C Pro", "en"}, {"C W3", "en"}, {"シー W3", "ja"}},
                   {{"C W3", "en"}, {"シー W3", "ja"}}},
        LegacyCase{"WwsTypographicAndLegacy",
                   {{"D WWS", "en"}, {"D Pro", "en"}, {"D W3", "en"}, {"ディー W3", "ja"}},
                   {{"D W3", "en"}, {"ディー W3", "ja"}}}),
    [](const auto& info) { return info.param.name; });

TEST(PreferredName, UserLanguageThenEnglishThenFirst)
{
    const std::vector<LocalizedName> names{{"Nom", "fr"}, {"Name", "en"}, {"名前", "ja"}};
    struct Case {
        const char* name;
        std::vector<LocalizedName> names;
        std::vector<std::string> userLanguages;
        std::string preferred;
    };
    const std::vector<Case> cases{
        {"UserLanguage", names, {"ja"}, "名前"},
        {"RegionIgnored", names, {"ja-jp", "en"}, "名前"},
        {"FirstUserLanguageThatHasOne", names, {"de", "fr", "ja"}, "Nom"},
        {"EnglishWhenNoUserLanguage", names, {"de"}, "Name"},
        {"FirstWhenNoEnglish", {{"Nom", "fr"}, {"名前", "ja"}}, {"de"}, "Nom"},
        {"NoLanguageAtAll", {{"Bare", ""}}, {"en"}, "Bare"},
        {"NoNames", {}, {"en"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(preferredName(c.names, c.userLanguages), c.preferred) << c.name;
}

} // namespace

// Runs against a private fontconfig configuration that lists only the fixture
// fonts and the IPA Gothic fonts; ctest runs it once under LANG=C and once under
// LANG=ja_JP.UTF-8.
#include "listing/catalogue.h"
#include "platform/collation.h"
#include "platform/font_families.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace glyphane;

namespace {

// The value of LANG picks the expected names, so one set of tests serves both ctest runs. Only the
// beginning counts: "ja_JP.UTF-8" gives true, "C" or an unset LANG gives false.
bool japanese()
{
    const char* lang = std::getenv("LANG");
    return lang && std::string(lang).rfind("ja", 0) == 0;
}

// The pointer returned points into `families`, so it is good only while that vector lives
// unchanged; nullptr means no family has exactly this name.
const platform::FontFamily* findFamily(const std::vector<platform::FontFamily>& families, const std::string& name)
{
    auto it = std::find_if(families.begin(), families.end(), [&](const auto& f) { return f.name == name; });
    return it == families.end() ? nullptr : &*it;
}

TEST(FontFamilies, NamesInTheUserLanguageWithFileAndCjkCoverage)
{
    const auto families = platform::installedFontFamilies();
    const std::string gothic = japanese() ? "IPAゴシック" : "IPAGothic";
    const std::string pgothic = japanese() ? "IPA Pゴシック" : "IPAPGothic";
    const std::string fixture = japanese() ? "フィクスチャ" : "Fixture Sans";

    std::vector<std::string> names;
    for (const auto& f : families)
        names.push_back(f.name);
    // Both lists are put in byte order, so the comparison ignores the order in which families are
    // returned but still fails on a missing, extra or repeated one.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{gothic, pgothic, fixture, "<b>Bold & \"Quoted\"</b>", "a@b", "@Leading"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    const auto* ipa = findFamily(families, gothic);
    ASSERT_NE(ipa, nullptr);
    EXPECT_TRUE(ipa->coversCjk);
    // Only the end of the path is compared, which ties the family to its own file without fixing
    // the folder the font is installed in.
    EXPECT_TRUE(ipa->file.ends_with("/ipag.ttf")) << ipa->file;
    const auto* latin = findFamily(families, fixture);
    ASSERT_NE(latin, nullptr);
    EXPECT_FALSE(latin->coversCjk);
    EXPECT_TRUE(latin->file.ends_with(".ttf"));
}

TEST(FontFamilies, ScreenNamesGiveCjkFamiliesAVerticalTwin)
{
    const auto names = platform::screenFontNames(platform::installedFontFamilies());
    const std::string gothic = japanese() ? "IPAゴシック" : "IPAGothic";
    const std::string fixture = japanese() ? "フィクスチャ" : "Fixture Sans";
    auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    EXPECT_TRUE(has(gothic));
    EXPECT_TRUE(has("@" + gothic));
    EXPECT_TRUE(has(fixture));
    // A family without CJK coverage, as the first test finds the fixture to be, must get no "@"
    // twin.
    EXPECT_FALSE(has("@" + fixture));
    // A font whose own name begins with "@" is not a twin, but is named as it is.
    EXPECT_TRUE(has("@Leading"));
}

TEST(FontFamilies, CatalogueHoldsDefaultOnceAndIsSortedByTheUserCollation)
{
    const auto collate = platform::caseInsensitiveCollation();
    const StringList catalogue =
        buildCatalogue(platform::screenFontNames(platform::installedFontFamilies()), collate);
    EXPECT_EQ(std::count(catalogue.begin(), catalogue.end(), "Default"), 1);
    // The comparator is the collation the catalogue was built with, so the check passes when no
    // entry compares less than the one before it; equal neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(catalogue.begin(), catalogue.end(),
                               [&](const auto& a, const auto& b) { return collate(a, b) < 0; }));
    // The two twins belong to the IPA families. "@Leading" is already among the six families, so
    // the total is 9.
    EXPECT_EQ(catalogue.count(), 6u + 1u + 2u); // families, "Default", two twins
}

struct CollationCase {
    const char* locale;
    std::vector<std::string> names;
    std::vector<std::string> sorted;
};

TEST(Collation, CaseInsensitiveInAPinnedLocale)
{
    const std::vector<CollationCase> cases{
        {"en_US", {"beta", "Alpha", "Gamma", "alpha2", "Default"}, {"Alpha", "alpha2", "beta", "Default", "Gamma"}},
        // Latin before kana before kanji, as Japanese users expect.
        {"ja_JP", {"明朝", "Gothic", "ゴシック", "arial"}, {"arial", "Gothic", "ゴシック", "明朝"}},
    };
    for (const auto& c : cases) {
        // The locale is passed in rather than taken from LANG, so both ctest runs must give the
        // same order.
        const auto collate = platform::caseInsensitiveCollation(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(collate("ARIAL", "arial"), 0) << c.locale;
        auto names = c.names;
        // No case holds two names that differ only in case; such a pair would compare equal, and
        // std::sort could leave it in either order.
        std::sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return collate(a, b) < 0; });
        EXPECT_EQ(names, c.sorted) << c.locale;
    }
}

// fontconfig reads a Windows raster font's character map as no characters:
// its map is by byte. The face has the characters whose byte is their code
// point (the view looks them up so), ASCII here.
TEST(FontFamilies, ARasterFontHasTheCharactersItsByteMapDraws)
{
    bool coversCjk = true;
    const FcPattern* face = platform::unlistedFace({GLYPHANE_RASTER_FONT, 0}, coversCjk);
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(coversCjk);
    FcCharSet* characters = nullptr;
    ASSERT_EQ(FcPatternGetCharSet(const_cast<FcPattern*>(face), FC_CHARSET, 0, &characters), FcResultMatch);
    struct Case {
        char32_t c;
        bool has;
    };
    const Case cases[] = {{U'A', true}, {U'~', true}, {U'0', true}, {U'\u00E9', false}, {U'あ', false}};
    for (const Case& c : cases)
        EXPECT_EQ(FcCharSetHasChar(characters, c.c), c.has) << static_cast<unsigned>(c.c);
}

} // namespace

namespace {

// Families whose drawn faces have equal character sets share one group, read
// with the families (the coverage counts each group once and reads no pattern
// again); IPA Gothic and IPA P Gothic have the same characters.
TEST(FontFamilies, EqualCharacterSetsShareAGroup)
{
    const auto families = platform::installedFontFamilies();
    const auto drawn = [](const platform::FontFamily& family) {
        FcCharSet* set = nullptr;
        FcPatternGetCharSet(const_cast<FcPattern*>(family.face), FC_CHARSET, 0, &set);
        return set;
    };
    std::size_t sharing = 0;
    for (std::size_t i = 0; i < families.size(); ++i) {
        ASSERT_GE(families[i].characterGroup, 0) << families[i].name;
        EXPECT_EQ(families[i].characters, drawn(families[i])) << families[i].name;
        for (std::size_t j = i + 1; j < families.size(); ++j) {
            const bool equal = FcCharSetEqual(drawn(families[i]), drawn(families[j]));
            EXPECT_EQ(families[i].characterGroup == families[j].characterGroup, equal)
                << families[i].name << " and " << families[j].name;
            sharing += equal ? 1 : 0;
        }
    }
    EXPECT_GT(sharing, 0u);
}

} // namespace

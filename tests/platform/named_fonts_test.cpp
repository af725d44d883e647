// Runs against a private fontconfig configuration that lists only the fonts of
// tests/fixtures/make_named_fonts.py, whose name tables carry legacy and
// typographic family names in English and Japanese; ctest runs it once under
// LANG=C and once under LANG=ja_JP.UTF-8.
#include "listing/catalogue.h"
#include "platform/collation.h"
#include "listing/coverage.h"
#include "listing/name_match.h"
#include "platform/font_characters.h"
#include "platform/font_coverage.h"
#include "platform/font_details.h"
#include "platform/font_families.h"
#include "platform/font_file_reader.h"
#include "platform/interface_font.h"
#include "support/named_instances.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include "platform/system_font_files_win.h"
#include "platform/wide_text_win.h"

#include <windows.h>
#endif

using namespace glyphane;
namespace fs = std::filesystem;

namespace {

bool japanese()
{
    const char* lang = std::getenv("LANG");
    return lang && std::string(lang).rfind("ja", 0) == 0;
}

const platform::FontFamily& family(const std::vector<platform::FontFamily>& families, const std::string& name)
{
    auto it = std::find_if(families.begin(), families.end(), [&](const auto& f) { return f.name == name; });
    if (it == families.end())
        throw std::runtime_error("no family " + name);
    return *it;
}

std::string fileName(const std::string& path)
{
    return path.substr(path.find_last_of("/\\") + 1);
}

// The families of the two pan-CJK collections, each with a vertical twin.
const std::vector<std::string> CjkFamilies{"Fixture Serif CJK SC", "Fixture Serif CJK TC", "Fixture Serif CJK JP",
                                           "Fixture Sans CJK SC",  "Fixture Sans CJK TC",  "Fixture Sans CJK JP Black",
                                           "Fixture Sans CJK JP"};

TEST(LegacyFamilies, EachLegacyNameIsAnEntryDrawnWithItsMostRegularFace)
{
    const auto families = platform::installedFontFamilies();
    const std::string mincho = japanese() ? "フィクスチャ明朝" : "Fixture Mincho";
    const std::string minchoW3 = japanese() ? "フィクスチャ明朝 W3" : "Fixture Mincho W3";

    std::vector<std::string> names;
    for (const auto& f : families)
        names.push_back(f.name);
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{"Fixture Serif", "Fixture Serif Light", "Fixture Serif Condensed", mincho,
                                      minchoW3, "Fixture Gothic W3", "ＦＩＸ Ｗｉｄｅ", "Coverage Probe",
                                      "Fixture Variable"};
    expected.insert(expected.end(), CjkFamilies.begin(), CjkFamilies.end());
#ifdef _WIN32
    for (const auto& cjk : CjkFamilies)
        expected.push_back("@" + cjk); // GDI lists the vertical twins as families of their own
#endif
    if (namedInstancesListed())
        expected.insert(expected.end(), {"Fixture Variable Light", "Fixture Variable Condensed"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    // "Fixture Gothic W3" has a Japanese typographic name but an English legacy
    // name only: under Japanese it is still named by its legacy name.
    // Regular, bold and italic share the legacy name; the regular face is drawn.
    EXPECT_EQ(fileName(family(families, "Fixture Serif").file), "serif-regular.ttf");
    EXPECT_EQ(fileName(family(families, "Fixture Serif Light").file), "serif-light.ttf");
    EXPECT_EQ(fileName(family(families, "Fixture Serif Condensed").file), "serif-condensed.ttf");
    EXPECT_EQ(fileName(family(families, minchoW3).file), "mincho-w3.ttf");
}

TEST(LegacyFamilies, EveryNameOfTheGroupedFacesIsKeptForFinding)
{
    const auto families = platform::installedFontFamilies();
    const std::string minchoW3 = japanese() ? "フィクスチャ明朝 W3" : "Fixture Mincho W3";
    const std::vector<LocalizedName> minchoNames{{"Fixture Mincho Pro", "en"}, {"フィクスチャ明朝 Pro", "ja"},
                                                 {"Fixture Mincho W3", "en"}, {"フィクスチャ明朝 W3", "ja"}};
    EXPECT_EQ(family(families, minchoW3).names, minchoNames);
    const std::vector<LocalizedName> lightNames{{"Fixture Serif", "en"}, {"Fixture Serif Light", "en"}};
    EXPECT_EQ(family(families, "Fixture Serif Light").names, lightNames);
    const std::vector<LocalizedName> serifNames{{"Fixture Serif", "en"}};
    EXPECT_EQ(family(families, "Fixture Serif").names, serifNames);

    // Found by a name in another language than the one it is listed under, and
    // by its typographic name.
    const auto byName = platform::familyNamesByName(families);
    EXPECT_TRUE(nameMatches(byName.at(minchoW3), japanese() ? "fixture mincho" : "ふぃくすちゃ"));
    EXPECT_TRUE(nameMatches(byName.at(minchoW3), "Mincho Pro"));
    EXPECT_TRUE(nameMatches(byName.at("Fixture Serif Light"), "ｓｅｒｉｆ"));
    EXPECT_FALSE(nameMatches(byName.at("Fixture Serif"), "light"));
}

TEST(LegacyFamilies, DrawnFaceCarriesItsCharacterSet)
{
    const auto families = platform::installedFontFamilies();
    const platform::FontCoverage coverage(families);
    EXPECT_TRUE(coverage.has("Coverage Probe", U'あ'));
    EXPECT_FALSE(coverage.has("Coverage Probe", U'い'));
#ifndef _WIN32
    ASSERT_NE(family(families, "Coverage Probe").face, nullptr); // fontconfig's cached pattern
#endif
}

#ifndef _WIN32
// The characters the program looks up in a face's character maps (as on
// Windows, where no fontconfig has read them) are fontconfig's, for every face
// drawn: the collections' faces, a variable font's instances, the fixtures'
// kana and kanji; every character of the first plane, and every one
// fontconfig lists.
TEST(LegacyFamilies, CharacterMapsReadAsFontconfigReadsThem)
{
    const auto families = platform::installedFontFamilies();
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> owner(library, FT_Done_FreeType);
    for (const auto& f : families) {
        SCOPED_TRACE(f.name);
        FcCharSet* charset = nullptr;
        ASSERT_EQ(FcPatternGetCharSet(const_cast<FcPattern*>(f.face), FC_CHARSET, 0, &charset), FcResultMatch);
        const auto face = platform::FaceCharacters::open(library, {f.file, f.faceIndex});
        ASSERT_TRUE(face);
        std::size_t differing = 0;
        for (char32_t c = 0; c < 0x10000; ++c)
            differing += face->has(c) != static_cast<bool>(FcCharSetHasChar(charset, c)) ? 1 : 0;
        FcChar32 map[FC_CHARSET_MAP_SIZE];
        FcChar32 next = 0;
        for (FcChar32 base = FcCharSetFirstPage(charset, map, &next); base != FC_CHARSET_DONE;
             base = FcCharSetNextPage(charset, map, &next))
            for (FcChar32 c = std::max<FcChar32>(base, 0x10000); c < base + 256; ++c)
                differing += face->has(c) != static_cast<bool>(FcCharSetHasChar(charset, c)) ? 1 : 0;
        EXPECT_EQ(differing, 0u);
    }
}
#endif

TEST(LegacyFamilies, CatalogueListsEveryLegacyFamilyOnce)
{
    const StringList catalogue = buildCatalogue(platform::screenFontNames(platform::installedFontFamilies()),
                                                platform::caseInsensitiveSortKey());
    EXPECT_EQ(catalogue.count(), (namedInstancesListed() ? 11u : 9u) + 2 * CjkFamilies.size() + 1u);
    for (const std::string name : {"Fixture Serif", "Fixture Serif Light", "Fixture Serif Condensed"})
        EXPECT_EQ(std::count(catalogue.begin(), catalogue.end(), name), 1) << name;
}

// "Fixture Sans CJK JP" is the legacy family of a collection's Regular and
// Bold faces, and the typographic family of its Black face too, whose own
// legacy family is "Fixture Sans CJK JP Black"; the Black face comes first in
// the collection, as NotoSansCJK-Black.ttc comes first in its folder. Each name
// is drawn with the most regular face of the legacy family of that name: the
// face Windows itself selects for the name at normal weight.
TEST(LegacyFamilies, ANameSharedWithAHeavierFamilyIsDrawnWithItsOwnRegularFace)
{
    const auto families = platform::installedFontFamilies();
    struct Case {
        std::string name;
        std::string file;
        int faceIndex;
    };
    const Case cases[] = {
        {"Fixture Sans CJK JP", "cjk-sans.ttc", 3},
        {"Fixture Sans CJK JP Black", "cjk-sans.ttc", 2},
        {"Fixture Sans CJK SC", "cjk-sans.ttc", 0},
        {"Fixture Serif CJK JP", "cjk-mincho.ttc", 2},
    };
#ifdef _WIN32
    platform::SystemFontFiles windows;
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& drawn = family(families, c.name);
        EXPECT_EQ(fileName(drawn.file), c.file);
        EXPECT_EQ(drawn.faceIndex, c.faceIndex);
#ifdef _WIN32
        const auto selected = windows.fileOf(platform::toWide(c.name));
        ASSERT_TRUE(selected) << "Windows names no file for it";
        EXPECT_EQ(fileName(selected->path), c.file);
        EXPECT_EQ(selected->faceIndex, c.faceIndex);
#endif
    }
}

// The interface takes a Japanese gothic face when the configuration prefers no
// family: the JP face of a collection before the Chinese ones listed with it,
// whose kanji take Chinese forms, and a sans-serif before a serif, whatever
// order fontconfig lists them in (it lists by a hash of each face's values).
TEST(InterfaceFont, AJapaneseGothicFaceOfTheCollections)
{
#ifndef _WIN32
    const char* configFile = std::getenv("FONTCONFIG_FILE");
    ASSERT_NE(configFile, nullptr);
    const std::string folder = fs::path(configFile).parent_path().generic_string();
    const QTemporaryDir cache;
    struct Case {
        const char* name;
        std::vector<std::string> rejected; // families the configuration leaves out
        const char* family;
        const char* file;
        int faceIndex;
    };
    const Case cases[] = {
        {"every font", {}, "Fixture Sans CJK JP", "cjk-sans.ttc", 3},
        {"only the Mincho collection",
         {"Fixture Sans CJK SC", "Fixture Sans CJK TC", "Fixture Sans CJK JP"},
         "Fixture Serif CJK JP", "cjk-mincho.ttc", 2},
        {"a Japanese Mincho and Chinese gothics",
         {"Fixture Serif CJK SC", "Fixture Serif CJK TC", "Fixture Sans CJK JP"},
         "Fixture Serif CJK JP", "cjk-mincho.ttc", 2},
        {"Japanese faces only", {"Fixture Serif CJK SC", "Fixture Serif CJK TC", "Fixture Sans CJK SC",
          "Fixture Sans CJK TC"}, "Fixture Sans CJK JP", "cjk-sans.ttc", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xml = "<?xml version=\"1.0\"?><fontconfig><dir>" + folder + "</dir><cachedir>"
            + cache.path().toStdString() + "</cachedir><selectfont><rejectfont>";
        for (const auto& family : c.rejected)
            xml += "<pattern><patelt name=\"family\"><string>" + family + "</string></patelt></pattern>";
        xml += "</rejectfont></selectfont></fontconfig>";
        const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcConfigCreate(), FcConfigDestroy);
        ASSERT_TRUE(FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue));
        ASSERT_TRUE(FcConfigBuildFonts(config.get()));
        const platform::InterfaceFont font = platform::chooseJapaneseInterfaceFont(config.get());
        EXPECT_EQ(font.family.toStdString(), c.family);
        EXPECT_EQ(fileName(font.file.path), c.file);
        EXPECT_EQ(font.file.faceIndex, c.faceIndex);
    }
#endif
    // The program's own choice, from the installed fonts: on Windows from
    // DirectWrite's faces, where the collection's Black face is a legacy
    // family of its own.
    const platform::InterfaceFont chosen = platform::japaneseInterfaceFont();
    EXPECT_EQ(chosen.family.toStdString(), "Fixture Sans CJK JP");
    EXPECT_EQ(fileName(chosen.file.path), "cjk-sans.ttc");
    EXPECT_EQ(chosen.file.faceIndex, 3);
}

// A variable font's named instances are families of their own, as Windows
// lists them, each drawn at its instance's coordinates: the fixture's "I" is
// 300 units wider at the heaviest weight. The variable face itself (its
// default coordinates) is no entry.
TEST(VariableFonts, EachNamedInstanceIsAFamilyDrawnAtItsCoordinates)
{
    if (!namedInstancesListed())
        GTEST_SKIP() << "Wine's GDI lists a variable font once, by its default instance";
    const auto families = platform::installedFontFamilies();
    const auto& regular = family(families, "Fixture Variable");
    const auto& light = family(families, "Fixture Variable Light");
    const auto& condensed = family(families, "Fixture Variable Condensed");
    EXPECT_EQ(std::count_if(families.begin(), families.end(),
                            [](const auto& f) { return f.name.rfind("Fixture Variable", 0) == 0; }),
              3);
    EXPECT_EQ(light.faceIndex >> 16, 1) << "the first named instance";
    EXPECT_EQ(condensed.faceIndex >> 16, 3) << "the third named instance";
    EXPECT_TRUE(nameMatches(platform::familyNamesByName(families).at("Fixture Variable Light"), "variable light"));

    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const auto advanceOfI = [&](const platform::FontFamily& f) {
        const auto reader = platform::FontFileReader::open(library, {f.file, f.faceIndex});
        if (!reader)
            return -1L;
        FT_Face face = reader->face();
        FT_Set_Pixel_Sizes(face, 0, 1000); // a pixel a unit
        if (FT_Load_Char(face, 'I', FT_LOAD_NO_HINTING) != 0)
            return -1L;
        return static_cast<long>(face->glyph->advance.x / 64);
    };
    const long plain = advanceOfI(regular);
    EXPECT_EQ(plain, 600);
    EXPECT_EQ(advanceOfI(light), plain) << "the weight axis grows the bar only above the default";
    EXPECT_NEAR(advanceOfI(condensed), plain + 300, 1);
    FT_Done_FreeType(library);
}

} // namespace

namespace {

TEST(FontCoverage, CountsWhatTheDrawnFaceLacksFromTheCachedCharacterSet)
{
    const auto families = platform::installedFontFamilies();
    const platform::FontCoverage coverage(families);
    struct Case {
        const char* name;
        std::string family;
        std::string sample;
        std::optional<std::size_t> missing;
    };
    const std::vector<Case> cases{
        {"HasAll", "Coverage Probe", "Abc あア亜", 0},
        {"LacksKanaAndKanji", "Coverage Probe", "あいう漢字", 4},
        {"LatinFontLacksKana", "Fixture Serif", "Fixture かな", 2},
        {"SpacesNeverMissing", "Fixture Serif", "\u3000 \n", 0},
        {"DefaultIsNoFont", "Default", "あ", std::nullopt},
        {"VerticalTwinIsNoFont", "@Coverage Probe", "あ", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(coverage.missing(c.family, countedCharacters(c.sample)), c.missing) << c.name;
    EXPECT_TRUE(coverage.has("Coverage Probe", U'亜'));
    EXPECT_FALSE(coverage.has("Default", U'A'));
}

TEST(FontDetails, NameTableFieldsAndJapaneseCoverageOfTheDrawnFace)
{
    const auto families = platform::installedFontFamilies();
    const platform::FontCoverage coverage(families);
    platform::FontDetailsReader reader;

    const auto& serif = reader.details(family(families, "Fixture Serif"), coverage);
    EXPECT_EQ(serif.style, "Regular");
    EXPECT_EQ(fileName(serif.file), "serif-regular.ttf");
    EXPECT_EQ(serif.version, "Version 2.001");
    EXPECT_EQ(serif.vendor, "Fixture Foundry");
    EXPECT_EQ(serif.designer, "A. Designer");
    EXPECT_EQ(serif.license, "Free to use in tests.");
    ASSERT_EQ(serif.japanese.size(), 5u);
    EXPECT_EQ(serif.japanese[0].present, 0u);
    EXPECT_EQ(serif.japanese[1].total, 2965u);

    // The typographic style where there is one; the Japanese record first.
    const std::string minchoW3 = japanese() ? "フィクスチャ明朝 W3" : "Fixture Mincho W3";
    const auto& w3 = reader.details(family(families, minchoW3), coverage);
    EXPECT_EQ(w3.style, "W3");
    EXPECT_EQ(w3.familyNames.size(), 4u);
    const auto& mincho = reader.details(family(families, japanese() ? "フィクスチャ明朝" : "Fixture Mincho"), coverage);
    EXPECT_EQ(mincho.style, "標準");
    EXPECT_EQ(mincho.license, "Fixture License");
    // The fixture has all kana, ten kanji of level 1, three of level 2, one each of
    // levels 3 and 4.
    const std::vector<std::pair<std::size_t, std::size_t>> expected{
        {169, 169}, {10, 2965}, {3, 3390}, {1, 1259}, {1, 2436}};
    ASSERT_EQ(mincho.japanese.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(mincho.japanese[i].set, AllJapaneseSets[i]);
        EXPECT_EQ(mincho.japanese[i].present, expected[i].first) << japaneseSetLabel(AllJapaneseSets[i]);
        EXPECT_EQ(mincho.japanese[i].total, expected[i].second) << japaneseSetLabel(AllJapaneseSets[i]);
    }

    // Asked again, the same record: the file is read once.
    EXPECT_EQ(&reader.details(family(families, "Fixture Serif"), coverage), &serif);
}

TEST(FontDetails, UnreadableFileLeavesTheNameTableFieldsEmpty)
{
    platform::FontFamily gone;
    gone.name = "Gone";
    gone.file = "/nonexistent/gone.ttf";
    gone.names = {{"Gone", "en"}};
    const platform::FontCoverage coverage({gone});
    platform::FontDetailsReader reader;
    const auto& details = reader.details(gone, coverage);
    EXPECT_EQ(details.file, QDir::toNativeSeparators("/nonexistent/gone.ttf").toStdString()); // as the system writes it
    EXPECT_TRUE(details.version.empty());
    EXPECT_TRUE(details.style.empty());
    EXPECT_EQ(details.japanese[0].present, 0u);
    EXPECT_EQ(details.japanese[0].total, 169u);
}

} // namespace

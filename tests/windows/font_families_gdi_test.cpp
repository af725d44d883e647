// The screen font list as GDI enumerates it, under Wine with only the fixture
// fonts and IPA Gothic (FONTCONFIG_FILE names them for Wine), a font of the
// system's fonts folder and one installed for the user alone; files, names and
// characters as DirectWrite gives them. ctest runs it under a Latin and a
// Japanese locale.
#include "listing/catalogue.h"
#include "listing/coverage.h"
#include "platform/font_characters.h"
#include "platform/font_coverage.h"
#include "platform/font_families.h"
#include "platform/font_file_reader.h"
#include "platform/font_finder.h"
#include "platform/interface_font.h"
#include "platform/wide_text_win.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

using namespace glyphane;

namespace {

bool japanese()
{
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

const platform::FontFamily* findFamily(const std::vector<platform::FontFamily>& families, const std::string& name)
{
    auto it = std::find_if(families.begin(), families.end(), [&](const auto& f) { return f.name == name; });
    return it == families.end() ? nullptr : &*it;
}

std::string namesOf(const std::vector<platform::FontFamily>& families)
{
    std::string names;
    for (const auto& f : families)
        names += " [" + f.name + "]";
    return names;
}

std::string fileName(const std::string& path)
{
    return path.substr(path.find_last_of("\\/") + 1);
}

TEST(GdiFontFamilies, FaceNamesAsWindowsGivesThemWithTheirFiles)
{
    const auto families = platform::installedFontFamilies();
    const std::string gothic = japanese() ? "IPAゴシック" : "IPAGothic";
    const std::string fixture = japanese() ? "フィクスチャ" : "Fixture Sans";

    const auto* ipa = findFamily(families, gothic);
    ASSERT_NE(ipa, nullptr) << gothic << " is not among" << namesOf(families);
    EXPECT_EQ(fileName(ipa->file), "ipag.ttf") << ipa->file;

    // The vertical twin is GDI's own entry, drawn from its family's file.
    const auto* twin = findFamily(families, "@" + gothic);
    ASSERT_NE(twin, nullptr) << "@" << gothic;
    EXPECT_EQ(twin->file, ipa->file);

    const auto* latin = findFamily(families, fixture);
    ASSERT_NE(latin, nullptr) << fixture;
    EXPECT_TRUE(latin->file.ends_with(".ttf")) << latin->file;
    EXPECT_EQ(findFamily(families, "@" + fixture), nullptr);
    // Found by either of its names.
    const auto has = [&](const std::string& n) {
        return std::any_of(latin->names.begin(), latin->names.end(), [&](const auto& l) { return l.name == n; });
    };
    EXPECT_TRUE(has("Fixture Sans"));
    EXPECT_TRUE(has("フィクスチャ"));

    // A font only in the system's fonts folder is drawn from the file Windows
    // has.
    const auto* systemOnly = findFamily(families, "System Only");
    ASSERT_NE(systemOnly, nullptr) << namesOf(families);
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring expected = std::wstring(windows) + L"\\Fonts\\fixture-00000.ttf";
    const std::wstring got = platform::toWide(systemOnly->file);
    EXPECT_EQ(CompareStringOrdinal(got.c_str(), -1, expected.c_str(), -1, TRUE), CSTR_EQUAL) << systemOnly->file;
    EXPECT_EQ(systemOnly->faceIndex, 0);
    // Its characters from its own character map.
    const platform::FontCoverage coverage(families);
    EXPECT_TRUE(coverage.has("System Only", 'A'));
    EXPECT_FALSE(coverage.has("System Only", U'あ'));
    EXPECT_EQ(coverage.missing(gothic, countedCharacters("Aあ亜")), 0u);
    const int fd = ::open(systemOnly->file.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0) << "the program's own file calls cannot open " << systemOnly->file;
    if (fd >= 0)
        ::close(fd);

    // A font whose own name begins with "@" is listed under it.
    EXPECT_NE(findFamily(families, "@Leading"), nullptr);
    EXPECT_NE(findFamily(families, "a@b"), nullptr);

    // Each face name once, though GDI gives a family once per character set.
    for (const auto& f : families)
        EXPECT_EQ(std::count_if(families.begin(), families.end(), [&](const auto& g) { return g.name == f.name; }), 1)
            << f.name;
}

// A raster font (a .fon file in the system's fonts folder, which DirectWrite
// cannot read) is drawn from its file: FreeType reads Windows FNT fonts, and
// its characters are those its byte map draws, ASCII among them.
TEST(GdiFontFamilies, RasterFontsAreDrawnFromTheirFiles)
{
    const auto families = platform::installedFontFamilies();
    const auto* raster = findFamily(families, "Fixture Raster");
    ASSERT_NE(raster, nullptr) << namesOf(families);
    EXPECT_EQ(fileName(raster->file), "fixture-raster.fon");

    const platform::FontCoverage coverage(families);
    struct Case {
        const char* sample;
        std::size_t missing;
    };
    const Case cases[] = {{"Glyphane 123 abc", 0}, {"~{|}", 0}, {"Aあ亜", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(coverage.missing("Fixture Raster", countedCharacters(c.sample)), c.missing) << c.sample;

    // The cross-built FreeType draws its glyphs: a bitmap of its one strike.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    {
        const auto reader = platform::FontFileReader::open(library, {raster->file, raster->faceIndex});
        ASSERT_TRUE(reader) << raster->file;
        FT_Face face = reader->face();
        ASSERT_EQ(face->num_fixed_sizes, 1);
        ASSERT_EQ(FT_Select_Size(face, 0), 0);
        ASSERT_EQ(FT_Load_Char(face, 'A', FT_LOAD_DEFAULT), 0);
        EXPECT_GT(face->glyph->bitmap.width, 0u);
        EXPECT_GT(face->glyph->bitmap.rows, 0u);
    }
    FT_Done_FreeType(library);
}

// A font installed for the user alone (its file in the user's fonts folder,
// its entry in the user's font list), which Wine's GDI and DirectWrite do not
// load themselves, as a Windows before 10 did not: listed under its names, in
// the user's language, drawn from that file, with its characters.
TEST(GdiFontFamilies, AFontInstalledForTheUserAloneIsListed)
{
    const auto families = platform::installedFontFamilies();
    const std::string name = japanese() ? "ユーザー専用" : "User Only";
    const auto* user = findFamily(families, name);
    ASSERT_NE(user, nullptr) << namesOf(families);
    wchar_t local[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH), 0u);
    const std::wstring expected = std::wstring(local) + L"\\Microsoft\\Windows\\Fonts\\user-only.ttf";
    const std::wstring got = platform::toWide(user->file);
    EXPECT_EQ(CompareStringOrdinal(got.c_str(), -1, expected.c_str(), -1, TRUE), CSTR_EQUAL) << user->file;
    const std::vector<LocalizedName> names{{"User Only", "en"}, {"ユーザー専用", "ja"}};
    EXPECT_EQ(user->names, names);

    const platform::FontCoverage coverage(families);
    EXPECT_EQ(coverage.missing(name, countedCharacters("User 123")), 0u);
    EXPECT_EQ(coverage.missing(name, countedCharacters("Aあ亜")), 2u);
    const auto screen = platform::screenFontNames(families);
    EXPECT_EQ(std::count(screen.begin(), screen.end(), name), 1);
}

// The fonts the sample box falls back to for what the interface font lacks:
// a family that has the character, whether DirectWrite's collections or GDI's
// records named its file (the prefix may have this machine's fonts too, once
// the unpacked program has run in it); none for a character no font has.
TEST(GdiFontFamilies, AFallbackFontIsFoundForACharacter)
{
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> owner(library, FT_Done_FreeType);
    for (const char32_t c : {U'あ', U'亜', U'A'}) {
        const auto file = platform::fontFileCovering(c);
        ASSERT_TRUE(file) << static_cast<std::uint32_t>(c);
        const auto characters = platform::FaceCharacters::open(library, *file);
        ASSERT_TRUE(characters) << file->path;
        EXPECT_TRUE(characters->has(c)) << file->path;
    }
    EXPECT_FALSE(platform::fontFileCovering(U'\U0010FFFD'));
}

// A face GDI lists but names no file for (here a raster font outside the fonts
// folder, added for this process alone) cannot be drawn at all, and the list
// says so in place of counting every character missing.
TEST(GdiFontFamilies, AFaceWithNoFileCannotBeDrawn)
{
    const std::wstring outside = platform::toWide(GLYPHANE_OUTSIDE_RASTER_FONT);
    ASSERT_GT(AddFontResourceExW(outside.c_str(), FR_PRIVATE, nullptr), 0);
    const platform::FontFinder finder(platform::installedFontFamilies());
    struct Case {
        const char* name;
        bool drawable;
    };
    const Case cases[] = {{"Outside Raster", false}, {"Fixture Raster", true}, {"Fixture Sans", true}, {"Default", true}};
    for (const Case& c : cases)
        EXPECT_EQ(finder.drawable(c.name), c.drawable) << c.name;
    EXPECT_EQ(finder.missing("Outside Raster", countedCharacters("abc")), 3u);
    RemoveFontResourceExW(outside.c_str(), FR_PRIVATE, nullptr);
}

TEST(GdiFontFamilies, CatalogueHoldsDefaultOnceAndEveryScreenNameSorted)
{
    const auto names = platform::screenFontNames(platform::installedFontFamilies());
    // The catalogue's rules over GDI's names (the user's collation is tested on
    // its own).
    const Collation collate = compareIgnoringAsciiCase;
    const StringList catalogue = buildCatalogue(names, collate);
    EXPECT_EQ(std::count(catalogue.begin(), catalogue.end(), "Default"), 1);
    EXPECT_EQ(catalogue.count(), names.size() + 1);
    EXPECT_TRUE(std::is_sorted(catalogue.begin(), catalogue.end(),
                               [&](const auto& a, const auto& b) { return collate(a, b) < 0; }));
    for (const auto& n : names)
        EXPECT_NE(std::find(catalogue.begin(), catalogue.end(), n), catalogue.end()) << n;
}

} // namespace

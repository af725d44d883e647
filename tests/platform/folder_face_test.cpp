// A folder's faces read for what the program uses of them, against
// fontconfig's full query of the same faces: every face of every fixture set
// (names in many languages, collections, variable fonts and their named
// instances, web fonts, a symbol font, control characters, a raster font, the
// hostile set, Japanese fonts claiming one code page alone or mapped as
// symbols, names that take fontconfig's naming rules, a BDF bitmap font, IPA
// Gothic for a real Japanese font) gives the same names, style, file, index,
// format, characters, and Japanese, Chinese and Korean.
#include "platform/face_names.h"
#include "platform/folder_face.h"
#include "platform/font_file_reader.h"

#include <fontconfig/fcfreetype.h>

#include <gtest/gtest.h>

#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace glyphane::platform;

namespace {

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// What the program reads of a face's pattern, languages aside.
Pattern readPart(const FcPattern* pattern)
{
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_STYLELANG, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT,
                         FC_WIDTH, FC_VARIABLE, FC_FONTFORMAT, FC_CHARSET, nullptr),
        FcObjectSetDestroy);
    return Pattern(FcPatternFilter(const_cast<FcPattern*>(pattern), objects.get()), FcPatternDestroy);
}

std::string shown(const FcPattern* pattern)
{
    const Pattern names = readPart(pattern);
    FcPatternDel(names.get(), FC_CHARSET);
    FcChar8* text = FcNameUnparse(names.get());
    std::string s = text ? reinterpret_cast<const char*>(text) : "";
    std::free(text);
    return s;
}

std::string cjkOf(const FcPattern* pattern)
{
    FcLangSet* languages = nullptr;
    if (FcPatternGetLangSet(const_cast<FcPattern*>(pattern), FC_LANG, 0, &languages) != FcResultMatch)
        return "(none)";
    std::string tags;
    for (const char* tag : cjkLanguageTags())
        if (FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(tag)) == FcLangEqual)
            tags += std::string(tags.empty() ? "" : " ") + tag;
    return tags;
}

struct Comparison {
    int faces = 0;           // patterns compared
    int fontconfigFaces = 0; // patterns fontconfig gave
    int ownNames = 0;        // of the faces compared, those the program's reader named
    std::vector<std::string> differences;
};

// One pattern of the face as it is set now, by both readers.
void compare(FT_Face face, FolderFace& read, const std::string& path, unsigned id, Comparison& result)
{
    const Pattern expected(FcFreeTypeQueryFace(face, reinterpret_cast<const FcChar8*>(path.c_str()), id, nullptr),
                           FcPatternDestroy);
    const Pattern actual(read.query(id), FcPatternDestroy);
    const std::string where = path + " id " + std::to_string(id) + ": ";
    if (expected)
        ++result.fontconfigFaces;
    if (!expected || !actual) {
        if (static_cast<bool>(expected) != static_cast<bool>(actual))
            result.differences.push_back(where + (expected ? "not read" : "read, where fontconfig takes none"));
        return;
    }
    ++result.faces;
    if (id <= 0xFFFF && readFaceNames(face, path))
        ++result.ownNames;
    if (!FcPatternEqual(readPart(expected.get()).get(), readPart(actual.get()).get())) {
        FcCharSet* a = nullptr;
        FcCharSet* b = nullptr;
        FcPatternGetCharSet(expected.get(), FC_CHARSET, 0, &a);
        FcPatternGetCharSet(actual.get(), FC_CHARSET, 0, &b);
        result.differences.push_back(where + shown(expected.get()) + " against " + shown(actual.get())
                                     + (a && b && FcCharSetEqual(a, b) ? "" : " (characters differ)"));
    }
    if (cjkOf(expected.get()) != cjkOf(actual.get()))
        result.differences.push_back(where + "languages " + cjkOf(expected.get()) + " against " + cjkOf(actual.get()));
}

// Every face, variable face and named instance of the file, as the folder's
// reading takes them.
void compareFile(FT_Library library, const std::string& path, Comparison& result)
{
    auto first = FontFileReader::open(library, {path, 0});
    if (!first)
        return;
    const long count = std::clamp<long>(first->face()->num_faces, 1, 256);
    first.reset();
    for (int index = 0; index < count; ++index) {
        const auto reader = FontFileReader::open(library, {path, index});
        if (!reader)
            continue;
        FT_Face face = reader->face();
        FolderFace read(face, path);
        const auto faceIndex = static_cast<unsigned>(index);
        compare(face, read, path, faceIndex, result);
        const long instances = std::min<long>(face->style_flags >> 16, 256);
        if (instances <= 0 || !FT_HAS_MULTIPLE_MASTERS(face))
            continue;
        compare(face, read, path, (0x8000u << 16) | faceIndex, result);
        for (long instance = 1; instance <= instances; ++instance)
            if (FT_Set_Named_Instance(face, static_cast<FT_UInt>(instance)) == 0)
                compare(face, read, path, (static_cast<unsigned>(instance) << 16) | faceIndex, result);
    }
}

Comparison compareFolder(const std::string& folder)
{
    Comparison result;
    const FreeTypeLibrary library = newFreeTypeLibrary();
    if (!library)
        return result;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        compareFile(library.get(), file, result);
    return result;
}

struct FontSet {
    const char* name;
    const char* folder;
    int atLeast;  // faces in it, so that a set read as nothing fails
    int ownNames; // of them, those the program's reader names, so that one left wholly to fontconfig fails
};

void PrintTo(const FontSet& set, std::ostream* out)
{
    *out << set.name;
}

class FolderFaceReading : public testing::TestWithParam<FontSet> {};

TEST_P(FolderFaceReading, GivesWhatFontconfigsQueryGives)
{
    const Comparison result = compareFolder(GetParam().folder);
    EXPECT_GE(result.faces, GetParam().atLeast);
    EXPECT_GE(result.ownNames, GetParam().ownNames);
    EXPECT_EQ(result.faces, result.fontconfigFaces);
    std::string differences;
    for (const std::string& difference : result.differences)
        differences += difference + "\n";
    EXPECT_EQ(differences, "");
}

INSTANTIATE_TEST_SUITE_P(FixtureSets, FolderFaceReading,
                         testing::Values(FontSet{"fixture", GLYPHANE_FIXTURE_FONTS, 4, 4},
                                         FontSet{"named", GLYPHANE_NAMED_FONTS, 23, 18},
                                         FontSet{"web", GLYPHANE_WEB_FONTS, 2, 2},
                                         FontSet{"hostile", GLYPHANE_HOSTILE_FONTS, 9, 9},
                                         FontSet{"charmap", GLYPHANE_CHARMAP_FONTS, 2, 2},
                                         FontSet{"raster", GLYPHANE_RASTER_FONT_FOLDER, 1, 0},
                                         FontSet{"face_rules", GLYPHANE_FACE_RULE_FONTS, 9, 8},
                                         FontSet{"ipa", "/usr/share/fonts/opentype/ipafont-gothic", 2, 0}),
                         [](const testing::TestParamInfo<FontSet>& info) { return std::string(info.param.name); });

// The same over the fonts this machine has installed: run by hand, not in CI,
// as they differ from machine to machine
// (folder_fonts_tests --gtest_also_run_disabled_tests --gtest_filter='*Installed*').
TEST(FolderFaceReadingInstalled, DISABLED_GivesWhatFontconfigsQueryGives)
{
    const Comparison result = compareFolder("/usr/share/fonts");
    std::printf("%d faces compared, %d named by the program's reader, %zu differences\n", result.faces,
                result.ownNames, result.differences.size());
    std::string differences;
    for (const std::string& difference : result.differences)
        differences += difference + "\n";
    EXPECT_EQ(differences, "");
}

} // namespace

/*
 * Answers for a family from fontconfig's patterns, without opening a font file. listedFamilyFaces
 * walks the system's fonts and then the application's, keeps the patterns that belong to the
 * family and turns each into a FamilyFace. listedCharacters passes the family's own pattern to
 * faceCharacters, which unpacks its character set. Strings and sets got from a pattern still
 * belong to it, so they are copied and not freed here.
 */
#include "family_faces.h"

#include "font_config.h"

#include <optional>
#include <set>
#include <utility>

namespace glyphane::platform {

namespace {

std::string fcString(const FcChar8* s)
{
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

// A pattern can hold several family names, so each is tried until fontconfig has no value at n.
// The match is exact, case and spaces included.
bool hasFamilyName(FcPattern* font, const std::string& name)
{
    FcChar8* value = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &value) == FcResultMatch; ++n)
        if (fcString(value) == name)
            return true;
    return false;
}

// The style in Japanese where the font has it (the interface is Japanese),
// else in English, else the first.
std::string styleOf(FcPattern* font)
{
    std::string first, english;
    FcChar8* value = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_STYLE, n, &value) == FcResultMatch; ++n) {
        FcChar8* lang = nullptr;
        // The language at n belongs to the style at n. Where there is none, lang stays null and
        // the style can be taken only as the first.
        FcPatternGetString(font, FC_STYLELANG, n, &lang);
        const std::string language = fcString(lang);
        if (language.starts_with("ja"))
            return fcString(value);
        if (first.empty())
            first = fcString(value);
        if (english.empty() && language.starts_with("en"))
            english = fcString(value);
    }
    return english.empty() ? first : english;
}

// fontconfig's slant as the order of a family's faces takes it.
FaceSlant slantOf(int slant)
{
    // Oblique is tested first because its value, 110, lies above italic's 100 and would pass that
    // test too.
    return slant >= FC_SLANT_OBLIQUE ? FaceSlant::Oblique : slant >= FC_SLANT_ITALIC ? FaceSlant::Italic : FaceSlant::Upright;
}

} // namespace

std::vector<FamilyFace> listedFamilyFaces(const FontFamily& family)
{
    std::vector<FamilyFace> faces;
    // Shared by both sets, so a file and index found in each is listed once.
    std::set<std::pair<std::string, int>> seen;
    FcConfig* config = installedFontsConfig();
    for (FcSetName set : {FcSetSystem, FcSetApplication}) {
        FcFontSet* fonts = FcConfigGetFonts(config, set);
        for (int i = 0; fonts && i < fonts->nfont && faces.size() < MostFaces; ++i) {
            FcPattern* font = fonts->fonts[i];
            FcBool variable = FcFalse;
            if (FcPatternGetBool(font, FC_VARIABLE, 0, &variable) == FcResultMatch && variable)
                continue; // its named instances are its faces
            FcChar8* file = nullptr;
            int index = 0;
            FcPatternGetString(font, FC_FILE, 0, &file);
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            const std::string path = fcString(file);
            // A named instance of the drawn face belongs to it, whatever family
            // name the instance goes by in the list.
            const bool instanceOfDrawn = path == family.file && (index & 0xFFFF) == (family.faceIndex & 0xFFFF);
            if (!instanceOfDrawn && !hasFamilyName(font, family.name))
                continue;
            if (!seen.insert({path, index}).second)
                continue;
            // These stand where the pattern has no such value. Weights are on fontconfig's own
            // scale until converted: its regular, 80, becomes 400, and its bold, 200, becomes 700.
            int weight = FC_WEIGHT_REGULAR, width = FC_WIDTH_NORMAL, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(font, FC_WIDTH, 0, &width);
            FcPatternGetInteger(font, FC_SLANT, 0, &slant);
            // fontconfig's widths are percents already.
            faces.push_back({styleOf(font), {path, index}, FcWeightToOpenType(weight), width, slantOf(slant)});
        }
    }
    return faces;
}

std::optional<std::vector<char32_t>> listedCharacters(const FontFamily& family)
{
    // A family with neither pattern nor file gets an empty set, which keeps the caller from
    // opening a file with no path. A file without a pattern gives nullopt, so its characters are
    // read from the file.
    if (family.face || family.file.empty())
        return faceCharacters(family.face);
    return std::nullopt;
}

std::vector<char32_t> faceCharacters(const FcPattern* face)
{
    std::vector<char32_t> characters;
    FcCharSet* set = nullptr;
    if (!face || FcPatternGetCharSet(const_cast<FcPattern*>(face), FC_CHARSET, 0, &set) != FcResultMatch || !set)
        return characters;
    characters.reserve(FcCharSetCount(set));
    // One page is 256 characters, a bit for each. Pages, words and bits are all walked upwards,
    // which gives the ascending order: in the page at 0x3000, word 2 and bit 2 stand for 0x3000 +
    // 66 = U+3042.
    FcChar32 map[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 base = FcCharSetFirstPage(set, map, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(set, map, &next))
        for (int word = 0; word < FC_CHARSET_MAP_SIZE; ++word)
            for (int bit = 0; bit < 32; ++bit)
                if (map[word] & (FcChar32(1) << bit))
                    characters.push_back(static_cast<char32_t>(base + static_cast<FcChar32>(word * 32 + bit)));
    return characters;
}

} // namespace glyphane::platform

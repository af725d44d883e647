#include "font_families.h"

#include "listing/catalogue.h"
#include "font_config.h"
#include "listing/error.h"
#include "listing/family_names.h"

#include "font_characters.h"
#include "font_file_reader.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace glyphane::platform {

namespace {

struct StrSetDeleter { void operator()(FcStrSet* s) const { FcStrSetDestroy(s); } };
struct StrListDeleter { void operator()(FcStrList* l) const { FcStrListDone(l); } };

std::string fcString(const FcChar8* s)
{
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

// The user's languages as fontconfig derives them from FC_LANG, LC_ALL,
// LC_CTYPE and LANG, most preferred first.
std::vector<std::string> userLanguages()
{
    std::vector<std::string> langs;
    std::unique_ptr<FcStrSet, StrSetDeleter> set(FcGetDefaultLangs());
    if (!set)
        return langs;
    std::unique_ptr<FcStrList, StrListDeleter> list(FcStrListCreate(set.get()));
    if (!list)
        return langs;
    while (FcChar8* lang = FcStrListNext(list.get()))
        langs.push_back(fcString(lang));
    return langs;
}

struct LangSetDeleter { void operator()(FcLangSet* s) const { FcLangSetDestroy(s); } };
using LangSet = std::unique_ptr<FcLangSet, LangSetDeleter>;

// Japanese, Korean and the Chinese orthographies, as one set: comparing two sets
// is a bitmap test, far cheaper than asking for each language in turn.
LangSet cjkLanguages()
{
    LangSet set(FcLangSetCreate());
    for (const char* lang : {"ja", "ko", "zh-cn", "zh-tw", "zh-hk", "zh-sg", "zh-mo"})
        FcLangSetAdd(set.get(), reinterpret_cast<const FcChar8*>(lang));
    return set;
}

bool coversCjk(FcPattern* font, const FcLangSet* cjk)
{
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch || !langs)
        return false;
    return FcLangSetCompare(langs, cjk) == FcLangEqual;
}


// How far a face is from the family's plain style: upright, normal width and
// weight. Fonts that do not say count as plain.
int distanceFromRegular(FcPattern* font)
{
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcPatternGetInteger(font, FC_WIDTH, 0, &width);
    return std::abs(weight - FC_WEIGHT_REGULAR) + 4 * std::abs(slant - FC_SLANT_ROMAN)
           + std::abs(width - FC_WIDTH_NORMAL);
}

} // namespace

namespace {

// A face of a file, whatever named instance of it.
std::string faceKeyOf(FcPattern* font)
{
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetString(font, FC_FILE, 0, &file);
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return fcString(file) + '\n' + std::to_string(index & 0xFFFF);
}

// The faces of variable fonts: fontconfig lists each once as variable, and
// once for each named instance.
std::unordered_set<std::string> variableFacesOf(FcFontSet* fonts)
{
    std::unordered_set<std::string> faces;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcBool variable = FcFalse;
        if (FcPatternGetBool(fonts->fonts[i], FC_VARIABLE, 0, &variable) == FcResultMatch && variable)
            faces.insert(faceKeyOf(fonts->fonts[i]));
    }
    return faces;
}

// A named instance is a family of its own as Windows lists it: the family's
// name and the instance's name without the words that are styles of a family
// (Regular, Bold, Italic): "Light" is "Fixture Variable Light", "Condensed
// Bold" is "Fixture Variable Condensed", "Bold" and "Regular" are the family.
std::string instanceFamilyName(const std::string& family, FcPattern* instance)
{
    FcChar8* style = nullptr;
    if (FcPatternGetString(instance, FC_STYLE, 0, &style) != FcResultMatch || !style)
        return family;
    std::string name = family;
    std::istringstream words(fcString(style));
    for (std::string word; words >> word;)
        if (word != "Regular" && word != "Bold" && word != "Italic")
            name += ' ' + word;
    return name;
}

} // namespace

namespace {

// fontconfig gives a Windows raster font (FNT, in .fon files) no characters:
// its character map is by byte, not Unicode. The view looks characters up in
// that map by code point, so a raster face has the characters whose code point
// is their byte (rasterCharacters).
bool isRasterFace(const FcPattern* font)
{
    FcChar8* format = nullptr;
    return FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch
           && fcString(format) == "Windows FNT";
}

std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> rasterCharacterSet(const FontFile& file)
{
    std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> characters(FcCharSetCreate(), FcCharSetDestroy);
    const FreeTypeLibrary library = newFreeTypeLibrary();
    if (!characters || !library)
        return characters;
    const auto reader = FontFileReader::open(library.get(), file);
    if (!reader)
        return characters;
    for (const char32_t c : rasterCharacters(reader->face()).value_or(std::vector<char32_t>{}))
        FcCharSetAddChar(characters.get(), c);
    return characters;
}

// The face with the characters it is drawn with, kept for the program's life.
FcPattern* keep(FcPattern* face)
{
    static std::mutex mutex;
    static FcFontSet* kept = FcFontSetCreate();
    std::lock_guard lock(mutex);
    if (!kept || !FcFontSetAdd(kept, face)) {
        FcPatternDestroy(face);
        return nullptr;
    }
    return face;
}

// A raster face's pattern with its characters set; any other face as it is.
FcPattern* withRasterCharacters(FcPattern* face, bool owned)
{
    if (!isRasterFace(face))
        return face;
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetString(face, FC_FILE, 0, &file);
    FcPatternGetInteger(face, FC_INDEX, 0, &index);
    const auto characters = rasterCharacterSet({fcString(file), index});
    FcPattern* drawn = owned ? face : FcPatternDuplicate(face);
    if (!drawn)
        return face;
    FcPatternDel(drawn, FC_CHARSET);
    FcPatternAddCharSet(drawn, FC_CHARSET, characters.get());
    return owned ? drawn : keep(drawn);
}

} // namespace

std::vector<FontFamily> fontconfigFontFamilies()
{
    FcConfig* config = installedFontsConfig();
    std::vector<FcFontSet*> sets;
    for (FcSetName set : {FcSetSystem, FcSetApplication})
        if (FcFontSet* fonts = FcConfigGetFonts(config, set))
            sets.push_back(fonts);
    return familiesOfFonts(sets, FontSource::Installed);
}

std::vector<FontFamily> familiesOfFonts(const std::vector<FcFontSet*>& sets, FontSource source)
{
    const std::vector<std::string> userLangs = userLanguages();
    const LangSet cjk = cjkLanguages();
    std::vector<FontFamily> families;
    std::unordered_map<std::string, std::size_t> byName;
    std::vector<int> regularity;
    std::vector<LocalizedName> faceNames;
    // The sets are read where they are: nothing is copied, and the families
    // point into them.
    for (FcFontSet* fonts : sets) {
        const std::unordered_set<std::string> variableFaces = variableFacesOf(fonts);
        for (int i = 0; i < fonts->nfont; ++i) {
            FcPattern* font = withRasterCharacters(fonts->fonts[i], false);
            if (!font)
                continue;
            FcBool variable = FcFalse;
            if (FcPatternGetBool(font, FC_VARIABLE, 0, &variable) == FcResultMatch && variable)
                continue; // its named instances are listed instead
            faceNames.clear();
            FcChar8* value = nullptr;
            for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &value) == FcResultMatch; ++n) {
                FcChar8* lang = nullptr;
                FcPatternGetString(font, FC_FAMILYLANG, n, &lang);
                faceNames.push_back({fcString(value), fcString(lang)});
            }
            std::string name = preferredName(legacyFamilyNames(faceNames), userLangs);
            if (name.empty())
                continue;
            if (variableFaces.contains(faceKeyOf(font))) {
                name = instanceFamilyName(name, font);
                // Found by that name too.
                if (std::none_of(faceNames.begin(), faceNames.end(), [&](const LocalizedName& n) { return n.name == name; }))
                    faceNames.push_back({name, ""});
            }
            const bool coversCjkText = coversCjk(font, cjk.get());
            const int distance = distanceFromRegular(font);
            FcChar8* file = nullptr;
            int index = 0;
            FcPatternGetString(font, FC_FILE, 0, &file);
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            auto [it, added] = byName.try_emplace(name, families.size());
            if (added) {
                families.push_back({std::move(name), fcString(file), index, coversCjkText, {}, font, source});
                regularity.push_back(distance);
            }
            FontFamily& family = families[it->second];
            for (auto& faceName : faceNames)
                if (std::find(family.names.begin(), family.names.end(), faceName) == family.names.end())
                    family.names.push_back(std::move(faceName));
            if (added)
                continue;
            family.coversCjk = family.coversCjk || coversCjkText;
            // Samples are drawn from the family's regular face where it has one.
            if (distance < regularity[it->second]) {
                family.file = fcString(file);
                family.faceIndex = index;
                family.face = font;
                regularity[it->second] = distance;
            }
        }
    }
    return families;
}

const FcPattern* unlistedFace(const FontFile& file, bool& coversCjkText)
{
    // Kept for the program's life, as the installed faces' patterns are.
    int faces = 0;
    FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.path.c_str()), file.faceIndex, nullptr,
                                      &faces);
    if (!face)
        return nullptr;
    coversCjkText = coversCjk(face, cjkLanguages().get());
    return keep(withRasterCharacters(face, true));
}

} // namespace glyphane::platform

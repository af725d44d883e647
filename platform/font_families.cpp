#include "font_families.h"

#include "listing/catalogue.h"
#include "font_config.h"
#include "listing/error.h"
#include "listing/family_names.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>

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

std::vector<FontFamily> fontconfigFontFamilies()
{
    FcConfig* config = installedFontsConfig();

    const std::vector<std::string> userLangs = userLanguages();
    const LangSet cjk = cjkLanguages();
    std::vector<FontFamily> families;
    std::unordered_map<std::string, std::size_t> byName;
    std::vector<int> regularity;
    std::vector<LocalizedName> faceNames;
    // The configuration's own font sets, read from fontconfig's cache: nothing is
    // copied, and the patterns stay valid for as long as the configuration, which
    // the program keeps to its end.
    for (FcSetName set : {FcSetSystem, FcSetApplication}) {
        FcFontSet* fonts = FcConfigGetFonts(config, set);
        if (!fonts)
            continue;
        for (int i = 0; i < fonts->nfont; ++i) {
            FcPattern* font = fonts->fonts[i];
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
            const bool coversCjkText = coversCjk(font, cjk.get());
            const int distance = distanceFromRegular(font);
            FcChar8* file = nullptr;
            int index = 0;
            FcPatternGetString(font, FC_FILE, 0, &file);
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            auto [it, added] = byName.try_emplace(name, families.size());
            if (added) {
                families.push_back({std::move(name), fcString(file), index, coversCjkText, {}, font});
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

std::unordered_map<std::string, FontFile> fontFilesByName(const std::vector<FontFamily>& families)
{
    std::unordered_map<std::string, FontFile> files;
    files.reserve(families.size());
    for (const auto& family : families)
        files.emplace(family.name, FontFile{family.file, family.faceIndex});
    return files;
}

std::unordered_map<std::string, std::vector<std::string>> familyNamesByName(const std::vector<FontFamily>& families)
{
    std::unordered_map<std::string, std::vector<std::string>> names;
    names.reserve(families.size());
    for (const auto& family : families) {
        auto& list = names[family.name];
        for (const auto& n : family.names)
            list.push_back(n.name);
    }
    return names;
}

} // namespace glyphane::platform

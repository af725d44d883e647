#include "font_families.h"

#include "listing/catalogue.h"
#include "font_config.h"
#include "listing/error.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace glyphane::platform {

namespace {

struct PatternDeleter { void operator()(FcPattern* p) const { FcPatternDestroy(p); } };
struct ObjectSetDeleter { void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); } };
struct FontSetDeleter { void operator()(FcFontSet* s) const { FcFontSetDestroy(s); } };
struct StrSetDeleter { void operator()(FcStrSet* s) const { FcStrSetDestroy(s); } };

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
    FcStrList* list = FcStrListCreate(set.get());
    if (!list)
        return langs;
    while (FcChar8* lang = FcStrListNext(list))
        langs.push_back(fcString(lang));
    FcStrListDone(list);
    return langs;
}

// "ja" and "ja-jp" are the same language; "zh-tw" and "zh-cn" too.
bool sameLanguage(const std::string& a, const std::string& b)
{
    auto primary = [](const std::string& tag) {
        std::string p = tag.substr(0, tag.find_first_of("-_"));
        for (auto& c : p)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return p;
    };
    return primary(a) == primary(b);
}

// Picks the family name in the first user language that the font names itself
// in, else the English name, else the first.
std::string preferredName(FcPattern* font, const std::vector<std::string>& userLangs)
{
    std::vector<std::pair<std::string, std::string>> names; // (name, lang)
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        FcChar8* lang = nullptr;
        FcPatternGetString(font, FC_FAMILYLANG, i, &lang);
        names.emplace_back(fcString(value), fcString(lang));
    }
    if (names.empty())
        return {};
    auto find = [&](const std::string& want) -> const std::string* {
        for (const auto& [name, lang] : names)
            if (!lang.empty() && sameLanguage(lang, want))
                return &name;
        return nullptr;
    };
    for (const auto& want : userLangs)
        if (const auto* name = find(want))
            return *name;
    if (const auto* name = find("en"))
        return *name;
    return names.front().first;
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

std::vector<FontFamily> installedFontFamilies()
{
    FcConfig* config = installedFontsConfig();

    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_LANG, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr));
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(
        FcFontList(config, pattern.get(), objects.get()));
    if (!pattern || !objects || !fonts)
        throw Error("フォントの一覧を取得できません");

    const std::vector<std::string> userLangs = userLanguages();
    const LangSet cjk = cjkLanguages();
    std::vector<FontFamily> families;
    std::unordered_map<std::string, std::size_t> byName;
    std::vector<int> regularity;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        std::string name = preferredName(font, userLangs);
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
            families.push_back({std::move(name), fcString(file), index, coversCjkText});
            regularity.push_back(distance);
            continue;
        }
        FontFamily& family = families[it->second];
        family.coversCjk = family.coversCjk || coversCjkText;
        // Samples are drawn from the family's regular face where it has one.
        if (distance < regularity[it->second]) {
            family.file = fcString(file);
            family.faceIndex = index;
            regularity[it->second] = distance;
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

std::vector<std::string> screenFontNames(const std::vector<FontFamily>& families)
{
    std::vector<std::string> names;
    names.reserve(families.size() * 2);
    for (const auto& family : families) {
        names.push_back(family.name);
        if (family.coversCjk)
            names.push_back(verticalName(family.name));
    }
    return names;
}

} // namespace glyphane::platform

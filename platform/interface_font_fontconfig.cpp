#include "interface_font.h"

#include "interface_font_choice.h"

#include "font_cache_pages.h"
#include "font_config.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <future>
#include <initializer_list>
#include <memory>

namespace glyphane::platform {

namespace {

struct PatternDeleter { void operator()(FcPattern* p) const { FcPatternDestroy(p); } };
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

std::optional<FontFile> fileOf(FcPattern* font)
{
    FcChar8* file = nullptr;
    int index = 0;
    if (!font || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return FontFile{reinterpret_cast<const char*>(file), index};
}

} // namespace

InterfaceFont japaneseInterfaceFont()
{
    // Chosen once: the entry confines Qt to it and the window draws with it.
    static const InterfaceFont chosen = chooseJapaneseInterfaceFont(installedFontsConfig());
    return chosen;
}

namespace {

// Made for Japanese by its names, else when it covers no other CJK language
// than Japanese.
bool madeForJapanese(FcPattern* font, const FcLangSet* otherCjk)
{
    FcChar8* value = nullptr;
    std::vector<QString> names;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        names.push_back(QString::fromUtf8(reinterpret_cast<const char*>(value)));
    std::vector<QString> languages;
    for (int i = 0; FcPatternGetString(font, FC_FAMILYLANG, i, &value) == FcResultMatch; ++i)
        languages.push_back(QString::fromUtf8(reinterpret_cast<const char*>(value)));
    if (const auto byName = madeForJapaneseByName(names, languages))
        return *byName;
    FcLangSet* langs = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch && langs
           && FcLangSetCompare(langs, otherCjk) != FcLangEqual;
}


// The family's plainest face, for the view and for Qt, and its bold face for
// Qt; nothing when none of its faces has a file. Not every weight: fontconfig
// reads each file given to Qt whole, every face of a collection (a CJK
// collection's faces take milliseconds each), before the window can show.
std::optional<InterfaceFont> facesOf(const FcFontSet* fonts, const QString& family)
{
    InterfaceFont found;
    found.family = family;
    int best = INT32_MAX;
    int bestBold = INT32_MAX;
    std::optional<FontFile> bold;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* name = nullptr;
        FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name);
        if (!name || QString::fromUtf8(reinterpret_cast<const char*>(name)) != family)
            continue;
        const auto file = fileOf(fonts->fonts[i]);
        if (!file)
            continue;
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(fonts->fonts[i], FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(fonts->fonts[i], FC_SLANT, 0, &slant);
        const int distance = std::abs(weight - FC_WEIGHT_REGULAR) + 4 * slant;
        if (distance < best) {
            best = distance;
            found.file = *file;
        }
        const int boldDistance = std::abs(weight - FC_WEIGHT_BOLD) + 4 * slant;
        if (boldDistance < bestBold) {
            bestBold = boldDistance;
            bold = file;
        }
    }
    if (best == INT32_MAX)
        return std::nullopt;
    found.faces.push_back(found.file.path);
    if (bold && bold->path != found.file.path)
        found.faces.push_back(bold->path);
    return found;
}

using LangSet = std::unique_ptr<FcLangSet, decltype(&FcLangSetDestroy)>;

LangSet languages(std::initializer_list<const char*> tags)
{
    LangSet set(FcLangSetCreate(), FcLangSetDestroy);
    for (const char* tag : tags)
        FcLangSetAdd(set.get(), reinterpret_cast<const FcChar8*>(tag));
    return set;
}

} // namespace

InterfaceFont chooseJapaneseInterfaceFont(FcConfig* config)
{
    // The configuration's preferred families for Japanese sans-serif text, in
    // order; the first that is installed and covers Japanese is taken.
    Pattern preferred(FcPatternCreate());
    FcPatternAddString(preferred.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddString(preferred.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(config, preferred.get(), FcMatchPattern);
    std::vector<std::string> candidates;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(preferred.get(), FC_FAMILY, i, &value) == FcResultMatch; ++i)
        candidates.emplace_back(reinterpret_cast<const char*>(value));

    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_LANG, nullptr),
        FcObjectSetDestroy);
    const LangSet ja = languages({"ja"});
    const auto coveringJapanese = [&](const std::string& family) {
        Pattern wanted(FcPatternCreate());
        if (!family.empty())
            FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddLangSet(wanted.get(), FC_LANG, ja.get());
        return std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>(FcFontList(config, wanted.get(), objects.get()),
                                                                      FcFontSetDestroy);
    };
    const auto familyOf = [](FcPattern* font) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &name) != FcResultMatch || !name)
            return QString();
        return QString::fromUtf8(reinterpret_cast<const char*>(name));
    };

    std::optional<InterfaceFont> fixedPitch;
    for (const auto& candidate : candidates) {
        const auto fonts = coveringJapanese(candidate);
        if (!fonts || fonts->nfont == 0)
            continue;
        auto found = facesOf(fonts.get(), familyOf(fonts->fonts[0]));
        if (!found)
            continue;
        // Latin letters of one width make names and menus look like a
        // terminal, and "(O)" like "(0)": such a family only when no other is.
        if (latinIsProportional(found->file))
            return *found;
        if (!fixedPitch)
            fixedPitch = std::move(found);
    }

    // No family the configuration prefers: of every family that covers
    // Japanese, the best for a Japanese interface, in fontconfig's order among
    // equals.
    const auto fonts = coveringJapanese({});
    if (!fonts)
        return fixedPitch.value_or(InterfaceFont{});
    const LangSet otherCjk = languages({"ko", "zh-cn", "zh-tw", "zh-hk"});
    std::vector<JapaneseCandidate> families;
    for (int i = 0; i < fonts->nfont; ++i) {
        const QString family = familyOf(fonts->fonts[i]);
        if (family.isEmpty()
            || std::any_of(families.begin(), families.end(), [&](const JapaneseCandidate& c) { return c.family == family; }))
            continue;
        families.push_back({family, madeForJapanese(fonts->fonts[i], otherCjk.get())});
    }
    const JapaneseFit best = bestJapaneseFamily(
        std::move(families), [&](const QString& family) { return facesOf(fonts.get(), family); });
    if (best.font && best.proportional)
        return *best.font;
    if (fixedPitch)
        return *fixedPitch;
    return best.font.value_or(InterfaceFont{});
}

namespace {

using FontSet = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;

FontSet sortedFallbackFonts()
{
    FcConfig* config = installedFontsConfig();
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FontSet sorted(FcFontSort(config, pattern.get(), FcTrue, nullptr, &result), FcFontSetDestroy);
    // The sort compared every face in fontconfig's cache.
    releaseFontCachePages();
    return sorted;
}

// Sorted on a second thread from the first request on, so that the sort over
// thousands of fonts is done while the window starts.
const std::shared_future<std::shared_ptr<FcFontSet>>& fallbackFontsSorted()
{
    static const std::shared_future<std::shared_ptr<FcFontSet>> sorted = std::async(std::launch::async, [] {
        return std::shared_ptr<FcFontSet>(sortedFallbackFonts().release(), FcFontSetDestroy);
    }).share();
    return sorted;
}

} // namespace

void prepareFallbackFonts()
{
    fallbackFontsSorted();
}

void waitForFallbackFonts()
{
    fallbackFontsSorted().wait();
}

std::optional<FontFile> fontFileCovering(char32_t codePoint)
{
    const std::shared_ptr<FcFontSet>& fonts = fallbackFontsSorted().get();
    if (!fonts)
        return std::nullopt;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, codePoint))
            if (auto file = fileOf(fonts->fonts[i]))
                return file;
    }
    return std::nullopt;
}

} // namespace glyphane::platform

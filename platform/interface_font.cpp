#include "interface_font.h"

#include "font_cache_pages.h"

#include <QApplication>

#include "font_config.h"
#include "font_file_reader.h"

#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <future>
#include <initializer_list>
#include <memory>
#include <tuple>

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

// What a face's Latin letters look like, read from the face itself.
struct LatinLook {
    bool proportional = false;
    std::optional<bool> sansSerif; // from the OS/2 table's PANOSE digits; unknown when they do not say
};

LatinLook latinLookOf(const FontFile& font)
{
    LatinLook look;
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0)
        return look;
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> library(raw, FT_Done_FreeType);
    const auto reader = FontFileReader::open(library.get(), font);
    if (!reader)
        return look;
    FT_Face face = reader->face();
    // PANOSE: family kind 2 is Latin text; its serif style 11 to 13 are the
    // sans-serif styles, 2 to 10 the serif ones, 0 and 1 say nothing.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->panose[0] == 2) {
        if (os2->panose[1] >= 11 && os2->panose[1] <= 13)
            look.sansSerif = true;
        else if (os2->panose[1] >= 2 && os2->panose[1] <= 10)
            look.sansSerif = false;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    const FT_UInt narrow = FT_Get_Char_Index(face, 'i');
    const FT_UInt wide = FT_Get_Char_Index(face, 'M');
    FT_Fixed narrowAdvance = 0, wideAdvance = 0;
    if (narrow == 0 || wide == 0 || FT_Get_Advance(face, narrow, FT_LOAD_NO_SCALE, &narrowAdvance) != 0
        || FT_Get_Advance(face, wide, FT_LOAD_NO_SCALE, &wideAdvance) != 0)
        return look;
    look.proportional = narrowAdvance != wideAdvance;
    return look;
}

bool hasWord(const QString& name, const QString& word)
{
    return name.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(word);
}

// Whether a family is made for Japanese, of the many that cover it: a
// pan-CJK collection (Noto CJK, Source Han) has the same characters in each of
// its faces, and only the face tagged "JP" gives the kanji their Japanese
// forms; a font of Japan names itself in Japanese too, or covers no other
// CJK language than Japanese.
bool madeForJapanese(FcPattern* font, const FcLangSet* otherCjk)
{
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(value));
        if (hasWord(name, QStringLiteral("JP")))
            return true;
        for (const char* other : {"SC", "TC", "HK", "KR", "CN", "TW"})
            if (hasWord(name, QLatin1String(other)))
                return false;
    }
    for (int i = 0; FcPatternGetString(font, FC_FAMILYLANG, i, &value) == FcResultMatch; ++i)
        if (QString::fromUtf8(reinterpret_cast<const char*>(value)).startsWith(QLatin1String("ja")))
            return true;
    FcLangSet* langs = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch && langs
           && FcLangSetCompare(langs, otherCjk) != FcLangEqual;
}

// Whether the family's names call it a gothic (sans-serif) or a Mincho, for a
// face whose PANOSE digits do not say.
std::optional<bool> sansSerifByName(const QString& family)
{
    for (const char* word : {"Gothic", "ゴシック", "Sans"})
        if (family.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
            return true;
    for (const char* word : {"Mincho", "明朝", "Serif", "Ming", "Song"})
        if (family.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
            return false;
    return std::nullopt;
}

} // namespace

bool latinIsProportional(const FontFile& font)
{
    return latinLookOf(font).proportional;
}

namespace {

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
    // Japanese, the best for a Japanese interface. A family made for Japanese
    // first (a collection's JP face before its Chinese and Korean ones, whose
    // kanji take other forms), a gothic before a Mincho (whose thin strokes make
    // menus look disabled), in fontconfig's order among equals.
    const auto fonts = coveringJapanese({});
    if (!fonts)
        return fixedPitch.value_or(InterfaceFont{});
    const LangSet otherCjk = languages({"ko", "zh-cn", "zh-tw", "zh-hk"});
    struct Candidate {
        QString family;
        bool japanese = false;
    };
    std::vector<Candidate> families;
    for (int i = 0; i < fonts->nfont; ++i) {
        const QString family = familyOf(fonts->fonts[i]);
        if (family.isEmpty()
            || std::any_of(families.begin(), families.end(), [&](const Candidate& c) { return c.family == family; }))
            continue;
        families.push_back({family, madeForJapanese(fonts->fonts[i], otherCjk.get())});
    }
    std::stable_partition(families.begin(), families.end(), [](const Candidate& c) { return c.japanese; });
    std::optional<InterfaceFont> best;
    std::tuple<bool, bool, int> bestFit{false, false, -1};
    for (const Candidate& candidate : families) {
        auto found = facesOf(fonts.get(), candidate.family);
        if (!found)
            continue;
        const LatinLook look = latinLookOf(found->file);
        const std::optional<bool> sans = look.sansSerif ? look.sansSerif : sansSerifByName(candidate.family);
        const std::tuple<bool, bool, int> fit{look.proportional, candidate.japanese, sans ? (*sans ? 2 : 0) : 1};
        if (fit == std::tuple<bool, bool, int>{true, true, 2})
            return *found;
        if (!best || fit > bestFit) {
            best = std::move(found);
            bestFit = fit;
        }
    }
    if (best && std::get<0>(bestFit))
        return *best;
    if (fixedPitch)
        return *fixedPitch;
    return best.value_or(InterfaceFont{});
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

void preferInstalledFamily(const QString& installedFamily)
{
    if (installedFamily.isEmpty())
        return;
    QFont font = QApplication::font();
    if (font.families().value(0) == installedFamily)
        return;
    font.setFamilies(QStringList() << installedFamily << font.families());
    font.setStyleStrategy(QFont::NoFontMerging);
    QApplication::setFont(font);
}

void applyFormFont(QWidget* widget, const QString& installedFamily)
{
    const QString face = widget->property("faceName").toString();
    const int height = widget->property("fontHeight").toInt();
    QFont font = widget->font();
    // The installed family goes first: for a first family that it cannot find,
    // Qt searches fallbacks, and that search walks every installed family.
    QStringList families;
    if (!installedFamily.isEmpty())
        families << installedFamily;
    if (!face.isEmpty())
        families << face;
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setStyleStrategy(QFont::NoFontMerging);
    if (height < 0)
        font.setPixelSize(-height);
    else if (height > 0)
        font.setPointSize(height);
    widget->setFont(font);
}

} // namespace glyphane::platform

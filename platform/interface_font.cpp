#include "interface_font.h"

#include <QApplication>

#include "font_config.h"
#include "font_file_reader.h"

#include FT_ADVANCES_H

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <future>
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

bool latinIsProportional(const FontFile& font)
{
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0)
        return false;
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> library(raw, FT_Done_FreeType);
    const auto reader = FontFileReader::open(library.get(), font);
    if (!reader)
        return false;
    FT_Face face = reader->face();
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    const FT_UInt narrow = FT_Get_Char_Index(face, 'i');
    const FT_UInt wide = FT_Get_Char_Index(face, 'M');
    FT_Fixed narrowAdvance = 0, wideAdvance = 0;
    if (narrow == 0 || wide == 0 || FT_Get_Advance(face, narrow, FT_LOAD_NO_SCALE, &narrowAdvance) != 0
        || FT_Get_Advance(face, wide, FT_LOAD_NO_SCALE, &wideAdvance) != 0)
        return false;
    return narrowAdvance != wideAdvance;
}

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
    candidates.emplace_back(); // any family that covers Japanese

    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr), FcObjectSetDestroy);
    std::optional<InterfaceFont> fixedPitch;
    for (const auto& candidate : candidates) {
        Pattern wanted(FcPatternCreate());
        if (!candidate.empty())
            FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(candidate.c_str()));
        std::unique_ptr<FcLangSet, decltype(&FcLangSetDestroy)> ja(FcLangSetCreate(), FcLangSetDestroy);
        FcLangSetAdd(ja.get(), reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddLangSet(wanted.get(), FC_LANG, ja.get());
        std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
            FcFontList(config, wanted.get(), objects.get()), FcFontSetDestroy);
        if (!fonts || fonts->nfont == 0)
            continue;
        // A named candidate is one family; the last, any family that covers
        // Japanese, is each of them in turn.
        std::vector<QString> families;
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* name = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch || !name)
                continue;
            const QString family = QString::fromUtf8(reinterpret_cast<const char*>(name));
            if (std::find(families.begin(), families.end(), family) == families.end())
                families.push_back(family);
            if (!candidate.empty())
                break;
        }
        for (const QString& family : families) {
            // The family's plainest face, for the view and for Qt, and its bold
            // face for Qt. Not every weight: fontconfig reads each file given
            // to Qt whole, every face of a collection (a CJK collection's
            // faces take milliseconds each), before the window can show.
            InterfaceFont found;
            found.family = family;
            int best = INT32_MAX;
            int bestBold = INT32_MAX;
            std::optional<FontFile> bold;
            for (int i = 0; i < fonts->nfont; ++i) {
                FcChar8* name = nullptr;
                FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name);
                if (!name || QString::fromUtf8(reinterpret_cast<const char*>(name)) != found.family)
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
                continue;
            found.faces.push_back(found.file.path);
            if (bold && bold->path != found.file.path)
                found.faces.push_back(bold->path);
            if (found.faces.empty())
                continue;
            // Latin letters of one width make names and menus look like a
            // terminal, and "(O)" like "(0)": such a family only when no other is.
            if (latinIsProportional(found.file))
                return found;
            if (!fixedPitch)
                fixedPitch = std::move(found);
        }
    }
    return fixedPitch.value_or(InterfaceFont{});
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
    return FontSet(FcFontSort(config, pattern.get(), FcTrue, nullptr, &result), FcFontSetDestroy);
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

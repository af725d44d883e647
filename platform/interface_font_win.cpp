#include "interface_font.h"

#include "font_characters.h"
#include "font_file_reader.h"
#include "interface_font_choice.h"
#include "listing/jis_levels.h"
#include "system_fonts_win.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace glyphane::platform {

namespace {

// The forms' own face, then Windows' other proportional Japanese interface
// fonts, then its fixed-pitch one.
const char* const PreferredFamilies[] = {"ＭＳ Ｐゴシック", "MS PGothic", "Meiryo UI", "Yu Gothic UI", "メイリオ",
                                         "Meiryo", "游ゴシック", "Yu Gothic", "MS UI Gothic"};

// The legacy families of DirectWrite's faces, in its order, each by its
// English name (the one Qt's font database finds it by, whatever the user's
// language), found by its legacy name in any language.
struct Families {
    struct Family {
        QString name;
        std::vector<const SystemFace*> faces;
    };
    std::vector<Family> list;
    std::unordered_map<std::string, std::size_t> byLegacyName;

    explicit Families(const std::vector<SystemFace>& faces)
    {
        std::unordered_map<std::string, std::size_t> byKey;
        for (const auto& face : faces) {
            const auto [it, added] = byKey.try_emplace(face.legacyNames.front().name, list.size());
            if (added)
                list.push_back({QString::fromStdString(face.legacyNames.front().name), {}});
            list[it->second].faces.push_back(&face);
            for (const auto& name : face.legacyNames)
                byLegacyName.try_emplace(name.name, it->second);
        }
    }

    const Family* find(const std::string& name) const
    {
        const auto it = byLegacyName.find(name);
        return it == byLegacyName.end() ? nullptr : &list[it->second];
    }
};

const SystemFace* nearest(const Families::Family& family, int weight)
{
    const SystemFace* best = nullptr;
    int bestDistance = INT_MAX;
    for (const SystemFace* face : family.faces) {
        const int distance = std::abs(face->weight - weight) + (face->upright ? 0 : 1000)
                             + 25 * std::abs(face->stretch - DWRITE_FONT_STRETCH_NORMAL);
        if (distance < bestDistance) {
            best = face;
            bestDistance = distance;
        }
    }
    return best;
}

// The family's plainest face, for the view and for Qt, and its bold face.
InterfaceFont facesOf(const Families::Family& family)
{
    InterfaceFont found;
    found.family = family.name;
    found.file = nearest(family, DWRITE_FONT_WEIGHT_NORMAL)->file;
    found.faces.push_back(found.file.path);
    if (const SystemFace* bold = nearest(family, DWRITE_FONT_WEIGHT_BOLD); bold->file.path != found.file.path)
        found.faces.push_back(bold->file.path);
    return found;
}

// Whether the family's plainest face covers Japanese as fontconfig's
// orthography of it asks: every kana and every kanji of JIS levels 1 and 2,
// looked up in its character map.
bool coversJapanese(const Families::Family& family)
{
    const FreeTypeLibrary library = newFreeTypeLibrary();
    if (!library)
        return false;
    const auto reader = FontFileReader::open(library.get(), nearest(family, DWRITE_FONT_WEIGHT_NORMAL)->file);
    if (!reader || FT_Select_Charmap(reader->face(), FT_ENCODING_UNICODE) != 0)
        return false;
    for (const JapaneseSet set : {JapaneseSet::Kana, JapaneseSet::JisLevel1, JapaneseSet::JisLevel2})
        for (const char32_t c : japaneseCharacters(set))
            if (FT_Get_Char_Index(reader->face(), c) == 0)
                return false;
    return true;
}

std::optional<bool> madeForJapanese(const Families::Family& family)
{
    std::vector<QString> names;
    std::vector<QString> languages;
    for (const SystemFace* face : family.faces)
        for (const auto& name : face->names) {
            names.push_back(QString::fromStdString(name.name));
            languages.push_back(QString::fromStdString(name.language));
        }
    return madeForJapaneseByName(names, languages);
}

InterfaceFont choose()
{
    const Families families(systemFaces());
    std::optional<InterfaceFont> fixedPitch;
    for (const char* preferred : PreferredFamilies) {
        const Families::Family* family = families.find(preferred);
        if (!family || !coversJapanese(*family))
            continue;
        InterfaceFont found = facesOf(*family);
        // Latin letters of one width make names and menus look like a
        // terminal, and "(O)" like "(0)": such a family only when no other is.
        if (latinIsProportional(found.file))
            return found;
        if (!fixedPitch)
            fixedPitch = std::move(found);
    }

    // None of those: of the families that cover Japanese, the best for a
    // Japanese interface. Only families whose names tell of Japanese, Chinese
    // or Korean are looked at, unless none of them covers Japanese; and of a
    // collection's weights (each a legacy family of its own, "Noto Sans CJK JP
    // Black"), the plain one first. A family's character map is read only when
    // its turn comes.
    JapaneseFit best;
    for (const bool named : {true, false}) {
        std::vector<JapaneseCandidate> candidates;
        std::unordered_map<QString, const Families::Family*> byName;
        for (const auto& family : families.list) {
            const std::optional<bool> japanese = madeForJapanese(family);
            if (japanese.has_value() == named) {
                candidates.push_back({family.name, japanese.value_or(false)});
                byName.emplace(family.name, &family);
            }
        }
        std::stable_partition(candidates.begin(), candidates.end(), [&](const JapaneseCandidate& c) {
            return std::abs(nearest(*byName.at(c.family), DWRITE_FONT_WEIGHT_NORMAL)->weight - DWRITE_FONT_WEIGHT_NORMAL)
                   <= 100;
        });
        best = bestJapaneseFamily(std::move(candidates), [&](const QString& name) -> std::optional<InterfaceFont> {
            const Families::Family& family = *byName.at(name);
            if (!coversJapanese(family))
                return std::nullopt;
            return facesOf(family);
        });
        if (best.font)
            break;
    }
    if (best.font && best.proportional)
        return *best.font;
    if (fixedPitch)
        return *fixedPitch;
    return best.font.value_or(InterfaceFont{});
}

// The drawn face of each family, those made for Japanese first, in
// DirectWrite's order among equals.
std::vector<const SystemFace*> fallbackOrder()
{
    const Families families(systemFaces());
    std::vector<const SystemFace*> order;
    for (const bool japanese : {true, false})
        for (const auto& family : families.list)
            if (madeForJapanese(family).value_or(false) == japanese)
                order.push_back(nearest(family, DWRITE_FONT_WEIGHT_NORMAL));
    return order;
}

} // namespace

InterfaceFont japaneseInterfaceFont()
{
    // Chosen once: the window draws with it.
    static const InterfaceFont chosen = choose();
    return chosen;
}

void prepareFallbackFonts()
{
    fontFileCovering(0);
}

void waitForFallbackFonts()
{
    fontFileCovering(0); // the order is made on the first call, on its thread
}

std::optional<FontFile> fontFileCovering(char32_t codePoint)
{
    static const std::vector<const SystemFace*> order = fallbackOrder();
    if (codePoint == 0)
        return std::nullopt;
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    FT_Library raw = nullptr;
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> library(nullptr, FT_Done_FreeType);
    for (const SystemFace* face : order) {
        if (face->font) {
            BOOL has = FALSE;
            if (SUCCEEDED(face->font->HasCharacter(codePoint, &has)) && has)
                return face->file;
            continue;
        }
        // A face read from its own tables: its character maps.
        if (!library) {
            if (FT_Init_FreeType(&raw) != 0)
                return std::nullopt;
            library.reset(raw);
        }
        if (const auto characters = FaceCharacters::open(library.get(), face->file); characters && characters->has(codePoint))
            return face->file;
    }
    return std::nullopt;
}

} // namespace glyphane::platform

#include "font_families.h"

#include "listing/catalogue.h"
#include "listing/error.h"
#include "listing/family_names.h"
#include "system_font_files_win.h"
#include "wide_text_win.h"

#include <windows.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glyphane::platform {

namespace {

struct ScreenContext {
    HDC dc = GetDC(nullptr);
    ~ScreenContext()
    {
        if (dc)
            ReleaseDC(nullptr, dc);
    }
    ScreenContext() = default;
    ScreenContext(const ScreenContext&) = delete;
    ScreenContext& operator=(const ScreenContext&) = delete;
};

int CALLBACK addFaceName(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces)
{
    reinterpret_cast<std::vector<std::wstring>*>(faces)->emplace_back(font->lfFaceName);
    return 1; // go on
}

// Every face name as GDI enumerates it on the screen for all character sets: a
// family once per character set it has, its legacy name in the user's language,
// the "@" vertical-writing twins of the fonts that have them.
std::vector<std::string> screenFaceNames()
{
    ScreenContext screen;
    if (!screen.dc)
        throw Error("フォントの一覧を取得できません");
    LOGFONTW every{};
    every.lfCharSet = DEFAULT_CHARSET; // and an empty face name: every family
    std::vector<std::wstring> faces;
    EnumFontFamiliesExW(screen.dc, &every, addFaceName, reinterpret_cast<LPARAM>(&faces), 0);
    std::vector<std::string> names;
    names.reserve(faces.size());
    for (const auto& face : faces)
        names.push_back(toUtf8(face));
    return names;
}

} // namespace

// GDI's face names, each once in GDI's order, each with the fontconfig family
// that has that name (in any language, legacy or typographic) for its file,
// character set and names. A twin is drawn with its family's file. A name that
// no fontconfig family has (a font of a folder the configuration does not
// name, a user's own font) is drawn from the file Windows draws it from; a name
// that neither knows (a raster font) has no file.
std::vector<FontFamily> installedFontFamilies()
{
    const std::vector<std::string> faces = screenFaceNames();
    std::vector<FontFamily> fontconfigFamilies;
    try {
        fontconfigFamilies = fontconfigFontFamilies();
    } catch (const Error&) {
        // The names are still GDI's; only the files are unknown.
    }
    // A name is first the legacy family of that name, then a legacy name in
    // another language, and only then another family's typographic name: GDI
    // selects "Noto Sans CJK JP" from the family of its Regular and Bold faces,
    // not from "Noto Sans CJK JP Black", whose typographic family it also is
    // and whose file comes first in the folder.
    std::unordered_map<std::string, const FontFamily*> byName;
    for (const auto& family : fontconfigFamilies)
        byName.try_emplace(family.name, &family);
    for (const auto& family : fontconfigFamilies)
        for (const auto& name : legacyFamilyNames(family.names))
            byName.try_emplace(name.name, &family);
    for (const auto& family : fontconfigFamilies)
        for (const auto& name : family.names)
            byName.try_emplace(name.name, &family);

    SystemFontFiles systemFiles;
    std::vector<FontFamily> families;
    std::unordered_set<std::string> listed;
    for (const auto& face : faces) {
        if (face.empty() || !listed.insert(face).second)
            continue;
        const bool twin = isVerticalName(face);
        FontFamily family;
        family.name = face;
        auto found = byName.find(face);
        if (found == byName.end() && twin)
            found = byName.find(face.substr(1));
        if (found != byName.end()) {
            const FontFamily& drawn = *found->second;
            family.file = drawn.file;
            family.faceIndex = drawn.faceIndex;
            family.coversCjk = drawn.coversCjk;
            family.face = drawn.face;
            if (!twin || drawn.name == face)
                family.names = drawn.names;
        }
        if (family.file.empty()) {
            if (auto file = systemFiles.fileOf(toWide(face))) {
                // Its character set (for the marks and the coverage filter)
                // from its own character map.
                family.face = unlistedFace(*file, family.coversCjk);
                family.file = std::move(file->path);
                family.faceIndex = file->faceIndex;
            }
        }
        if (family.names.empty())
            family.names.push_back({face, {}});
        families.push_back(std::move(family));
    }
    return families;
}

// GDI's list already holds the twins, as families of their own.
std::vector<std::string> screenFontNames(const std::vector<FontFamily>& families)
{
    std::vector<std::string> names;
    names.reserve(families.size());
    for (const auto& family : families)
        names.push_back(family.name);
    return names;
}

} // namespace glyphane::platform

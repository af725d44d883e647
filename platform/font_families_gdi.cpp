#include "font_families.h"

#include "listing/catalogue.h"
#include "listing/error.h"
#include "listing/family_names.h"
#include "system_font_files_win.h"
#include "system_fonts_win.h"
#include "wide_text_win.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glyphane::platform {

namespace {

// A legacy family as DirectWrite lists its faces: the faces that share a
// legacy name, drawn with the most regular of them, found by every name of
// every one of them.
struct SystemFamily {
    const SystemFace* drawn = nullptr;
    std::vector<LocalizedName> names;
};

// DirectWrite's legacy families by every name GDI may list them under. A name
// is first the legacy family of that name (in any language), and only then
// another family's typographic name: GDI selects "Noto Sans CJK JP" from the
// family of its Regular and Bold faces, not from "Noto Sans CJK JP Black",
// whose typographic family it also is and whose file comes first.
std::unordered_map<std::string, const SystemFamily*> familiesByName(const std::vector<SystemFace>& faces,
                                                                    std::vector<SystemFamily>& families)
{
    std::unordered_map<std::string, std::size_t> byLegacyName;
    families.reserve(faces.size());
    for (const SystemFace& each : faces) {
        const SystemFace* face = &each;
        const auto [it, added] = byLegacyName.try_emplace(face->legacyNames.front().name, families.size());
        if (added)
            families.push_back({face, {}});
        SystemFamily& family = families[it->second];
        if (face->distanceFromRegular() < family.drawn->distanceFromRegular())
            family.drawn = face;
        for (const auto& name : face->names)
            if (std::find(family.names.begin(), family.names.end(), name) == family.names.end())
                family.names.push_back(name);
    }
    std::unordered_map<std::string, const SystemFamily*> byName;
    for (const auto& family : families)
        for (const auto& name : family.drawn->legacyNames)
            byName.try_emplace(name.name, &family);
    for (const auto& family : families)
        for (const auto& name : family.names)
            byName.try_emplace(name.name, &family);
    return byName;
}

} // namespace

// GDI's face names, each once in GDI's order, each with the file and names of
// the DirectWrite family of that name (in any language, legacy or
// typographic). A twin is drawn with its family's file. A name that
// DirectWrite does not list (a raster font, a font added for this process
// since its faces were read) is drawn from the file Windows draws it from; a
// name that neither knows has no file.
std::vector<FontFamily> installedFontFamilies()
{
    // Read before GDI lists its names: the user's own fonts that Windows has
    // not loaded are added to GDI's list for this process.
    const std::vector<SystemFace>& system = systemFaces();
    const std::vector<std::string> names = screenFaceNames();
    std::vector<SystemFamily> systemFamilies;
    const auto byName = familiesByName(system, systemFamilies);

    SystemFontFiles systemFiles;
    std::vector<FontFamily> families;
    families.reserve(names.size());
    for (const auto& name : names) {
        FontFamily family;
        family.name = name;
        auto found = byName.find(name);
        if (found == byName.end() && isVerticalName(name))
            found = byName.find(name.substr(1));
        if (found != byName.end()) {
            family.file = found->second->drawn->file.path;
            family.faceIndex = found->second->drawn->file.faceIndex;
            // A twin has its family's names only where it is listed under a
            // name of its own ("@Leading").
            if (found->first == name)
                family.names = found->second->names;
        } else if (auto file = systemFiles.fileOf(toWide(name))) {
            family.file = std::move(file->path);
            family.faceIndex = file->faceIndex;
        }
        if (family.names.empty())
            family.names.push_back({name, {}});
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

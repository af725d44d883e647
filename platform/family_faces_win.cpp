#include "family_faces.h"

#include "font_headers.h"
#include "system_fonts_win.h"

#include <dwrite.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace glyphane::platform {

namespace {

constexpr std::uint16_t StyleName = 2, TypographicStyleName = 17;

// The style in Japanese where the font has it (the interface is Japanese),
// else in English, else the first; its typographic style names ranked before
// its legacy ones, as fontconfig ranks them.
std::string styleOf(const std::vector<LocalizedName>& names)
{
    for (const char* language : {"ja", "en"}) {
        const auto found = std::find_if(names.begin(), names.end(),
                                        [&](const LocalizedName& name) { return name.language == language; });
        if (found != names.end())
            return found->name;
    }
    return names.empty() ? std::string() : names.front().name;
}

std::vector<LocalizedName> declaredStyleNames(const DeclaredNames& declared)
{
    std::vector<LocalizedName> names = declaredNamesOfKind(declared, TypographicStyleName);
    for (auto& name : declaredNamesOfKind(declared, StyleName))
        names.push_back(std::move(name));
    return names;
}

// The face's style names as DirectWrite reads them; as its name table
// declares them for a face DirectWrite does not list (one that only GDI has).
std::vector<LocalizedName> styleNamesOf(const SystemFace& face)
{
    if (!face.font) {
        const auto declared = declaredNames(face.file, {TypographicStyleName, StyleName});
        return declared ? declaredStyleNames(*declared) : std::vector<LocalizedName>{};
    }
    std::vector<LocalizedName> names;
    for (const auto kind : {DWRITE_INFORMATIONAL_STRING_TYPOGRAPHIC_SUBFAMILY_NAMES,
                            DWRITE_INFORMATIONAL_STRING_WIN32_SUBFAMILY_NAMES})
        for (auto& name : informationalStrings(face.font.Get(), kind))
            names.push_back(std::move(name));
    return names;
}

// OpenType's width classes (DirectWrite's stretches) in percent of the
// normal width, as the wdth axis and fontconfig give widths.
int widthPercent(int widthClass)
{
    static constexpr int Percent[] = {50, 63, 75, 87, 100, 113, 125, 150, 200};
    return widthClass >= 1 && widthClass <= 9 ? Percent[widthClass - 1] : 100;
}

FaceSlant slantOf(const SystemFace& face)
{
    if (face.font)
        switch (face.font->GetStyle()) {
        case DWRITE_FONT_STYLE_OBLIQUE:
            return FaceSlant::Oblique;
        case DWRITE_FONT_STYLE_ITALIC:
            return FaceSlant::Italic;
        default:
            return FaceSlant::Upright;
        }
    return face.upright ? FaceSlant::Upright : FaceSlant::Italic;
}

// A variable face as fontconfig lists it: the face itself at its default
// coordinates, named and ordered as its name and OS/2 tables declare, then
// each named instance that stands elsewhere, under its own name, at the
// weight and width of its coordinates. The same whether DirectWrite lists
// the instances (Windows 10 lists each as a font of its own, of the face's
// file and index) or not (Wine lists the face once).
void addVariableFaces(const FontFile& face, const FontVariations& variations, std::vector<FamilyFace>& faces)
{
    FamilyFace own{std::string(), face};
    if (const auto declared = declaredNames(face, {TypographicStyleName, StyleName})) {
        own.style = styleOf(declaredStyleNames(*declared));
        own.weight = declared->weight;
        own.width = widthPercent(declared->width);
        own.slant = declared->upright ? FaceSlant::Upright : FaceSlant::Italic;
    }
    faces.push_back(own);
    for (const NamedInstance& instance : variations.instances) {
        FamilyFace named = own;
        named.style = instance.name;
        named.file.faceIndex = instance.faceIndex;
        bool atDefault = true;
        for (std::size_t a = 0; a < variations.axes.size() && a < instance.coordinates.size(); ++a) {
            const double value = instance.coordinates[a];
            const std::string& tag = variations.axes[a].tag;
            atDefault = atDefault && value == variations.axes[a].standard;
            if (tag == "wght")
                named.weight = static_cast<int>(std::lround(value));
            else if (tag == "wdth")
                named.width = static_cast<int>(std::lround(value));
            else if (tag == "ital" && value >= 1)
                named.slant = FaceSlant::Italic;
            else if (tag == "slnt" && value != 0 && named.slant == FaceSlant::Upright)
                named.slant = FaceSlant::Oblique;
        }
        if (!atDefault) // that instance is the face itself
            faces.push_back(std::move(named));
    }
}

} // namespace

// DirectWrite's faces with the family's name among their family names (its
// system collection and the user's own fonts, systemFaces), and every face of
// the drawn face's file and index, which are its named instances.
std::vector<FamilyFace> listedFamilyFaces(const FontFamily& family)
{
    std::vector<FamilyFace> faces;
    std::set<std::pair<std::string, int>> seen;
    for (const SystemFace& system : systemFaces()) {
        if (faces.size() >= MostFaces)
            break;
        const FontFile face{system.file.path, system.file.faceIndex & 0xFFFF};
        const bool ofDrawn = face.path == family.file && face.faceIndex == (family.faceIndex & 0xFFFF);
        if (!ofDrawn && std::none_of(system.names.begin(), system.names.end(),
                                     [&](const LocalizedName& name) { return name.name == family.name; }))
            continue;
        if (!seen.insert({face.path, face.faceIndex}).second)
            continue; // an instance of a variable face listed before
        if (const FontVariations variations = fontVariations(face); !variations.instances.empty()) {
            addVariableFaces(face, variations, faces);
            continue;
        }
        faces.push_back({styleOf(styleNamesOf(system)), system.file, system.weight, widthPercent(system.stretch),
                         slantOf(system)});
    }
    if (faces.size() > MostFaces)
        faces.resize(MostFaces);
    return faces;
}

// Windows keeps no character sets for a program to read: the drawn face's
// character maps are read instead.
std::optional<std::vector<char32_t>> listedCharacters(const FontFamily&)
{
    return std::nullopt;
}

} // namespace glyphane::platform

#include "family_faces.h"

#include "font_characters.h"

#include "font_config.h"
#include "font_file_reader.h"
#include "font_headers.h"
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

namespace glyphane::platform {

namespace {

std::string fcString(const FcChar8* s)
{
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

bool hasFamilyName(FcPattern* font, const std::string& name)
{
    FcChar8* value = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &value) == FcResultMatch; ++n)
        if (fcString(value) == name)
            return true;
    return false;
}

// The style in Japanese where the font has it (the interface is Japanese),
// else in English, else the first.
std::string styleOf(FcPattern* font)
{
    std::string first, english;
    FcChar8* value = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_STYLE, n, &value) == FcResultMatch; ++n) {
        FcChar8* lang = nullptr;
        FcPatternGetString(font, FC_STYLELANG, n, &lang);
        const std::string language = fcString(lang);
        if (language.starts_with("ja"))
            return fcString(value);
        if (first.empty())
            first = fcString(value);
        if (english.empty() && language.starts_with("en"))
            english = fcString(value);
    }
    return english.empty() ? first : english;
}

} // namespace

std::vector<FamilyFace> familyFaces(const FontFamily& family)
{
    std::vector<FamilyFace> faces;
    std::set<std::pair<std::string, int>> seen;
    FcConfig* config = installedFontsConfig();
    for (FcSetName set : {FcSetSystem, FcSetApplication}) {
        FcFontSet* fonts = FcConfigGetFonts(config, set);
        for (int i = 0; fonts && i < fonts->nfont && faces.size() < MostFaces; ++i) {
            FcPattern* font = fonts->fonts[i];
            FcBool variable = FcFalse;
            if (FcPatternGetBool(font, FC_VARIABLE, 0, &variable) == FcResultMatch && variable)
                continue; // its named instances are its faces
            FcChar8* file = nullptr;
            int index = 0;
            FcPatternGetString(font, FC_FILE, 0, &file);
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            const std::string path = fcString(file);
            // A named instance of the drawn face belongs to it, whatever family
            // name the instance goes by in the list.
            const bool instanceOfDrawn = path == family.file && (index & 0xFFFF) == (family.faceIndex & 0xFFFF);
            if (!instanceOfDrawn && !hasFamilyName(font, family.name))
                continue;
            if (!seen.insert({path, index}).second)
                continue;
            FamilyFace face{styleOf(font), {path, index}};
            FcPatternGetInteger(font, FC_WEIGHT, 0, &face.weight);
            FcPatternGetInteger(font, FC_WIDTH, 0, &face.width);
            FcPatternGetInteger(font, FC_SLANT, 0, &face.slant);
            faces.push_back(std::move(face));
        }
    }
    if (faces.empty() && !family.file.empty())
        faces.push_back({std::string(), {family.file, family.faceIndex}});
    std::stable_sort(faces.begin(), faces.end(), [](const FamilyFace& a, const FamilyFace& b) {
        return std::tie(a.width, a.weight, a.slant) < std::tie(b.width, b.weight, b.slant);
    });
    return faces;
}

std::vector<char32_t> familyCharacters(const FontFamily& family)
{
    if (family.face || family.file.empty())
        return faceCharacters(family.face);
    const FreeTypeLibrary library = newFreeTypeLibrary();
    if (!library)
        return {};
    const auto face = FaceCharacters::open(library.get(), {family.file, family.faceIndex});
    return face ? face->all() : std::vector<char32_t>{};
}

std::vector<char32_t> faceCharacters(const FcPattern* face)
{
    std::vector<char32_t> characters;
    FcCharSet* set = nullptr;
    if (!face || FcPatternGetCharSet(const_cast<FcPattern*>(face), FC_CHARSET, 0, &set) != FcResultMatch || !set)
        return characters;
    characters.reserve(FcCharSetCount(set));
    FcChar32 map[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 base = FcCharSetFirstPage(set, map, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(set, map, &next))
        for (int word = 0; word < FC_CHARSET_MAP_SIZE; ++word)
            for (int bit = 0; bit < 32; ++bit)
                if (map[word] & (FcChar32(1) << bit))
                    characters.push_back(static_cast<char32_t>(base + static_cast<FcChar32>(word * 32 + bit)));
    return characters;
}

FontVariations fontVariations(const FontFile& file)
{
    FontVariations variations;
    const FreeTypeLibrary library = newFreeTypeLibrary();
    if (!library)
        return variations;
    // The face itself, not one of its instances: the axes are the face's.
    const auto reader = FontFileReader::open(library.get(), {file.path, file.faceIndex & 0xFFFF});
    if (!reader || !FT_HAS_MULTIPLE_MASTERS(reader->face()))
        return variations;
    FT_MM_Var* mm = nullptr;
    if (FT_Get_MM_Var(reader->face(), &mm) != 0 || !mm)
        return variations;
    for (FT_UInt a = 0; a < mm->num_axis; ++a) {
        const FT_Var_Axis& axis = mm->axis[a];
        std::string tag;
        for (int shift = 24; shift >= 0; shift -= 8)
            tag += static_cast<char>((axis.tag >> shift) & 0xFF);
        variations.axes.push_back({tag, axis.name && *axis.name ? std::string(axis.name) : tag, axis.minimum / 65536.0,
                                   axis.def / 65536.0, axis.maximum / 65536.0});
    }
    std::vector<std::uint16_t> nameIds;
    for (FT_UInt n = 0; n < mm->num_namedstyles && n < MostInstances; ++n) {
        NamedInstance instance;
        for (FT_UInt a = 0; a < mm->num_axis; ++a)
            instance.coordinates.push_back(mm->namedstyle[n].coords[a] / 65536.0);
        instance.faceIndex = static_cast<int>(((n + 1) << 16) | (static_cast<unsigned>(file.faceIndex) & 0xFFFF));
        variations.instances.push_back(std::move(instance));
        nameIds.push_back(static_cast<std::uint16_t>(mm->namedstyle[n].strid));
    }
    FT_Done_MM_Var(library.get(), mm);
    // Each instance's own name, as its name table gives it: in Japanese where
    // it has one, else in American English, else the first there is.
    if (const auto declared = declaredNames({file.path, file.faceIndex & 0xFFFF}, nameIds)) {
        const auto rank = [](std::uint16_t language) { return language == 0x0411 ? 0 : language == 0x0409 ? 1 : 2; };
        for (std::size_t n = 0; n < variations.instances.size(); ++n) {
            const DeclaredNames::Record* best = nullptr;
            for (const auto& record : declared->records)
                if (record.nameId == nameIds[n] && !record.text.empty()
                    && (!best || rank(record.languageId) < rank(best->languageId)))
                    best = &record;
            if (best)
                variations.instances[n].name = toStdString(QString::fromStdU16String(best->text));
        }
    }
    return variations;
}

} // namespace glyphane::platform

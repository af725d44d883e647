/*
 * Gathers what a font sheet shows of one family, asking the system's list first and reading the
 * font file with FreeType where the list has no answer. Faces and characters start from
 * listedFamilyFaces and listedCharacters; axes and named instances come from the file alone. The
 * two functions that read a file each open their own FreeType library, and a file that cannot be
 * opened gives an empty result, not an error.
 */
#include "family_faces.h"

#include "font_characters.h"
#include "font_file_reader.h"
#include "font_headers.h"
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <memory>
#include <tuple>

namespace glyphane::platform {

std::vector<FamilyFace> familyFaces(const FontFamily& family)
{
    std::vector<FamilyFace> faces = listedFamilyFaces(family);
    if (faces.empty() && !family.file.empty())
        faces.push_back({std::string(), {family.file, family.faceIndex}});
    // Width outweighs weight: a bold face of width 75 goes before a thin one of width 100. Faces
    // equal in all three keep the list's order, as the sort is stable.
    std::stable_sort(faces.begin(), faces.end(), [](const FamilyFace& a, const FamilyFace& b) {
        return std::tie(a.width, a.weight, a.slant) < std::tie(b.width, b.weight, b.slant);
    });
    return faces;
}

std::vector<char32_t> familyCharacters(const FontFamily& family)
{
    // A listed set that is empty is still an answer; only nullopt leads to the file.
    if (auto listed = listedCharacters(family))
        return std::move(*listed);
    const FreeTypeLibrary library = newFreeTypeLibrary();
    if (!library)
        return {};
    const auto face = FaceCharacters::open(library.get(), {family.file, family.faceIndex});
    return face ? face->all() : std::vector<char32_t>{};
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
        // The tag's four bytes, highest first: 0x77676874 gives "wght".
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
        // The upper half counts instances from one, since zero there means the face itself: the
        // third instance (n = 2) of face 1 is 0x30001.
        instance.faceIndex = static_cast<int>(((n + 1) << 16) | (static_cast<unsigned>(file.faceIndex) & 0xFFFF));
        variations.instances.push_back(std::move(instance));
        nameIds.push_back(static_cast<std::uint16_t>(mm->namedstyle[n].strid));
    }
    // The axis names and coordinates are freed here, so they are copied above.
    FT_Done_MM_Var(library.get(), mm);
    // Each instance's own name, as its name table gives it: in Japanese where
    // it has one, else in American English, else the first there is.
    if (const auto declared = declaredNames({file.path, file.faceIndex & 0xFFFF}, nameIds)) {
        const auto rank = [](std::uint16_t language) { return language == 0x0411 ? 0 : language == 0x0409 ? 1 : 2; };
        for (std::size_t n = 0; n < variations.instances.size(); ++n) {
            const DeclaredNames::Record* best = nullptr;
            // The strict comparison keeps the first of equally ranked records; an instance without
            // a usable record keeps an empty name.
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

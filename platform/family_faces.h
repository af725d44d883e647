#pragma once
// What a font sheet shows of a family beyond the face the list draws: every
// face fontconfig lists under the family's name (each weight, width and
// italic, and each named instance of a variable font), every character its
// drawn face has, and a variable font's axes and named instances.
#include "font_families.h"
#include "font_file.h"

#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <string>
#include <vector>

namespace glyphane::platform {

struct FamilyFace {
    std::string style; // the style name, in the user's language where the font has one
    FontFile file;     // a named instance's index carries the instance, as FreeType takes it
    int weight = FC_WEIGHT_REGULAR;
    int width = FC_WIDTH_NORMAL;
    int slant = FC_SLANT_ROMAN;
};

// The faces of `family` in the installed fonts: those with the family's name
// among their family names, and every named instance of the family's drawn
// face when that face is variable; ordered by width, weight and slant, each
// file and index once. The drawn face alone when fontconfig lists none (a face
// no configuration lists); at most MostFaces.
std::vector<FamilyFace> familyFaces(const FontFamily& family);
inline constexpr std::size_t MostFaces = 256;

// Every character of the face's character set, ascending.
std::vector<char32_t> faceCharacters(const FcPattern* face);
// The family's: its drawn face's set where fontconfig read one, else (an
// installed family on Windows) read from the drawn face's character maps by
// fontconfig's rules.
std::vector<char32_t> familyCharacters(const FontFamily& family);

struct FontAxis {
    std::string tag;  // "wght"
    std::string name; // the font's own name for it, else the tag
    double minimum = 0;
    double standard = 0;
    double maximum = 0;
};
struct NamedInstance {
    std::string name;
    std::vector<double> coordinates; // one for each axis
    int faceIndex = 0;               // the instance as a face index, as FreeType takes it
};
struct FontVariations {
    std::vector<FontAxis> axes;
    std::vector<NamedInstance> instances; // at most MostInstances
};

// The axes and named instances of a variable face; none for a face that is not
// variable or a file that cannot be read.
FontVariations fontVariations(const FontFile& file);
inline constexpr std::size_t MostInstances = 256;

} // namespace glyphane::platform

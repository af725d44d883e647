#pragma once
// What a font sheet shows of a family beyond the face the list draws: every
// face the system lists under the family's name (each weight, width and
// italic, and each named instance of a variable font), every character its
// drawn face has, and a variable font's axes and named instances. The faces
// come from fontconfig's list on Linux, from DirectWrite's on Windows.
#include "font_families.h"
#include "font_file.h"

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace glyphane::platform {

enum class FaceSlant { Upright, Italic, Oblique }; // in the order a family's faces go

struct FamilyFace {
    std::string style; // the style name, in Japanese where the font has one
    FontFile file;     // a named instance's index carries the instance, as FreeType takes it
    // On OpenType's scales, as the OS/2 table and the wght and wdth axes give
    // them: the weight from 100 (thin) to 900 (black), the width in percent of
    // the normal one.
    int weight = 400;
    int width = 100;
    FaceSlant slant = FaceSlant::Upright;
};

// The faces of `family` in the installed fonts: those with the family's name
// among their family names, and every named instance of the family's drawn
// face when that face is variable; ordered by width, weight and slant, each
// file and index once. The drawn face alone when the system lists none (a
// face no list holds); at most MostFaces.
std::vector<FamilyFace> familyFaces(const FontFamily& family);
inline constexpr std::size_t MostFaces = 256;

// The part of familyFaces that is the system's: the faces its list has under
// the family, in the list's order, each file and index once, at most
// MostFaces; none when it has none.
std::vector<FamilyFace> listedFamilyFaces(const FontFamily& family);

// Every character the family's drawn face has, ascending: the set the
// system's list keeps for it where it keeps one (listedCharacters), else read
// from the face's character maps by fontconfig's rules.
std::vector<char32_t> familyCharacters(const FontFamily& family);

// The drawn face's characters as the system's list keeps them: fontconfig's
// character set on Linux; nothing on Windows, which keeps none a program can
// read, and for a face no list holds.
std::optional<std::vector<char32_t>> listedCharacters(const FontFamily& family);

#ifndef _WIN32
// Every character of the face's character set, ascending.
std::vector<char32_t> faceCharacters(const FcPattern* face);
#endif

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

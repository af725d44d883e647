#pragma once
// What a font is, as plain fields, and the text a name line's tooltip shows.
#include "family_names.h"
#include "jis_levels.h"

#include <cstddef>
#include <string>
#include <vector>

namespace glyphane {

struct SetCoverage {
    JapaneseSet set;
    std::size_t present = 0; // characters of the set the font has
    std::size_t total = 0;   // characters in the set
};

struct FontDetails {
    std::vector<LocalizedName> familyNames; // every language the font carries
    std::string style;    // of the face that is drawn
    std::string file;
    std::string version;
    std::string vendor;   // the name table's manufacturer
    std::string designer;
    std::string license;  // the description, else the address of one
    std::vector<SetCoverage> japanese; // in the order of AllJapaneseSets
};

// The label a set goes by: "かな", "第1水準漢字", ... "第4水準漢字".
std::string japaneseSetLabel(JapaneseSet set);

// Plain text, one field a line: "ファイル: /usr/share/...", "かな: 169 / 169".
// Empty fields are left out; a long field from the name table (a license, a
// list of designers) is cut at FieldLength characters with "…", as a tooltip is
// no place to read it whole; the names and the file are never cut. Line breaks
// inside a field become spaces.
std::string fontDetailsText(const FontDetails& details);

inline constexpr std::size_t FieldLength = 120;

} // namespace glyphane

#pragma once
// What a face's headers declare, read with a few preads without opening the
// face (opening a large face takes milliseconds): how tall its lines are, and
// how far given characters' glyphs reach, so that a line can be given its
// place on screen while it is being made.
#include "font_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphane::platform {

// What a face's tables declare about its lines, in font units, as FreeType
// takes it: OS/2's typographic ascender and descender where the face asks for
// them, else hhea's; where hhea has none, OS/2's typographic ones, else its
// Windows ones.
struct DeclaredLineMetrics {
    int unitsPerEm = 0;
    int ascender = 0;
    int descender = 0; // negative below the baseline
};

// What the glyphs of some characters declare of their reach, in font units: the
// highest top and the lowest bottom of their outlines' boxes (TrueType's glyph
// headers), and whether a character has no glyph (it is drawn as the mark).
struct DeclaredInk {
    int yMax = 0;
    int yMin = 0;
    bool anyMissing = false;
};

// The line metrics of the face `font.faceIndex`, read from its headers alone (a
// few hundred bytes). Nothing for a file that is no scalable OpenType or
// TrueType face.
std::optional<DeclaredLineMetrics> declaredLineMetrics(const FontFile& font);

// The reach of the glyphs the face's character map gives `chars`, read from its
// headers alone (the map, and each glyph's offset and box). Nothing for a face
// without TrueType outlines (their boxes are not stored) or with tables that do
// not hold together.
std::optional<DeclaredInk> declaredInk(const FontFile& font, const std::u32string& chars);

// A face's names and style as its name and OS/2 tables declare them, for
// listing it without opening it: the records of the given name IDs on
// Windows' platform (UTF-16, in the table's order), the weight and width
// classes, and whether it slants.
struct DeclaredNames {
    struct Record {
        std::uint16_t nameId = 0;
        std::uint16_t languageId = 0; // Windows' language ID
        std::u16string text;
    };
    std::vector<Record> records;
    int weight = 400;
    int width = 5;
    bool upright = true;
};

// Nothing for a file that is no OpenType or TrueType face, or whose name
// table does not hold together.
std::optional<DeclaredNames> declaredNames(const FontFile& font, const std::vector<std::uint16_t>& nameIds);

// What a face's tables declare for laying out its text beyond its glyphs.
struct DeclaredLayout {
    // The tags of the features its GSUB and GPOS tables list (for any script),
    // each once, ascending, with 'kern' where a legacy kern table kerns.
    std::vector<std::uint32_t> features;
    bool verticalMetrics = false; // vhea and vmtx
};

// The same, read from the face's headers and its layout tables' feature lists
// alone (a few hundred bytes). Nothing for a file that is no OpenType or
// TrueType face.
std::optional<DeclaredLayout> declaredLayout(const FontFile& font);

} // namespace glyphane::platform

#pragma once
// A line set top to bottom, as vertical Japanese is: each character's run set
// by its vertical orientation (Unicode's Vertical_Orientation): CJK, kana and
// the like upright, shaped by HarfBuzz in the vertical direction (the font's
// 'vert' forms, its vertical metrics from vhea and vmtx, or FreeType's
// fallback where it has none), and Latin, digits and the like sideways, shaped
// as horizontal text and turned a quarter clockwise. Digits are set sideways
// too, as Latin is: no run is set across the column (tate-chu-yoko).
// The line is wrapped into columns at a height, the first column on the right.
#include "platform/font_file.h"
#include "view/fonts/font_features.h"
#include "view/layout/line_atlas.h"
#include "view/text/line_breaks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glyphane::view {

using platform::FontFile;
class FontFaces;

struct VerticalGlyph {
    std::uint32_t id = 0;
    // Where the glyph's horizontal origin is, in pixels: across from the
    // column's centre line (right positive) and down from the column's top.
    // A sideways glyph is drawn turned a quarter clockwise about that point.
    float x = 0;
    float y = 0;
    float advance = 0; // down the column
    float pen = 0;     // down the column, where the glyph's advance starts
    std::uint32_t cluster = 0;
    char32_t missing = 0; // drawn as the missing-glyph mark
    bool sideways = false;
};

// The line shaped as one column without end.
struct VerticalText {
    std::vector<VerticalGlyph> glyphs; // in the order they run down the column
    float columnWidth = 0;             // pixels: an em, or the face's line where it is wider
    bool loaded = false;               // false when the file is no font
};

// `text` in `font` at `pixelSize`, with `features` besides the vertical forms.
VerticalText shapeVertical(FontFaces& faces, const FontFile& font, const std::string& text, double pixelSize,
                           const FontFeatures& features = {});

// The line in columns no taller than a height, at the line breaks of Unicode.
struct VerticalLayout {
    struct Column {
        std::uint32_t first = 0, last = 0; // glyphs
        ByteRange bytes;
        float shift = 0; // added to each glyph's y: the column starts at its top
        float centre = 0; // the column's centre line from the layout's left
        float length = 0;
    };
    FontFile file;
    double pixelSize = 0;
    VerticalText text;
    std::vector<Column> columns; // the first on the right
    float width = 0;             // every column
    float height = 0;            // the longest
    // Its glyphs when they were made with it (render/vertical_preparer.h),
    // each by atlasKey: the sideways ones turned already.
    LineAtlas atlas;
};

// Set in a sideways glyph's key in its layout's atlas: a glyph id is 16 bits,
// and the same glyph may be both upright and sideways in one layout.
inline constexpr std::uint32_t TurnedGlyph = 0x80000000u;
inline std::uint32_t atlasKey(const VerticalGlyph& glyph)
{
    return glyph.sideways ? glyph.id | TurnedGlyph : glyph.id;
}

// What is said of a font not made for vertical text (without its vertical
// forms or its vertical metrics), after the entry's own note.
inline constexpr const char* NotMadeForVerticalText = "縦書き字形なし";
// The entry's note as the vertical list shows it.
std::string verticalNote(const std::string& note, bool madeForVertical);

VerticalLayout layOutVertical(FontFaces& faces, const FontFile& font, const std::string& text, double pixelSize,
                              double height, const FontFeatures& features = {});

} // namespace glyphane::view

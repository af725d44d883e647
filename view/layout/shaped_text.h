#pragma once
// A line's text shaped into placed glyphs, and the bounds every line keeps to
// whatever its font says.
#include "view/text/text_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace glyphane::view {

struct PlacedGlyph {
    std::uint32_t id = 0;
    std::uint32_t font = 0; // index into the fonts the text was shaped with
    float x = 0;       // pen position plus the glyph's horizontal offset, pixels (see ShapedText)
    float y = 0;       // offset above the baseline, pixels
    float xOffset = 0; // the horizontal offset alone: the pen is at x - xOffset
    float advance = 0;
    std::uint32_t cluster = 0; // byte offset of the text it draws
    char32_t missing = 0;      // the character drawn as the missing-glyph mark, or 0
};

// A piece of the text shaped at once: one direction, one script, one font.
struct ShapedRun {
    std::size_t begin = 0; // bytes of the text, [begin, end)
    std::size_t end = 0;
    std::uint32_t firstGlyph = 0; // its glyphs, [firstGlyph, lastGlyph)
    std::uint32_t lastGlyph = 0;
    Direction direction = Direction::LeftToRight;
};

// The runs are in logical order; each run's glyphs are in display order (for a
// right-to-left run, the last character's glyph first), their pens one after
// another from the run's first glyph. The x of every glyph follows on from the
// run before, so a line of one direction reads left to right as it is; a mixed
// line is placed run by run in the order its rows show them.
struct ShapedText {
    std::vector<PlacedGlyph> glyphs;
    std::vector<ShapedRun> runs;
    float ascent = 0;  // pixels above the baseline
    float descent = 0; // pixels below it
    // How far the drawn glyphs reach above and below the baseline, missing-glyph
    // marks included: a font may draw past the ascent and descent it declares.
    float inkAscent = 0;
    float inkDescent = 0;
    bool loaded = false; // false when the file could not be opened as a font
};

// A glyph's image is at most this many times the line's pixel size each way;
// anything larger is drawn as the missing-glyph mark.
inline constexpr double MaxGlyphExtent = 4.0;
// A line is at most this many times its pixel size tall, whatever the font says.
inline constexpr double MaxLineHeight = 3.0;

// How far the missing-glyph mark's box reaches above and below the baseline,
// in pixel sizes: from above the x-height of most fonts to just below the
// baseline, like a capital with a short descender, whatever the font's own
// metrics say.
inline constexpr double MissingMarkAbove = 0.8;
inline constexpr double MissingMarkBelow = 0.15;

// The missing-glyph mark's advance for a character at `pixelSize`: room for
// the code point's hex digits in two rows.
inline float missingMarkAdvance(char32_t codePoint, double pixelSize)
{
    const double width = codePoint > 0xFFFF ? 0.9 : 0.7;
    return static_cast<float>(std::max(3.0, std::round(pixelSize * width)));
}

} // namespace glyphane::view

#pragma once
// A line from text to rows: its bidirectional runs, shaped with fallback along
// a chain of fonts, wrapped at the line-break opportunities of Unicode, each
// row's pieces placed in display order, rows as tall as the ink of their
// glyphs. A line that no font file can draw is laid out by Qt in the interface
// font, so it still shows as text. The thread that makes lines ahead of the
// view only shapes them (shapeLine); the view places their rows as it takes
// them (placeRows), at its width then.
#include "platform/font_file.h"
#include "platform/font_headers.h"
#include "view/fonts/font_features.h"
#include "view/layout/line_layout.h"
#include "view/layout/shaped_text.h"

#include <QFont>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphane::view {

using platform::FontFile;
class FontFaces;

struct LineToLayOut {
    const std::string& text;
    // The fonts each character is taken from, the first that has it: a sample
    // line's own font alone, or the interface font's fallback chain.
    std::vector<FontFile> fonts;
    double pixelSize = 0;
    // The font a line is laid out in when no font file could be read.
    std::function<QFont()> qtFont;
};

// The line shaped with `features` (none, the fonts' defaults) and wrapped at
// `width`.
std::unique_ptr<LineLayout> layOutLine(FontFaces& faces, LineToLayOut line, int width,
                                       const FontFeatures& features = {});

// The line shaped as layOutLine shapes it, its rows not placed yet (its width
// -1); null when no font file could be read (`qtFont` is not used: Qt's fonts
// belong to the window's thread, and this is for the thread that makes lines
// ahead of the view).
std::unique_ptr<LineLayout> shapeLine(FontFaces& faces, LineToLayOut line, const FontFeatures& features = {});

// The rows of a line of glyphs at `width` (`text` is the line's text), placed
// as layOutLine places them, in place of any it had.
void placeRows(LineLayout& layout, const std::string& text, int width);

// The height of a line of one row in a face whose headers declare `metrics`,
// at `pixelSize`, as layOutLine makes it: known before the face is opened, so
// that a line can be given its place on screen while it is being made. `ink`,
// where the face stores its glyphs' boxes, is the reach of the line's glyphs
// (taller rows for glyphs that reach past the metrics); without it, no glyph
// is taken to reach past them.
std::int64_t oneRowHeight(const platform::DeclaredLineMetrics& metrics, double pixelSize,
                          const std::optional<platform::DeclaredInk>& ink = std::nullopt);

} // namespace glyphane::view

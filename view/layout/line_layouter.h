#pragma once
// A line from text to rows: its bidirectional runs, shaped with fallback along
// a chain of fonts, wrapped at the line-break opportunities of Unicode, each
// row's pieces placed in display order, rows as tall as the ink of their
// glyphs. A line that no font file can draw is laid out by Qt in the interface
// font, so it still shows as text. The view's own thread and the thread that
// makes lines ahead of it lay lines out alike, and a line made ahead is wrapped
// anew when the view's width has changed since.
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
    // The font a line is laid out in when no font file could be read. Empty on
    // a thread other than the window's, where Qt's fonts may not be used: such
    // a line is then not laid out at all.
    std::function<QFont()> qtFont;
};

// The line shaped with `features` (none, the fonts' defaults) and wrapped at
// `width`; null when no font file could be read and there is no `qtFont`.
std::unique_ptr<LineLayout> layOutLine(FontFaces& faces, LineToLayOut line, int width,
                                       const FontFeatures& features = {});

// A line of glyphs laid out at another width (`text` is the line's text): its
// rows wrapped anew at `width`, its shaping and its glyphs kept, as a line made
// at `width` is laid out.
void rewrapLine(LineLayout& layout, const std::string& text, int width);

// The height of a line of one row in a face whose headers declare `metrics`,
// at `pixelSize`, as layOutLine makes it: known before the face is opened, so
// that a line can be given its place on screen while it is being made. `ink`,
// where the face stores its glyphs' boxes, is the reach of the line's glyphs
// (taller rows for glyphs that reach past the metrics); without it, no glyph
// is taken to reach past them.
std::int64_t oneRowHeight(const platform::DeclaredLineMetrics& metrics, double pixelSize,
                          const std::optional<platform::DeclaredInk>& ink = std::nullopt);

} // namespace glyphane::view

#pragma once
// Shaping a line with HarfBuzz, run by run, through the open faces: each run
// (as textRuns gives them) in its own direction and script, each character
// taken from the first font of a chain that has it (the first font when none
// has it). Characters no font has are marked `missing`, with the mark's advance.
// The features of the set are applied to the whole text, in every font; an
// empty set shapes with each font's default features.
#include "platform/font_file.h"
#include "view/fonts/font_features.h"
#include "view/layout/shaped_text.h"
#include "view/text/text_runs.h"

#include <string>
#include <vector>

namespace glyphane::view {

using platform::FontFile;
class FontFaces;

// Ascent and descent as a line uses them: never negative, and together at most
// a sane multiple of the pixel size, whatever the font's header says.
void boundMetrics(ShapedText& out, double pixelSize);

// The characters of `text` that draw something (marks included), each once:
// the glyphs a line of it in one face is made of before shaping.
std::u32string drawnCharacters(const std::string& text);

ShapedText shapeText(FontFaces& faces, const std::vector<FontFile>& chain, const std::string& text, double pixelSize,
                     const std::vector<TextRun>& runs, const FontFeatures& features = {});

} // namespace glyphane::view

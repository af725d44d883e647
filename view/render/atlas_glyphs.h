#pragma once
// A line's glyphs rendered into its atlas (layout/line_atlas.h), on the
// thread that makes the line: one allocation for its pixels, so that a line
// made on one thread and freed on the other costs one lock of the allocator,
// not one for each glyph image.
#include "platform/font_file.h"
#include "view/layout/line_atlas.h"

#include <QRgb>

#include <cstdint>
#include <vector>

namespace glyphane::view {

class FontFiles;

// Each of `ids` (each once, the line's first glyphs first) rendered in `font`
// at the ratio and colours, and given its place in `atlas` while there is
// room: the view draws the rest from its glyph cache, so that no line, however
// long and large, takes more than the atlas's bound. Once the glyphs rendered
// hold twice the atlas's bytes, the rest are not rendered here at all.
// An id with `turned` set is the glyph of the id without it, turned a quarter
// clockwise about its origin (a sideways glyph of vertical text, drawn then
// without turning the painter). Throws std::bad_alloc when the atlas cannot be
// allocated.
void renderIntoAtlas(FontFiles& fonts, LineAtlas& atlas, const platform::FontFile& font,
                     const std::vector<std::uint32_t>& ids, double pixelSize, double devicePixelRatio, QRgb colour,
                     QRgb background, std::uint32_t turned = 0);

} // namespace glyphane::view

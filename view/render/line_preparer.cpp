#include "view/render/line_preparer.h"

#include "view/layout/line_layouter.h"
#include "view/render/atlas_glyphs.h"

#include <unordered_set>
#include <vector>

namespace glyphane::view {

namespace {
// The thread hands over what it makes as it makes it, and takes one family
// after another: it keeps one face open (a line and the empty line after it
// share one; a face of a CJK collection holds megabytes, and the next family's
// face is another), and a few glyphs, for glyphs that recur within a line.
constexpr std::size_t PreparerOpenFaces = 1;
constexpr std::size_t PreparerGlyphBytes = 256 * 1024;
} // namespace

LineJob::Maker::Maker(RenderConfig* config) : AheadFonts(config, PreparerOpenFaces, PreparerGlyphBytes) {}

std::optional<LineJob::Prepared> LineJob::Maker::make(Request request, const FontFeatures& features)
{
    auto layout = shapeLine(fonts_.faces(), {request.text, {request.font}, request.pixelSize, {}}, features);
    if (!layout)
        return std::nullopt;
    // Each glyph once, in the order the line first shows it.
    std::vector<std::uint32_t> ids;
    {
        std::unordered_set<std::uint32_t> seen;
        for (const PlacedGlyph& glyph : layout->shaped.glyphs)
            if (!glyph.missing && seen.insert(glyph.id).second)
                ids.push_back(glyph.id);
    }
    renderIntoAtlas(fonts_, layout->atlas, request.font, ids, request.pixelSize, request.devicePixelRatio,
                    request.colour, request.background);
    layout->glyphBytes = layout->atlas.bytes();
    return Prepared{std::move(request), std::move(layout)};
}

} // namespace glyphane::view

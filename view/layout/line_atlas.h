#pragma once
// The glyphs of a line made with it on the second thread: one image holding
// them side by side, for the ratio and colours they were made in. A laid-out
// line carries them, so they are drawn without a look-up in the glyph cache,
// and the cache of laid-out lines counts their bytes.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace glyphane::view {

// A glyph of the line: its pixels are a rectangle of the line's atlas.
struct AtlasGlyph {
    std::uint32_t id = 0;
    QRect source;  // device pixels of the atlas; empty when the glyph has none
    QPoint offset; // as GlyphImage::offset
    bool tooLarge = false;
};

struct LineAtlas {
    QImage image;
    std::vector<AtlasGlyph> glyphs; // by glyph id, ascending
    double ratio = 0;
    QRgb colour = 0;
    QRgb background = 0;

    std::size_t bytes() const
    {
        return static_cast<std::size_t>(image.sizeInBytes()) + glyphs.size() * sizeof(AtlasGlyph);
    }
    // The glyph, when it was made for this ratio and these colours.
    const AtlasGlyph* find(std::uint32_t id, double atRatio, QRgb inColour, QRgb onBackground) const
    {
        if (glyphs.empty() || atRatio != ratio || inColour != colour || onBackground != background)
            return nullptr;
        const auto it = std::partition_point(glyphs.begin(), glyphs.end(),
                                             [id](const AtlasGlyph& glyph) { return glyph.id < id; });
        return it != glyphs.end() && it->id == id ? &*it : nullptr;
    }
};

} // namespace glyphane::view

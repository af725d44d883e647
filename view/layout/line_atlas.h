#pragma once
// The glyphs of a line made with it on the second thread: one image holding
// them on shelves, for the ratio and colours they were made in. A laid-out
// line carries them, so they are drawn without a look-up in the glyph cache,
// and the cache of laid-out lines counts their bytes. The image has a fixed
// bound whatever the line: the glyphs of a long line at a large size that do
// not fit are drawn from the glyph cache, as those of a line made by the view.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace glyphane::view {

// A glyph of the line: its pixels are a rectangle of the line's atlas.
struct AtlasGlyph {
    std::uint32_t id = 0;
    QRect source;  // device pixels of the atlas; empty when the glyph has none
    QPoint offset; // as GlyphImage::offset
    bool tooLarge = false;
};

// Places a line's glyph images in its atlas, in the order they are given (the
// line's first glyphs first: they are the ones on screen first), left to right
// on shelves a pixel apart, within MaxWidth and MaxBytes.
class AtlasPacker {
public:
    // A line's atlas holds about a screen of glyphs at the standard sizes: a
    // few hundred at ratio 1, a few dozen at ratio 2; the cache of laid-out
    // lines keeps four such atlases.
    static constexpr int MaxWidth = 2048;
    static constexpr std::size_t MaxBytes = 1u << 20; // at 4 bytes a pixel

    // Where an image of `size` goes, or nothing when it does not fit in the
    // room left (a smaller one after it may).
    std::optional<QPoint> place(QSize size);
    // The atlas's size for the images placed so far.
    QSize size() const { return {width_, height_}; }

private:
    int width_ = 0;
    int height_ = 0;
    int shelfTop_ = 0;
    int shelfHeight_ = 0;
    int x_ = 0; // where the next image goes on the shelf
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

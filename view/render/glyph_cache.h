#pragma once
// Glyphs rendered to images through FreeType, in the face's fontconfig settings,
// kept in a least-recently-used cache bounded by bytes. A colour glyph's cost is
// bounded before it is drawn: a colour bitmap's size is read from its PNG header
// before FreeType decodes it, and a glyph of too many colour layers draws plain.
#include "platform/font_file.h"

#include <QColor>
#include <QImage>
#include <QPoint>

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphane::view {

using platform::FontFile;
class FontFaces;
struct FontFace;

struct GlyphImage {
    // Premultiplied ARGB at device pixels, carrying the device pixel ratio it was
    // made for: outline glyphs in the colour asked for, colour glyphs as they are.
    QImage image;
    QPoint offset; // device pixels from the pen position on the baseline to the top left
    bool tooLarge = false; // larger than a line can show: drawn as the missing-glyph mark
};

class GlyphCache {
public:
    // Rendered glyphs are kept up to `glyphBytes`.
    explicit GlyphCache(std::size_t glyphBytes = MaxGlyphBytes) : maxGlyphBytes_(glyphBytes) {}
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // The glyph at `pixelSize` logical pixels, rendered at `devicePixelRatio` in
    // `colour`, or null when it cannot be (FreeType fails on it, or there is no
    // memory for its image: nothing is kept, and the next paint asks for it
    // again). Subpixel (LCD) glyphs are blended channel by channel: over
    // `background`, the solid colour they will be drawn on, a glyph composed
    // with its alpha gives each channel its own coverage. Without a
    // background, alpha is the strongest channel's coverage.
    const GlyphImage* glyph(FontFaces& faces, const FontFile& font, std::uint32_t glyphId, double pixelSize,
                            double devicePixelRatio, QColor colour, QColor background = QColor());

    // Drops the glyphs of a face (by FontFaces::keyOf), for a file that changed.
    void dropFace(const std::string& faceKey);

    std::size_t cachedBytes() const { return glyphBytes_; }
    // The largest glyph image made so far, in bytes.
    std::size_t largestBytes() const { return largestGlyphBytes_; }

    // Enough for several screens at ratio 2; scrolling through tens of
    // thousands of families fills it with glyphs of families scrolled past.
    static constexpr std::size_t MaxGlyphBytes = 8u << 20;
    // A colour bitmap (sbix, CBDT) that would decode to more than this is drawn
    // as the missing-glyph mark, however small it is drawn: 2,048 pixels square.
    static constexpr std::size_t MaxColourBitmapBytes = 16u << 20;
    // A colour (COLR) glyph of more layers than this is drawn as its plain outline.
    static constexpr std::size_t MaxColourLayers = 1000;

private:
    struct GlyphKey {
        std::uint32_t face; // faceId
        std::uint32_t glyph;
        int size64; // device pixels, 1/64
        QRgb colour;
        QRgb background; // 0 when none was given
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        std::size_t operator()(const GlyphKey& k) const;
    };
    std::uint32_t faceId(const FontFile& font);
    const GlyphImage* keep(const GlyphKey& key, GlyphImage image);
    const std::array<QRgb, 256>& tintFor(QColor colour);
    static bool colourBitmapTooLarge(FontFace& f, std::uint32_t glyphId, double bound);

    // Glyphs are keyed by a number for each face file, given on its first glyph,
    // so that a look-up builds and hashes no string; the last face asked for is
    // remembered, as a line asks for many glyphs of one face in a row. A
    // variable face at other coordinates is another face.
    std::unordered_map<std::string, std::uint32_t> faceIds_; // by face key
    std::string lastPath_;
    int lastFaceIndex_ = -1;
    std::vector<double> lastCoordinates_;
    std::uint32_t lastFaceId_ = 0;

    // Coverage to premultiplied colour for the last colour asked for: the view
    // draws nearly every glyph in one colour.
    std::array<QRgb, 256> tint_{};
    QRgb tintColour_ = 0;
    bool tintMade_ = false;

    using GlyphList = std::list<std::pair<GlyphKey, GlyphImage>>;
    GlyphList glyphs_;
    std::unordered_map<GlyphKey, GlyphList::iterator, GlyphKeyHash> glyphIndex_;
    std::size_t maxGlyphBytes_;
    std::size_t glyphBytes_ = 0;
    std::size_t largestGlyphBytes_ = 0;
};

} // namespace glyphane::view

#pragma once
// Glyphs as vector outlines, for painters whose output is scaled after drawing
// (a PDF, a printer): FreeType's outline of the glyph, unhinted, as a
// QPainterPath, so it stays sharp at any zoom and needs no font on the reader's
// side. Colour glyphs (COLR layers, colour bitmaps) and faces of bitmaps alone
// have no outline to give: they are said to be images, to be drawn from the
// glyph cache at the output's resolution. Kept in a least-recently-used cache
// bounded by the outlines' points.
#include "platform/font_file.h"

#include <QPainterPath>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace glyphane::view {

using platform::FontFile;
class FontFaces;

struct GlyphOutline {
    enum class Kind {
        Outline, // `path`, from the pen position on the baseline, y down, pixels
        Image,   // a colour glyph, or a face of bitmaps alone
        TooLarge // larger than a line can show: drawn as the missing-glyph mark
    };
    Kind kind = Kind::Outline;
    QPainterPath path;
};

class GlyphOutlines {
public:
    explicit GlyphOutlines(std::size_t points = MaxPoints) : maxPoints_(points) {}
    GlyphOutlines(const GlyphOutlines&) = delete;
    GlyphOutlines& operator=(const GlyphOutlines&) = delete;

    // The glyph at `pixelSize`, or null when the face cannot be opened or the
    // glyph loaded.
    const GlyphOutline* outline(FontFaces& faces, const FontFile& font, std::uint32_t glyphId, double pixelSize);

    std::size_t cachedPoints() const { return points_; }

    // The points kept, with a few for each outline's own cost: a CJK glyph has
    // a few hundred. A list draws each font's glyphs for one line, so only the
    // glyphs of the last few lines are worth keeping.
    static constexpr std::size_t MaxPoints = 64u << 10;

private:
    struct Key {
        std::string face;
        std::uint32_t glyph;
        int size64;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            return std::hash<std::string>()(k.face) ^ (std::size_t(k.glyph) * 0x9E3779B97F4A7C15ull)
                ^ std::size_t(unsigned(k.size64));
        }
    };
    using Entries = std::list<std::pair<Key, GlyphOutline>>;
    Entries entries_; // most recently used first
    std::unordered_map<Key, Entries::iterator, KeyHash> index_;
    std::size_t maxPoints_;
    std::size_t points_ = 0;
};

} // namespace glyphane::view

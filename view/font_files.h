#pragma once
// Drawing text with one font file alone, through FreeType and HarfBuzz: no other
// font is borrowed for characters the font lacks, and no family name is matched
// against the installed fonts. Faces and rendered glyphs are kept in bounded
// least-recently-used caches, so memory stays flat however many fonts are drawn.
#include "platform/font_files.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphane::view {

using platform::FontFile;

struct PlacedGlyph {
    std::uint32_t id = 0;
    std::uint32_t font = 0; // index into the fonts the text was shaped with
    float x = 0;       // pen position, pixels from the line's start
    float advance = 0;
    std::uint32_t cluster = 0; // byte offset of the text it draws
};

struct ShapedText {
    std::vector<PlacedGlyph> glyphs;
    float ascent = 0;  // pixels above the baseline
    float descent = 0; // pixels below it
    bool loaded = false; // false when the file could not be opened as a font
};

struct GlyphImage {
    QImage mask; // Format_Alpha8
    QPoint offset; // from the pen position on the baseline to the image's top left
};

class FontFiles {
public:
    FontFiles();
    ~FontFiles();
    FontFiles(const FontFiles&) = delete;
    FontFiles& operator=(const FontFiles&) = delete;

    // Shapes UTF-8 `text` in the font at `pixelSize`.
    ShapedText shape(const FontFile& font, const std::string& text, double pixelSize);

    // Shapes `text` taking each character from the first font of `chain` that
    // has it (the first font when none has it): the fallback of a text view,
    // with the fonts to fall back on chosen by the caller.
    ShapedText shapeWithFallback(const std::vector<FontFile>& chain, const std::string& text, double pixelSize);

    // Whether the font has a glyph for the code point.
    bool covers(const FontFile& font, char32_t codePoint);

    // The glyph rendered at `pixelSize`, or null when it cannot be.
    const GlyphImage* glyph(const FontFile& font, std::uint32_t glyphId, double pixelSize);

    std::size_t openFaces() const { return faces_.size(); }
    std::size_t cachedGlyphBytes() const { return glyphBytes_; }

    static constexpr std::size_t MaxOpenFaces = 24;
    static constexpr std::size_t MaxGlyphBytes = 8u << 20;

private:
    struct Face;
    Face* open(const FontFile& font);
    Face* face(const FontFile& font, double pixelSize);

    struct Library;
    std::unique_ptr<Library> library_;

    using FaceList = std::list<std::pair<std::string, std::unique_ptr<Face>>>;
    FaceList faces_; // most recently used first
    std::unordered_map<std::string, FaceList::iterator> faceIndex_;

    struct GlyphKey {
        std::string face;
        std::uint32_t glyph;
        int size64;
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        std::size_t operator()(const GlyphKey& k) const;
    };
    using GlyphList = std::list<std::pair<GlyphKey, GlyphImage>>;
    GlyphList glyphs_;
    std::unordered_map<GlyphKey, GlyphList::iterator, GlyphKeyHash> glyphIndex_;
    std::size_t glyphBytes_ = 0;
};

} // namespace glyphane::view

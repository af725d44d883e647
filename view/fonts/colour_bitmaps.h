#pragma once
// The size of a glyph's colour bitmap, a PNG in an sbix or CBDT strike, as its
// header (IHDR) declares it, read through the font's tables before FreeType
// decodes anything: a header of a few bytes may declare an image of gigabytes,
// and FreeType allocates what the header says before it reads the pixels.
//
// Every offset read from the tables is checked against the table's size; a table
// that does not hold together gives no size (and FreeType, reading the same
// table, finds no image to decode).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <optional>
#include <vector>

namespace glyphane::view {

struct BitmapSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

class ColourBitmaps {
public:
    // Reads the strikes' index (CBLC, small) once; the images' tables (sbix,
    // CBDT, large) are read piece by piece when asked.
    explicit ColourBitmaps(FT_Face face);

    // The size declared by the PNG of `glyph` in strike `strike` (an index into
    // the face's available sizes); nothing when that strike has no PNG for it.
    std::optional<BitmapSize> pngSize(std::uint32_t glyph, int strike) const;

private:
    std::optional<BitmapSize> sbixPng(std::uint32_t glyph, std::uint32_t strike) const;
    std::optional<BitmapSize> cbdtPng(std::uint32_t glyph, std::uint32_t strike) const;
    std::optional<BitmapSize> pngHeader(FT_ULong tag, FT_ULong tableSize, std::uint64_t offset) const;
    bool read(FT_ULong tag, FT_ULong tableSize, std::uint64_t offset, unsigned char* out, std::size_t count) const;

    FT_Face face_;
    FT_ULong sbixSize_ = 0; // 0 when the face has no such table
    FT_ULong cbdtSize_ = 0;
    std::vector<unsigned char> cblc_;
};

} // namespace glyphane::view

#pragma once
// Which characters a face has, looked up in its character maps the way
// fontconfig reads them into its cache, so that a face's coverage is the same
// whether fontconfig or the program read it: a code point of its Unicode or
// symbol map that names a glyph (a control character only when its glyph has
// an outline), and in a symbol font U+0000 to U+00FF also where U+F000 to
// U+F0FF are. A Windows raster font (FNT) maps bytes, not code points, and
// fontconfig gives it none: its characters are those whose code point is their
// byte, ASCII in any character set and Latin-1's upper half in the ANSI one
// (code page 1252 differs from Latin-1 only in 0x80 to 0x9F).
#include "font_file.h"
#include "font_file_reader.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <optional>
#include <vector>

namespace glyphane::platform {

class FaceCharacters {
public:
    // Nothing when the file holds no such face.
    static std::unique_ptr<FaceCharacters> open(FT_Library library, const FontFile& file);

    bool has(char32_t c);
    // Every character the face has, ascending.
    std::vector<char32_t> all();

private:
    explicit FaceCharacters(std::unique_ptr<FontFileReader> reader);
    bool mapped(FT_Encoding encoding, char32_t c);

    std::unique_ptr<FontFileReader> reader_;
    std::optional<std::vector<char32_t>> raster_; // a raster face's characters, in order
    bool symbol_ = false;                         // the face has a symbol map
};

// A raster face's characters by the rule above, in order; nothing for any
// other face.
std::optional<std::vector<char32_t>> rasterCharacters(FT_Face face);

// The characters of a face's Unicode and symbol maps by the rule above,
// ascending: what fontconfig reads into a face's character set. Leaves the
// face's current map changed.
std::vector<char32_t> mappedCharacters(FT_Face face);

} // namespace glyphane::platform

/*
 * Answers which characters a face has, one at a time or as a sorted list. The constructor settles
 * the kind of face once: a raster face gets its whole list at that point, and has() and all() then
 * answer from it alone. Any other face is asked through its Unicode and symbol maps, which are
 * selected anew for each question, so calls change the face's current map.
 */
#include "font_characters.h"

#include FT_WINFONTS_H

#include <algorithm>
#include <iterator>

namespace glyphane::platform {

std::optional<std::vector<char32_t>> rasterCharacters(FT_Face face)
{
    FT_WinFNT_HeaderRec header{};
    if (FT_Get_WinFNT_Header(face, &header) != 0)
        return std::nullopt;
    // From here on the face is a raster one: without a usable map the answer is an empty list, not
    // nullopt, so callers don't go on to the Unicode and symbol maps.
    std::vector<char32_t> characters;
    if (face->num_charmaps < 1 || FT_Set_Charmap(face, face->charmaps[0]) != 0)
        return characters;
    // The counter is wider than the header's byte fields: with last_char 255, a byte would wrap to
    // 0 and the loop would not end.
    for (unsigned c = header.first_char; c <= header.last_char; ++c)
        if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && header.charset == FT_WinFNT_ID_CP1252))
            if (FT_Get_Char_Index(face, c) != 0)
                characters.push_back(c);
    return characters;
}

FaceCharacters::FaceCharacters(std::unique_ptr<FontFileReader> reader) : reader_(std::move(reader))
{
    FT_Face face = reader_->face();
    raster_ = rasterCharacters(face);
    symbol_ = !raster_ && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
}

std::unique_ptr<FaceCharacters> FaceCharacters::open(FT_Library library, const FontFile& file)
{
    auto reader = FontFileReader::open(library, file);
    if (!reader)
        return nullptr;
    return std::unique_ptr<FaceCharacters>(new FaceCharacters(std::move(reader)));
}

// False both when the face lacks the map and when the map gives glyph 0, FreeType's answer for a
// code it does not hold.
bool FaceCharacters::mapped(FT_Encoding encoding, char32_t c)
{
    FT_Face face = reader_->face();
    if (FT_Select_Charmap(face, encoding) != 0)
        return false;
    const FT_UInt glyph = FT_Get_Char_Index(face, c);
    if (glyph == 0)
        return false;
    if (c > 0x1F)
        return true;
    // Old CID fonts map the control characters to their space glyph.
    return FT_Load_Glyph(face, glyph, FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0
           && !(face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_contours == 0);
}

bool FaceCharacters::has(char32_t c)
{
    if (raster_)
        return std::binary_search(raster_->begin(), raster_->end(), c);
    if (mapped(FT_ENCODING_UNICODE, c) || mapped(FT_ENCODING_MS_SYMBOL, c))
        return true;
    // As Windows reads a symbol font: its private-use page stands for the
    // bytes too.
    return symbol_ && c < 0x100 && (mapped(FT_ENCODING_UNICODE, 0xF000 + c) || mapped(FT_ENCODING_MS_SYMBOL, 0xF000 + c));
}

std::vector<char32_t> FaceCharacters::all()
{
    if (raster_)
        return *raster_;
    return mappedCharacters(reader_->face());
}

namespace {

// A control character counts only where its glyph has an outline: old CID
// fonts map them to their space glyph.
bool drawsControl(FT_Face face, FT_UInt glyph)
{
    return FT_Load_Glyph(face, glyph, FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0
           && !(face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_contours == 0);
}

} // namespace

std::vector<char32_t> mappedCharacters(FT_Face face)
{
    std::vector<char32_t> characters;
    bool symbol = false;
    for (const FT_Encoding encoding : {FT_ENCODING_UNICODE, FT_ENCODING_MS_SYMBOL}) {
        if (FT_Select_Charmap(face, encoding) != 0)
            continue;
        // Set as soon as the symbol map can be selected, even if it yields no characters; the
        // private-use codes copied to bytes below may come from either map.
        symbol = symbol || encoding == FT_ENCODING_MS_SYMBOL;
        FT_UInt glyph = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph))
            if (c > 0x1F || drawsControl(face, glyph))
                characters.push_back(static_cast<char32_t>(c));
    }
    std::sort(characters.begin(), characters.end());
    // A code point in both maps was added twice; sorting brings the two together so that one is
    // dropped.
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    if (!symbol)
        return characters;
    // As Windows reads a symbol font: its private-use page stands for the
    // bytes too.
    std::vector<char32_t> bytes;
    // With U+F041 in the list, 0x41 is added to bytes. The range is read in ascending order, so
    // bytes is sorted too, as set_union needs; a character in both lists comes out once.
    for (auto it = std::lower_bound(characters.begin(), characters.end(), char32_t{0xF000});
         it != characters.end() && *it < 0xF100; ++it)
        bytes.push_back(*it - 0xF000);
    std::vector<char32_t> all;
    all.reserve(characters.size() + bytes.size());
    std::set_union(characters.begin(), characters.end(), bytes.begin(), bytes.end(), std::back_inserter(all));
    return all;
}

} // namespace glyphane::platform

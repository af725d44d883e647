#include "view/fonts/colour_bitmaps.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <array>
#include <cstring>

namespace glyphane::view {

namespace {

FT_ULong tableSize(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 ? length : 0;
}

std::uint32_t be32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint16_t be16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// Big-endian numbers of a table held in memory, each checked against its end.
struct Bytes {
    const std::vector<unsigned char>& data;
    std::optional<std::uint32_t> u32(std::uint64_t at) const
    {
        return at <= data.size() && data.size() - at >= 4 ? std::optional(be32(data.data() + at)) : std::nullopt;
    }
    std::optional<std::uint16_t> u16(std::uint64_t at) const
    {
        return at <= data.size() && data.size() - at >= 2 ? std::optional(be16(data.data() + at)) : std::nullopt;
    }
};

constexpr std::uint32_t tag(char a, char b, char c, char d)
{
    return std::uint32_t(static_cast<unsigned char>(a)) << 24 | std::uint32_t(static_cast<unsigned char>(b)) << 16
        | std::uint32_t(static_cast<unsigned char>(c)) << 8 | static_cast<unsigned char>(d);
}

} // namespace

ColourBitmaps::ColourBitmaps(FT_Face face) : face_(face)
{
    sbixSize_ = tableSize(face, TTAG_sbix);
    cbdtSize_ = tableSize(face, TTAG_CBDT);
    // FreeType holds the whole index in memory too, so a copy costs no more.
    if (const FT_ULong cblcSize = tableSize(face, TTAG_CBLC); cblcSize > 0 && cbdtSize_ > 0) {
        cblc_.resize(cblcSize);
        FT_ULong length = cblcSize;
        if (FT_Load_Sfnt_Table(face, TTAG_CBLC, 0, cblc_.data(), &length) != 0 || length != cblcSize)
            cblc_.clear();
    }
}

bool ColourBitmaps::read(FT_ULong tableTag, FT_ULong size, std::uint64_t offset, unsigned char* out,
                         std::size_t count) const
{
    if (offset > size || size - offset < count)
        return false;
    FT_ULong length = count;
    return FT_Load_Sfnt_Table(face_, tableTag, static_cast<FT_Long>(offset), out, &length) == 0 && length == count;
}

// The width and height of the IHDR chunk, which a PNG must start with.
std::optional<BitmapSize> ColourBitmaps::pngHeader(FT_ULong tableTag, FT_ULong size, std::uint64_t offset) const
{
    static constexpr unsigned char Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::array<unsigned char, 24> header{};
    if (!read(tableTag, size, offset, header.data(), header.size()) || std::memcmp(header.data(), Signature, 8) != 0
        || std::memcmp(header.data() + 12, "IHDR", 4) != 0)
        return std::nullopt; // no PNG: nothing that a decoder would allocate for
    return BitmapSize{be32(header.data() + 16), be32(header.data() + 20)};
}

std::optional<BitmapSize> ColourBitmaps::pngSize(std::uint32_t glyph, int strike) const
{
    if (strike < 0)
        return std::nullopt;
    if (sbixSize_ > 0)
        return sbixPng(glyph, static_cast<std::uint32_t>(strike));
    if (!cblc_.empty())
        return cbdtPng(glyph, static_cast<std::uint32_t>(strike));
    return std::nullopt;
}

// sbix: a header, the strikes' offsets; each strike its ppem, resolution and an
// offset for each glyph and one past the last; each glyph's data its origin, its
// graphic type and the image, or for 'dupe' the glyph whose image it shares.
std::optional<BitmapSize> ColourBitmaps::sbixPng(std::uint32_t glyph, std::uint32_t strike) const
{
    unsigned char word[4];
    if (!read(TTAG_sbix, sbixSize_, 4, word, 4) || strike >= be32(word))
        return std::nullopt;
    if (!read(TTAG_sbix, sbixSize_, 8 + 4 * std::uint64_t(strike), word, 4))
        return std::nullopt;
    const std::uint64_t strikeOffset = be32(word);
    for (int dupes = 0; dupes < 4; ++dupes) {
        if (glyph >= static_cast<std::uint64_t>(face_->num_glyphs))
            return std::nullopt;
        unsigned char offsets[8];
        if (!read(TTAG_sbix, sbixSize_, strikeOffset + 4 + 4 * std::uint64_t(glyph), offsets, 8))
            return std::nullopt;
        const std::uint32_t begin = be32(offsets), end = be32(offsets + 4);
        if (end <= begin || end - begin <= 8)
            return std::nullopt; // no image of this glyph in the strike
        const std::uint64_t data = strikeOffset + begin;
        if (!read(TTAG_sbix, sbixSize_, data + 4, word, 4))
            return std::nullopt;
        const std::uint32_t type = be32(word);
        if (type == tag('p', 'n', 'g', ' '))
            return pngHeader(TTAG_sbix, sbixSize_, data + 8);
        if (type != tag('d', 'u', 'p', 'e') || !read(TTAG_sbix, sbixSize_, data + 8, word, 2))
            return std::nullopt; // JPEG and TIFF are not decoded
        glyph = be16(word);
    }
    return std::nullopt;
}

// CBLC: a header and a record of 48 bytes for each strike, which points to an
// array of index subtables, each for a range of glyphs; the first range holding
// the glyph gives where its image is in CBDT (the first, as FreeType looks).
std::optional<BitmapSize> ColourBitmaps::cbdtPng(std::uint32_t glyph, std::uint32_t strike) const
{
    const Bytes cblc{cblc_};
    const auto strikes = cblc.u32(4);
    if (!strikes || strike >= *strikes)
        return std::nullopt;
    const std::uint64_t record = 8 + 48 * std::uint64_t(strike);
    const auto arrayOffset = cblc.u32(record);
    const auto subtables = cblc.u32(record + 8);
    if (!arrayOffset || !subtables)
        return std::nullopt;
    for (std::uint64_t i = 0; i < *subtables; ++i) {
        const std::uint64_t entry = *arrayOffset + 8 * i;
        const auto first = cblc.u16(entry), last = cblc.u16(entry + 2);
        const auto additional = cblc.u32(entry + 4);
        if (!first || !last || !additional)
            return std::nullopt; // past the table's end: no more entries
        if (glyph < *first || glyph > *last)
            continue;
        const std::uint64_t subtable = *arrayOffset + std::uint64_t(*additional);
        const auto indexFormat = cblc.u16(subtable), imageFormat = cblc.u16(subtable + 2);
        const auto imageData = cblc.u32(subtable + 4);
        if (!indexFormat || !imageFormat || !imageData)
            return std::nullopt;
        const std::uint64_t n = glyph - *first;
        std::optional<std::uint64_t> image; // the glyph's offset in CBDT
        switch (*indexFormat) {
        case 1: { // a 32-bit offset for each glyph and one past the last
            const auto at = cblc.u32(subtable + 8 + 4 * n), next = cblc.u32(subtable + 8 + 4 * (n + 1));
            if (at && next && *next > *at)
                image = *imageData + std::uint64_t(*at);
            break;
        }
        case 3: { // the same in 16 bits
            const auto at = cblc.u16(subtable + 8 + 2 * n), next = cblc.u16(subtable + 8 + 2 * (n + 1));
            if (at && next && *next > *at)
                image = *imageData + std::uint64_t(*at);
            break;
        }
        case 2: // images of one size, one after another
            if (const auto size = cblc.u32(subtable + 8))
                image = *imageData + std::uint64_t(*size) * n;
            break;
        case 4: { // pairs of glyph and 16-bit offset, and one past the last
            const auto count = cblc.u32(subtable + 8);
            for (std::uint64_t k = 0; count && k < *count; ++k) {
                const std::uint64_t pair = subtable + 12 + 4 * k;
                const auto id = cblc.u16(pair), at = cblc.u16(pair + 2), next = cblc.u16(pair + 6);
                if (!id || !at || !next)
                    break;
                if (*id == glyph) {
                    if (*next > *at)
                        image = *imageData + std::uint64_t(*at);
                    break;
                }
            }
            break;
        }
        case 5: { // images of one size for a sparse list of glyphs
            const auto size = cblc.u32(subtable + 8);
            const auto count = cblc.u32(subtable + 20);
            for (std::uint64_t k = 0; size && count && k < *count; ++k) {
                const auto id = cblc.u16(subtable + 24 + 2 * k);
                if (!id)
                    break;
                if (*id == glyph) {
                    image = *imageData + std::uint64_t(*size) * k;
                    break;
                }
            }
            break;
        }
        default:
            break;
        }
        if (!image)
            return std::nullopt;
        // Where the PNG starts: after small metrics (17) or big metrics (18) and
        // the data's length, or after the length alone (19). Other formats are
        // plain bitmaps of at most 255 pixels each way.
        switch (*imageFormat) {
        case 17: return pngHeader(TTAG_CBDT, cbdtSize_, *image + 5 + 4);
        case 18: return pngHeader(TTAG_CBDT, cbdtSize_, *image + 8 + 4);
        case 19: return pngHeader(TTAG_CBDT, cbdtSize_, *image + 4);
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace glyphane::view

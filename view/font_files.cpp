#include "font_files.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <functional>

namespace glyphane::view {

struct FontFiles::Library {
    FT_Library ft = nullptr;
    Library() { FT_Init_FreeType(&ft); }
    ~Library() { if (ft) FT_Done_FreeType(ft); }
};

struct FontFiles::Face {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    int size64 = 0; // the size set on the face, in 1/64 pixel
    ~Face()
    {
        if (hb)
            hb_font_destroy(hb);
        if (ft)
            FT_Done_Face(ft);
    }
};

namespace {
std::string faceKey(const FontFile& font)
{
    return font.path + '\n' + std::to_string(font.faceIndex);
}

int toSize64(double pixelSize)
{
    return std::max(64, static_cast<int>(std::lround(pixelSize * 64)));
}
} // namespace

std::size_t FontFiles::GlyphKeyHash::operator()(const GlyphKey& k) const
{
    return std::hash<std::string>()(k.face) ^ (std::hash<std::uint64_t>()((std::uint64_t(k.glyph) << 32) | unsigned(k.size64)) * 31);
}

FontFiles::FontFiles() : library_(std::make_unique<Library>()) {}

FontFiles::~FontFiles() = default;

FontFiles::Face* FontFiles::face(const FontFile& font, double pixelSize)
{
    Face* f = open(font);
    if (!f)
        return nullptr;
    const int size64 = toSize64(pixelSize);
    if (f->size64 != size64) {
        if (FT_Set_Char_Size(f->ft, 0, size64, 72, 72) != 0) {
            // Bitmap-only fonts offer fixed sizes: take the first.
            if (f->ft->num_fixed_sizes <= 0 || FT_Select_Size(f->ft, 0) != 0)
                return nullptr;
        }
        f->size64 = size64;
        if (f->hb)
            hb_ft_font_changed(f->hb);
        else
            f->hb = hb_ft_font_create_referenced(f->ft);
    }
    return f;
}

FontFiles::Face* FontFiles::open(const FontFile& font)
{
    if (!library_->ft || font.path.empty())
        return nullptr;
    const std::string key = faceKey(font);
    Face* f = nullptr;
    if (auto it = faceIndex_.find(key); it != faceIndex_.end()) {
        faces_.splice(faces_.begin(), faces_, it->second);
        f = faces_.front().second.get();
    } else {
        auto opened = std::make_unique<Face>();
        if (FT_New_Face(library_->ft, font.path.c_str(), font.faceIndex, &opened->ft) != 0) {
            opened->ft = nullptr;
            return nullptr;
        }
        FT_Select_Charmap(opened->ft, FT_ENCODING_UNICODE);
        if (faces_.size() >= MaxOpenFaces) {
            faceIndex_.erase(faces_.back().first);
            faces_.pop_back();
        }
        faces_.emplace_front(key, std::move(opened));
        faceIndex_[key] = faces_.begin();
        f = faces_.front().second.get();
    }
    return f;
}

namespace {

// The code point at `pos` and the byte after it; malformed bytes read as U+FFFD.
std::pair<char32_t, std::size_t> decodeUtf8(const std::string& s, std::size_t pos)
{
    const auto b = static_cast<unsigned char>(s[pos]);
    int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || pos + static_cast<std::size_t>(length) > s.size())
        return {0xFFFD, pos + 1};
    char32_t cp = length == 1 ? b : (b & (0x7F >> length));
    for (int i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
        if ((c >> 6) != 2)
            return {0xFFFD, pos + 1};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, pos + static_cast<std::size_t>(length)};
}

} // namespace

bool FontFiles::covers(const FontFile& font, char32_t codePoint)
{
    Face* f = open(font);
    return f && FT_Get_Char_Index(f->ft, codePoint) != 0;
}

ShapedText FontFiles::shapeWithFallback(const std::vector<FontFile>& chain, const std::string& text, double pixelSize)
{
    ShapedText out;
    if (chain.empty())
        return out;
    // Which font each character comes from; marks and spaces stay with the run
    // before them.
    struct Run { std::size_t begin, end; std::uint32_t font; };
    std::vector<Run> runs;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto [cp, next] = decodeUtf8(text, pos);
        std::uint32_t chosen = 0;
        const bool neutral = cp == ' ' || (cp >= 0x300 && cp < 0x370) || cp == 0x200D || (cp >= 0xFE00 && cp < 0xFE10);
        if (neutral && !runs.empty()) {
            chosen = runs.back().font;
        } else {
            for (std::uint32_t i = 0; i < chain.size(); ++i)
                if (covers(chain[i], cp)) {
                    chosen = i;
                    break;
                }
        }
        if (!runs.empty() && runs.back().font == chosen)
            runs.back().end = next;
        else
            runs.push_back({pos, next, chosen});
        pos = next;
    }

    float x = 0;
    bool anyLoaded = false;
    auto addMetrics = [&](Face* f) {
        const FT_Size_Metrics& m = f->ft->size->metrics;
        out.ascent = std::max(out.ascent, static_cast<float>(m.ascender) / 64.f);
        out.descent = std::max(out.descent, static_cast<float>(-m.descender) / 64.f);
    };
    if (runs.empty()) {
        if (Face* f = face(chain.front(), pixelSize)) {
            addMetrics(f);
            anyLoaded = true;
        }
    }
    for (const Run& run : runs) {
        Face* f = face(chain[run.font], pixelSize);
        if (!f)
            continue;
        anyLoaded = true;
        addMetrics(f);
        std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), hb_buffer_destroy);
        hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), static_cast<unsigned int>(run.begin),
                           static_cast<int>(run.end - run.begin));
        hb_buffer_guess_segment_properties(buffer.get());
        hb_shape(f->hb, buffer.get(), nullptr, 0);
        unsigned int count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
        for (unsigned int i = 0; i < count; ++i) {
            const float advance = static_cast<float>(pos[i].x_advance) / 64.f;
            out.glyphs.push_back({info[i].codepoint, run.font, x + static_cast<float>(pos[i].x_offset) / 64.f,
                                  advance, info[i].cluster});
            x += advance;
        }
    }
    out.loaded = anyLoaded;
    if (out.ascent + out.descent <= 0) {
        out.ascent = static_cast<float>(pixelSize * 0.8);
        out.descent = static_cast<float>(pixelSize * 0.2);
    }
    return out;
}

ShapedText FontFiles::shape(const FontFile& font, const std::string& text, double pixelSize)
{
    ShapedText out;
    Face* f = face(font, pixelSize);
    if (!f)
        return out;
    out.loaded = true;
    const FT_Size_Metrics& m = f->ft->size->metrics;
    out.ascent = static_cast<float>(m.ascender) / 64.f;
    out.descent = static_cast<float>(-m.descender) / 64.f;
    if (out.ascent + out.descent <= 0) {
        out.ascent = static_cast<float>(pixelSize * 0.8);
        out.descent = static_cast<float>(pixelSize * 0.2);
    }
    if (text.empty())
        return out;

    std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), hb_buffer_destroy);
    hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(buffer.get());
    hb_shape(f->hb, buffer.get(), nullptr, 0);

    unsigned int count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
    out.glyphs.reserve(count);
    float x = 0;
    for (unsigned int i = 0; i < count; ++i) {
        const float advance = static_cast<float>(pos[i].x_advance) / 64.f;
        out.glyphs.push_back({info[i].codepoint, 0, x + static_cast<float>(pos[i].x_offset) / 64.f, advance, info[i].cluster});
        x += advance;
    }
    return out;
}

const GlyphImage* FontFiles::glyph(const FontFile& font, std::uint32_t glyphId, double pixelSize)
{
    GlyphKey key{faceKey(font), glyphId, toSize64(pixelSize)};
    if (auto it = glyphIndex_.find(key); it != glyphIndex_.end()) {
        glyphs_.splice(glyphs_.begin(), glyphs_, it->second);
        return &glyphs_.front().second;
    }
    Face* f = face(font, pixelSize);
    if (!f || FT_Load_Glyph(f->ft, glyphId, FT_LOAD_NO_HINTING) != 0
        || FT_Render_Glyph(f->ft->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return nullptr;

    const FT_GlyphSlot slot = f->ft->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    GlyphImage image;
    image.offset = QPoint(slot->bitmap_left, -slot->bitmap_top);
    if (bitmap.width > 0 && bitmap.rows > 0) {
        image.mask = QImage(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), QImage::Format_Alpha8);
        for (unsigned int row = 0; row < bitmap.rows; ++row) {
            const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            uchar* dst = image.mask.scanLine(static_cast<int>(row));
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                for (unsigned int col = 0; col < bitmap.width; ++col)
                    dst[col] = (src[col / 8] & (0x80 >> (col % 8))) ? 255 : 0;
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                std::copy(src, src + bitmap.width, dst);
            } else {
                return nullptr;
            }
        }
    }
    const std::size_t bytes = static_cast<std::size_t>(image.mask.sizeInBytes()) + sizeof(GlyphImage) + key.face.size() + 64;
    while (!glyphs_.empty() && glyphBytes_ + bytes > MaxGlyphBytes) {
        const auto& last = glyphs_.back();
        glyphBytes_ -= static_cast<std::size_t>(last.second.mask.sizeInBytes()) + sizeof(GlyphImage) + last.first.face.size() + 64;
        glyphIndex_.erase(last.first);
        glyphs_.pop_back();
    }
    glyphs_.emplace_front(key, std::move(image));
    glyphIndex_[glyphs_.front().first] = glyphs_.begin();
    glyphBytes_ += bytes;
    return &glyphs_.front().second;
}

} // namespace glyphane::view

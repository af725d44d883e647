#include "view/render/glyph_cache.h"

#include "view/fonts/font_faces.h"
#include "view/layout/shaped_text.h"

#include FT_LCD_FILTER_H
#include FT_OUTLINE_H
#include FT_COLOR_H

#include <algorithm>
#include <cmath>
#include <memory>

namespace glyphane::view {

namespace {
// What a cached glyph costs: its pixels, and its list and index nodes.
std::size_t glyphEntryBytes(const GlyphImage& image)
{
    return static_cast<std::size_t>(image.image.sizeInBytes()) + sizeof(GlyphImage) + 64;
}
} // namespace

std::size_t GlyphCache::GlyphKeyHash::operator()(const GlyphKey& k) const
{
    // Two 64-bit halves mixed by multiplication, so that neighbouring glyph ids
    // of neighbouring faces spread over the buckets.
    const std::uint64_t a = (std::uint64_t(k.face) << 32) | k.glyph;
    const std::uint64_t b = (std::uint64_t(unsigned(k.size64)) << 32) | k.colour;
    std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full
        ^ std::uint64_t(k.background) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

std::uint32_t GlyphCache::faceId(const FontFile& font)
{
    if (font.faceIndex == lastFaceIndex_ && font.path == lastPath_ && font.coordinates == lastCoordinates_)
        return lastFaceId_;
    const auto next = static_cast<std::uint32_t>(faceIds_.size());
    lastFaceId_ = faceIds_.try_emplace(FontFaces::keyOf(font), next).first->second;
    lastPath_ = font.path;
    lastFaceIndex_ = font.faceIndex;
    lastCoordinates_ = font.coordinates;
    return lastFaceId_;
}

const std::array<QRgb, 256>& GlyphCache::tintFor(QColor colour)
{
    if (!tintMade_ || colour.rgba() != tintColour_) {
        const int red = colour.red(), green = colour.green(), blue = colour.blue(), alpha = colour.alpha();
        for (int a = 0; a < 256; ++a)
            tint_[static_cast<std::size_t>(a)] = qPremultiply(qRgba(red, green, blue, a * alpha / 255));
        tintColour_ = colour.rgba();
        tintMade_ = true;
    }
    return tint_;
}

void GlyphCache::dropFace(const std::string& key)
{
    const auto id = faceIds_.find(key);
    if (id == faceIds_.end())
        return; // no glyph of it was ever made
    for (auto it = glyphs_.begin(); it != glyphs_.end();) {
        if (it->first.face == id->second) {
            glyphBytes_ -= glyphEntryBytes(it->second);
            glyphIndex_.erase(it->first);
            it = glyphs_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {
// A colour (COLR) glyph is drawn layer by layer, each layer a glyph loaded and
// rendered on its own, on the thread that paints: a glyph of 65,000 layers takes
// a second or more. Emoji and other colour fonts use a few dozen layers at most,
// so more than MaxColourLayers marks a font that is broken or hostile, and its
// glyph is drawn as its plain outline. Counting stops one past the limit.
bool tooManyLayers(FT_Face face, FT_UInt glyph)
{
    if (!FT_HAS_COLOR(face))
        return false;
    FT_LayerIterator layers{};
    FT_UInt layerGlyph = 0, colourIndex = 0;
    std::size_t count = 0;
    while (count <= GlyphCache::MaxColourLayers
           && FT_Get_Color_Glyph_Layer(face, glyph, &layerGlyph, &colourIndex, &layers))
        ++count;
    return count > GlyphCache::MaxColourLayers;
}
} // namespace

// A colour bitmap of the size in use (each strike of that ppem, as FreeType
// picks the first and a font may repeat one) larger than `bound` device pixels
// once scaled to the line, or of more than MaxColourBitmapBytes decoded, as its
// PNG header declares it.
bool GlyphCache::colourBitmapTooLarge(FontFace& f, std::uint32_t glyphId, double bound)
{
    if (!FT_HAS_COLOR(f.ft) || f.ft->num_fixed_sizes <= 0 || !f.ft->size)
        return false;
    if (!f.colourBitmaps)
        f.colourBitmaps = std::make_unique<ColourBitmaps>(f.ft);
    // A font with many strikes of one size is no font to draw: the count checked
    // for each glyph is bounded.
    constexpr int MaxStrikesOfOneSize = 8;
    int strikes = 0;
    for (int i = 0; i < f.ft->num_fixed_sizes; ++i) {
        if ((f.ft->available_sizes[i].y_ppem + 32) >> 6 != f.ft->size->metrics.y_ppem)
            continue;
        if (++strikes > MaxStrikesOfOneSize)
            return true;
        const auto size = f.colourBitmaps->pngSize(glyphId, i);
        if (size
            && (size->width * f.scale > bound || size->height * f.scale > bound
                || std::uint64_t(size->width) * size->height * 4 > MaxColourBitmapBytes))
            return true;
    }
    return false;
}

const GlyphImage* GlyphCache::glyph(FontFaces& faces, const FontFile& font, std::uint32_t glyphId, double pixelSize,
                                   double devicePixelRatio, QColor colour, QColor background)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const double devicePixels = pixelSize * ratio;
    const GlyphKey key{faceId(font), glyphId, FontFaces::size64Of(devicePixels), colour.rgba(),
                       background.isValid() ? background.rgba() : 0};
    if (auto it = glyphIndex_.find(key); it != glyphIndex_.end()) {
        glyphs_.splice(glyphs_.begin(), glyphs_, it->second);
        return &glyphs_.front().second;
    }
    const RenderSettings settings = faces.renderSettings(font);
    FontFace* f = faces.sized(font, devicePixels);
    if (!f)
        return nullptr;

    GlyphImage image;
    // The cost of a glyph is bounded by the line, not by the font: anything far
    // larger than the line, or drawn far from its place on it, is not rendered.
    const double bound = std::max(64.0, devicePixels * MaxGlyphExtent);
    const auto far = [bound](double pixels) { return std::abs(pixels) > bound; };
    // FreeType decodes a colour bitmap inside FT_Load_Glyph, at the size its
    // header declares: that size is checked first.
    if (colourBitmapTooLarge(*f, glyphId, bound)) {
        image.tooLarge = true;
        return keep(key, std::move(image));
    }
    const FT_Int32 colourLoad = tooManyLayers(f->ft, glyphId) ? 0 : FT_LOAD_COLOR;
    if (FT_Load_Glyph(f->ft, glyphId, settings.loadFlags | colourLoad) != 0)
        return nullptr;
    const FT_GlyphSlot slot = f->ft->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        image.tooLarge = (box.xMax - box.xMin) / 64.0 > bound || (box.yMax - box.yMin) / 64.0 > bound
                         || far(box.xMin / 64.0) || far(box.xMax / 64.0) || far(box.yMin / 64.0) || far(box.yMax / 64.0);
    } else if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
        image.tooLarge = slot->bitmap.width * f->scale > bound || slot->bitmap.rows * f->scale > bound
                         || far(slot->bitmap_left * f->scale) || far(slot->bitmap_top * f->scale);
    }
    if (!image.tooLarge) {
        if (settings.renderMode == FT_RENDER_MODE_LCD || settings.renderMode == FT_RENDER_MODE_LCD_V)
            FT_Library_SetLcdFilter(faces.library(), static_cast<FT_LcdFilter>(settings.lcdFilter));
        if (slot->format != FT_GLYPH_FORMAT_BITMAP
            && FT_Render_Glyph(slot, static_cast<FT_Render_Mode>(settings.renderMode)) != 0)
            return nullptr;
        const FT_Bitmap& bitmap = slot->bitmap;
        image.offset = QPoint(slot->bitmap_left, -slot->bitmap_top);
        int width = static_cast<int>(bitmap.width);
        int height = static_cast<int>(bitmap.rows);
        if (bitmap.pixel_mode == FT_PIXEL_MODE_LCD)
            width /= 3;
        else if (bitmap.pixel_mode == FT_PIXEL_MODE_LCD_V)
            height /= 3;
        if (width > 0 && height > 0) {
            image.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
            // Out of memory: nothing is kept, and the glyph is asked for again.
            if (image.image.isNull())
                return nullptr;
            const int red = colour.red(), green = colour.green(), blue = colour.blue(), alpha = colour.alpha();
            const bool lcdBackground = background.isValid();
            const int backRed = background.red(), backGreen = background.green(), backBlue = background.blue();
            const std::array<QRgb, 256>& tint = tintFor(colour);
            auto tinted = [&](int a) { return tint[static_cast<std::size_t>(a)]; };
            for (int row = 0; row < height; ++row) {
                auto* dst = reinterpret_cast<QRgb*>(image.image.scanLine(row));
                const int sourceRow = bitmap.pixel_mode == FT_PIXEL_MODE_LCD_V ? row * 3 : row;
                const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(sourceRow) * bitmap.pitch;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    // Nearly every glyph: a row through the table, with no choice per pixel.
                    for (int col = 0; col < width; ++col)
                        dst[col] = tint[src[col]];
                    continue;
                }
                for (int col = 0; col < width; ++col) {
                    switch (bitmap.pixel_mode) {
                    case FT_PIXEL_MODE_MONO:
                        dst[col] = tinted((src[col / 8] & (0x80 >> (col % 8))) ? 255 : 0);
                        break;
                    case FT_PIXEL_MODE_GRAY:
                        dst[col] = tinted(src[col]);
                        break;
                    case FT_PIXEL_MODE_LCD:
                    case FT_PIXEL_MODE_LCD_V: {
                        const std::ptrdiff_t step = bitmap.pixel_mode == FT_PIXEL_MODE_LCD ? 1 : bitmap.pitch;
                        const unsigned char* p = bitmap.pixel_mode == FT_PIXEL_MODE_LCD ? src + col * 3 : src + col;
                        int r = p[0] * alpha / 255, g = p[step] * alpha / 255, b = p[2 * step] * alpha / 255;
                        if (settings.bgr)
                            std::swap(r, b);
                        // Alpha is the strongest channel's coverage A. Over the known
                        // background, each channel c of coverage k must come out as
                        // text*k + background*(1 - k): premultiplied, that is
                        // text*k + background*(A - k), since the composition adds
                        // background*(1 - A). With no background known, text*k.
                        const int a = std::max({r, g, b});
                        const auto channel = [&](int text, int back, int k) {
                            return (text * k + (lcdBackground ? back * (a - k) : 0) + 127) / 255;
                        };
                        dst[col] = qRgba(channel(red, backRed, r), channel(green, backGreen, g),
                                         channel(blue, backBlue, b), a);
                        break;
                    }
                    case FT_PIXEL_MODE_BGRA:
                        // Premultiplied BGRA in memory is Qt's premultiplied ARGB.
                        std::copy_n(reinterpret_cast<const QRgb*>(src), width, dst);
                        col = width;
                        break;
                    default:
                        return nullptr;
                    }
                }
            }
            if (f->scale != 1) {
                const QSize scaled(std::max(1, static_cast<int>(std::lround(width * f->scale))),
                                   std::max(1, static_cast<int>(std::lround(height * f->scale))));
                image.image = image.image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                if (image.image.isNull())
                    return nullptr;
                image.offset = QPoint(static_cast<int>(std::lround(image.offset.x() * f->scale)),
                                      static_cast<int>(std::lround(image.offset.y() * f->scale)));
            }
            image.image.setDevicePixelRatio(ratio);
        }
    }
    return keep(key, std::move(image));
}

const GlyphImage* GlyphCache::keep(const GlyphKey& key, GlyphImage image)
{
    const std::size_t imageBytes = static_cast<std::size_t>(image.image.sizeInBytes());
    largestGlyphBytes_ = std::max(largestGlyphBytes_, imageBytes);
    const std::size_t bytes = glyphEntryBytes(image);
    while (!glyphs_.empty() && glyphBytes_ + bytes > maxGlyphBytes_) {
        const auto& last = glyphs_.back();
        glyphBytes_ -= glyphEntryBytes(last.second);
        glyphIndex_.erase(last.first);
        glyphs_.pop_back();
    }
    glyphs_.emplace_front(key, std::move(image));
    glyphIndex_[glyphs_.front().first] = glyphs_.begin();
    glyphBytes_ += bytes;
    return &glyphs_.front().second;
}

} // namespace glyphane::view

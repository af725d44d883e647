#include "view/render/atlas_glyphs.h"

#include "view/render/font_files.h"

#include <QColor>
#include <QTransform>

#include <algorithm>
#include <new>

namespace glyphane::view {

void renderIntoAtlas(FontFiles& fonts, LineAtlas& atlas, const platform::FontFile& font,
                     const std::vector<std::uint32_t>& ids, double pixelSize, double ratio, QRgb colour,
                     QRgb background, std::uint32_t turned)
{
    const QColor ink = QColor::fromRgba(colour);
    const QColor paper = QColor::fromRgba(background);
    AtlasPacker packer;
    std::vector<QImage> images;
    std::size_t rendered = 0;
    for (const std::uint32_t id : ids) {
        if (rendered > 2 * AtlasPacker::MaxBytes)
            break;
        const bool turn = turned != 0 && (id & turned) != 0;
        const GlyphImage* image = fonts.glyph(font, id & ~turned, pixelSize, ratio, ink, paper);
        if (!image)
            continue; // the view asks for it again, and draws nothing either
        AtlasGlyph glyph{id, QRect(), image->offset, image->tooLarge};
        if (!image->image.isNull()) {
            rendered += static_cast<std::size_t>(image->image.sizeInBytes());
            QImage pixels = image->image.format() == QImage::Format_ARGB32_Premultiplied
                                ? image->image
                                : image->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            if (turn) {
                // Its box [x, x + w] x [y, y + h] from the origin goes to
                // [-(y + h), -y] x [x, x + w]: a quarter turn is exact.
                pixels = pixels.transformed(QTransform().rotate(90));
                glyph.offset = QPoint(-(image->offset.y() + image->image.height()), image->offset.x());
            }
            if (pixels.isNull())
                throw std::bad_alloc();
            const auto at = packer.place(pixels.size());
            if (!at)
                continue;
            glyph.source = QRect(*at, pixels.size());
            images.push_back(std::move(pixels));
        } else {
            images.emplace_back();
        }
        atlas.glyphs.push_back(glyph);
    }
    if (!packer.size().isEmpty()) {
        atlas.image = QImage(packer.size(), QImage::Format_ARGB32_Premultiplied);
        // Out of memory: the line is not made here, and the view makes it
        // itself, its glyphs from its glyph cache.
        if (atlas.image.isNull())
            throw std::bad_alloc();
        atlas.image.fill(Qt::transparent);
        atlas.image.setDevicePixelRatio(ratio);
        for (std::size_t k = 0; k < images.size(); ++k) {
            const QRect& to = atlas.glyphs[k].source;
            for (int y = 0; y < to.height(); ++y)
                std::copy_n(images[k].constScanLine(y), to.width() * 4, atlas.image.scanLine(to.y() + y) + to.x() * 4);
        }
    }
    std::sort(atlas.glyphs.begin(), atlas.glyphs.end(),
              [](const AtlasGlyph& a, const AtlasGlyph& b) { return a.id < b.id; });
    atlas.ratio = ratio;
    atlas.colour = colour;
    atlas.background = background;
}

} // namespace glyphane::view

/*
 * Paints a range of a vertical layout's columns, choosing for each glyph between a missing mark,
 * the layout's own atlas, an outline and the shared glyph cache. Atlas images are already turned,
 * so they are drawn straight at the glyph's origin; outlines and cached images are upright and
 * need the painter moved and rotated first. Whether outlines_ exists decides between the image
 * path and the outline path.
 */
#include "view/render/vertical_renderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace glyphane::view {

VerticalRenderer::VerticalRenderer(FontFiles& fonts, GlyphOutput output)
    : fonts_(fonts), outlines_(output == GlyphOutput::Outlines ? std::make_unique<GlyphOutlines>() : nullptr),
      marks_(fonts, output)
{
}

void VerticalRenderer::paint(QPainter& painter, const VerticalLayout& layout, QPointF at, const QColor& colour,
                             const QColor& background, double ratio, std::size_t first, std::size_t end)
{
    const auto& glyphs = layout.text.glyphs;
    // On the device's pixel grid, so that an image turned a quarter stays on it.
    const auto snap = [ratio](double v) { return std::round(v * ratio) / ratio; };
    // The default end is the largest size_t and becomes the column count here; a first at or past
    // the end paints nothing.
    end = std::min(end, layout.columns.size());
    const QRgb ink = colour.rgba();
    const QRgb paper = background.rgba();
    for (std::size_t c = first; c < end; ++c) {
        const VerticalLayout::Column& column = layout.columns[c];
        for (std::uint32_t k = column.first; k < column.last; ++k) {
            const VerticalGlyph& glyph = glyphs[k];
            // At ratio 1.5 a position of 10.5 becomes round(15.75) / 1.5 = 10.67, which is device
            // pixel 16.
            const QPointF origin(snap(at.x() + column.centre + glyph.x), snap(at.y() + column.shift + glyph.y));
            if (glyph.missing) {
                marks_.drawMark(painter, origin.x(), origin.y(), missingMarkAdvance(glyph.missing, layout.pixelSize),
                                layout.pixelSize, glyph.missing, colour, ratio);
                continue;
            }
            if (!outlines_) {
                // Made with the layout: turned already, drawn where it goes
                // without turning the painter.
                if (const AtlasGlyph* own = layout.atlas.find(atlasKey(glyph), ratio, ink, paper)) {
                    // A glyph found here without pixels, or too large, still counts as handled:
                    // the cache is not asked for it again.
                    if (!own->tooLarge && !own->source.isEmpty())
                        painter.drawImage(origin + QPointF(own->offset) / ratio, layout.atlas.image,
                                          QRectF(own->source));
                    continue;
                }
            }
            // The move and the turn hold for one glyph, so each way out below must restore the
            // painter.
            painter.save();
            painter.translate(origin);
            if (glyph.sideways)
                painter.rotate(90);
            if (outlines_) {
                const GlyphOutline* outline = outlines_->outline(fonts_.faces(), layout.file, glyph.id, layout.pixelSize);
                if (outline && outline->kind == GlyphOutline::Kind::Outline) {
                    painter.fillPath(outline->path, colour);
                    painter.restore();
                    continue;
                }
                // Nothing is drawn for these; only a colour glyph goes on to the image below.
                if (!outline || outline->kind == GlyphOutline::Kind::TooLarge) {
                    painter.restore();
                    continue;
                }
                // A colour glyph: its image at the output's resolution, below.
            }
            const GlyphImage* image = fonts_.glyph(layout.file, glyph.id, layout.pixelSize, ratio, colour, background);
            // The offset is in device pixels, while the painter works in logical ones.
            if (image && !image->image.isNull() && !image->tooLarge)
                painter.drawImage(QPointF(image->offset.x() / ratio, image->offset.y() / ratio), image->image);
            painter.restore();
        }
    }
}

} // namespace glyphane::view

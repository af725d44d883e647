#include "view/render/vertical_renderer.h"

#include "view/render/missing_mark.h"

#include <QPainter>

#include <cmath>

namespace glyphane::view {

void VerticalRenderer::paint(QPainter& painter, const VerticalLayout& layout, QPointF at, const QColor& colour,
                             const QColor& background, double ratio)
{
    const auto& glyphs = layout.text.glyphs;
    // On the device's pixel grid, so that an image turned a quarter stays on it.
    const auto snap = [ratio](double v) { return std::round(v * ratio) / ratio; };
    for (const VerticalLayout::Column& column : layout.columns)
        for (std::uint32_t k = column.first; k < column.last; ++k) {
            const VerticalGlyph& glyph = glyphs[k];
            const QPointF origin(snap(at.x() + column.centre + glyph.x), snap(at.y() + column.shift + glyph.y));
            if (glyph.missing) {
                const MissingMarkLayout mark = missingMarkLayout(glyph.missing, layout.pixelSize,
                                                                 missingMarkAdvance(glyph.missing, layout.pixelSize), ratio);
                const MissingMarkImage image = drawMissingMark(mark, colour, ratio);
                painter.drawImage(origin + image.origin, image.image);
                continue;
            }
            const GlyphImage* image = fonts_.glyph(layout.file, glyph.id, layout.pixelSize, ratio, colour, background);
            if (!image || image->image.isNull() || image->tooLarge)
                continue;
            const QPointF offset(image->offset.x() / ratio, image->offset.y() / ratio);
            if (!glyph.sideways) {
                painter.drawImage(origin + offset, image->image);
                continue;
            }
            painter.save();
            painter.translate(origin);
            painter.rotate(90);
            painter.drawImage(offset, image->image);
            painter.restore();
        }
}

} // namespace glyphane::view

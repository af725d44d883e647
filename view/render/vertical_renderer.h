#pragma once
// Paints a vertical line (layout/vertical_text.h) on any painter: each glyph's
// image from the layout's atlas when it was made with it at the painter's
// ratio and colours, else from the glyph cache (a screen), or its outline
// (a PDF or a printer; colour glyphs as images), a sideways glyph turned a
// quarter clockwise, a character the font lacks as the missing-glyph mark,
// upright (as vectors on outline output, as the horizontal line's are).
#include "view/layout/vertical_text.h"
#include "view/render/font_files.h"
#include "view/render/glyph_outlines.h"
#include "view/render/line_renderer.h"

#include <QColor>
#include <QPointF>

#include <cstddef>
#include <memory>

class QPainter;

namespace glyphane::view {

class VerticalRenderer {
public:
    explicit VerticalRenderer(FontFiles& fonts, GlyphOutput output = GlyphOutput::Images);

    // The layout with its top left at `at`, in `colour` over `background`:
    // its columns from `first` up to `end` (all of them by default), so that
    // a page shows only the columns of a long line that fall on it.
    void paint(QPainter& painter, const VerticalLayout& layout, QPointF at, const QColor& colour,
               const QColor& background, double devicePixelRatio, std::size_t first = 0,
               std::size_t end = static_cast<std::size_t>(-1));

private:
    FontFiles& fonts_;
    std::unique_ptr<GlyphOutlines> outlines_; // for outline output
    LineRenderer marks_; // the missing-glyph marks, kept drawn as the horizontal line's are
};

} // namespace glyphane::view

#pragma once
// Paints a vertical line (layout/vertical_text.h) on any painter: each glyph's
// image from the glyph cache at the painter's ratio, a sideways glyph's turned
// a quarter clockwise, a character the font lacks as the missing-glyph mark,
// upright.
#include "view/layout/vertical_text.h"
#include "view/render/font_files.h"

#include <QColor>
#include <QPointF>

class QPainter;

namespace glyphane::view {

class VerticalRenderer {
public:
    explicit VerticalRenderer(FontFiles& fonts) : fonts_(fonts) {}

    // The layout with its top left at `at`, in `colour` over `background`.
    void paint(QPainter& painter, const VerticalLayout& layout, QPointF at, const QColor& colour,
               const QColor& background, double devicePixelRatio);

private:
    FontFiles& fonts_;
};

} // namespace glyphane::view

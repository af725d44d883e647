#pragma once
// A laid-out line painted black on white into an image of `size` logical
// pixels at `ratio`, as the view paints it: what the tests compare the view's
// lines against.
#include "view/layout/line_layouter.h"
#include "view/render/font_files.h"
#include "view/render/line_renderer.h"

#include <QImage>
#include <QPainter>

#include <string>

inline QImage paintedLine(glyphane::view::FontFiles& fonts, const glyphane::view::LineLayout& layout,
                          const std::string& text, double ratio, QSize size)
{
    const QColor ink(Qt::black);
    const QColor paper(Qt::white);
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(paper);
    QPainter painter(&image);
    const glyphane::view::LineColours colours{ink, paper, ink, paper};
    glyphane::view::LineRenderer(fonts).paint(painter, layout, text, 0, colours, ratio, {}, QRect(QPoint(0, 0), size));
    return image;
}

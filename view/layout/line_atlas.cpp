/*
 * Places rectangles left to right on shelves stacked downwards, a pixel apart, and refuses those
 * that would exceed the width or byte bound.
 */
#include "view/layout/line_atlas.h"

namespace glyphane::view {

std::optional<QPoint> AtlasPacker::place(QSize size)
{
    if (size.isEmpty() || size.width() > MaxWidth)
        return std::nullopt;
    // Worked out on copies, so a refusal leaves the packer as it was and a smaller rectangle may
    // still fit.
    int x = x_, top = shelfTop_, shelf = shelfHeight_;
    if (x > 0 && x + size.width() > MaxWidth) {
        // A new shelf below the last, a pixel apart.
        top += shelf + 1;
        x = 0;
        shelf = 0;
    }
    const int width = std::max(width_, x + size.width());
    const int height = std::max(height_, top + size.height());
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 > MaxBytes)
        return std::nullopt;
    width_ = width;
    height_ = height;
    shelfTop_ = top;
    shelfHeight_ = std::max(shelf, size.height());
    x_ = x + size.width() + 1;
    return QPoint(x, top);
}

} // namespace glyphane::view

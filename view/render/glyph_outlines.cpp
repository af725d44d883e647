/*
 * Turns font glyphs into painter paths and keeps them in a least-recently-used list bounded by
 * path elements. A look-up that misses sizes the face through FontFaces, then settles whether the
 * glyph is a path, must be drawn as an image, or is too large; that verdict is cached as well.
 * Failure to get the face or load the glyph returns null and caches nothing, so the next call
 * tries again. A returned pointer holds only until a later call evicts its entry.
 */
#include "view/render/glyph_outlines.h"

#include "view/fonts/font_faces.h"
#include "view/layout/shaped_text.h"

#include FT_OUTLINE_H
#include FT_COLOR_H

#include <algorithm>
#include <cmath>

namespace glyphane::view {

namespace {

// The fixed 16 makes an entry without a path cost something too, so image and too-large verdicts
// also count towards the bound.
std::size_t pointsOf(const GlyphOutline& outline)
{
    return static_cast<std::size_t>(outline.path.elementCount()) + 16;
}

// FreeType's outline, y up in 26.6 units, as a path y down in pixels.
QPainterPath pathOf(FT_Outline& outline)
{
    QPainterPath path;
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* user) {
        auto* p = static_cast<QPainterPath*>(user);
        // FreeType reports no end of a contour, so each new one closes the one before; the last is
        // closed after the decomposition.
        p->closeSubpath();
        // 26.6 units are 64ths of a pixel: a point at (640, 320) becomes (10, -5).
        p->moveTo(to->x / 64.0, -to->y / 64.0);
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* user) {
        static_cast<QPainterPath*>(user)->lineTo(to->x / 64.0, -to->y / 64.0);
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
        static_cast<QPainterPath*>(user)->quadTo(control->x / 64.0, -control->y / 64.0, to->x / 64.0, -to->y / 64.0);
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        static_cast<QPainterPath*>(user)->cubicTo(c1->x / 64.0, -c1->y / 64.0, c2->x / 64.0, -c2->y / 64.0, to->x / 64.0,
                                                 -to->y / 64.0);
        return 0;
    };
    if (FT_Outline_Decompose(&outline, &funcs, &path) != 0)
        return {};
    path.closeSubpath();
    // TrueType and PostScript outlines wind in opposite directions, and
    // overlapping contours are common: FreeType's own rule is non-zero winding.
    path.setFillRule(Qt::WindingFill);
    return path;
}

bool hasColourLayers(FT_Face face, FT_UInt glyph)
{
    if (!FT_HAS_COLOR(face))
        return false;
    FT_LayerIterator layers{};
    FT_UInt layerGlyph = 0, colourIndex = 0;
    // A zeroed iterator starts at the first layer, and finding one is enough to answer.
    return FT_Get_Color_Glyph_Layer(face, glyph, &layerGlyph, &colourIndex, &layers);
}

} // namespace

const GlyphOutline* GlyphOutlines::outline(FontFaces& faces, const FontFile& font, std::uint32_t glyphId,
                                           double pixelSize)
{
    Key key{FontFaces::keyOf(font), glyphId, FontFaces::size64Of(pixelSize)};
    if (auto it = index_.find(key); it != index_.end()) {
        // Splicing moves the node without copying it, so the iterators in index_ stay valid.
        entries_.splice(entries_.begin(), entries_, it->second);
        return &entries_.front().second;
    }
    FontFace* f = faces.sized(font, pixelSize);
    if (!f)
        return nullptr;
    GlyphOutline made;
    // A face of fixed sizes is drawn from its bitmaps, scaled, as on screen.
    if (f->scale != 1 || !FT_IS_SCALABLE(f->ft) || hasColourLayers(f->ft, glyphId)) {
        made.kind = GlyphOutline::Kind::Image;
    } else {
        // An embedded bitmap would otherwise be loaded in place of the outline, and hinting would
        // fit the shape to the pixel grid of this size.
        if (FT_Load_Glyph(f->ft, glyphId, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
            return nullptr;
        FT_GlyphSlot slot = f->ft->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
            made.kind = GlyphOutline::Kind::Image;
        } else {
            // The same bound as the glyph cache's: nothing far larger than the
            // line, or drawn far from its place on it.
            const double bound = std::max(64.0, pixelSize * MaxGlyphExtent);
            FT_BBox box;
            FT_Outline_Get_CBox(&slot->outline, &box);
            const auto far = [bound](FT_Pos v) { return std::abs(v / 64.0) > bound; };
            if ((box.xMax - box.xMin) / 64.0 > bound || (box.yMax - box.yMin) / 64.0 > bound || far(box.xMin)
                || far(box.xMax) || far(box.yMin) || far(box.yMax))
                made.kind = GlyphOutline::Kind::TooLarge;
            else
                made.path = pathOf(slot->outline);
        }
    }
    // Counted before made is moved into the list.
    const std::size_t points = pointsOf(made);
    // Eviction runs before the insertion, so the new entry is never its own victim: one that alone
    // exceeds maxPoints_ empties the list and is still kept.
    while (!entries_.empty() && points_ + points > maxPoints_) {
        points_ -= pointsOf(entries_.back().second);
        index_.erase(entries_.back().first);
        entries_.pop_back();
    }
    entries_.emplace_front(std::move(key), std::move(made));
    // The key was moved into the list, so the index takes its copy from there.
    index_[entries_.front().first] = entries_.begin();
    points_ += points;
    return &entries_.front().second;
}

} // namespace glyphane::view

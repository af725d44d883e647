/*
 * Turns a laid-out line into painter calls, with byte offsets of the line's text linking glyphs to
 * the selection and to the characters that marks stand for. A line that carries a Qt layout is
 * drawn by Qt; otherwise painting walks rows, then pieces, then glyphs, and takes each glyph from
 * a mark, an outline, the line's atlas or the glyph cache, in that order. Whether `outlines_` is
 * set decides between vector and image output. Marks are kept between paints, and filling the
 * glyph cache beforehand is optional, since painting asks for the same images itself.
 */
#include "view/render/line_renderer.h"

#include "platform/text.h"
#include "view/render/font_files.h"
#include "view/render/glyph_outlines.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace glyphane::view {

namespace {

// The character whose UTF-8 starts at `byte`, for marking a glyph that has an id but no code
// point. Four bytes are the longest a UTF-8 character can be, so more may be converted than needed
// and the first code point is kept. Past the end, or when nothing converts, it gives U+FFFD.
char32_t codePointAt(const std::string& text, std::size_t byte)
{
    if (byte >= text.size())
        return 0xFFFD;
    return platform::toQString(text.substr(byte, 4)).toUcs4().value(0, 0xFFFD);
}

} // namespace

// `fonts` is kept by reference and must outlive the renderer. The outline cache exists for outline
// output alone, so its pointer also serves as the mode flag.
LineRenderer::LineRenderer(FontFiles& fonts, GlyphOutput output)
    : fonts_(fonts), outlines_(output == GlyphOutput::Outlines ? std::make_unique<GlyphOutlines>() : nullptr)
{
}

// Defined here, where GlyphOutlines is a complete type: the header only declares it, and
// unique_ptr needs the whole type to delete it.
LineRenderer::~LineRenderer() = default;

void LineRenderer::fillBackground(QPainter& painter, const QBrush& brush, const QRect& visible, std::int64_t from,
                                  std::int64_t to, double ratio)
{
    // 64 device pixels in logical ones: 64 at ratio 1, 42 at 1.5, 32 at 2. The floor of 1 keeps
    // the loop advancing when the ratio is above 64.
    const std::int64_t bandHeight = std::max<std::int64_t>(1, static_cast<std::int64_t>(64 / ratio));
    // Clipping to `visible` first keeps the casts to int in the painter's range even far down a
    // long list. The last band is cut short: rows 10 to 100 at ratio 1 fill as 10 to 74, then 74
    // to 100.
    for (from = std::max<std::int64_t>(from, visible.top()), to = std::min<std::int64_t>(to, visible.top() + visible.height());
         from < to; from += bandHeight)
        painter.fillRect(QRect(visible.left(), static_cast<int>(from), visible.width(),
                               static_cast<int>(std::min(bandHeight, to - from))),
                         brush);
}

double LineRenderer::drawMark(QPainter& painter, double pen, double baseline, double advance, double pixelSize,
                            char32_t codePoint, const QColor& colour, double ratio)
{
    // Snapped to whole device pixels: a pen at 10.3 with ratio 2 is 20.6 device pixels, rounds to
    // 21 and is drawn at 10.5.
    const QPointF at(std::round(pen * ratio) / ratio, std::round(baseline * ratio) / ratio);
    if (outlines_) {
        // Output scaled after drawing keeps what is drawn on it, the print
        // preview for as long as it is open: the mark as vectors, not an image
        // at the output's resolution for each mark.
        const MissingMarkOutline mark = missingMarkOutline(missingMarkLayout(codePoint, pixelSize, advance, ratio), ratio);
        painter.fillPath(mark.path.translated(at), colour);
        return at.x() + mark.box.right();
    }
    // Holds everything the mark's image is made from, with fractions rounded to integers so that
    // equal sizes compare equal. The position is left out, as it is added when the image is drawn.
    const MarkKey key{codePoint, static_cast<int>(std::lround(advance * 64)), static_cast<int>(std::lround(pixelSize * 64)),
                      colour.rgba(), static_cast<int>(std::lround(ratio * 100))};
    auto it = marks_.find(key);
    if (it == marks_.end()) {
        // Emptied whole at 512 marks, before the new one goes in, so that `it` never points at an
        // erased entry.
        if (marks_.size() >= 512)
            marks_.clear();
        it = marks_.emplace(key, drawMissingMark(missingMarkLayout(codePoint, pixelSize, advance, ratio), colour, ratio))
                 .first;
    }
    painter.drawImage(at + it->second.origin, it->second.image);
    // The image's width is in device pixels, so it is divided by its own ratio: 30 pixels at ratio
    // 2 reach 15 to the right of its origin.
    return at.x() + it->second.origin.x() + it->second.image.width() / it->second.image.devicePixelRatio();
}

double LineRenderer::paint(QPainter& painter, const LineLayout& layout, const std::string& lineText, std::int64_t y,
                           const LineColours& colours, double ratio, const LineSelection& selection, const QRect& visible)
{
    // Top plus height, as QRect::bottom() is one less than the edge.
    const std::int64_t bottom = visible.top() + visible.height();
    const double right = visible.left() + visible.width();
    double reach = 0; // how far right it drew
    if (layout.qt) {
        QList<QTextLayout::FormatRange> ranges;
        if (selection.selected && selection.to > selection.from) {
            QTextLayout::FormatRange range;
            // The selection counts bytes of UTF-8, while QTextLayout counts UTF-16 units, so both
            // ends are converted and the length is taken from the converted ones.
            range.start = utf16Position(lineText, selection.from);
            range.length = utf16Position(lineText, selection.to) - range.start;
            range.format.setBackground(colours.highlight);
            range.format.setForeground(colours.selectedText);
            ranges.push_back(range);
        }
        painter.setPen(colours.text);
        layout.qt->draw(&painter, QPointF(0, static_cast<double>(y)), ranges);
        // The text's own width (a line's rectangle is as wide as it was laid
        // out in); glyphs may reach past their advances by a fraction of the size.
        for (int k = 0; k < layout.qt->lineCount(); ++k)
            reach = std::max(reach, layout.qt->lineAt(k).naturalTextRect().right() + layout.pixelSize);
    } else {
        const auto& glyphs = layout.shaped.glyphs;
        for (const auto& row : layout.rows) {
            const std::int64_t top = y + row.top;
            // Rows above the view are skipped, and the first one below it ends the loop, which
            // relies on rows being stored from top to bottom. A row that only touches the view's
            // top edge is skipped too.
            if (top + layout.rowHeight <= visible.top())
                continue;
            if (top >= bottom)
                break;
            const double baseline = static_cast<double>(top + layout.ascent);
            for (std::uint32_t p = row.firstPiece; p < row.lastPiece; ++p) {
                const LineLayout::Piece& piece = layout.pieces[p];
                for (std::uint32_t g = piece.first; g < piece.last; ++g) {
                    const PlacedGlyph& glyph = glyphs[g];
                    // The pen position serves the highlight, the marks and the test for being off
                    // the view; the glyph itself is drawn from `x` below. `shift` moves a piece's
                    // glyphs from where shaping put them to their place in the row.
                    const double pen = layout.penOf(g) + piece.shift;
                    // Off the view: a right-to-left row wider than the view runs
                    // past its left edge.
                    if (pen > right || pen + std::min<double>(glyph.advance, layout.pixelSize * 2) < visible.left() - layout.pixelSize)
                        continue;
                    const double x = glyph.x + piece.shift;
                    // A glyph counts as selected by its cluster's byte alone: with cluster 4, a
                    // selection of [4, 5) highlights its full advance and one of [5, 7) leaves it
                    // plain.
                    const bool selected = selection.selected && glyph.cluster >= selection.from && glyph.cluster < selection.to;
                    if (selected) {
                        painter.fillRect(QRectF(pen, static_cast<double>(top), glyph.advance, layout.rowHeight), colours.highlight);
                        reach = std::max(reach, pen + glyph.advance);
                    }
                    const QColor& colour = selected ? colours.selectedText : colours.text;
                    // Glyph images are rendered against a known solid colour, so the colour
                    // beneath is part of what is looked up. An atlas is made in one pair of
                    // colours, so selected glyphs generally come from the glyph cache.
                    const QColor& under = selected ? colours.highlight : colours.base;
                    // Caps a mark at twice the pixel size, so an advance of 50 at 16 pixels gives
                    // a mark 32 wide.
                    const double markAdvance = std::min<double>(glyph.advance, layout.pixelSize * 2);
                    // `missing` is itself the code point to show, zero when the font has the
                    // glyph. It is tested before any font lookup, as there is no glyph to look up.
                    if (glyph.missing) {
                        reach = std::max(reach, drawMark(painter, pen, baseline, markAdvance, layout.pixelSize,
                                                         glyph.missing, colour, ratio));
                        continue;
                    }
                    if (outlines_) {
                        const GlyphOutline* outline
                            = outlines_->outline(fonts_.faces(), layout.files[glyph.font], glyph.id, layout.pixelSize);
                        if (!outline)
                            continue;
                        if (outline->kind == GlyphOutline::Kind::TooLarge) {
                            reach = std::max(reach, drawMark(painter, pen, baseline, markAdvance, layout.pixelSize,
                                                             codePointAt(lineText, glyph.cluster), colour, ratio));
                            continue;
                        }
                        if (outline->kind == GlyphOutline::Kind::Outline) {
                            // On the device pixel grid, as the glyph images are.
                            const QPointF at(std::round(x * ratio) / ratio, std::round((baseline - glyph.y) * ratio) / ratio);
                            // The control points' rectangle encloses the whole path without the
                            // curves being solved, so it may let through a glyph just outside the
                            // view but never drops a visible one.
                            if (!outline->path.isEmpty()
                                && outline->path.controlPointRect().translated(at).intersects(QRectF(visible))) {
                                painter.translate(at);
                                painter.fillPath(outline->path, colour);
                                // Undone at once, since every later glyph is placed in the line's
                                // own coordinates.
                                painter.translate(-at);
                                reach = std::max(reach, at.x() + outline->path.controlPointRect().right());
                            }
                            continue;
                        }
                        // A colour glyph: its image at the output's resolution, below.
                    }
                    // The glyph's pixels: a rectangle of the line's atlas when the
                    // second thread made the line, else an image of the glyph cache.
                    const QImage* pixels = nullptr;
                    // `source` and `offset` are in device pixels for both kinds of image, so the
                    // drawing code below need not know which one it has.
                    QRect source;
                    QPoint offset;
                    bool tooLarge = false;
                    if (const auto* own = layout.atlas.find(glyph.id, ratio, colour.rgba(), under.rgba())) {
                        pixels = &layout.atlas.image;
                        source = own->source;
                        offset = own->offset;
                        tooLarge = own->tooLarge;
                    } else if (const GlyphImage* image = fonts_.glyph(layout.files[glyph.font], glyph.id,
                                                                      layout.pixelSize, ratio, colour, under)) {
                        pixels = &image->image;
                        source = image->image.rect();
                        offset = image->offset;
                        tooLarge = image->tooLarge;
                    } else {
                        continue;
                    }
                    // Tested before the empty rectangle, so that a glyph too large to render still
                    // gets its mark even if it has no pixels.
                    if (tooLarge) {
                        reach = std::max(reach, drawMark(painter, pen, baseline, markAdvance, layout.pixelSize,
                                                         codePointAt(lineText, glyph.cluster), colour, ratio));
                        continue;
                    }
                    // A glyph without pixels, such as a space, has had its highlight by now and
                    // needs nothing more.
                    if (source.isEmpty())
                        continue;
                    // Device pixel positions, so glyphs stay on the pixel grid at any
                    // ratio; both offsets from shaping kept, so stacked marks stack.
                    const double left = std::round(x * ratio) / ratio + offset.x() / ratio;
                    // `glyph.y` points up while the painter's y points down, hence the
                    // subtraction. The position is rounded before the offset, a whole number of
                    // device pixels, is added: 10.3 at ratio 2 with an offset of 3 gives 10.5 +
                    // 1.5 = 12.
                    const double topEdge = std::round((baseline - glyph.y) * ratio) / ratio + offset.y() / ratio;
                    // A font's offsets can put a glyph anywhere: what cannot show is not drawn.
                    if (!QRectF(QPointF(left, topEdge), QSizeF(source.size()) / pixels->devicePixelRatio())
                             .intersects(QRectF(visible)))
                        continue;
                    painter.drawImage(QPointF(left, topEdge), *pixels, QRectF(source));
                    reach = std::max(reach, left + source.width() / pixels->devicePixelRatio());
                }
            }
        }
    }
    // An empty line has no glyph to carry the highlight, so a stub 6 logical pixels wide shows
    // that the selection runs across it.
    if (selection.selected && lineText.empty() && selection.throughEnd) {
        painter.fillRect(QRectF(0, static_cast<double>(y), 6, static_cast<double>(std::min<std::int64_t>(layout.height, visible.height()))),
                         colours.highlight);
        reach = std::max(reach, 6.0);
    }
    return reach;
}

void LineRenderer::renderGlyphs(const LineLayout& layout, const LineColours& colours, double ratio)
{
    // Outline output looks for outlines first, and a Qt layout draws its own glyphs, so neither is
    // filled ahead.
    if (outlines_ || layout.qt)
        return;
    for (const PlacedGlyph& glyph : layout.shaped.glyphs) {
        if (glyph.missing || glyph.font >= layout.files.size()
            || layout.atlas.find(glyph.id, ratio, colours.text.rgba(), colours.base.rgba()))
            continue;
        // Called for its effect on the cache; the image is dropped. The arguments must match those
        // `paint` passes for unselected glyphs, or the paint would render them again.
        fonts_.glyph(layout.files[glyph.font], glyph.id, layout.pixelSize, ratio, colours.text, colours.base);
    }
}

void LineRenderer::paintAsText(QPainter& painter, const LineLayout& layout, const std::string& lineText,
                               std::int64_t top, QFont font, const QColor& colour)
{
    painter.setPen(colour);
    if (layout.qt) {
        layout.qt->draw(&painter, QPointF(0, static_cast<double>(top)));
        return;
    }
    // A font's pixel size is whole: the text is drawn this many times larger on
    // a painter scaled down as much, so that it keeps the layout's fractional size.
    constexpr double Finer = 16;
    // At 13.3 pixels the font is set to 213, which scales back to 13.31, where a whole size would
    // give 13. The floor of 1 is there because Qt takes only sizes above zero.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(layout.pixelSize * Finer))));
    painter.setFont(font);
    for (const auto& row : layout.rows) {
        // Held to the text's length, so that a row reaching past it is cut short, and one starting
        // at or past it is skipped before `substr` could throw.
        const std::size_t end = std::min(row.bytes.end, lineText.size());
        if (row.bytes.begin >= end)
            continue;
        const QString text = platform::toQString(lineText.substr(row.bytes.begin, end - row.bytes.begin));
        painter.save();
        // Moved before scaling, so that the offsets stay in layout pixels; the other way round
        // they would shrink sixteenfold. Saving and restoring gives each row the painter's
        // original transform.
        painter.translate(row.left, static_cast<double>(top + row.top + layout.ascent));
        painter.scale(1 / Finer, 1 / Finer);
        painter.drawText(QPointF(0, 0), text);
        painter.restore();
    }
}

// After the end of the line's last row, on its baseline; before a right-to-left
// row, on its left.
double LineRenderer::paintNote(QPainter& painter, const LineLayout& layout, std::int64_t top, const QFont& font,
                               const QColor& colour, const QString& note)
{
    // Without a last row there is nowhere to put the note, and 0 tells the caller that nothing was
    // drawn.
    const auto end = layout.lastRowEnd();
    if (!end)
        return 0;
    const double baseline = static_cast<double>(top) + end->baseline;
    const QFontMetricsF metrics(font);
    const double space = metrics.horizontalAdvance(QLatin1Char(' '));
    painter.setFont(font);
    painter.setPen(colour);
    // With a space of 4 and a note 30 wide, a left-to-right row ending at 100 puts it at 104, and
    // a right-to-left row ending at 50 puts it at 16, so that it finishes one space short of the
    // row.
    const double x = end->rtl ? end->x - space - metrics.horizontalAdvance(note) : end->x + space;
    painter.drawText(QPointF(x, baseline), note);
    // Glyphs may reach past their advances by a fraction of the size.
    return x + metrics.horizontalAdvance(note) + metrics.height();
}

} // namespace glyphane::view

#include "view/layout/line_layouter.h"

#include "platform/text.h"
#include "view/fonts/font_faces.h"
#include "view/layout/shaping.h"
#include "view/text/bidi_paragraph.h"
#include "view/text/line_breaks.h"

#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace glyphane::view {

namespace {

// A row's ascent and height: as tall as the font declares its lines, and
// taller where its glyphs reach past that (a pixel more for hinting and
// smoothing), so no row cuts off the ink of the one above or below.
std::pair<int, int> rowOf(const ShapedText& shaped)
{
    const float above = shaped.inkAscent > shaped.ascent ? shaped.inkAscent + 1 : shaped.ascent;
    const float below = shaped.inkDescent > shaped.descent ? shaped.inkDescent + 1 : shaped.descent;
    const int ascent = static_cast<int>(std::ceil(above));
    return {ascent, std::max(1, ascent + static_cast<int>(std::ceil(below)))};
}

// The rows of a shaped line at `width`, from its bidirectional analysis: the
// text wrapped at its break opportunities, each row's pieces in display order.
void rowsAt(LineLayout& layout, const std::string& text, const BidiParagraph& paragraph,
            const std::vector<TextRun>& runs, int width)
{
    layout.width = width;
    layout.pieces.clear();
    layout.rows.clear();
    const auto& glyphs = layout.shaped.glyphs;
    // The width of any bytes of the line from one table: before[b] is the
    // advance of every glyph whose cluster starts before byte b.
    const std::size_t length = text.size();
    std::vector<double> before(length + 1, 0.0);
    for (const PlacedGlyph& glyph : glyphs)
        if (glyph.cluster < length)
            before[glyph.cluster + 1] += glyph.advance;
    std::partial_sum(before.begin(), before.end(), before.begin());
    const MeasureBytes measure = [&before, length](std::size_t begin, std::size_t end) {
        return before[std::min(end, length)] - before[std::min(begin, length)];
    };
    const bool leftToRightOnly = std::all_of(runs.begin(), runs.end(), [](const TextRun& r) { return r.level == 0; });
    for (const ByteRange& bytes : wrapLine(text, width, measure)) {
        LineLayout::Row row;
        row.top = static_cast<std::int64_t>(layout.rows.size()) * layout.rowHeight;
        row.bytes = bytes;
        row.rtl = paragraph.directionAt(bytes.begin) == Direction::RightToLeft;
        row.firstPiece = static_cast<std::uint32_t>(layout.pieces.size());
        float x = 0;
        if (leftToRightOnly) {
            // Nothing to reorder: the line's runs as they come, cut to the row.
            for (const TextRun& run : runs)
                if (run.end > bytes.begin && run.begin < bytes.end) {
                    TextRun piece = run;
                    piece.begin = std::max(run.begin, bytes.begin);
                    piece.end = std::min(run.end, bytes.end);
                    layout.addPieces(piece, x);
                }
        } else {
            for (const TextRun& run : paragraph.visualRuns(bytes))
                layout.addPieces(run, x);
        }
        row.lastPiece = static_cast<std::uint32_t>(layout.pieces.size());
        row.width = x;
        row.left = row.rtl ? static_cast<float>(width) - x : 0.f;
        for (std::uint32_t p = row.firstPiece; p < row.lastPiece; ++p)
            layout.pieces[p].shift += row.left;
        layout.rows.push_back(row);
    }
    layout.height = static_cast<std::int64_t>(layout.rows.size()) * layout.rowHeight;
}

// The line shaped in its fonts, with its row height, its rows not placed yet.
std::unique_ptr<LineLayout> shapedLayout(FontFaces& faces, LineToLayOut& line, const std::vector<TextRun>& runs,
                                         const FontFeatures& features)
{
    auto layout = std::make_unique<LineLayout>();
    layout->pixelSize = line.pixelSize;
    layout->features = features;
    layout->files = std::move(line.fonts);
    layout->shaped = shapeText(faces, layout->files, line.text, layout->pixelSize, runs, layout->features);
    // Rows as tall as the font declares its lines, and taller where its
    // glyphs reach past that (a pixel more for hinting and smoothing), so
    // no row cuts off the ink of the one above or below.
    if (layout->shaped.loaded)
        std::tie(layout->ascent, layout->rowHeight) = rowOf(layout->shaped);
    return layout;
}

} // namespace

std::int64_t oneRowHeight(const platform::DeclaredLineMetrics& metrics, double pixelSize,
                          const std::optional<platform::DeclaredInk>& ink)
{
    // FreeType's size metrics for the face set to this size (as FontFaces sets
    // it): scaled from the size in 1/64 pixel, ascender rounded up and
    // descender down to whole pixels.
    const FT_Fixed scale = FT_DivFix(FontFaces::size64Of(pixelSize), metrics.unitsPerEm);
    ShapedText shaped;
    shaped.ascent = static_cast<float>(((FT_MulFix(metrics.ascender, scale) + 63) & -64) / 64.0);
    shaped.descent = static_cast<float>(-(FT_MulFix(metrics.descender, scale) & -64) / 64.0);
    boundMetrics(shaped, pixelSize);
    if (ink) {
        // As shaping measures them: the unhinted outlines' boxes, FreeType's
        // scaling of each point, the mark's reach for a character with no glyph,
        // and no more than the largest glyph that is drawn.
        float above = std::max(0.f, static_cast<float>(FT_MulFix(ink->yMax, scale) / 64.0));
        float below = std::max(0.f, static_cast<float>(-FT_MulFix(ink->yMin, scale) / 64.0));
        if (ink->anyMissing) {
            above = std::max(above, static_cast<float>(pixelSize * MissingMarkAbove));
            below = std::max(below, static_cast<float>(pixelSize * MissingMarkBelow));
        }
        const auto most = static_cast<float>(pixelSize * MaxGlyphExtent);
        shaped.inkAscent = std::min(above, most);
        shaped.inkDescent = std::min(below, most);
    }
    return rowOf(shaped).second;
}

std::unique_ptr<LineLayout> layOutLine(FontFaces& faces, LineToLayOut line, int width, const FontFeatures& features)
{
    // The line's bidirectional analysis, made once: its runs are shaped, and each
    // wrapped row is ordered for display from it.
    const BidiParagraph paragraph(line.text);
    const std::vector<TextRun> runs = paragraph.logicalRuns();
    auto layout = shapedLayout(faces, line, runs, features);
    if (layout->shaped.loaded) {
        rowsAt(*layout, line.text, paragraph, runs, width);
        return layout;
    }

    // No font file could be read (removed or damaged since start-up, or no font
    // installed at all): Qt lays the line out in the interface font, so it still
    // shows as text.
    layout->qtText = platform::toQString(line.text);
    layout->qt = std::make_unique<QTextLayout>(layout->qtText, line.qtFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->qt->setTextOption(option);
    layout->qt->setCacheEnabled(true);
    layout->qt->beginLayout();
    // Rows as tall as the font says, within the same bound as glyph lines.
    const qreal mostRowHeight = std::ceil(layout->pixelSize * MaxLineHeight);
    qreal y = 0;
    for (QTextLine row = layout->qt->createLine(); row.isValid(); row = layout->qt->createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, y));
        y += std::min(row.height(), mostRowHeight);
    }
    layout->qt->endLayout();
    layout->height = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(y)));
    layout->width = width;
    return layout;
}

std::unique_ptr<LineLayout> shapeLine(FontFaces& faces, LineToLayOut line, const FontFeatures& features)
{
    auto layout = shapedLayout(faces, line, BidiParagraph(line.text).logicalRuns(), features);
    if (!layout->shaped.loaded)
        return nullptr;
    return layout;
}

void placeRows(LineLayout& layout, const std::string& text, int width)
{
    const BidiParagraph paragraph(text);
    rowsAt(layout, text, paragraph, paragraph.logicalRuns(), width);
}

} // namespace glyphane::view

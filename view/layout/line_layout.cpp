/*
 * Cuts shaped text into the pieces of each row and maps between points and byte offsets. addPieces
 * has to fill the pieces first; the look-ups then go from a row to its pieces and their glyphs,
 * adding the piece's shift to a glyph's pen position. When a Qt layout is set, the public queries
 * ask it instead, converting between byte offsets and UTF-16 positions.
 */
#include "view/layout/line_layout.h"

#include <algorithm>
#include <cmath>

namespace glyphane::view {

// The glyphs of the bytes of `run` (a run of a row, in display order), from the
// runs they were shaped in, placed from `x` on.
void LineLayout::addPieces(const TextRun& run, float& x)
{
    const auto& shapedRuns = shaped.runs;
    const auto& glyphs = shaped.glyphs;
    // Both searches rely on the shaped runs being in text order without overlap: with runs 0–4,
    // 4–9 and 9–12, bytes 3–9 take the first two.
    auto from = std::partition_point(shapedRuns.begin(), shapedRuns.end(),
                                     [&](const ShapedRun& r) { return r.end <= run.begin; });
    auto to = std::partition_point(from, shapedRuns.end(), [&](const ShapedRun& r) { return r.begin < run.end; });
    auto place = [&](const ShapedRun& shapedRun) {
        const std::size_t begin = std::max(run.begin, shapedRun.begin);
        const std::size_t end = std::min(run.end, shapedRun.end);
        const bool rtl = shapedRun.direction == Direction::RightToLeft;
        // A run's clusters rise along its glyphs, or fall when it is right to left.
        const auto first = glyphs.begin() + shapedRun.firstGlyph;
        const auto last = glyphs.begin() + shapedRun.lastGlyph;
        // Clusters fall in a right-to-left run, so the tests are mirrored: of clusters 8 6 4 2,
        // bytes 4–8 keep 6 and 4.
        auto lo = rtl ? std::partition_point(first, last, [&](const PlacedGlyph& g) { return g.cluster >= end; })
                      : std::partition_point(first, last, [&](const PlacedGlyph& g) { return g.cluster < begin; });
        auto hi = rtl ? std::partition_point(lo, last, [&](const PlacedGlyph& g) { return g.cluster >= begin; })
                      : std::partition_point(lo, last, [&](const PlacedGlyph& g) { return g.cluster < end; });
        // No cluster starts in these bytes, as when a ligature began before them; x stays as it
        // was, and lastGlyph - 1 below needs a glyph to name.
        if (lo == hi)
            return;
        const auto firstGlyph = static_cast<std::uint32_t>(lo - glyphs.begin());
        const auto lastGlyph = static_cast<std::uint32_t>(hi - glyphs.begin());
        // The shift brings the first glyph's pen to x: with that pen at 120 and x at 30 it is -90,
        // so a pen at 135 lands at 45.
        pieces.push_back({firstGlyph, lastGlyph, begin, end, x - penOf(firstGlyph), rtl});
        x += penOf(lastGlyph - 1) + glyphs[lastGlyph - 1].advance - penOf(firstGlyph);
    };
    // x grows rightwards, but right-to-left text starts at the right, so its last shaped run is
    // placed first.
    if (run.direction == Direction::RightToLeft)
        for (auto it = to; it != from; --it)
            place(*(it - 1));
    else
        for (auto it = from; it != to; ++it)
            place(*it);
}

const LineLayout::Row& LineLayout::rowOf(std::size_t byte) const
{
    // A byte where two rows meet belongs to the later one: with rows 0–10 and 10–18, byte 10 gives
    // the second. Byte 18 falls back to the last row, so there must be one.
    const auto after = std::partition_point(rows.begin(), rows.end(), [&](const Row& r) { return r.bytes.end <= byte; });
    return after == rows.end() ? rows.back() : *after;
}

// Where the cluster of `glyph` ends in the text.
std::size_t LineLayout::clusterEnd(const Piece& piece, std::uint32_t glyph) const
{
    const auto& glyphs = shaped.glyphs;
    const std::uint32_t cluster = glyphs[glyph].cluster;
    // The cluster next in the text lies to the left here: in a piece of bytes 2–8 with clusters 6
    // 4 4 2, both glyphs of 4 end at 6, and 6 ends at piece.end, 8.
    if (piece.rtl) {
        for (std::uint32_t g = glyph; g > piece.first; --g)
            if (glyphs[g - 1].cluster != cluster)
                return glyphs[g - 1].cluster;
    } else {
        for (std::uint32_t g = glyph + 1; g < piece.last; ++g)
            if (glyphs[g].cluster != cluster)
                return glyphs[g].cluster;
    }
    return piece.end;
}

// The position nearest to `x` on the row: before or after the character under
// it, as its direction has it.
std::size_t LineLayout::byteAt(const Row& row, double x) const
{
    const auto& glyphs = shaped.glyphs;
    for (std::uint32_t p = row.firstPiece; p < row.lastPiece; ++p) {
        const Piece& piece = pieces[p];
        for (std::uint32_t g = piece.first; g < piece.last; ++g) {
            const double left = penOf(g) + piece.shift;
            const double right = left + glyphs[g].advance;
            if (x < right) {
                const bool leftHalf = x < (left + right) / 2;
                // The left half is the cluster's start in left-to-right text and its end in
                // right-to-left text. An x left of the row also counts as the first glyph's left
                // half.
                return leftHalf != piece.rtl ? std::size_t{glyphs[g].cluster} : clusterEnd(piece, g);
            }
        }
    }
    return row.rtl ? row.bytes.begin : row.bytes.end;
}

// The left edge and the width of the character at `byte`; at the row's end, the
// row's end edge and no width.
LineLayout::Box LineLayout::boxOf(const Row& row, std::size_t byte) const
{
    const auto& glyphs = shaped.glyphs;
    for (std::uint32_t p = row.firstPiece; p < row.lastPiece; ++p) {
        const Piece& piece = pieces[p];
        if (byte < piece.begin || byte >= piece.end)
            continue;
        for (std::uint32_t g = piece.first; g < piece.last; ++g) {
            const bool found = piece.rtl ? glyphs[g].cluster <= byte : glyphs[g].cluster >= byte;
            if (found)
                return {penOf(g) + piece.shift, glyphs[g].advance, piece.rtl};
        }
        // Reached when no glyph passed the test, as for a byte inside a left-to-right piece's last
        // cluster; the box is then the edge where the piece's text ends.
        const double end = piece.rtl ? penOf(piece.first) : penOf(piece.last - 1) + glyphs[piece.last - 1].advance;
        return {end + piece.shift, 0.0, piece.rtl};
    }
    return {row.rtl ? row.left : row.left + row.width, 0.0, row.rtl};
}

std::size_t LineLayout::positionAt(double x, std::int64_t y, const std::string& text) const
{
    if (qt) {
        for (int r = 0; r < qt->lineCount(); ++r) {
            const QTextLine row = qt->lineAt(r);
            if (y < row.y() + row.height() || r + 1 == qt->lineCount())
                return utf8Offset(qtText, row.xToCursor(x));
        }
        return 0;
    }
    for (const auto& row : rows) {
        // The last row takes any y below it, and a y above the line falls to the first row.
        if (y >= row.top + rowHeight && &row != &rows.back())
            continue;
        return std::min(byteAt(row, x), text.size());
    }
    return 0;
}

QRectF LineLayout::rectOf(std::size_t byte, const std::string& text, bool wholeCharacter) const
{
    if (qt) {
        const int at = utf16Position(text, byte);
        const QTextLine row = qt->lineForTextPosition(at);
        if (!row.isValid())
            return QRectF(0, 0, 1, static_cast<double>(std::min<std::int64_t>(height, INT32_MAX)));
        const double x = row.cursorToX(at);
        // In right-to-left text the next cursor position is further left, hence the absolute
        // value.
        const double width = wholeCharacter && at < qtText.size() ? std::abs(row.cursorToX(at + 1) - x) : 1;
        const double left = wholeCharacter ? std::min(x, row.cursorToX(at + 1)) : x;
        // As tall as the row is laid out: within the bound every row keeps to.
        const double rowHeight = std::min(row.height(), std::ceil(pixelSize * MaxLineHeight));
        return QRectF(left, row.y(), std::max(1.0, width), rowHeight);
    }
    const Row& row = rowOf(byte);
    const Box box = boxOf(row, byte);
    // For a box at 40 that is 8 wide, the caret stands at 40 in left-to-right text and at 48 in
    // right-to-left text.
    const double x = wholeCharacter || !box.rtl ? box.left : box.left + box.width;
    const double width = wholeCharacter ? std::max(1.0, box.width) : 1.0;
    return QRectF(x, static_cast<double>(row.top), width, rowHeight);
}

std::vector<std::int64_t> LineLayout::rowTops() const
{
    std::vector<std::int64_t> tops;
    if (qt) {
        for (int r = 0; r < qt->lineCount(); ++r)
            tops.push_back(static_cast<std::int64_t>(std::floor(qt->lineAt(r).y())));
    } else {
        for (const auto& row : rows)
            tops.push_back(row.top);
    }
    tops.push_back(height); // the next line's top
    return tops;
}

std::optional<LineLayout::RowEnd> LineLayout::lastRowEnd() const
{
    if (qt) {
        if (qt->lineCount() == 0)
            return std::nullopt;
        const QTextLine last = qt->lineAt(qt->lineCount() - 1);
        return RowEnd{last.naturalTextWidth(), last.y() + last.ascent(), false};
    }
    if (rows.empty())
        return std::nullopt;
    const auto& row = rows.back();
    return RowEnd{row.rtl ? row.left : row.left + row.width, static_cast<double>(row.top + ascent), row.rtl};
}

int utf16Position(const std::string& text, std::size_t byte)
{
    // Converts the text before the offset and counts its units, so the cost grows with the offset.
    // In "aé" followed by an emoji, byte 3 is position 2 and byte 7 is position 4, as the emoji
    // takes two units.
    return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(std::min(byte, text.size()))).size());
}

std::size_t utf8Offset(const QString& text, int position)
{
    return static_cast<std::size_t>(text.left(position).toUtf8().size());
}

} // namespace glyphane::view

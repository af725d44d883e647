#pragma once
// One line laid out at a width: either glyphs of its own font files, in rows
// of pieces placed in display order, or, when no font file could be read, a Qt
// text layout in the interface font. Positions in it are the line's UTF-8 byte
// offsets; coordinates are pixels from the line's top left.
#include "platform/font_file.h"
#include "view/fonts/font_features.h"
#include "view/layout/line_atlas.h"
#include "view/layout/shaped_text.h"
#include "view/text/line_breaks.h"
#include "view/text/text_runs.h"

#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphane::view {

using platform::FontFile;

struct LineLayout {
    // Glyphs of one shaped run that lie on one row, in display order: a glyph is
    // drawn at its x plus `shift`.
    struct Piece {
        std::uint32_t first = 0; // glyph range
        std::uint32_t last = 0;
        std::size_t begin = 0; // the bytes they draw
        std::size_t end = 0;
        float shift = 0;
        bool rtl = false;
    };
    struct Row {
        std::int64_t top = 0;
        ByteRange bytes;
        std::uint32_t firstPiece = 0; // pieces, left to right
        std::uint32_t lastPiece = 0;
        float left = 0; // where the row starts: right-to-left rows are aligned right
        float width = 0;
        bool rtl = false;
    };
    std::int64_t height = 0;
    int width = -1; // the width its rows are wrapped at; -1 before they are
    // Glyph lines
    std::vector<FontFile> files;
    double pixelSize = 0;
    FontFeatures features; // shaped with
    ShapedText shaped;
    std::vector<Piece> pieces;
    std::vector<Row> rows;
    int rowHeight = 0;
    int ascent = 0;
    LineAtlas atlas;
    std::size_t glyphBytes = 0; // of the atlas
    // Qt lines
    std::unique_ptr<QTextLayout> qt;
    QString qtText;

    float penOf(std::uint32_t glyph) const { return shaped.glyphs[glyph].x - shaped.glyphs[glyph].xOffset; }
    void addPieces(const TextRun& run, float& x);
    const Row& rowOf(std::size_t byte) const;
    std::size_t clusterEnd(const Piece& piece, std::uint32_t glyph) const;
    std::size_t byteAt(const Row& row, double x) const;
    struct Box {
        double left = 0;
        double width = 0;
        bool rtl = false; // the character's direction: its start is its right edge
    };
    Box boxOf(const Row& row, std::size_t byte) const;

    // Hit testing over the whole line, glyph or Qt, of `text` (the line's text).
    // The position nearest to a point of the line.
    std::size_t positionAt(double x, std::int64_t y, const std::string& text) const;
    // Where a position is drawn: a caret's width, or the width of the character there.
    QRectF rectOf(std::size_t byte, const std::string& text, bool wholeCharacter) const;
    // The tops of the line's rows, then the line's height.
    std::vector<std::int64_t> rowTops() const;
    // Where the last row's text ends, on its baseline; nothing for a line of no rows.
    struct RowEnd {
        double x = 0;
        double baseline = 0;
        bool rtl = false; // the row runs right to left: its end is on its left
    };
    std::optional<RowEnd> lastRowEnd() const;
};

// UTF-8 byte offsets and Qt's UTF-16 positions of the same text.
int utf16Position(const std::string& text, std::size_t byte);
std::size_t utf8Offset(const QString& text, int position);

} // namespace glyphane::view

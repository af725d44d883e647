#pragma once
// The mark drawn for a character a font lacks: a hollow box with the code point
// in hex inside, four digits in two rows of two, five or six in two rows of
// three. Its box and digits are sized from the line's pixel size alone, so a
// font's odd ascent and descent cannot push the digits out of the box.
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace glyphane::view {

struct MissingMarkLayout {
    QRectF box;          // the frame, from the pen position on the baseline, logical pixels
    double penWidth = 1;
    QRectF inner;        // where the digits may go: inside the frame's stroke
    QString rows[2];     // the hex digits of each row
    double digitPixels = 0; // the digits' pixel size; 0 when too small to read
};

// The mark for `codePoint` at `pixelSize`, `advance` wide (the advance shaping
// gave it), on a screen of `devicePixelRatio`.
MissingMarkLayout missingMarkLayout(char32_t codePoint, double pixelSize, double advance, double devicePixelRatio);

// The mark drawn at device pixels, transparent around it; `origin` is where its
// top left goes, relative to the pen position on the baseline.
struct MissingMarkImage {
    QImage image;
    QPointF origin;
};
enum class MarkParts { BoxAndDigits, DigitsOnly };
MissingMarkImage drawMissingMark(const MissingMarkLayout& layout, const QColor& colour, double devicePixelRatio,
                                 MarkParts parts = MarkParts::BoxAndDigits);

// The same mark as vectors, for output scaled after drawing (a PDF, a printer,
// the print preview), where an image of each mark at the output's resolution
// would be kept for as long as the output is: the frame as four rectangles and
// the digits as the digit font's outlines, where drawMissingMark puts their
// pixels. From the pen position on the baseline, in logical pixels; `box` is
// the frame's outer edge.
struct MissingMarkOutline {
    QPainterPath path;
    QRectF box;
};
MissingMarkOutline missingMarkOutline(const MissingMarkLayout& layout, double devicePixelRatio);

} // namespace glyphane::view

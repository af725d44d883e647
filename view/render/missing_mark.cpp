/*
 * Works out a hollow box holding a code point's hex digits, then draws it as an image or as
 * vectors. missingMarkLayout does all the measuring: it puts the frame on whole device pixels,
 * splits the digits into two rows and searches for the largest digit size that fits. Its result is
 * in logical pixels, and drawMissingMark and missingMarkOutline multiply it by the ratio again, so
 * both need the ratio the layout was made with. Both place the digits through rowOrigin in the
 * font of digitFont, which the measuring uses too.
 */
#include "view/render/missing_mark.h"

#include "view/layout/shaped_text.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace glyphane::view {

namespace {

// Below this many device pixels digits cannot be read, and the box stays empty.
constexpr int SmallestDigits = 5;

QFont digitFont(int devicePixels)
{
    // Measuring and drawing must share this font, or digits that were measured to fit could cross
    // the frame. The size is kept at 1 or more because QFont refuses a pixel size of zero or less.
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, devicePixels));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The ink of the widest and of the tallest row at a pixel size.
QSizeF rowsInk(const QString (&rows)[2], int devicePixels)
{
    const QFontMetricsF metrics(digitFont(devicePixels));
    QSizeF ink;
    for (const QString& row : rows) {
        const QRectF bounds = metrics.tightBoundingRect(row);
        // Width and height grow separately, so the result may join one row's width to the other's
        // height.
        ink = ink.expandedTo(bounds.size());
    }
    return ink;
}

} // namespace

MissingMarkLayout missingMarkLayout(char32_t codePoint, double pixelSize, double advance, double ratio)
{
    MissingMarkLayout mark;
    ratio = ratio > 0 ? ratio : 1;
    // Everything is placed on whole device pixels.
    const double gap = advance >= 4 ? 1 : 0;
    const double left = std::round(gap * ratio);
    // At least one device pixel wide, however small the advance. An advance of 10 at ratio 1.5
    // gives left = round(1.5) = 2 and right = round(13.5) = 14.
    const double right = std::max(left + 1, std::round((advance - gap) * ratio));
    const double top = std::round(-MissingMarkAbove * pixelSize * ratio);
    const double bottom = std::max(top + 1, std::round(MissingMarkBelow * pixelSize * ratio));
    const QRectF device(QPointF(left, top), QPointF(right, bottom));
    const double pen = std::max(1.0, std::round(device.height() / 20));
    // One clear device pixel stays between stroke and digits. In a tiny box this turns the size
    // negative, which is tested before any digits are measured.
    const QRectF inner = device.adjusted(pen + 1, pen + 1, -pen - 1, -pen - 1);
    mark.box = QRectF(device.topLeft() / ratio, device.size() / ratio);
    mark.penWidth = pen / ratio;
    mark.inner = QRectF(inner.topLeft() / ratio, inner.size() / ratio);

    // U+3042 gives "30" over "42"; U+1F600 is padded to "01F600" and gives "01F" over "600".
    const QString hex = QString::number(static_cast<uint>(codePoint), 16).toUpper().rightJustified(codePoint > 0xFFFF ? 6 : 4, '0');
    const auto half = (hex.size() + 1) / 2;
    mark.rows[0] = hex.left(half);
    mark.rows[1] = hex.mid(half);

    if (inner.width() <= 0 || inner.height() <= 0)
        return mark;
    // The largest whole pixel size whose two rows, a small gap between them,
    // fit inside the frame; measured, not guessed, as digit shapes differ by font.
    constexpr int Reference = 64;
    const QSizeF reference = rowsInk(mark.rows, Reference);
    // An empty size, as from a font that yields no ink for the digits, would be divided by below.
    if (reference.isEmpty())
        return mark;
    const double rowRoom = (inner.height() - std::max(1.0, inner.height() / 12)) / 2;
    // Ink scales almost in step with the font size, so one measurement gives a close first guess:
    // 80 by 48 at 64 pixels, with room for 20 by 11, gives floor(64 * 0.229) = 14.
    int size = static_cast<int>(std::floor(Reference * std::min(inner.width() / reference.width(), rowRoom / reference.height())));
    for (; size >= SmallestDigits; --size) {
        const QSizeF ink = rowsInk(mark.rows, size);
        if (ink.width() <= inner.width() && ink.height() <= rowRoom)
            break;
    }
    // Kept in logical pixels; the drawing functions multiply by the ratio and round to get this
    // whole size back.
    if (size >= SmallestDigits)
        mark.digitPixels = size / ratio;
    return mark;
}

namespace {

// Each row's ink centred in its half of the frame's inside, on whole device
// pixels: where a row's text goes, in device pixels.
QPointF rowOrigin(const MissingMarkLayout& mark, const QFontMetricsF& metrics, int row, double ratio)
{
    const QRectF inner(mark.inner.topLeft() * ratio, mark.inner.size() * ratio);
    const QRectF ink = metrics.tightBoundingRect(mark.rows[row]);
    // A quarter of the way down for row 0 and three quarters for row 1.
    const double centreY = inner.top() + inner.height() * (2 * row + 1) / 4;
    return {std::round(inner.center().x() - ink.center().x()), std::round(centreY - ink.center().y())};
}

} // namespace

MissingMarkImage drawMissingMark(const MissingMarkLayout& mark, const QColor& colour, double ratio, MarkParts parts)
{
    ratio = ratio > 0 ? ratio : 1;
    // The rounding removes the tiny errors left by dividing by the ratio and multiplying again.
    const QRect device = QRectF(mark.box.topLeft() * ratio, mark.box.size() * ratio).toRect();
    QImage image(device.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // Drawn at device pixels, then the image is told its ratio.
        QPainter painter(&image);
        painter.translate(-device.topLeft());
        if (parts == MarkParts::BoxAndDigits) {
            const double pen = mark.penWidth * ratio;
            painter.fillRect(QRectF(device.left(), device.top(), device.width(), pen), colour);
            // QRect's bottom() is the last row inside it, hence the 1; the QRectF in
            // missingMarkOutline gives the edge itself.
            painter.fillRect(QRectF(device.left(), device.bottom() + 1 - pen, device.width(), pen), colour);
            painter.fillRect(QRectF(device.left(), device.top(), pen, device.height()), colour);
            painter.fillRect(QRectF(device.right() + 1 - pen, device.top(), pen, device.height()), colour);
        }
        if (mark.digitPixels > 0) {
            const int size = static_cast<int>(std::lround(mark.digitPixels * ratio));
            const QFont font = digitFont(size);
            const QFontMetricsF metrics(font);
            painter.setFont(font);
            painter.setPen(colour);
            painter.setRenderHint(QPainter::TextAntialiasing);
            for (int row = 0; row < 2; ++row)
                painter.drawText(rowOrigin(mark, metrics, row, ratio), mark.rows[row]);
        }
    }
    image.setDevicePixelRatio(ratio);
    return {std::move(image), QPointF(device.topLeft()) / ratio};
}

MissingMarkOutline missingMarkOutline(const MissingMarkLayout& mark, double ratio)
{
    ratio = ratio > 0 ? ratio : 1;
    // Laid out at device pixels as the image is, then scaled to logical ones.
    const QRectF device = QRectF(QRectF(mark.box.topLeft() * ratio, mark.box.size() * ratio).toRect());
    const double pen = mark.penWidth * ratio;
    QPainterPath path;
    path.addRect(QRectF(device.left(), device.top(), device.width(), pen));
    path.addRect(QRectF(device.left(), device.bottom() - pen, device.width(), pen));
    // The sides stop short of the top and bottom strips: under the path's default odd-even fill,
    // overlapping corners would become holes.
    path.addRect(QRectF(device.left(), device.top() + pen, pen, device.height() - 2 * pen));
    path.addRect(QRectF(device.right() - pen, device.top() + pen, pen, device.height() - 2 * pen));
    if (mark.digitPixels > 0) {
        const QFont font = digitFont(static_cast<int>(std::lround(mark.digitPixels * ratio)));
        const QFontMetricsF metrics(font);
        for (int row = 0; row < 2; ++row)
            path.addText(rowOrigin(mark, metrics, row, ratio), font, mark.rows[row]);
    }
    const QTransform toLogical = QTransform::fromScale(1 / ratio, 1 / ratio);
    return {toLogical.map(path), toLogical.mapRect(device)};
}

} // namespace glyphane::view

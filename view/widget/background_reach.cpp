#include "view/widget/background_reach.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace glyphane::view {

namespace {

const void* imageBits(const QPaintDevice* device)
{
    return device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device)->constBits() : nullptr;
}

} // namespace

int BackgroundReach::begin(QPainter& painter, const QWidget& widget, const QRect& visible, QRgb background,
                           double ratio)
{
    // The pixels the paint lands in, against the window's backing store's
    // (valid while the window is being painted).
    const void* bits = imageBits(painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr);
    QBackingStore* store = widget.backingStore();
    intoStore_ = bits && store && bits == imageBits(store->paintDevice());
    strokes_.clear();
    paintReach_ = 0;
    if (!intoStore_)
        return visible.right() + 1;
    const bool same = bits == bits_ && visible == visible_ && background == background_ && ratio == ratio_;
    filledWhole_ = !same;
    if (!same)
        lastStrokes_.clear();
    bits_ = bits;
    visible_ = visible;
    background_ = background;
    ratio_ = ratio;
    return filledWhole_ ? visible.right() + 1 : std::min(reach_, visible.right() + 1);
}

void BackgroundReach::inked(double right)
{
    // A pixel more for antialiasing past the last whole pixel.
    paintReach_ = std::max(paintReach_, static_cast<int>(std::ceil(right)) + 1);
}

void BackgroundReach::end(bool whole)
{
    if (!intoStore_)
        return;
    // A paint of part of the view leaves the rest as it was: its ink stays.
    if (whole)
        reach_ = paintReach_;
    else if (filledWhole_)
        reach_ = visible_.right() + 1; // what lies outside the part is not known
    else
        reach_ = std::max(reach_, paintReach_);
    if (whole || filledWhole_)
        lastStrokes_ = strokes_;
    else
        lastStrokes_.insert(lastStrokes_.end(), strokes_.begin(), strokes_.end());
}

} // namespace glyphane::view

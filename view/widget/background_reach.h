#pragma once
// How much of each row a paint of the view must fill with the background. At a
// pixel ratio of 2 a 1920×1080 view is 30 MB of pixels, and filling them all
// was most of a frame; yet a sample list's ink lies at the left of its rows.
// Right of the farthest ink drawn since the view was last filled whole, every
// row of the window's backing store is background already, and stays so while
// the view keeps painting into the same store, in the same size, ratio and
// background: a paint fills its rows up to there, and the strokes that run past
// it (the focus frame, the width of its entry) where the last paint drew them.
// A paint into anything else (a grab) is filled whole and changes nothing here.
#include <QRect>
#include <QRgb>

#include <vector>

class QPainter;
class QWidget;

namespace glyphane::view {

class BackgroundReach {
public:
    // At the start of a paint of `visible` of `widget` on `painter`: how far
    // from the left each row must be filled (all of it where the store is new,
    // or of another size, ratio or background, or the paint is not into it).
    int begin(QPainter& painter, const QWidget& widget, const QRect& visible, QRgb background, double ratio);
    // Strokes the last paint drew past its ink, to be filled again in full.
    const std::vector<QRect>& strokesToClear() const { return lastStrokes_; }
    // Ink was drawn up to `right` (logical x), or a stroke past the ink.
    void inked(double right);
    void stroke(const QRect& rect) { strokes_.push_back(rect); }
    // At the end of the paint; `whole` when it painted every pixel of the view.
    void end(bool whole);
    // The next paint fills every row whole.
    void forget() { bits_ = nullptr; }

private:
    bool intoStore_ = false; // this paint is into the window's backing store
    const void* bits_ = nullptr; // the store's pixels
    QRect visible_;
    QRgb background_ = 0;
    double ratio_ = 0;
    bool filledWhole_ = false; // this paint fills every row whole
    int reach_ = 0;           // right of it, every row is background
    int paintReach_ = 0;      // the ink of this paint
    std::vector<QRect> strokes_;
    std::vector<QRect> lastStrokes_;
};

} // namespace glyphane::view

#pragma once
// A scroll bar that looks exactly like QScrollBar but keeps what it draws under
// the slider as a pixmap. The font list scrolls thousands of entries and its bar
// is repainted on every step; with Fusion most of that paint is the gradient
// groove, which changes only with the bar's size, palette and state, not with
// its value. So the groove is drawn once into a pixmap at the painter's pixel
// ratio and each paint draws that pixmap, then the slider and the arrow buttons
// over it, in the order Fusion draws them. Whenever the cached pixels could
// differ from Qt's own drawing the bar paints the way QScrollBar does: under
// other styles, style sheets and transient bars, while a mouse button is held on
// it (but for the left button holding the slider, as in a drag), on a painter
// that is not a plain raster one at a whole-pixel offset, and
// when horizontal (Qt rounds a gradient that runs down the screen differently at
// different heights, so a horizontal groove drawn apart can come out a shade off
// where the bar really is; the vertical groove's gradient runs across and does
// not depend on where it is drawn).
#include <QPalette>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>

namespace glyphane::view {

class CachedScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit CachedScrollBar(QWidget* parent = nullptr);
    explicit CachedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // How many paints drew the groove from the cache, and how many times the
    // groove was drawn into it; the second stays put while only the slider moves.
    int cachedPaints() const { return cachedPaints_; }
    int grooveDraws() const { return grooveDraws_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the groove's pixels depend on: the parts of the style option Fusion
    // reads for it, and the pixel ratio it is drawn at.
    struct GrooveKey {
        const QStyle* style = nullptr;
        QSize size;
        qreal ratio = 0;
        qint64 palette = 0;
        QPalette::ColorGroup colorGroup = QPalette::NColorGroups;
        QStyle::State state;
        QStyle::SubControls active;
        Qt::Orientation orientation = Qt::Vertical;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qreal fontDpi = 0;

        bool operator==(const GrooveKey&) const = default;
    };

    // The sub-control under the pointer, found as QScrollBar finds it on each
    // hover event (QScrollBar keeps its own copy private).
    QStyle::SubControl hovered_ = QStyle::SC_None;
    // A mouse button went down on the bar and has not all come up again: the bar
    // may show a pressed part, which QScrollBar keeps private, so Qt paints.
    bool pressed_ = false;
    // ...unless it is the left button alone, pressed on the slider: the bar
    // then shows the slider held (sunken), which the cache draws as Qt does.
    bool sliderHeld_ = false;
    GrooveKey grooveKey_;
    QPixmap groove_;
    int cachedPaints_ = 0;
    int grooveDraws_ = 0;
};

} // namespace glyphane::view

#include "view/widget/cached_scroll_bar.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QStyleOptionSlider>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace glyphane::view {

namespace {

bool whole(qreal value)
{
    return value == std::round(value);
}

// Fusion draws a scroll bar's groove first (filling the whole bar), then the
// slider, then the two arrow buttons; the slider's outline reaches one pixel into
// a button at either end, and the button's outline one pixel into the slider, so
// only what comes before the slider can be drawn apart. Checked pixel for pixel
// against Qt 6.4's Fusion; other styles are not known to allow it. (A style
// sheet's or a proxy's style has a name of its own, or none.)
bool drawsGrooveApart(const QStyle& style)
{
    return style.name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

// The pixmap can stand in for direct drawing only on a raster painter that is
// fully opaque and maps the bar to whole device pixels at one scale.
bool pixelExact(const QPainter& painter, QSize size, qreal ratio)
{
    const QTransform& device = painter.deviceTransform();
    return painter.isActive() && painter.paintEngine()->type() == QPaintEngine::Raster && painter.opacity() == 1.0
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver
        && device.type() <= QTransform::TxScale && ratio > 0 && device.m22() == ratio
        && whole(device.dx()) && whole(device.dy()) && whole(size.width() * ratio) && whole(size.height() * ratio);
}

} // namespace

CachedScrollBar::CachedScrollBar(QWidget* parent)
    : CachedScrollBar(Qt::Vertical, parent)
{
}

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

bool CachedScrollBar::event(QEvent* event)
{
    // QScrollBar repaints the pressed part before its press handler returns.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        pressed_ = true;
        // The left button alone down on the slider: QScrollBar holds the
        // slider (its own hit test, made the same way), and draws it sunken
        // until the release wherever the pointer goes.
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        sliderHeld_ = event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton
            && mouse->buttons() == Qt::LeftButton
            && style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, mouse->position().toPoint(), this)
                == QStyle::SC_ScrollBarSlider;
    }
    const bool handled = QScrollBar::event(event);
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove: {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        const QPoint at = static_cast<const QHoverEvent*>(event)->position().toPoint();
        hovered_ = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, at, this);
        break;
    }
    case QEvent::MouseButtonRelease:
        pressed_ = static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
        sliderHeld_ = sliderHeld_ && pressed_ && static_cast<const QMouseEvent*>(event)->buttons() == Qt::LeftButton;
        break;
    case QEvent::StyleChange:
        groove_ = QPixmap();
        grooveKey_ = {};
        break;
    default:
        break;
    }
    return handled;
}

void CachedScrollBar::paintEvent(QPaintEvent* event)
{
    // QScrollBar paints with a QStylePainter, which turns on smooth pixmap
    // transforms; the arrows are pixmaps, so this painter does the same.
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    const qreal ratio = painter.deviceTransform().m11();
    if ((pressed_ && !sliderHeld_) || orientation() != Qt::Vertical || !drawsGrooveApart(*style())
        || style()->styleHint(QStyle::SH_ScrollBar_Transient, &option, this) || !pixelExact(painter, size(), ratio)) {
        painter.end();
        QScrollBar::paintEvent(event);
        return;
    }
    // As QScrollBar's own paint sets them: the held slider, else the part hovered.
    // (Dragging the slider repaints the bar every frame; drawn whole at ratio 2,
    // it took half the frame.)
    if (sliderHeld_) {
        option.activeSubControls = QStyle::SC_ScrollBarSlider;
        option.state |= QStyle::State_Sunken;
    } else {
        option.activeSubControls = hovered_;
    }

    const GrooveKey key{style(),
        size(),
        ratio,
        option.palette.cacheKey(),
        option.palette.currentColorGroup(),
        option.state,
        option.activeSubControls,
        option.orientation,
        option.direction,
        option.fontMetrics.fontDpi()};
    if (groove_.isNull() || key != grooveKey_) {
        groove_ = QPixmap(qRound(width() * ratio), qRound(height() * ratio));
        groove_.setDevicePixelRatio(ratio);
        groove_.fill(Qt::transparent);
        QStylePainter cache(&groove_, this);
        QStyleOptionSlider under = option;
        under.subControls = QStyle::SC_ScrollBarGroove | QStyle::SC_ScrollBarAddPage | QStyle::SC_ScrollBarSubPage;
        cache.drawComplexControl(QStyle::CC_ScrollBar, under);
        grooveKey_ = key;
        ++grooveDraws_;
    }
    // In bands a few dozen device pixels high: Qt hands a taller drawing to its
    // thread pool, and the bar would wait for threads that the list's own second
    // thread keeps busy.
    // (At a fractional ratio, in one piece: a band's edge could fall inside a pixel.)
    const int band = whole(ratio) ? std::max(1, static_cast<int>(64 / ratio)) : height();
    for (int top = 0; top < height(); top += band) {
        const int rows = std::min(band, height() - top);
        painter.drawPixmap(QRectF(0, top, width(), rows), groove_,
                           QRectF(0, top * ratio, groove_.width(), rows * ratio));
    }
    ++cachedPaints_;
    option.subControls = QStyle::SC_ScrollBarSlider | QStyle::SC_ScrollBarSubLine | QStyle::SC_ScrollBarAddLine;
    painter.drawComplexControl(QStyle::CC_ScrollBar, option);
}

} // namespace glyphane::view

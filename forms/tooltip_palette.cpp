#include "tooltip_palette.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace glyphane {

namespace {

double luminance(const QColor& colour)
{
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

constexpr double ReadableContrast = 4.5;

// Follows the application palette: Qt sends its change to the application
// object. Each tooltip is given the palette again as it shows, after its style
// has polished it: Windows' style sets the theme's grey text on it then, and
// draws the theme's white panel whatever the palette, so there a tooltip is
// drawn by a style that takes its colours from the palette (Fusion).
class ToolTipPaletteFollower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
            QToolTip::setPalette(toolTipPaletteOf(QApplication::palette()));
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && watched->objectName() == QLatin1String("qtooltip_label"))
            repaint(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    void repaint(QWidget* tip)
    {
#ifdef Q_OS_WIN
        if (!style_) {
            style_ = QStyleFactory::create(QStringLiteral("Fusion"));
            if (style_)
                style_->setParent(this);
        }
        if (style_ && tip->style() != style_)
            tip->setStyle(style_);
#endif
        tip->setPalette(QToolTip::palette());
    }

    QStyle* style_ = nullptr; // owned by this follower
};

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette toolTipPaletteOf(const QPalette& palette)
{
    QPalette tips = palette;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor base = palette.color(group, QPalette::Window);
        QColor text = palette.color(group, QPalette::WindowText);
        if (contrastRatio(text, base) < ReadableContrast)
            text = contrastRatio(Qt::black, base) >= contrastRatio(Qt::white, base) ? QColor(Qt::black)
                                                                                     : QColor(Qt::white);
        tips.setColor(group, QPalette::ToolTipBase, base);
        tips.setColor(group, QPalette::ToolTipText, text);
    }
    return tips;
}

void followPaletteInToolTips()
{
    static QPointer<QObject> follower; // owned by the application, gone with it
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || follower)
        return;
    follower = new ToolTipPaletteFollower(app);
    app->installEventFilter(follower);
    QToolTip::setPalette(toolTipPaletteOf(QApplication::palette()));
}

} // namespace glyphane

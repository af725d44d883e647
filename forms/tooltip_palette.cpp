#include "tooltip_palette.h"

#include "view/render/secondary_text.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

#include <algorithm>

namespace glyphane {

namespace {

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

QPalette toolTipPaletteOf(const QPalette& palette)
{
    QPalette tips = palette;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor base = palette.color(group, QPalette::Window);
        QColor text = palette.color(group, QPalette::WindowText);
        if (view::contrastRatio(text, base) < ReadableContrast)
            text = view::contrastRatio(Qt::black, base) >= view::contrastRatio(Qt::white, base) ? QColor(Qt::black)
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

#include "message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>

namespace glyphane {

namespace {
constexpr int TitleBarButtons = 4; // the icon, minimise, maximise, close
} // namespace

int titleBarWidth(const QWidget& window, const QString& title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int barHeight = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window),
                                   metrics.height() + 8);
    return metrics.horizontalAdvance(title) + (TitleBarButtons + 1) * barHeight;
}

void fitTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // A spacer across the whole box as wide as the title bar needs, on a row of its own.
    grid->addItem(new QSpacerItem(titleBarWidth(box, box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
}

} // namespace glyphane

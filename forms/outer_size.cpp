#include "outer_size.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace glyphane {

OuterSize::OuterSize(QWidget* window, QSize outer)
    : QObject(window), window_(window), outer_(outer), fitted_(window->size())
{
    window->installEventFilter(this);
}

bool OuterSize::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            fit();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void OuterSize::fit()
{
    const QWindow* handle = window_->windowHandle();
    if (!handle || !window_->isVisible() || window_->windowState() != Qt::WindowNoState)
        return;
    // A size other than the one set here is the user's (or the window
    // manager's) own: from then on the window keeps whatever size it is given.
    if (window_->size() != fitted_) {
        window_->removeEventFilter(this);
        return;
    }
    const QMargins margins = handle->frameMargins();
    if (margins == margins_)
        return;
    margins_ = margins;
    const QSize client = outer_.shrunkBy(margins).expandedTo(window_->minimumSize());
    if (client == fitted_)
        return;
    fitted_ = client;
    window_->resize(client);
}

} // namespace glyphane

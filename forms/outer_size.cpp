#include "outer_size.h"

#include <optional>

#include <QEvent>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace glyphane {

namespace {

struct Frame {
    QMargins margins;  // around the client area
    QPoint topLeft;    // of the whole window
};

// The frame as the window system has it. On Windows that is the window's own
// rectangle (GetWindowRect), borders included: Qt leaves out the borders it
// takes to be invisible, which Wine draws and which the designed size counts.
std::optional<Frame> frameOf(QWidget* window)
{
#ifdef Q_OS_WIN
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    RECT outer{};
    RECT client{};
    POINT origin{0, 0};
    if (IsWindow(hwnd) && GetWindowRect(hwnd, &outer) && GetClientRect(hwnd, &client)
        && ClientToScreen(hwnd, &origin)) {
        const qreal ratio = window->devicePixelRatioF();
        auto logical = [ratio](long pixels) { return qRound(pixels / ratio); };
        return Frame{QMargins(logical(origin.x - outer.left), logical(origin.y - outer.top),
                              logical(outer.right - (origin.x + client.right)),
                              logical(outer.bottom - (origin.y + client.bottom))),
                     QPoint(logical(outer.left), logical(outer.top))};
    }
#endif
    const QWindow* handle = window->windowHandle();
    if (!handle)
        return std::nullopt;
    return Frame{handle->frameMargins(), window->frameGeometry().topLeft()};
}

} // namespace

OuterSize::OuterSize(QWidget* window, QSize outer)
    : QObject(window), window_(window), outer_(outer), place_(window->pos()), fitted_(window->size())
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
    if (!window_->isVisible() || window_->windowState() != Qt::WindowNoState)
        return;
    // A size other than the one set here is the user's (or the window
    // manager's) own: from then on the window keeps whatever size it is given.
    if (window_->size() != fitted_) {
        window_->removeEventFilter(this);
        return;
    }
    const std::optional<Frame> frame = frameOf(window_);
    if (!frame || frame->margins == margins_)
        return;
    margins_ = frame->margins;
    const QSize client = outer_.shrunkBy(frame->margins).expandedTo(window_->minimumSize());
    if (client != fitted_) {
        fitted_ = client;
        window_->resize(client);
    }
    // Where Qt places the frame otherwise than the system has it (Windows'
    // borders), the whole window is moved to its designed place, once.
    if (!placed_) {
        placed_ = true;
        if (const QPoint off = place_ - frame->topLeft; !off.isNull())
            window_->move(window_->pos() + off);
    }
}

} // namespace glyphane

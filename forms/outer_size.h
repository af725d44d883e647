#pragma once
// A window designed with its outer size, frame included: Qt sizes the client
// area, and the window system adds its frame around it. The frame's size is
// known only once the window system has framed the window (on X11 after the
// window manager has reparented it, at its first move or resize; on Windows
// when the window is made), so the client area is fitted then, and again if
// the frame changes, as long as the user has not resized the window.
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>

class QWidget;

namespace glyphane {

class OuterSize : public QObject {
public:
    // Watches `window`, a top-level widget, whose parent it becomes the child
    // of; `outer` is the size the frame is to have.
    OuterSize(QWidget* window, QSize outer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();

    QWidget* window_;
    QSize outer_;
    QPoint place_;        // the frame's designed top left
    QSize fitted_;        // the client size last set here
    QMargins margins_;    // the frame it was set for
    bool placed_ = false; // the frame has been put at place_ once
};

} // namespace glyphane

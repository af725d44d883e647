// The main window's outer size, frame included, is the designed 443 x 314 at
// 10,10, once the window system has framed it. On Windows the frame is the
// system's own rectangle of the window (GetWindowRect).
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QRect outerGeometry(QWidget* window)
{
#ifdef Q_OS_WIN
    RECT r{};
    if (GetWindowRect(reinterpret_cast<HWND>(window->winId()), &r))
        return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
#endif
    return window->frameGeometry();
}

using MainWindowFrame = MainWindowTest;

TEST_F(MainWindowFrame, OuterSizeIsTheDesignedSize)
{
    const QMargins frame = window->windowHandle()->frameMargins();
    const QRect designed(10, 10, 443, 314);
    EXPECT_TRUE(QTest::qWaitFor([&] { return outerGeometry(window.get()) == designed; }, 5000));
    const QRect outer = outerGeometry(window.get());
    EXPECT_EQ(outer, designed) << outer.x() << "," << outer.y() << " " << outer.width() << " x " << outer.height()
                               << ", frame " << frame.left() << "," << frame.top() << "," << frame.right() << ","
                               << frame.bottom();
    // The user's own size stays.
    window->resize(500, 400);
    QTest::qWait(50);
    EXPECT_EQ(window->size(), QSize(500, 400));
}

} // namespace

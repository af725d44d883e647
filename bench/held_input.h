#pragma once
// Held input for the benchmarks that drive a window: events sent at a steady
// rate in real time, as a person holding a key or turning a wheel sends them,
// each through the window's own event path.
#include <QApplication>
#include <QtGlobal>
#include <QEventLoop>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include <time.h>

namespace glyphane::bench {

// Events sent at a steady rate in real time, each timed until the frame it makes
// is painted. Between events the event loop runs (timers, deferred updates) until
// the next is due, as it would while a person holds a key; an event that falls
// due while a frame is still being made is sent as soon as that frame is done, as
// queued input would be.
class PacedFrames {
public:
    using Clock = std::chrono::steady_clock;

    explicit PacedFrames(std::chrono::microseconds interval) : interval_(interval), due_(Clock::now()) {}

    // Waits until the next event is due, then times `send` and the repaint of
    // `painted` (the widgets the event changes on screen).
    template <typename Send>
    void frame(Send send, std::initializer_list<QWidget*> painted)
    {
        waitUntil(due_);
        const double cpuStart = threadCpuMs();
        const auto start = Clock::now();
        send();
        for (QWidget* widget : painted)
            widget->repaint();
        times_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        cpuTimes_.push_back(threadCpuMs() - cpuStart);
        due_ += interval_;
    }
    // The CPU time the window's thread spent in each frame: what the frame
    // costs whatever else the machine runs (a loaded machine stretches the
    // frame's time, not this).
    const std::vector<double>& cpuTimes() const { return cpuTimes_; }
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    // Runs the event loop until `when`, without timing it.
    static void waitUntil(Clock::time_point when)
    {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
            if (left <= 0)
                return;
            QEventLoop loop;
            QTimer::singleShot(static_cast<int>(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    void pause(std::chrono::milliseconds time) { due_ = std::max(due_, Clock::now()) + time; }
    const std::vector<double>& times() const { return times_; }

private:
    std::chrono::microseconds interval_;
    Clock::time_point due_;
    std::vector<double> times_;
    std::vector<double> cpuTimes_;
};

// Held input in `window`, in real time, each event through the window's own
// path (the window system's for keys and the mouse, the top-level window's
// for the wheel) as the platform would deliver it, each frame timed until
// `viewport` and `bar` are painted:
//   wheel   40 notches of a mouse wheel, 20 a second, 3 lines a notch
//   arrows  Down held: a press, and after half a second auto-repeated presses
//           at 30 a second, 60 of them, then the release
//   pages   the same with Page Down
//   drag    the scroll bar's slider pressed and dragged from the bar's start
//           to its end (its right end to its left for a bar shown inverted,
//           as a right-to-left list's is) in one second, 60 moves, then released
// Each frame's time (and into `cpuTimes`, if given, the CPU time the window's
// thread spent in each); none for an unknown input or a bar with no slider.
// `atEnd` says whether a dragged bar ended at its end.
inline std::vector<double> heldInputFrames(const QString& input, QWidget& window, QWidget* viewport, QScrollBar* bar,
                                           bool& atEnd, std::vector<double>* cpuTimes = nullptr)
{
    QWindow* handle = window.windowHandle();
    const auto inWindow = [&](QWidget* widget, QPoint point) { return QPointF(widget->mapTo(&window, point)); };
    int timestamp = 1;
    atEnd = true;
    if (input == "wheel") {
        PacedFrames paced(std::chrono::milliseconds(50));
        const QPointF at = inWindow(viewport, viewport->rect().center());
        for (int notch = 0; notch < 40; ++notch)
            paced.frame(
                [&] {
                    QWheelEvent wheel(at, handle->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                      Qt::NoModifier, Qt::NoScrollPhase, false);
                    wheel.setTimestamp(static_cast<ulong>(timestamp += 50));
                    QApplication::sendEvent(handle, &wheel);
                },
                {viewport, bar});
        if (cpuTimes)
            *cpuTimes = paced.cpuTimes();
        return paced.times();
    }
    if (input == "arrows" || input == "pages") {
        const int key = input == "arrows" ? Qt::Key_Down : Qt::Key_PageDown;
        PacedFrames paced(std::chrono::microseconds(33333));
        paced.frame([&] { qt_handleKeyEvent(handle, QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1); },
                    {viewport, bar});
        paced.pause(std::chrono::milliseconds(500)); // the auto-repeat delay
        for (int repeat = 0; repeat < 60; ++repeat)
            paced.frame([&] { qt_handleKeyEvent(handle, QEvent::KeyPress, key, Qt::NoModifier, QString(), true, 1); },
                        {viewport, bar});
        qt_handleKeyEvent(handle, QEvent::KeyRelease, key, Qt::NoModifier, QString(), false, 1);
        if (cpuTimes)
            *cpuTimes = paced.cpuTimes();
        return paced.times();
    }
    if (input != "drag")
        return {};
    // The slider where the style puts it, as QScrollBar's own option says.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    const QRect slider = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    if (slider.isEmpty())
        return {};
    const QPoint grip = slider.center();
    // Past the groove's end by a slider's length, as a hand overshoots: the
    // bar stops the slider at the end, a little before the last move.
    QPoint travel;
    if (bar->orientation() == Qt::Vertical)
        travel = QPoint(0, groove.bottom() - slider.bottom() + slider.height());
    else if (bar->invertedAppearance())
        travel = QPoint(-(slider.left() - groove.left() + slider.width()), 0);
    else
        travel = QPoint(groove.right() - slider.right() + slider.width(), 0);
    const auto mouse = [&](QEvent::Type type, QPoint point, Qt::MouseButtons held, Qt::MouseButton button) {
        const QPointF at = inWindow(bar, point);
        qt_handleMouseEvent(handle, at, handle->mapToGlobal(at), held, button, type, Qt::NoModifier, timestamp += 16);
    };
    mouse(QEvent::MouseMove, grip, Qt::NoButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    viewport->repaint();
    bar->repaint();
    PacedFrames paced(std::chrono::microseconds(1000000 / 60));
    for (int move = 1; move <= 60; ++move)
        paced.frame([&] { mouse(QEvent::MouseMove, grip + travel * move / 60, Qt::LeftButton, Qt::NoButton); },
                    {viewport, bar});
    mouse(QEvent::MouseButtonRelease, grip + travel, Qt::NoButton, Qt::LeftButton);
    // Lines measured while the drag painted them can lengthen the list
    // after the last move: the end is then a little further than the bar went.
    atEnd = bar->value() == bar->maximum();
    if (cpuTimes)
        *cpuTimes = paced.cpuTimes();
    return paced.times();
}

// What held input's frames come to: the worst, the median and how many took
// over 16 ms; each frame's time goes to stderr with GLYPHANE_BENCH_FRAMES=1.
struct FrameSummary {
    double worst = 0;
    double median = 0;
    std::ptrdiff_t over16 = 0;
};

inline FrameSummary summarise(const std::vector<double>& frames)
{
    FrameSummary summary;
    if (frames.empty())
        return summary;
    if (qEnvironmentVariableIntValue("GLYPHANE_BENCH_FRAMES") == 1)
        for (std::size_t k = 0; k < frames.size(); ++k)
            std::fprintf(stderr, "frame %zu %.3f\n", k + 1, frames[k]);
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t mid = sorted.size() / 2;
    summary.worst = sorted.back();
    summary.median = sorted.size() % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
    summary.over16 = std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 16; });
    return summary;
}

} // namespace glyphane::bench

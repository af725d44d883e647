#pragma once
// Held input for the benchmarks that drive a window: events sent at a steady
// rate in real time, as a person holding a key or turning a wheel sends them.
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <vector>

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
        const auto start = Clock::now();
        send();
        for (QWidget* widget : painted)
            widget->repaint();
        times_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        due_ += interval_;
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
};

} // namespace glyphane::bench

#pragma once
// A call from a worker thread to an object's own thread, through that thread's
// event loop. What the worker did before wake() is seen by the call: the
// handover is a lock of the program's own, not only Qt's event queue, so that
// a race checker sees the order too (Debian's Qt is not built for one, and its
// queue's locks are invisible to it). Wakes that come while one is pending make
// one call.
#include <QObject>

#include <functional>
#include <mutex>

namespace glyphane::platform {

class ThreadWake : public QObject {
    Q_OBJECT
public:
    // `onWake` runs on the thread of `parent` (the one this object is made on).
    explicit ThreadWake(std::function<void()> onWake, QObject* parent = nullptr);

    // From any thread: queues one call of `onWake`, unless one is pending.
    void wake();

Q_SIGNALS:
    void woken();

private:
    void run();

    std::function<void()> onWake_;
    std::mutex mutex_;
    bool pending_ = false;
};

} // namespace glyphane::platform

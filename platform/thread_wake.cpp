#include "thread_wake.h"

namespace glyphane::platform {

ThreadWake::ThreadWake(std::function<void()> onWake, QObject* parent) : QObject(parent), onWake_(std::move(onWake))
{
    // Made here, on the receiving thread: the signal from the worker carries no
    // object of the worker's, only the wake itself.
    connect(this, &ThreadWake::woken, this, &ThreadWake::run, Qt::QueuedConnection);
}

void ThreadWake::wake()
{
    {
        const std::lock_guard lock(mutex_);
        if (pending_)
            return;
        pending_ = true;
    }
    Q_EMIT woken();
}

void ThreadWake::run()
{
    {
        const std::lock_guard lock(mutex_);
        pending_ = false;
    }
    onWake_();
}

} // namespace glyphane::platform

/*
 * Predicts a frame's drawing time from recent paints and leaves the rest of its budget for making
 * lines.
 */
#include "view/widget/frame_time.h"

#include <algorithm>

namespace glyphane::view {

void FrameTime::start(Clock::time_point now)
{
    start_ = now;
    inFrame_ = budget_.count() > 0;
}

bool FrameTime::makingSpent(Clock::time_point now) const
{
    return inFrame_ && now - start_ > makingTime();
}

FrameTime::Duration FrameTime::makingTime() const
{
    // With a budget of 8000 and 7000 expected for drawing, this gives 2000, not 1000.
    return std::max(budget_ - expectedDrawing(), budget_ * MakingShare / 8);
}

void FrameTime::drawn(Duration time)
{
    recent_[next_] = time;
    next_ = (next_ + 1) % RecentFrames;
}

FrameTime::Duration FrameTime::expectedDrawing() const
{
    // Slots not filled yet hold zero, so before the first paint nothing is set aside.
    return *std::max_element(recent_.begin(), recent_.end());
}

} // namespace glyphane::view

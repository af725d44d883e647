#pragma once
// The time of one frame of scrolling, from the input event that starts it to
// the end of its paint, and how much of it is left for making lines. A frame
// does two things: it makes the lines coming into view, and then draws the
// screen (the background, the glyphs, the marks). Only the first can be cut
// short (a line not made is shown unfinished and the second thread makes it),
// so making stops early enough for the drawing to fit in the budget too. At a
// pixel ratio of 2 a 1920×1080 screen takes 4 to 7 ms to draw: a budget that
// counted only the making let a frame run to twice its time.
//
// What drawing takes is learnt from the frames themselves: the longest of the
// last RecentFrames paints (a paint varies with the lines on screen and the
// machine's load; one slow paint should not stop the making for long). Making
// always keeps MakingShare of the budget, so that a slow screen still gets its
// lines in the end rather than being left to the second thread for ever.
#include <array>
#include <chrono>
#include <cstddef>

namespace glyphane::view {

class FrameTime {
public:
    using Clock = std::chrono::steady_clock;
    using Duration = std::chrono::microseconds;
    static constexpr std::size_t RecentFrames = 16;
    // The least share of the budget left for making lines, in eighths.
    static constexpr int MakingShare = 2;

    // Zero (the default) is no budget: every line is made before it is shown.
    void setBudget(Duration budget) { budget_ = budget; }
    Duration budget() const { return budget_; }

    // Input that scrolls starts a frame (if there is a budget); its paint ends it.
    void start(Clock::time_point now);
    void end() { inFrame_ = false; }
    bool inFrame() const { return inFrame_; }

    // Whether the time for making lines in this frame is spent at `now`.
    bool makingSpent(Clock::time_point now) const;
    // The time a frame may spend making lines: the budget less the drawing
    // expected, never less than MakingShare eighths of the budget.
    Duration makingTime() const;

    // A paint drew the screen in `time` (after its lines were made).
    void drawn(Duration time);
    // What drawing the screen is expected to take: the longest of the last
    // RecentFrames paints.
    Duration expectedDrawing() const;

private:
    Duration budget_{0};
    Clock::time_point start_;
    bool inFrame_ = false;
    std::array<Duration, RecentFrames> recent_{};
    std::size_t next_ = 0;
};

} // namespace glyphane::view

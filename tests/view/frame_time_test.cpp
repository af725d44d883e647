// A frame's time for making lines is what its budget leaves after the drawing
// that recent paints took: the longest of the last few, never all of the budget.
#include "view/widget/frame_time.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyphane::view;
using namespace std::chrono_literals;

namespace {

// One case: the paints already drawn, then a single frame asked, `elapsed` after its start,
// whether its time for making lines is spent.
struct MakingCase {
    const char* what;
    std::vector<FrameTime::Duration> drawn; // the paints before, oldest first
    FrameTime::Duration elapsed;             // since the input started the frame
    bool spent;
};

// One 5000us paint, then `fast` paints of 1000us. With RecentFrames - 1 of them the slow paint is
// still the oldest one remembered; one more pushes it out.
std::vector<FrameTime::Duration> slowThenFast(std::size_t fast)
{
    std::vector<FrameTime::Duration> drawn{5000us};
    drawn.insert(drawn.end(), fast, 1000us);
    return drawn;
}

TEST(FrameTime, MakingStopsWhereTheDrawingExpectedWouldRunPastTheBudget)
{
    // Under the 6000us budget set below, a longest paint of 3000us leaves 3000us for making, and
    // 4000us leaves 2000us. A paint of 5000us or 9000us would leave less than a quarter, so 1500us
    // holds instead. Each elapsed time lies 100us to one side of its limit; equality is not
    // tested.
    const MakingCase cases[] = {
        {"no paint yet: all of the budget", {}, 5900us, false},
        {"no paint yet: past the budget", {}, 6100us, true},
        {"room kept for the drawing", {3000us}, 2900us, false},
        {"into the room kept for the drawing", {3000us}, 3100us, true},
        {"the longest recent paint counts, not the last", {1000us, 4000us, 2000us}, 2100us, true},
        {"the longest recent paint counts, not the last (within)", {1000us, 4000us, 2000us}, 1900us, false},
        {"a paint slower than the budget still leaves a quarter", {9000us}, 1400us, false},
        {"past that quarter", {9000us}, 1600us, true},
        {"a slow paint is remembered for the recent frames", slowThenFast(FrameTime::RecentFrames - 1), 1600us, true},
        {"then forgotten", slowThenFast(FrameTime::RecentFrames), 4900us, false},
    };
    for (const MakingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, since remembered paints would carry over into the next.
        FrameTime frame;
        frame.setBudget(6000us);
        for (const FrameTime::Duration drawn : c.drawn)
            frame.drawn(drawn);
        // A fixed time point, so results depend on no real clock or sleep.
        const FrameTime::Clock::time_point start{};
        frame.start(start);
        EXPECT_TRUE(frame.inFrame());
        EXPECT_EQ(frame.makingSpent(start + c.elapsed), c.spent);
    }
}

TEST(FrameTime, WithoutABudgetOrOutsideAFrameNothingIsSpent)
{
    const FrameTime::Clock::time_point start{};
    FrameTime unbudgeted;
    unbudgeted.start(start);
    EXPECT_FALSE(unbudgeted.inFrame());
    // The frame is open, so only the lack of a budget keeps a whole second from counting as spent.
    EXPECT_FALSE(unbudgeted.makingSpent(start + 1s));

    FrameTime ended;
    ended.setBudget(6000us);
    ended.start(start);
    ended.end();
    // One second is far past 6000us: it is end() that makes this false.
    EXPECT_FALSE(ended.makingSpent(start + 1s));
}

} // namespace

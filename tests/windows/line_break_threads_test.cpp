// Lines broken on many threads that then end, as the view's and the printer's
// worker threads do: each thread gets the same breaks as the main thread, and
// no thread's end touches storage already freed (a break iterator kept in
// thread-local storage was destroyed on freed memory at the thread's end under
// mingw-w64, and the thread jumped into the heap now and then).
#include "view/text/line_breaks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace glyphane::view {
namespace {

TEST(LineBreakThreads, ThreadsThatBreakLinesAndEndGetTheMainThreadsBreaks)
{
    const std::string line = "日本語の文と Latin words, 한국어, e\u0301 and 👩\u200d💻 too";
    const std::vector<BreakOpportunity> breaks = lineBreakOpportunities(line);
    const std::vector<std::size_t> graphemes = graphemeBoundaries(line);
    ASSERT_GT(breaks.size(), 5u);
    std::atomic<int> wrong{0};
    for (int round = 0; round < 60; ++round) {
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 10; ++i) {
                    if (lineBreakOpportunities(line) != breaks || graphemeBoundaries(line) != graphemes)
                        ++wrong;
                    // Memory freed and taken again, as a real thread's work does.
                    std::vector<std::string> work(64, std::string(48, 'x'));
                }
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
} // namespace glyphane::view

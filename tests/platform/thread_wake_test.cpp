// Calls from a worker thread to the window's thread: they run there, a burst of
// wakes makes one call or a few, never none, and each call sees what the worker
// wrote before its wake (which ThreadSanitizer checks in the thread build).
#include "platform/thread_wake.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <thread>
#include <vector>

namespace {

using glyphane::platform::ThreadWake;

// Runs the event loop until `done` holds or ten seconds have gone.
template <class Done> bool runEventsUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

TEST(ThreadWake, RunsOnItsOwnThreadAndSeesWhatTheWorkerWrote)
{
    std::vector<int> written; // plain data, ordered only by the wake
    std::vector<QThread*> ranOn;
    std::size_t seen = 0;
    ThreadWake wake([&] {
        ranOn.push_back(QThread::currentThread());
        seen = written.size();
    });
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i)
            written.push_back(i);
        wake.wake();
    });
    worker.join();
    ASSERT_TRUE(runEventsUntil([&] { return !ranOn.empty(); }));
    EXPECT_EQ(seen, 1000u);
    for (QThread* thread : ranOn)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST(ThreadWake, ABurstOfWakesMakesOneCallAndALaterWakeAnother)
{
    int calls = 0;
    ThreadWake wake([&] { ++calls; });
    std::thread burst([&] {
        for (int i = 0; i < 500; ++i)
            wake.wake();
    });
    burst.join();
    ASSERT_TRUE(runEventsUntil([&] { return calls > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1) << "wakes while one is pending make no call of their own";

    std::thread later([&] { wake.wake(); });
    later.join();
    EXPECT_TRUE(runEventsUntil([&] { return calls == 2; }));
}

TEST(ThreadWake, NoCallAfterTheObjectIsGone)
{
    int calls = 0;
    {
        ThreadWake wake([&] { ++calls; });
        std::thread worker([&] { wake.wake(); });
        worker.join();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// A program that crashes on purpose: a write through a null pointer on a
// thread of its own, while the main thread waits for it, after a line that
// shows it started. Under Wine such a crash ends the process with status 0.
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

int main()
{
    std::puts("crash probe started");
    std::fflush(stdout);
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread thread([&done] {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
        done.set_value();
    });
    while (finished.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    }
    thread.join();
    return 0;
}

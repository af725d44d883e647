#pragma once
// What a view shows, made ready ahead of it on a thread of its own: the font
// file opened, the text shaped and its glyphs rendered, so that when the view
// scrolls to it, only drawing is left. The view asks for the things it will
// show next by their index; the thread makes them in that order and hands each
// over whole. The thread has its own FreeType library and caches (the job's
// maker); with more than one thread, each has its own and takes the next thing
// asked for. A thing no thread has reached is taken off the queue and made by
// the view itself, so they share the work of a page, and the view never waits
// longer than the thing a thread is making.
//
// A job says what is asked for and what is made:
//   Job::Request   with `std::size_t line` (its index) and `bool shown`
//   Job::Prepared  with `Request request`
//   Job::Maker     made on the thread from a RenderConfig*, with
//                  `std::optional<Prepared> make(Request, const FontFeatures&)`
//                  (nothing when it cannot be made there) and `reopenChanged()`
//                  (an AheadFonts has it)
//   Job::bytesOf(const Prepared&)  what a thing made holds
//   Job::MaxMadeBytes              what the things made and not yet taken may
//                                  hold before the thread waits with those ahead
#include "view/fonts/font_features.h"
#include "view/fonts/render_settings.h"
#include "view/render/font_files.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace glyphane::view {

// Where a thing asked for stands, for a view that shows it before it is made
// rather than wait for it.
enum class AheadProgress {
    Made,     // handed over by takeIfMade
    Waiting,  // asked for, not started
    Making,   // being made now
    NotAsked, // not among the things asked for
    Failed,   // the thread could not make it: the caller makes it
};

// A thread's own faces and glyphs, for a job's maker: few, as the thread takes
// one family after another and hands over what it makes.
class AheadFonts {
public:
    // A new list: font files that changed since are read anew.
    void reopenChanged() { fonts_.reopenChanged(); }

protected:
    AheadFonts(RenderConfig* config, std::size_t openFaces, std::size_t glyphBytes)
        : fonts_(config, openFaces, glyphBytes)
    {
    }
    FontFiles fonts_;
};

template <class Job>
class MadeAhead {
public:
    using Request = typename Job::Request;
    using Prepared = typename Job::Prepared;
    using Progress = AheadProgress;
    static constexpr std::size_t MaxMadeBytes = Job::MaxMadeBytes;

    explicit MadeAhead(RenderConfig* config = nullptr, std::size_t threads = 1) : config_(config)
    {
        for (std::size_t k = 0; k < std::max<std::size_t>(1, threads); ++k)
            threads_.emplace_back([this] { run(); });
    }

    // The thread is told to stop under the lock its wait takes, so the wake-up
    // cannot fall between its check and its wait; it is joined as it goes.
    ~MadeAhead()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
    }
    MadeAhead(const MadeAhead&) = delete;
    MadeAhead& operator=(const MadeAhead&) = delete;

    // Forgets everything asked for or made: what is shown has changed.
    void reset()
    {
        const std::lock_guard lock(mutex_);
        forget();
    }

    // The OpenType features everything is shaped with from now on (none at
    // first: the fonts' defaults). Other features forget everything, as reset does.
    void setFeatures(FontFeatures features)
    {
        const std::lock_guard lock(mutex_);
        if (features == features_)
            return;
        features_ = std::move(features);
        forget();
    }

    // What to make next, in this order, in place of what is still waiting.
    // Things made already and still among them are kept; the rest are dropped.
    void prepare(std::vector<Request> requests)
    {
        {
            const std::lock_guard lock(mutex_);
            wanted_.clear();
            waiting_.clear();
            for (Request& request : requests) {
                wanted_.insert(request.line);
                if (!made_.contains(request.line) && !making(request.line))
                    waiting_.push_back(std::move(request));
            }
            std::erase_if(made_, [&](const auto& entry) { return !wanted_.contains(entry.first); });
            std::erase_if(failed_, [&](std::size_t line) { return !wanted_.contains(line); });
        }
        changed_.notify_all();
    }

    // The thing as made, if it was; waits while the thread is making it; else
    // takes it off the queue and gives nothing, for the caller to make it.
    std::optional<Prepared> take(std::size_t line)
    {
        std::optional<Prepared> prepared;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !making(line); });
            prepared = takeMade(line);
            if (!prepared)
                std::erase_if(waiting_, [&](const Request& request) { return request.line == line; });
        }
        if (prepared)
            changed_.notify_all(); // room for the things ahead
        return prepared;
    }

    // The thing if it is made, without waiting and without taking it off the queue.
    std::optional<Prepared> takeIfMade(std::size_t line, Progress& progress)
    {
        std::unique_lock lock(mutex_);
        if (auto prepared = takeMade(line)) {
            progress = Progress::Made;
            lock.unlock();
            changed_.notify_all(); // room for the things ahead
            return prepared;
        }
        if (failed_.contains(line))
            progress = Progress::Failed;
        else if (making(line))
            progress = Progress::Making;
        else if (std::any_of(waiting_.begin(), waiting_.end(), [&](const Request& r) { return r.line == line; }))
            progress = Progress::Waiting;
        else
            progress = Progress::NotAsked;
        return std::nullopt;
    }

    // Called on the thread each time it has made a thing (not under its lock).
    void setOnMade(std::function<void()> onMade)
    {
        const std::lock_guard lock(mutex_);
        onMade_ = std::move(onMade);
    }

    // Waits until the thread has made everything it may make now: each thing
    // asked for, but for those ahead that wait for room (for tests that compare
    // things made ahead with things made at once, whatever the load).
    void waitUntilIdle()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return making_.empty() && (waiting_.empty() || !mayStart()); });
    }

    // Held, the thread starts nothing (for tests that need things it has not
    // made, however fast it is); waitUntilIdle must not be called while held.
    void hold(bool on)
    {
        {
            const std::lock_guard lock(mutex_);
            held_ = on;
        }
        changed_.notify_all();
    }

    // What the things made and not yet taken hold now.
    std::size_t madeBytes()
    {
        const std::lock_guard lock(mutex_);
        return bytesMade();
    }

private:
    bool making(std::size_t line) const // under the lock
    {
        return std::find(making_.begin(), making_.end(), line) != making_.end();
    }

    void forget() // under the lock
    {
        ++generation_;
        wanted_.clear();
        waiting_.clear();
        made_.clear();
        failed_.clear();
    }

    // A few dozen at most: what is asked for is a few screens.
    std::size_t bytesMade() const
    {
        std::size_t bytes = 0;
        for (const auto& [line, prepared] : made_)
            bytes += Job::bytesOf(prepared);
        return bytes;
    }

    // Whether the thread may start the next thing (under the lock): things
    // ahead of the screen wait while those made and not taken hold MaxMadeBytes.
    bool mayStart() const
    {
        return !waiting_.empty() && (waiting_.front().shown || bytesMade() < MaxMadeBytes);
    }

    std::optional<Prepared> takeMade(std::size_t line) // under the lock
    {
        const auto it = made_.find(line);
        if (it == made_.end())
            return std::nullopt;
        Prepared prepared = std::move(it->second);
        made_.erase(it);
        return prepared;
    }

    void run()
    {
        typename Job::Maker maker(config_);
        std::uint64_t seenGeneration = 0;
        for (;;) {
            Request request;
            FontFeatures features;
            std::uint64_t generation = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || (!held_ && mayStart()); });
                if (stopping_)
                    return;
                request = std::move(waiting_.front());
                waiting_.pop_front();
                making_.push_back(request.line);
                generation = generation_;
                features = features_;
            }
            if (generation != seenGeneration) {
                // A new list: font files that changed since are read anew.
                maker.reopenChanged();
                seenGeneration = generation;
            }
            const std::size_t line = request.line;
            std::optional<Prepared> prepared;
            try {
                prepared = maker.make(std::move(request), features);
            } catch (...) {
                // Out of memory or fontconfig gone: as with a thing its font
                // file cannot draw, the view makes it itself.
            }
            std::function<void()> onMade;
            {
                const std::lock_guard lock(mutex_);
                // Kept only while it is still asked for: what the view asked
                // for since without it, it would only drop at its next ask.
                if (generation == generation_ && wanted_.contains(line)) {
                    if (prepared)
                        made_.emplace(line, std::move(*prepared));
                    else
                        failed_.insert(line);
                }
                making_.erase(std::find(making_.begin(), making_.end(), line));
                onMade = onMade_;
            }
            changed_.notify_all();
            if (onMade)
                onMade();
        }
    }

    RenderConfig* config_;
    std::mutex mutex_;
    // A plain condition and a flag of its own rather than a wait on a stop
    // token: the C++ library of the Windows build can lose the stop token's
    // wake-up, and the thread would then be joined for ever.
    std::condition_variable changed_;
    bool stopping_ = false;
    bool held_ = false;
    std::uint64_t generation_ = 0;
    FontFeatures features_;
    std::unordered_set<std::size_t> wanted_; // as last asked for
    std::deque<Request> waiting_;
    std::vector<std::size_t> making_; // by each thread, a few at most
    std::unordered_map<std::size_t, Prepared> made_;
    std::unordered_set<std::size_t> failed_;
    std::function<void()> onMade_;
    std::vector<std::jthread> threads_; // last: started when everything above exists, joined first
};

} // namespace glyphane::view

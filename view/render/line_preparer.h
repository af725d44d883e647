#pragma once
// Sample lines made ready ahead of the view, on a thread of its own: each line's
// font file opened, the line shaped and its glyphs rendered, so that when the
// view scrolls to it, only placing its rows is left. What the thread makes is
// the view's own laid-out line, handed over whole: the view places its rows at
// its width then and keeps it as it is. (Wrapping stays with the view: the
// break iterators it uses are kept per thread, and a thread's own are not
// safely destroyed as it ends in the Windows build.) The thread has its own
// FreeType library and caches. A line the thread has not reached is taken off
// its queue and made by the view itself, so the two share the work of a page,
// and the view never waits longer than the line the thread is making.
#include "view/layout/line_atlas.h"
#include "view/layout/line_layout.h"
#include "view/render/font_files.h"

#include <QColor>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace glyphane::view {

class LinePreparer {
public:
    struct Request {
        std::size_t line = 0;
        std::string text;
        FontFile font;
        double pixelSize = 0;
        double devicePixelRatio = 1;
        QRgb colour = 0;
        QRgb background = 0; // the solid colour the glyphs are drawn on
        // On screen now: made however much the lines made ahead hold.
        bool shown = false;
    };
    struct Prepared {
        Request request;
        // As the view lays the line out, but for its rows, with its glyphs
        // in the layout's atlas (at the request's ratio and colours), so that
        // the line's pixels are one allocation: made on one thread and freed on
        // the other, a glyph image each would cost a lock of the allocator each.
        // Within AtlasPacker's bound: glyphs past it are not in the atlas, and
        // the view draws them from its glyph cache.
        std::unique_ptr<LineLayout> layout;
    };

    explicit LinePreparer(RenderConfig* config = nullptr);
    ~LinePreparer();
    LinePreparer(const LinePreparer&) = delete;
    LinePreparer& operator=(const LinePreparer&) = delete;

    // Forgets every line asked for or made: the lines have changed.
    void reset();
    // The OpenType features every line is shaped with from now on (none at
    // first: the fonts' defaults). Other features forget every line, as reset does.
    void setFeatures(FontFeatures features);
    // The lines to make next, in this order, in place of those still waiting.
    // Lines made already and still among them are kept; the rest are dropped.
    void prepare(std::vector<Request> requests);
    // The line as made, if it was; waits while the thread is making it; else
    // takes it off the queue and gives nothing, for the caller to make it.
    std::optional<Prepared> take(std::size_t line);
    // Where a line stands, for a view that shows a line before it is made
    // rather than wait for it.
    enum class Progress {
        Made,     // handed over by takeIfMade
        Waiting,  // asked for, not started
        Making,   // being made now
        NotAsked, // not among the lines asked for
        Failed,   // the thread could not make it: the caller makes it
    };
    // The line if it is made, without waiting and without taking it off the queue.
    std::optional<Prepared> takeIfMade(std::size_t line, Progress& progress);
    // Called on the thread each time it has made a line (not under its lock).
    void setOnMade(std::function<void()> onMade);

    // Waits until the thread has made every line it may make now: each line
    // asked for, but for the lines ahead that wait for room (for tests that
    // compare lines made ahead with lines made at once, whatever the load).
    void waitUntilIdle();
    // Held, the thread starts no line (for tests that need lines it has not
    // made, however fast it is); waitUntilIdle must not be called while held.
    void hold(bool on);

    // What the atlases of the lines made and not yet taken may hold before the
    // thread waits with the lines ahead of the screen (at a pixel ratio of 2, a
    // line's glyphs take four times the bytes, and fewer lines are made ahead).
    static constexpr std::size_t MaxMadeBytes = 2u << 20;
    // What the atlases of the lines made and not yet taken hold now.
    std::size_t madeBytes();

private:
    // How the thread makes a line: shaped in its font alone, each glyph
    // rendered in the colours asked for; nothing for a line its font file
    // cannot draw (the view lays that out in the interface font).
    static std::optional<Prepared> make(FontFiles& fonts, Request request, const FontFeatures& features);
    void run();
    // Whether the thread may start the next line (under the lock): lines ahead
    // of the screen wait while those made and not taken hold MaxMadeBytes.
    bool mayStart() const;
    std::size_t bytesMade() const; // under the lock
    // The line off the lines made, if it is among them (under the lock).
    std::optional<Prepared> takeMade(std::size_t line);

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
    std::deque<Request> waiting_;
    std::optional<std::size_t> making_;
    std::unordered_map<std::size_t, Prepared> made_;
    std::unordered_set<std::size_t> failed_;
    std::function<void()> onMade_;
    std::jthread thread_; // last: started when everything above exists
};

} // namespace glyphane::view

#pragma once
// The glyph grid's glyphs rendered on a thread of its own, a row of cells at a
// time: the rows on screen the window has not drawn yet first, then the rows a
// scroll is heading for, so that a step of a scroll finds its glyphs made and
// only copies them. The thread has its own FreeType library, one face open and
// a small glyph cache: what it renders is handed over image by image, in the
// colours the grid draws an unselected cell in, and the grid keeps it.
#include "view/render/font_files.h"

#include <QColor>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace glyphane::view {

class GridGlyphMaker {
public:
    // What every glyph is rendered as until the next setStyle.
    struct Style {
        FontFile font;
        double pixelSize = 0;
        double devicePixelRatio = 1;
        QRgb colour = 0;
        QRgb background = 0;
        bool operator==(const Style& o) const
        {
            return font.path == o.font.path && font.faceIndex == o.font.faceIndex
                   && font.coordinates == o.font.coordinates && pixelSize == o.pixelSize
                   && devicePixelRatio == o.devicePixelRatio && colour == o.colour && background == o.background;
        }
    };
    struct Row {
        std::size_t row = 0; // the grid's own numbering
        std::vector<char32_t> characters; // those of the row the font has
    };
    struct MadeRow {
        std::size_t row = 0;
        // Each character's glyph; none where the font gives no glyph or
        // FreeType cannot render it (the grid draws the missing-glyph mark).
        std::vector<std::pair<char32_t, std::optional<GlyphImage>>> glyphs;
    };

    GridGlyphMaker();
    ~GridGlyphMaker();
    GridGlyphMaker(const GridGlyphMaker&) = delete;
    GridGlyphMaker& operator=(const GridGlyphMaker&) = delete;

    // Another font, size, ratio or colours: what was asked for or made in
    // the style before is forgotten.
    void setStyle(Style style);
    // The rows to make next, in this order, in place of those still waiting.
    void prepare(std::vector<Row> rows);
    // The rows made since the last call, in the order they were made.
    std::vector<MadeRow> take();
    // Called on the thread each time it has made a row (not under its lock).
    void setOnMade(std::function<void()> onMade);

    // Held, the thread starts no row (for tests that need rows it has not
    // made, however fast it is).
    void hold(bool on);
    // Waits until the thread has made every row asked for, or as many as
    // it may make before they are taken (for tests).
    void waitUntilIdle();

    // What the rows made and not yet taken may hold before the thread waits:
    // its heap holds no more than that besides its face, however far a held
    // scroll runs ahead of the window.
    static constexpr std::size_t MostMadeBytes = 1u << 20;
    std::size_t madeBytes();

private:
    void run();
    bool mayStart() const; // under the lock

    std::mutex mutex_;
    // A plain condition and a flag of its own, as the line preparer's: the
    // Windows build's C++ library can lose a stop token's wake-up.
    std::condition_variable changed_;
    bool stopping_ = false;
    bool held_ = false;
    bool making_ = false;
    std::uint64_t generation_ = 0;
    Style style_;
    std::deque<Row> waiting_;
    std::vector<MadeRow> made_;
    std::size_t madeBytes_ = 0;
    std::function<void()> onMade_;
    std::jthread thread_; // last: started when everything above exists
};

} // namespace glyphane::view

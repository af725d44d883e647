#pragma once
// Laid-out lines of one width and one set of OpenType features, the least recently used dropped first, so that
// the lines on screen stay laid out however far the list is scrolled. Bounded
// by count and by the bytes of the glyphs the lines hold of their own (those
// made on the second thread).
#include "view/fonts/font_features.h"
#include "view/layout/line_layout.h"

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>

namespace glyphane::view {

class LineLayoutCache {
public:
    // The width the lines are laid out at; -1 before any.
    int width() const { return width_; }
    // The features the lines are shaped with (none at first).
    const FontFeatures& features() const { return features_; }
    // Drops every line, for lines laid out anew at `width`, with the same features.
    void reset(int width);
    // Drops every line, for lines shaped anew with `features`, at the same width.
    void setFeatures(FontFeatures features);
    // The line, if it is laid out, now the most recently used.
    const LineLayout* find(std::size_t line);
    bool contains(std::size_t line) const { return layouts_.contains(line); }
    // Keeps a line just laid out, dropping the least recently used as the bounds ask.
    const LineLayout& add(std::size_t line, std::unique_ptr<LineLayout> layout);

    static constexpr std::size_t MaxLines = 512;
    static constexpr std::size_t MaxGlyphBytes = 4u << 20;

private:
    struct Cached {
        std::unique_ptr<LineLayout> layout;
        std::list<std::size_t>::iterator use;
    };
    std::unordered_map<std::size_t, Cached> layouts_;
    std::list<std::size_t> use_; // lines, most recently used first
    std::size_t glyphBytes_ = 0;  // of the glyphs they hold
    int width_ = -1;
    FontFeatures features_;
};

} // namespace glyphane::view

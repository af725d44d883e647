/*
 * Keeps laid-out lines in a map and their order of use in a list; each entry holds its list
 * position, so a hit moves to the front without a search.
 */
#include "view/layout/line_layout_cache.h"

namespace glyphane::view {

void LineLayoutCache::setFeatures(FontFeatures features)
{
    reset(width_);
    features_ = std::move(features);
}

void LineLayoutCache::reset(int width)
{
    layouts_.clear();
    use_.clear();
    glyphBytes_ = 0;
    width_ = width;
}

const LineLayout* LineLayoutCache::find(std::size_t line)
{
    const auto it = layouts_.find(line);
    if (it == layouts_.end())
        return nullptr;
    use_.splice(use_.begin(), use_, it->second.use);
    return it->second.layout.get();
}

const LineLayout& LineLayoutCache::add(std::size_t line, std::unique_ptr<LineLayout> layout)
{
    // A layout over the byte bound by itself empties the cache and is still kept.
    while (!layouts_.empty() && (layouts_.size() >= MaxLines || glyphBytes_ + layout->glyphBytes > MaxGlyphBytes)) {
        const auto last = layouts_.find(use_.back());
        glyphBytes_ -= last->second.layout->glyphBytes;
        layouts_.erase(last);
        use_.pop_back();
    }
    use_.push_front(line);
    glyphBytes_ += layout->glyphBytes;
    // Stays valid after the move below, which passes on the pointer and not the layout.
    const LineLayout& made = *layout;
    layouts_[line] = Cached{std::move(layout), use_.begin()};
    return made;
}

} // namespace glyphane::view

#include "view/render/line_preparer.h"

#include "view/layout/line_layouter.h"

#include <algorithm>
#include <new>
#include <unordered_set>

namespace glyphane::view {

namespace {
// The thread hands over what it makes as it makes it, and takes one family
// after another: it keeps one face open (a line and the empty line after it
// share one; a face of a CJK collection holds megabytes, and the next family's
// face is another), and a few glyphs, for glyphs that recur within a line.
constexpr std::size_t PreparerOpenFaces = 1;
constexpr std::size_t PreparerGlyphBytes = 256 * 1024;
} // namespace

LinePreparer::LinePreparer(RenderConfig* config)
    : config_(config), thread_([this] { run(); })
{
}

// The thread is told to stop under the lock its wait takes, so the wake-up
// cannot fall between its check and its wait; it is joined as it goes.
LinePreparer::~LinePreparer()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

void LinePreparer::reset()
{
    const std::lock_guard lock(mutex_);
    ++generation_;
    waiting_.clear();
    made_.clear();
    failed_.clear();
}

void LinePreparer::setFeatures(FontFeatures features)
{
    const std::lock_guard lock(mutex_);
    if (features == features_)
        return;
    features_ = std::move(features);
    ++generation_;
    waiting_.clear();
    made_.clear();
    failed_.clear();
}

void LinePreparer::prepare(std::vector<Request> requests)
{
    {
        const std::lock_guard lock(mutex_);
        std::unordered_set<std::size_t> wanted;
        waiting_.clear();
        for (Request& request : requests) {
            wanted.insert(request.line);
            if (!made_.contains(request.line) && making_ != request.line)
                waiting_.push_back(std::move(request));
        }
        std::erase_if(made_, [&](const auto& entry) { return !wanted.contains(entry.first); });
        std::erase_if(failed_, [&](std::size_t line) { return !wanted.contains(line); });
    }
    changed_.notify_all();
}

std::optional<LinePreparer::Prepared> LinePreparer::take(std::size_t line)
{
    std::optional<Prepared> prepared;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return making_ != line; });
        prepared = takeMade(line);
        if (!prepared)
            std::erase_if(waiting_, [&](const Request& request) { return request.line == line; });
    }
    if (prepared)
        changed_.notify_all(); // room for the lines ahead
    return prepared;
}

std::optional<LinePreparer::Prepared> LinePreparer::takeMade(std::size_t line)
{
    const auto it = made_.find(line);
    if (it == made_.end())
        return std::nullopt;
    Prepared prepared = std::move(it->second);
    made_.erase(it);
    return prepared;
}

std::optional<LinePreparer::Prepared> LinePreparer::takeIfMade(std::size_t line, Progress& progress)
{
    std::unique_lock lock(mutex_);
    if (auto prepared = takeMade(line)) {
        progress = Progress::Made;
        lock.unlock();
        changed_.notify_all(); // room for the lines ahead
        return prepared;
    }
    if (failed_.contains(line))
        progress = Progress::Failed;
    else if (making_ == line)
        progress = Progress::Making;
    else if (std::any_of(waiting_.begin(), waiting_.end(), [&](const Request& r) { return r.line == line; }))
        progress = Progress::Waiting;
    else
        progress = Progress::NotAsked;
    return std::nullopt;
}

void LinePreparer::setOnMade(std::function<void()> onMade)
{
    const std::lock_guard lock(mutex_);
    onMade_ = std::move(onMade);
}

std::optional<LinePreparer::Prepared> LinePreparer::make(FontFiles& fonts, Request request,
                                                        const FontFeatures& features)
{
    auto layout = shapeLine(fonts.faces(), {request.text, {request.font}, request.pixelSize, {}}, features);
    if (!layout)
        return std::nullopt;
    // Each glyph once, in the order the line first shows it.
    std::vector<std::uint32_t> ids;
    {
        std::unordered_set<std::uint32_t> seen;
        for (const PlacedGlyph& glyph : layout->shaped.glyphs)
            if (!glyph.missing && seen.insert(glyph.id).second)
                ids.push_back(glyph.id);
    }

    // Each glyph rendered and given its place in the atlas while there is room:
    // the view draws the rest from its glyph cache, so that no line, however
    // long and large, takes more than the atlas's bound here. Once the glyphs
    // rendered hold twice the atlas's bytes, the rest are not rendered here at all.
    const QColor colour = QColor::fromRgba(request.colour);
    const QColor background = QColor::fromRgba(request.background);
    LineAtlas& atlas = layout->atlas;
    AtlasPacker packer;
    std::vector<QImage> images;
    std::size_t rendered = 0;
    for (const std::uint32_t id : ids) {
        if (rendered > 2 * AtlasPacker::MaxBytes)
            break;
        const GlyphImage* image = fonts.glyph(request.font, id, request.pixelSize, request.devicePixelRatio, colour,
                                              background);
        if (!image)
            continue; // the view asks for it again, and draws nothing either
        AtlasGlyph glyph{id, QRect(), image->offset, image->tooLarge};
        if (!image->image.isNull()) {
            rendered += static_cast<std::size_t>(image->image.sizeInBytes());
            const auto at = packer.place(image->image.size());
            if (!at)
                continue;
            glyph.source = QRect(*at, image->image.size());
            images.push_back(image->image.format() == QImage::Format_ARGB32_Premultiplied
                                 ? image->image
                                 : image->image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            if (images.back().isNull())
                throw std::bad_alloc();
        } else {
            images.emplace_back();
        }
        atlas.glyphs.push_back(glyph);
    }
    if (!packer.size().isEmpty()) {
        atlas.image = QImage(packer.size(), QImage::Format_ARGB32_Premultiplied);
        // Out of memory: the line is not made here, and the view makes it
        // itself, its glyphs from its glyph cache.
        if (atlas.image.isNull())
            throw std::bad_alloc();
        atlas.image.fill(Qt::transparent);
        atlas.image.setDevicePixelRatio(request.devicePixelRatio);
        for (std::size_t k = 0; k < images.size(); ++k) {
            const QRect& to = atlas.glyphs[k].source;
            for (int y = 0; y < to.height(); ++y)
                std::copy_n(images[k].constScanLine(y), to.width() * 4,
                            atlas.image.scanLine(to.y() + y) + to.x() * 4);
        }
    }
    std::sort(atlas.glyphs.begin(), atlas.glyphs.end(),
              [](const AtlasGlyph& a, const AtlasGlyph& b) { return a.id < b.id; });
    atlas.ratio = request.devicePixelRatio;
    atlas.colour = request.colour;
    atlas.background = request.background;
    layout->glyphBytes = atlas.bytes();
    return Prepared{std::move(request), std::move(layout)};
}

void LinePreparer::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !making_ && (waiting_.empty() || !mayStart()); });
}

std::size_t LinePreparer::madeBytes()
{
    const std::lock_guard lock(mutex_);
    return bytesMade();
}

// A few dozen lines at most: the lines asked for are a few screens.
std::size_t LinePreparer::bytesMade() const
{
    std::size_t bytes = 0;
    for (const auto& [line, prepared] : made_)
        bytes += prepared.layout->glyphBytes;
    return bytes;
}

bool LinePreparer::mayStart() const
{
    return !waiting_.empty() && (waiting_.front().shown || bytesMade() < MaxMadeBytes);
}

void LinePreparer::hold(bool on)
{
    {
        const std::lock_guard lock(mutex_);
        held_ = on;
    }
    changed_.notify_all();
}

void LinePreparer::run()
{
    FontFiles fonts(config_, PreparerOpenFaces, PreparerGlyphBytes);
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
            making_ = request.line;
            generation = generation_;
            features = features_;
        }
        if (generation != seenGeneration) {
            // A new list: font files that changed since are read anew.
            fonts.reopenChanged();
            seenGeneration = generation;
        }
        std::optional<Prepared> prepared;
        try {
            prepared = make(fonts, std::move(request), features);
        } catch (...) {
            // Out of memory or fontconfig gone: as with a line its font file
            // cannot draw, the view makes the line itself.
        }
        std::function<void()> onMade;
        {
            const std::lock_guard lock(mutex_);
            if (generation == generation_) {
                if (prepared) {
                    made_.emplace(prepared->request.line, std::move(*prepared));
                } else {
                    failed_.insert(*making_);
                }
            }
            making_.reset();
            onMade = onMade_;
        }
        changed_.notify_all();
        if (onMade)
            onMade();
    }
}

} // namespace glyphane::view

#include "view/sheet/grid_glyph_maker.h"

#include "view/fonts/font_faces.h"

namespace glyphane::view {

namespace {
// The thread draws one font: one face open, and a few glyphs, as what it
// renders is handed over at once and kept by the grid.
constexpr std::size_t MakerOpenFaces = 1;
constexpr std::size_t MakerGlyphBytes = 64 * 1024;
} // namespace

GridGlyphMaker::GridGlyphMaker() : thread_([this] { run(); }) {}

// Told to stop under the lock its wait takes, so the wake-up cannot fall
// between its check and its wait; joined as the thread member goes.
GridGlyphMaker::~GridGlyphMaker()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

void GridGlyphMaker::setStyle(Style style)
{
    {
        const std::lock_guard lock(mutex_);
        if (style == style_)
            return;
        style_ = std::move(style);
        ++generation_;
        waiting_.clear();
        made_.clear();
        madeBytes_ = 0;
    }
    changed_.notify_all();
}

void GridGlyphMaker::prepare(std::vector<Row> rows)
{
    {
        const std::lock_guard lock(mutex_);
        waiting_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    }
    changed_.notify_all();
}

std::vector<GridGlyphMaker::MadeRow> GridGlyphMaker::take()
{
    std::vector<MadeRow> rows;
    {
        const std::lock_guard lock(mutex_);
        rows = std::exchange(made_, {});
        madeBytes_ = 0;
    }
    changed_.notify_all();
    return rows;
}

std::size_t GridGlyphMaker::madeBytes()
{
    const std::lock_guard lock(mutex_);
    return madeBytes_;
}

bool GridGlyphMaker::mayStart() const
{
    return !held_ && !waiting_.empty() && madeBytes_ < MostMadeBytes;
}

void GridGlyphMaker::setOnMade(std::function<void()> onMade)
{
    const std::lock_guard lock(mutex_);
    onMade_ = std::move(onMade);
}

void GridGlyphMaker::hold(bool on)
{
    {
        const std::lock_guard lock(mutex_);
        held_ = on;
    }
    changed_.notify_all();
}

void GridGlyphMaker::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !making_ && (waiting_.empty() || madeBytes_ >= MostMadeBytes); });
}

void GridGlyphMaker::run()
{
    FontFiles fonts(nullptr, MakerOpenFaces, MakerGlyphBytes);
    for (;;) {
        Row row;
        Style style;
        std::uint64_t generation = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || mayStart(); });
            if (stopping_)
                return;
            row = std::move(waiting_.front());
            waiting_.pop_front();
            making_ = true;
            style = style_;
            generation = generation_;
        }
        MadeRow made{row.row, {}};
        try {
            FontFace* face = fonts.faces().open(style.font);
            made.glyphs.reserve(row.characters.size());
            for (char32_t c : row.characters) {
                const std::uint32_t id = face ? FT_Get_Char_Index(face->ft, c) : 0;
                const GlyphImage* glyph =
                    id ? fonts.glyph(style.font, id, style.pixelSize, style.devicePixelRatio, QColor::fromRgba(style.colour),
                                     QColor::fromRgba(style.background))
                       : nullptr;
                made.glyphs.emplace_back(c, glyph ? std::optional<GlyphImage>(*glyph) : std::nullopt);
            }
        } catch (...) {
            // Out of memory or fontconfig gone: the row's glyphs it did not
            // reach are left to the grid, which draws them itself.
        }
        std::function<void()> onMade;
        {
            const std::lock_guard lock(mutex_);
            if (generation == generation_) {
                for (const auto& [c, glyph] : made.glyphs)
                    if (glyph)
                        madeBytes_ += static_cast<std::size_t>(glyph->image.sizeInBytes());
                made_.push_back(std::move(made));
            }
            making_ = false;
            onMade = onMade_;
        }
        changed_.notify_all();
        if (onMade)
            onMade();
    }
}

} // namespace glyphane::view

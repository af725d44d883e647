#include "view/text/line_breaks.h"

#include "view/text/utf16_text.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace glyphane::view {
namespace {

// Break iterators are costly to make and cheap to reuse: each line borrows one
// of its kind from a pool shared by the threads and gives it back, so there are
// as many as threads break lines at once. Not one per thread in thread_local
// storage: with mingw-w64's emulated thread-local storage, the object's
// destructor can run at the thread's end on storage already freed, which
// crashed the threads that lay out long lines on Windows.
class IteratorPool {
public:
    using Make = icu::BreakIterator* (*)(const icu::Locale&, UErrorCode&);
    explicit IteratorPool(Make make) : make_(make) {}

    // An iterator of the pool's kind (none if ICU cannot make one), back in the
    // pool when the lease ends.
    class Lease {
    public:
        Lease(IteratorPool& pool, std::unique_ptr<icu::BreakIterator> iterator)
            : pool_(pool), iterator_(std::move(iterator))
        {
        }
        ~Lease() { pool_.giveBack(std::move(iterator_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        icu::BreakIterator* get() const { return iterator_.get(); }

    private:
        IteratorPool& pool_;
        std::unique_ptr<icu::BreakIterator> iterator_;
    };

    Lease take()
    {
        {
            const std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                std::unique_ptr<icu::BreakIterator> iterator = std::move(idle_.back());
                idle_.pop_back();
                return Lease(*this, std::move(iterator));
            }
        }
        // One iterator made at a time, whichever pool asks: ICU fills data that
        // its iterators share as it makes them, and orders that with flags of
        // its own that ThreadSanitizer cannot see; a lock of the program's
        // own makes the order plain. Iterators are made rarely, once per
        // thread that breaks lines at the same moment.
        static std::mutex making;
        const std::lock_guard lock(making);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> iterator(make_(icu::Locale::getRoot(), status));
        return Lease(*this, U_SUCCESS(status) ? std::move(iterator) : nullptr);
    }

private:
    void giveBack(std::unique_ptr<icu::BreakIterator> iterator)
    {
        if (!iterator)
            return;
        const std::lock_guard lock(mutex_);
        idle_.push_back(std::move(iterator));
    }

    Make make_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<icu::BreakIterator>> idle_;
};

IteratorPool::Lease lineIterator()
{
    static IteratorPool pool(&icu::BreakIterator::createLineInstance);
    return pool.take();
}

IteratorPool::Lease characterIterator()
{
    static IteratorPool pool(&icu::BreakIterator::createCharacterInstance);
    return pool.take();
}

std::vector<BreakOpportunity> opportunitiesOf(const Utf16Text& text)
{
    std::vector<BreakOpportunity> breaks;
    if (text.length() == 0)
        return breaks;
    const IteratorPool::Lease lease = lineIterator();
    icu::BreakIterator* it = lease.get();
    if (it == nullptr)
        return {{text.byteLength(), false}};
    it->setText(text.text());
    for (std::int32_t b = it->following(0); b != icu::BreakIterator::DONE; b = it->next()) {
        const std::int32_t status = it->getRuleStatus();
        breaks.push_back({text.byteOf(b), status >= UBRK_LINE_HARD && status < UBRK_LINE_HARD_LIMIT});
    }
    if (breaks.empty() || breaks.back().byte != text.byteLength())
        breaks.push_back({text.byteLength(), false});
    return breaks;
}

std::vector<std::size_t> graphemesOf(const Utf16Text& text)
{
    std::vector<std::size_t> bounds{0};
    const IteratorPool::Lease lease = characterIterator();
    icu::BreakIterator* it = lease.get();
    if (it != nullptr && text.length() > 0) {
        it->setText(text.text());
        for (std::int32_t b = it->following(0); b != icu::BreakIterator::DONE; b = it->next())
            bounds.push_back(text.byteOf(b));
    }
    if (bounds.back() != text.byteLength())
        bounds.push_back(text.byteLength());
    return bounds;
}

// Characters that hang past the end of a row: spaces and the line breaks themselves.
bool hangsAtRowEnd(UChar32 c)
{
    // The line-break class decides, so a no-break space does not hang and counts against the
    // width.
    switch (u_getIntPropertyValue(c, UCHAR_LINE_BREAK)) {
    case U_LB_SPACE:
    case U_LB_MANDATORY_BREAK:
    case U_LB_CARRIAGE_RETURN:
    case U_LB_LINE_FEED:
    case U_LB_NEXT_LINE:
    case U_LB_ZWSPACE:
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<BreakOpportunity> lineBreakOpportunities(std::string_view line)
{
    return opportunitiesOf(Utf16Text(line));
}

std::vector<std::size_t> graphemeBoundaries(std::string_view line)
{
    return graphemesOf(Utf16Text(line));
}

// At width 5, with one unit per character, "ab cd ef" has the segments "ab ", "cd " and "ef".
// After "ab " rowWidth is 3, and 3 + 2 fits; with its space that makes 6, and 6 + 2 does not fit,
// so the rows are "ab cd " and "ef".
std::vector<ByteRange> wrapLine(std::string_view line, double width, const MeasureBytes& measure)
{
    if (!(width >= 0)) // negative or NaN: as narrow as can be
        width = 0;
    const Utf16Text text(line);
    const std::size_t lineEnd = text.byteLength();
    if (lineEnd == 0)
        return {{0, 0}};

    std::vector<ByteRange> rows;
    std::vector<std::size_t> graphemes; // made only when a word has to be cut
    std::size_t rowStart = 0;
    double rowWidth = 0; // of [rowStart, segment start), hanging spaces included

    std::size_t segmentStart = 0;
    for (const BreakOpportunity& opportunity : opportunitiesOf(text)) {
        const std::size_t segmentEnd = opportunity.byte;
        // The segment is a word and the spaces after it; only the word must fit.
        const std::int32_t segmentUnit = text.unitOf(segmentStart);
        std::int32_t contentUnit = text.unitOf(segmentEnd);
        // Steps back by whole code points, so a surrogate pair is never split. A segment of spaces
        // alone ends up with no content.
        while (contentUnit > segmentUnit) {
            const std::int32_t before = text.text().moveIndex32(contentUnit, -1);
            if (!hangsAtRowEnd(text.text().char32At(before)))
                break;
            contentUnit = before;
        }
        const std::size_t contentEnd = text.byteOf(contentUnit);
        const double contentWidth = contentEnd > segmentStart ? measure(segmentStart, contentEnd) : 0.0;
        const double hangingWidth = segmentEnd > contentEnd ? measure(contentEnd, segmentEnd) : 0.0;

        // The first test keeps a row that holds nothing yet from being pushed empty.
        if (rowStart < segmentStart && rowWidth + contentWidth > width) {
            rows.push_back({rowStart, segmentStart});
            rowStart = segmentStart;
            rowWidth = 0;
        }
        if (rowStart == segmentStart && contentEnd > segmentStart && contentWidth > width) {
            // A word wider than the row alone: as many grapheme clusters as fit
            // on each row, at least one.
            if (graphemes.empty())
                graphemes = graphemesOf(text);
            // Collects the boundaries strictly inside the word, then its end: an ASCII word at
            // bytes 3 to 8 gives 4, 5, 6, 7 and 8.
            const auto firstCut = std::upper_bound(graphemes.begin(), graphemes.end(), segmentStart);
            std::vector<std::size_t> cuts(firstCut, std::lower_bound(firstCut, graphemes.end(), contentEnd));
            cuts.push_back(contentEnd);
            std::size_t pieceStart = segmentStart;
            std::size_t clusterStart = segmentStart;
            double pieceWidth = 0;
            for (const std::size_t clusterEnd : cuts) {
                const double clusterWidth = measure(clusterStart, clusterEnd);
                // A cluster wider than the width still gets a row, because a row is closed only
                // once it holds something.
                if (pieceStart < clusterStart && pieceWidth + clusterWidth > width) {
                    rows.push_back({pieceStart, clusterStart});
                    pieceStart = clusterStart;
                    pieceWidth = 0;
                }
                pieceWidth += clusterWidth;
                clusterStart = clusterEnd;
            }
            // The last piece stays open so that later words can join it: "abcdefg" at width 3
            // pushes "abc" and "def" and goes on with "g".
            rowStart = pieceStart;
            rowWidth = pieceWidth + hangingWidth;
        } else {
            rowWidth += contentWidth + hangingWidth;
        }
        // A break at the very end is left to the push after the loop; otherwise "a\n" would gain
        // an empty second row.
        if (opportunity.mandatory && segmentEnd < lineEnd) {
            rows.push_back({rowStart, segmentEnd});
            rowStart = segmentEnd;
            rowWidth = 0;
        }
        segmentStart = segmentEnd;
    }
    rows.push_back({rowStart, lineEnd});
    return rows;
}

} // namespace glyphane::view

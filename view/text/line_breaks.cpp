/*
 * Finds where a line may wrap and divides it into rows. The public functions decode the line to
 * Utf16Text, let ICU find boundaries in UTF-16 units and return byte offsets. wrapLine fills rows
 * greedily with the segments between opportunities, and turns to grapheme boundaries only for a
 * word wider than a row. The iterators are shared within a thread and hold whatever text was set
 * last, so each use starts by setting its own.
 */
#include "view/text/line_breaks.h"

#include "view/text/utf16_text.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>

namespace glyphane::view {
namespace {

// Break iterators are costly to make and cheap to reuse: one of each kind per
// thread, given each line in turn.
icu::BreakIterator* lineIterator()
{
    // A failed creation is kept as null for the life of the thread, so callers have to test for
    // it.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    return iterator.get();
}

icu::BreakIterator* characterIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    return iterator.get();
}

std::vector<BreakOpportunity> opportunitiesOf(const Utf16Text& text)
{
    std::vector<BreakOpportunity> breaks;
    if (text.length() == 0)
        return breaks;
    icu::BreakIterator* it = lineIterator();
    if (it == nullptr)
        return {{text.byteLength(), false}};
    // The iterator refers to the string without owning it, so the loop has to finish while `text`
    // is alive.
    it->setText(text.text());
    // following(0) skips the boundary at the start. "ab cd\nef" gives 3, then 6 as mandatory, then
    // 8.
    for (std::int32_t b = it->following(0); b != icu::BreakIterator::DONE; b = it->next()) {
        const std::int32_t status = it->getRuleStatus();
        breaks.push_back({text.byteOf(b), status >= UBRK_LINE_HARD && status < UBRK_LINE_HARD_LIMIT});
    }
    // wrapLine relies on the last segment ending at the line's end, whatever ICU returned.
    if (breaks.empty() || breaks.back().byte != text.byteLength())
        breaks.push_back({text.byteLength(), false});
    return breaks;
}

std::vector<std::size_t> graphemesOf(const Utf16Text& text)
{
    std::vector<std::size_t> bounds{0};
    icu::BreakIterator* it = characterIterator();
    if (it != nullptr && text.length() > 0) {
        it->setText(text.text());
        for (std::int32_t b = it->following(0); b != icu::BreakIterator::DONE; b = it->next())
            bounds.push_back(text.byteOf(b));
    }
    // Without an iterator the whole line counts as one cluster; an empty line keeps the single
    // bound 0.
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

/*
 * Runs ICU's bidirectional algorithm and a script lookup over one line, and cuts it into runs of
 * one level and one script. The constructor does the analysis once; logicalRuns and visualRuns
 * read it and both build their runs in runsOf. Positions are UTF-16 units inside and byte offsets
 * at the interface, converted by text_. If the analysis fails, bidiValid_ stays false and
 * baseLevel_ stands in for the levels, so runs still split by script.
 */
#include "view/text/bidi_paragraph.h"

#include "view/text/scripts.h"

#include <algorithm>

namespace glyphane::view {
namespace {

UBiDiLevel paragraphLevel(BaseDirection base)
{
    switch (base) {
    case BaseDirection::LeftToRight: return 0;
    case BaseDirection::RightToLeft: return 1;
    case BaseDirection::Auto: break;
    }
    // Not a real level but a request to ICU to find each paragraph's level from its first strong
    // character.
    return UBIDI_DEFAULT_LTR;
}

Direction directionOf(UBiDiLevel level)
{
    return (level & 1) != 0 ? Direction::RightToLeft : Direction::LeftToRight;
}

} // namespace

// text_ has to stay declared before scripts_, which is initialised from it, and before bidi_,
// which is then destroyed first.
BidiParagraph::BidiParagraph(std::string_view line, BaseDirection base)
    : text_(line)
    , scripts_(resolvedScripts(text_))
    , baseLevel_(base == BaseDirection::RightToLeft ? 1 : 0)
{
    UErrorCode status = U_ZERO_ERROR;
    bidi_.reset(ubidi_openSized(text_.length(), 0, &status));
    if (U_FAILURE(status) || !bidi_)
        return;
    // The analysis keeps a pointer to the text: text_ lives as long as bidi_.
    ubidi_setPara(bidi_.get(), text_.text().getBuffer(), text_.length(), paragraphLevel(base), nullptr, &status);
    bidiValid_ = U_SUCCESS(status);
    if (bidiValid_)
        baseLevel_ = ubidi_getParaLevel(bidi_.get());
}

BidiParagraph::~BidiParagraph() = default;

Direction BidiParagraph::direction() const
{
    return directionOf(baseLevel_);
}

Direction BidiParagraph::directionAt(std::size_t byte) const
{
    if (!bidiValid_ || text_.length() == 0)
        return direction();
    // ICU needs the index of an existing unit, so a byte at the line's end asks about the last
    // one.
    const std::int32_t unit = std::min(text_.unitOf(byte), text_.length() - 1);
    UBiDiLevel level = baseLevel_;
    UErrorCode status = U_ZERO_ERROR;
    ubidi_getParagraph(bidi_.get(), unit, nullptr, nullptr, &level, &status);
    return directionOf(U_SUCCESS(status) ? level : baseLevel_);
}

// `levels` counts from `begin`, not from the start of the line; null means baseLevel_ throughout.
// An empty range gives no runs.
std::vector<TextRun> BidiParagraph::runsOf(std::int32_t begin, std::int32_t end, const UBiDiLevel* levels) const
{
    std::vector<TextRun> runs;
    auto levelAt = [&](std::int32_t unit) {
        return levels != nullptr ? levels[unit - begin] : baseLevel_;
    };
    std::int32_t start = begin;
    // i goes up to `end` itself so that the last run is closed too: two Latin units and two Hebrew
    // ones close [0, 2) at i = 2 and [2, 4) at i = 4.
    for (std::int32_t i = begin + 1; i <= end; ++i) {
        if (i < end && levelAt(i) == levelAt(start)
            && scripts_[static_cast<std::size_t>(i)] == scripts_[static_cast<std::size_t>(start)])
            continue;
        const UBiDiLevel level = levelAt(start);
        const UScriptCode script = scripts_[static_cast<std::size_t>(start)];
        runs.push_back(TextRun{text_.byteOf(start), text_.byteOf(i), directionOf(level), level,
                               static_cast<std::int32_t>(script), scriptTagOf(script)});
        start = i;
    }
    return runs;
}

std::vector<TextRun> BidiParagraph::logicalRuns() const
{
    if (text_.length() == 0)
        return {};
    const UBiDiLevel* levels = nullptr;
    UErrorCode status = U_ZERO_ERROR;
    if (bidiValid_) {
        levels = ubidi_getLevels(bidi_.get(), &status);
        if (U_FAILURE(status))
            levels = nullptr;
    }
    return runsOf(0, text_.length(), levels);
}

std::vector<TextRun> BidiParagraph::visualRuns(ByteRange row) const
{
    std::int32_t begin = text_.unitOf(row.begin);
    const std::int32_t end = text_.unitOf(std::max(row.begin, row.end));
    std::vector<TextRun> visual;
    if (!bidiValid_) {
        visual = runsOf(begin, end, nullptr);
        // All runs share one level here, so an odd level means plain reversal.
        if (baseLevel_ & 1)
            std::reverse(visual.begin(), visual.end());
        return visual;
    }
    // A line reorders within one paragraph only: a row holding a paragraph
    // separator is ordered piece by piece, the pieces left to right.
    while (begin < end) {
        std::int32_t paragraphEnd = end;
        UErrorCode status = U_ZERO_ERROR;
        ubidi_getParagraph(bidi_.get(), begin, nullptr, &paragraphEnd, nullptr, &status);
        // The lower bound makes each turn advance, and the upper one cuts a paragraph that goes on
        // past the row. After a failure the rest of the row is one piece, and the failed status
        // also stops the ICU calls below, leaving the levels null.
        const std::int32_t pieceEnd = U_SUCCESS(status) ? std::clamp(paragraphEnd, begin + 1, end) : end;

        BidiPtr line(ubidi_openSized(pieceEnd - begin, 0, &status));
        const UBiDiLevel* levels = nullptr;
        if (U_SUCCESS(status) && line) {
            ubidi_setLine(bidi_.get(), begin, pieceEnd, line.get(), &status);
            if (U_SUCCESS(status))
                levels = ubidi_getLevels(line.get(), &status);
            if (U_FAILURE(status))
                levels = nullptr;
        }
        // The levels belong to `line`, so the runs copy them while it is still alive.
        std::vector<TextRun> runs = runsOf(begin, pieceEnd, levels);
        std::vector<UBiDiLevel> runLevels;
        runLevels.reserve(runs.size());
        for (const TextRun& run : runs)
            runLevels.push_back(run.level);
        std::vector<std::int32_t> visualToLogical(runs.size());
        // Whole runs can be reordered because each has a single level: levels 0 1 2 0 give the
        // order 0 2 1 3.
        ubidi_reorderVisual(runLevels.data(), static_cast<std::int32_t>(runLevels.size()), visualToLogical.data());
        for (std::int32_t logical : visualToLogical)
            visual.push_back(runs[static_cast<std::size_t>(logical)]);
        begin = pieceEnd;
    }
    return visual;
}

} // namespace glyphane::view

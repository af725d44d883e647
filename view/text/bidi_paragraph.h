#pragma once
// One line's bidirectional analysis and scripts, made once and asked for the runs
// of the whole line or of each wrapped row in display order. A row is reordered
// on its own (ubidi_setLine), so a wrapped right-to-left paragraph shows its
// first words on its first row, at the right.
#include "view/text/text_runs.h"
#include "view/text/utf16_text.h"

#include <unicode/ubidi.h>
#include <unicode/uscript.h>

#include <memory>
#include <string_view>
#include <vector>

namespace glyphane::view {

class BidiParagraph {
public:
    explicit BidiParagraph(std::string_view line, BaseDirection base = BaseDirection::Auto);
    ~BidiParagraph();
    BidiParagraph(const BidiParagraph&) = delete;
    BidiParagraph& operator=(const BidiParagraph&) = delete;

    // The direction of the paragraph that starts the line: right-to-left rows
    // are aligned to the right.
    Direction direction() const;
    // The direction of the paragraph holding byte `byte` (a line can hold
    // paragraph separators).
    Direction directionAt(std::size_t byte) const;

    // Every run of the line, in logical order.
    std::vector<TextRun> logicalRuns() const;
    // The runs of the bytes `row` (a row of the wrapped line), in display order
    // from left to right; trailing white space takes the paragraph's direction.
    std::vector<TextRun> visualRuns(ByteRange row) const;

    const Utf16Text& text() const { return text_; }

private:
    struct BidiDeleter {
        void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
    };
    using BidiPtr = std::unique_ptr<UBiDi, BidiDeleter>;

    std::vector<TextRun> runsOf(std::int32_t begin, std::int32_t end, const UBiDiLevel* levels) const;

    Utf16Text text_;
    std::vector<UScriptCode> scripts_; // per UTF-16 unit
    BidiPtr bidi_;
    UBiDiLevel baseLevel_ = 0;
    bool bidiValid_ = false;
};

} // namespace glyphane::view

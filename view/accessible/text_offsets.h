#pragma once
// The lines of an AccessibleTextSource as one text, joined by '\n', counted in
// UTF-16 code units as Qt's accessibility counts them: a table of where each
// line starts, rebuilt only when the source's generation changes. A line's
// suffix is part of the line here, after its text; an offset in it is the
// position at the end of the line's text.
#include "view/accessible/text_source.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace glyphane::view {

class TextOffsets {
public:
    explicit TextOffsets(const AccessibleTextSource& source) : source_(source) {}

    int characterCount() const;
    // The offset of a position; positions past a line's end or the last line
    // are clamped to them.
    int offsetOf(TextPosition position) const;
    // The position of an offset, clamped to [0, characterCount()].
    TextPosition positionOf(int offset) const;
    // The line holding `offset` (its '\n' included) and where that line starts.
    std::size_t lineAt(int offset) const;
    int lineStart(std::size_t line) const;
    int lineLength(std::size_t line) const; // its suffix included, without its '\n'
    // Where the line's own text ends and its suffix starts.
    int textEnd(std::size_t line) const;

    // The text between two offsets, clamped to the text.
    QString text(int begin, int end) const;
    // One line's text as UTF-16, its suffix included.
    QString lineText(std::size_t line) const;

private:
    void refresh() const;

    const AccessibleTextSource& source_;
    mutable std::uint64_t generation_ = 0;
    mutable bool built_ = false;
    // starts_[i]: offset of line i; the last entry is the character count plus
    // one (as if the last line had its '\n' too).
    mutable std::vector<int> starts_;
};

} // namespace glyphane::view

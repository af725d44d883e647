#pragma once
// What a widget that draws its own lines of text tells assistive technology: the
// lines (and what they show besides their text), the selection and the caret,
// and where a position is on screen. The
// sample view implements it; AccessibleTextView turns it into Qt's text interface.
#include <QPoint>
#include <QRect>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace glyphane::view {

// A place in the text: a line and a byte offset into its UTF-8 (the line's byte
// length is its end).
struct TextPosition {
    std::size_t line = 0;
    std::size_t byte = 0;
    auto operator<=>(const TextPosition&) const = default;
};

class AccessibleTextSource {
public:
    virtual ~AccessibleTextSource() = default;

    // Changes whenever a line is added, removed or changed: offsets are
    // recomputed only then, so asking for them is cheap on long lists.
    virtual std::uint64_t textGeneration() const = 0;
    virtual std::size_t lineCount() const = 0;
    // Valid until the text changes.
    virtual std::string_view lineText(std::size_t line) const = 0;
    // What a screen reader reads after a line's own text: a state the line
    // shows that is not text of it (the shortlist's mark), so it is neither
    // selected nor copied, and no position of the source lies in it. A change
    // of it changes textGeneration(). UTF-8; valid until the text changes.
    virtual std::string_view lineSuffix(std::size_t) const { return {}; }

    // The selection runs from the anchor to the caret; they are equal when
    // nothing is selected.
    virtual TextPosition selectionAnchor() const = 0;
    virtual TextPosition caretPosition() const = 0;
    virtual void setSelection(TextPosition anchor, TextPosition caret) = 0;

    // The rectangle of the character at `position` (a caret-wide one at a line's
    // end), in the widget's own coordinates; empty when it is not on screen.
    virtual QRect characterRect(TextPosition position) const = 0;
    // The position under `point` (the widget's coordinates), if any.
    virtual std::optional<TextPosition> positionAt(QPoint point) const = 0;
    // Scrolls so that `position` is on screen.
    virtual void ensureVisible(TextPosition position) = 0;
};

} // namespace glyphane::view

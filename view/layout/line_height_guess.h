#pragma once
// What a line will measure before it is laid out, for a view that shows lines
// before it has made them: one row of its size as a first estimate, and, where
// the face's headers say it, the exact height of a line that is sure to take one
// row. Kept beside the line layouter, whose rows these heights must match.
#include "platform/font_file.h"
#include "platform/font_headers.h"
#include "view/layout/line_layout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace glyphane::view {

class LineHeightGuess {
public:
    // A line not laid out yet is taken as one row of its size.
    static std::int64_t estimate(double pixels);

    // Whether a line of `text` at `pixels` fits in one row of `width` with room
    // to spare, by the widest it has come out so far (an empty text always
    // does; a text never laid out never does).
    bool fitsOneRow(const std::string& text, double pixels, int width) const;
    // The height of one row of `text` in the face, from its headers (line
    // metrics and, where it stores them, the boxes of its glyphs); none where
    // the face has no such headers.
    std::optional<std::int64_t> oneRow(const platform::FontFile& file, const std::string& text, double pixels);

    // A line was laid out: how wide its text came out, in ems of its size.
    void laidOut(const std::string& text, const LineLayout& layout);
    // The font files changed: what their headers said is forgotten.
    void forgetFaces();
    // A new list: the widths of its texts are learnt again.
    void forgetTexts() { widestEms_.clear(); }

private:
    std::unordered_map<std::string, std::optional<platform::DeclaredLineMetrics>> declaredMetrics_; // by face
    std::unordered_map<std::string, std::optional<platform::DeclaredInk>> declaredInk_; // by face and text
    static constexpr std::size_t MaxDeclaredInks = 8192;
    // The widest each text has come out so far, in ems of its size.
    std::unordered_map<std::string, double> widestEms_;
};

} // namespace glyphane::view

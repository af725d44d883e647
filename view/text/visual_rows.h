#pragma once
// A line laid out for display in one call: wrapped at a width, each row with its
// runs in display order, ready to be shaped run by run and drawn left to right.
#include "view/text/line_breaks.h"
#include "view/text/text_runs.h"

#include <string_view>
#include <vector>

namespace glyphane::view {

struct VisualRow {
    ByteRange bytes;           // the row's part of the line, in logical order
    Direction direction = Direction::LeftToRight; // its paragraph's: right-to-left rows align right
    std::vector<TextRun> runs; // display order, left to right
};

std::vector<VisualRow> layoutRows(std::string_view line, double width, const MeasureBytes& measure,
                                  BaseDirection base = BaseDirection::Auto);

} // namespace glyphane::view

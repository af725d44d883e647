/*
 * Wraps a line into byte ranges and pairs each with its paragraph direction and display-ordered
 * runs.
 */
#include "view/text/visual_rows.h"

#include "view/text/bidi_paragraph.h"

namespace glyphane::view {

std::vector<VisualRow> layoutRows(std::string_view line, double width, const MeasureBytes& measure,
                                  BaseDirection base)
{
    // Built once from the unwrapped line, since a row's direction can depend on text in other
    // rows.
    const BidiParagraph paragraph(line, base);
    std::vector<VisualRow> rows;
    for (const ByteRange& bytes : wrapLine(line, width, measure))
        rows.push_back({bytes, paragraph.directionAt(bytes.begin), paragraph.visualRuns(bytes)});
    return rows;
}

} // namespace glyphane::view

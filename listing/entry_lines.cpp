#include "entry_lines.h"

namespace glyphane {

void appendEntry(SampleView& view, const ListEntry& entry, const std::string& sample, const std::string& baseFace)
{
    view.setInsertionFaceName(baseFace);
    view.appendLine(entry.name);
    view.setInsertionFaceName(entry.face);
    view.setInsertionPointSize(view.insertionPointSize() + entry.sizeStep);
    view.appendLine(sample);
    view.setInsertionPointSize(view.insertionPointSize() - entry.sizeStep);
    view.appendLine(std::string());
}

} // namespace glyphane

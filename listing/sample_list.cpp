#include "sample_list.h"

#include "catalogue.h"

namespace glyphane {

std::string progressText(std::size_t index, std::size_t count)
{
    return "フォント出力中 " + std::to_string(index) + "/" + std::to_string(count);
}

void listSamples(SampleView& view, const StringList& catalogue, const std::string& sample,
                 const std::function<void(const std::string&)>& showStatus)
{
    view.clear();
    const std::string baseFace = view.baseFaceName();
    for (std::size_t i = 0; i < catalogue.count(); ++i) {
        showStatus(progressText(i, catalogue.count()));
        const std::string& name = catalogue[i];
        if (isVerticalName(name))
            continue;
        view.setInsertionFaceName(baseFace);
        view.appendLine(name);
        view.setInsertionFaceName(name);
        view.setInsertionPointSize(view.insertionPointSize() + SampleSizeStep);
        view.appendLine(sample);
        view.setInsertionPointSize(view.insertionPointSize() - SampleSizeStep);
        view.appendLine(std::string());
    }
    showStatus(ListDoneText);
    view.setInsertionFaceName(baseFace);
}

} // namespace glyphane

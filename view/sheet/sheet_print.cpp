#include "view/sheet/sheet_print.h"

#include "listing/sample_text.h"

namespace glyphane::view {

namespace {

// Labels, titles and fields at the list's name size; a line of text alone is
// closed by lines of a point, so that fields follow one another closely.
constexpr int TextPoints = 10;
constexpr int TitlePoints = 14;
constexpr int ClosingPoints = 1;

void addText(PrintedList& list, const std::string& text, int points = TextPoints)
{
    list.lines.push_back({text, std::string(), points, std::string()});
    list.lines.push_back({std::string(), std::string(), ClosingPoints, std::string()});
    list.lines.push_back({std::string(), std::string(), ClosingPoints, std::string()});
}

void addSamples(PrintedList& list, const std::string& title, const std::vector<SheetSampleLine>& lines,
                const std::string& sample, const std::string& keyPrefix)
{
    addText(list, title, TitlePoints);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each face by a key of its own: the list printer finds files by face name.
        const std::string key = keyPrefix + std::to_string(i);
        list.files.emplace(key, lines[i].file);
        list.lines.push_back({lines[i].label, std::string(), TextPoints, std::string()});
        list.lines.push_back({sample, key, lines[i].points, std::string()});
        list.lines.push_back({std::string(), std::string(), TextPoints, std::string()});
    }
}

} // namespace

PrintedList printedSheet(const SheetToPrint& sheet)
{
    PrintedList list;
    const std::string sample = sheet.sample.empty() ? std::string(DefSmplStr) : sheet.sample;
    addSamples(list, "サイズ", sheet.sizes, sample, "\n size ");
    addSamples(list, "フェイス", sheet.faces, sample, "\n face ");
    if (!sheet.glyphCounts.empty()) {
        addText(list, "文字", TitlePoints);
        for (const auto& count : sheet.glyphCounts)
            addText(list, count);
    }
    if (!sheet.details.empty()) {
        addText(list, "詳細", TitlePoints);
        for (const auto& field : sheet.details)
            addText(list, field);
    }
    list.interfaceFont = sheet.interfaceFont;
    list.sample = sheet.family;
    list.date = sheet.date;
    return list;
}

} // namespace glyphane::view

/*
 * Sorts the family names of opened folders into the installed catalogue, and words the texts that
 * report on a folder. The merge sorts only the folder names and then walks both lists once side by
 * side. Each name leaves it with its source, which is what shows() tests against a filter. No
 * function here keeps state between calls.
 */
#include "folder_catalogue.h"

#include <algorithm>

namespace glyphane {

namespace {

// The key is kept beside its entry so that keyOf runs once per folder name and not at each
// comparison of the sort.
struct Keyed {
    SourcedName entry;
    std::string key;
};

} // namespace

std::vector<SourcedName> mergeFolderNames(const StringList& installed, const std::vector<std::string>& folderNames,
                                          const SortKey& keyOf)
{
    std::vector<Keyed> folder;
    folder.reserve(folderNames.size());
    for (const auto& name : folderNames) {
        std::string key = keyOf(name);
        // Of neighbouring names with one key the first stays: keys a, a, b leave two entries.
        if (folder.empty() || folder.back().key != key)
            folder.push_back({{name, FontSource::Folder}, std::move(key)});
    }
    std::stable_sort(folder.begin(), folder.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

    std::vector<SourcedName> merged;
    merged.reserve(installed.count() + folder.size());
    auto next = folder.begin();
    for (std::size_t i = 0; i < installed.count(); ++i) {
        const std::string& name = installed[i];
        const std::string key = keyOf(name);
        // The strict comparison puts an installed name before a folder name of equal key.
        // Installed a, c and folder a, b give installed a, folder a, folder b, installed c.
        for (; next != folder.end() && next->key < key; ++next)
            merged.push_back(std::move(next->entry));
        merged.push_back({name, FontSource::Installed});
    }
    // What is left sorts at or after the last installed name; with nothing installed it is the
    // whole folder list.
    for (; next != folder.end(); ++next)
        merged.push_back(std::move(next->entry));
    return merged;
}

std::string folderEntryName(const std::string& family)
{
    return family + NotInstalledMark;
}

bool shows(SourceFilter filter, FontSource source)
{
    switch (filter) {
    case SourceFilter::InstalledOnly:
        return source == FontSource::Installed;
    case SourceFilter::FolderOnly:
        return source == FontSource::Folder;
    case SourceFilter::All:
        break;
    }
    return true;
}

std::string folderStatusText(const FolderCounts& counts)
{
    std::string text = "フォルダのフォント " + std::to_string(counts.families) + " 書体 ("
                       + std::to_string(counts.fontFiles) + " ファイル)";
    if (counts.notFonts > 0)
        text += "、フォントでないファイル " + std::to_string(counts.notFonts) + " 個は飛ばしました";
    return text;
}

std::string unreadableFilesMessage(const FolderCounts& counts)
{
    // Files that are no fonts are not added, as folderStatusText reports them.
    const std::size_t left = counts.unreadable + counts.beyondBounds;
    if (left == 0)
        return {};
    std::string text;
    if (counts.unreadable > 0)
        text = "読み取れないファイルまたはフォルダ " + std::to_string(counts.unreadable) + " 個";
    // The joining word is needed only when the first clause was written; both share the ending
    // added at the return.
    if (counts.beyondBounds > 0)
        text += std::string(text.empty() ? "" : "と、") + "上限を超えたファイルまたはフォルダ "
                + std::to_string(counts.beyondBounds) + " 個";
    return text + "を飛ばしました。";
}

} // namespace glyphane

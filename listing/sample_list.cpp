#include "sample_list.h"

#include "catalogue.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace glyphane {

std::string progressText(std::size_t index, std::size_t count)
{
    return "フォント出力中 " + std::to_string(index) + "/" + std::to_string(count);
}

int nextSampleSizeStep(int step, bool larger)
{
    // Finer steps where a point is a large part of the size.
    static constexpr std::array<int, 14> ladder{4, 6, 8, 10, 12, 14, 18, 24, 30, 36, 48, 60, 72, 84};
    // Both searches are strict, so a step between rungs goes to its neighbour: 12 moves to 14 or
    // 10, 13 to 14 or 12. Beyond the last rung either way, the bound is returned.
    if (larger) {
        const auto next = std::upper_bound(ladder.begin(), ladder.end(), step);
        return next == ladder.end() ? MaxSampleSizeStep : *next;
    }
    const auto next = std::lower_bound(ladder.begin(), ladder.end(), step);
    return next == ladder.begin() ? MinSampleSizeStep : *std::prev(next);
}

bool isListed(const std::string& name, const EntryFilter& filter)
{
    // The empty filter is tested first because calling an empty std::function throws.
    return !isVerticalName(name) && (!filter || filter(name));
}

std::size_t listableCount(const StringList& catalogue)
{
    return static_cast<std::size_t>(
        std::count_if(catalogue.begin(), catalogue.end(), [](const std::string& name) { return !isVerticalName(name); }));
}

std::string completionText(bool filtered, std::size_t shown, std::size_t listable)
{
    if (!filtered)
        return ListDoneText;
    return ListDoneText + " " + std::to_string(shown) + "/" + std::to_string(listable);
}

std::vector<std::string> entryNames(const ListEntries& entries)
{
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const ListEntry& entry : entries)
        names.push_back(entry.name);
    return names;
}

namespace {

// The catalogue's places the filter lists; `before` sees every place first.
// The places before the entries, so that the entries take no more room than
// they need: at fifty thousand entries, growing them by doubling held half as
// much again for a moment.
template <class Before>
ListEntries listedAt(const StringList& catalogue, const EntryFilter& filter, int sizeStep, Before before)
{
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < catalogue.count(); ++i) {
        before(i);
        if (isListed(catalogue[i], filter))
            places.push_back(i);
    }
    ListEntries listed;
    listed.reserve(places.size());
    for (const std::size_t place : places) {
        ListEntry& entry = listed.emplace_back();
        entry.name = catalogue[place];
        entry.face = entry.name;
        entry.cataloguePlace = place;
        entry.sizeStep = sizeStep;
    }
    return listed;
}

} // namespace

ListEntries listedEntries(const StringList& catalogue, const EntryFilter& filter, int sizeStep)
{
    return listedAt(catalogue, filter, sizeStep, [](std::size_t) {});
}

namespace {

ListEntries listEntries(SampleView& view, const StringList& catalogue, const std::string& sample,
                        const std::function<void(const std::string&)>& showStatus, const EntryFilter& filter,
                        int sizeStep, bool showProgress)
{
    view.clear();
    const std::string baseFace = view.baseFaceName();
    // The entries first, then their lines in one go: nothing draws the view
    // until the run ends, so the lines need not follow each entry's progress.
    ListEntries listed = listedAt(catalogue, filter, sizeStep, [&](std::size_t i) {
        if (showProgress)
            showStatus(progressText(i, catalogue.count()));
    });
    view.appendEntries(listed, sample, baseFace);
    showStatus(completionText(static_cast<bool>(filter), listed.size(), listableCount(catalogue)));
    view.setInsertionFaceName(baseFace);
    return listed;
}

} // namespace

ListEntries listSamples(SampleView& view, const StringList& catalogue, const std::string& sample,
                        const std::function<void(const std::string&)>& showStatus, const EntryFilter& filter,
                        int sizeStep)
{
    return listEntries(view, catalogue, sample, showStatus, filter, sizeStep, true);
}

ListEntries relistSamples(SampleView& view, const StringList& catalogue, const std::string& sample,
                          const std::function<void(const std::string&)>& showStatus, const EntryFilter& filter,
                          int sizeStep)
{
    return listEntries(view, catalogue, sample, showStatus, filter, sizeStep, false);
}

} // namespace glyphane

/*
 * Answers questions about the installed families by turning a name into an index through one hash
 * map, then reading the family, its coverage or its folded names at that index. The last lookup is
 * remembered, so several questions about one entry search the map once. Folded names are built on
 * the first search and run parallel to families_, so one index serves both.
 */
#include "font_finder.h"

#include "listing/catalogue.h"
#include "listing/coverage.h"
#include "listing/name_match.h"

#include <algorithm>

namespace glyphane::platform {

// families_ is declared before coverage_, so the member already holds the moved list when
// coverage_ is built from it; the parameter is empty by then.
FontFinder::FontFinder(std::vector<FontFamily> families) : families_(std::move(families)), coverage_(families_)
{
    byName_.reserve(families_.size());
    // If two families share a name, emplace keeps the lower index and the later one cannot be
    // reached by name.
    for (std::size_t i = 0; i < families_.size(); ++i)
        byName_.emplace(families_[i].name, i);
}

const FontFamily* FontFinder::family(const std::string& name) const
{
    const auto index = indexOf(name);
    return index ? &families_[*index] : nullptr;
}

std::optional<std::size_t> FontFinder::missing(const std::string& name, const std::vector<char32_t>& counted) const
{
    const auto index = indexOf(name);
    return index ? std::optional<std::size_t>(coverage_.missingAt(*index, counted)) : std::nullopt;
}

bool FontFinder::drawable(const std::string& name) const
{
    const FontFamily* found = family(name);
    return !found || !found->file.empty();
}

// Misses are remembered too: the pair then holds an empty index, so asking again about a name that
// is no family does not search the map.
std::optional<std::size_t> FontFinder::indexOf(const std::string& name) const
{
    // The window asks several questions of each entry in turn.
    if (lastLookedUp_ && lastLookedUp_->first == name)
        return lastLookedUp_->second;
    const auto it = byName_.find(name);
    const auto index = it == byName_.end() ? std::nullopt : std::optional<std::size_t>(it->second);
    if (!lastLookedUp_)
        lastLookedUp_.emplace();
    lastLookedUp_->first.assign(name); // into the same buffer, name after name
    lastLookedUp_->second = index;
    return index;
}

// The reference outlives later calls: foldedNames_ is filled once, and an unordered_map leaves its
// elements in place when it grows.
const std::vector<std::string>& FontFinder::foldedNames(std::optional<std::size_t> index, const std::string& name)
{
    prepareNameSearch();
    if (index)
        return foldedNames_[*index];
    // Not an installed family ("Default"): found by its own name.
    if (const auto it = foldedOtherNames_.find(name); it != foldedOtherNames_.end())
        return it->second;
    return foldedOtherNames_.emplace(name, std::vector<std::string>{foldForMatching(name)}).first->second;
}

void FontFinder::prepareNameSearch()
{
    if (!foldedNames_.empty() || families_.empty())
        return;
    foldedNames_.reserve(families_.size());
    for (const auto& f : families_) {
        std::vector<std::string> folded;
        folded.reserve(f.names.size() + 1);
        folded.push_back(foldForMatching(f.name));
        for (const auto& n : f.names)
            // A family's own name is usually among its names: kept once.
            if (std::string one = foldForMatching(n.name); std::find(folded.begin(), folded.end(), one) == folded.end())
                folded.push_back(std::move(one));
        foldedNames_.push_back(std::move(folded));
    }
}

// The returned filter holds its own copies of the characters and the query but points to this
// finder, which must outlive it.
EntryFilter FontFinder::filter(bool coveredOnly, const std::string& sample, const std::string& query)
{
    if (!coveredOnly && query.empty())
        return {};
    std::vector<char32_t> counted;
    if (coveredOnly)
        counted = countedCharacters(sample);
    const std::string foldedQuery = foldForMatching(query);
    if (!query.empty())
        prepareNameSearch(); // every name folded once, before the list walks them
    // One lookup of the name for both tests: the list asks for every entry.
    return [this, coveredOnly, counted = std::move(counted), foldedQuery](const std::string& name) {
        const auto index = indexOf(name);
        // A name without an index passes, having no coverage to count; a family lacking even one
        // counted character is dropped.
        if (coveredOnly && name != DefaultFaceName && index && coverage_.missingAt(*index, counted) != 0)
            return false;
        return foldedQuery.empty() || anyNameContains(foldedNames(index, name), foldedQuery);
    };
}

std::string FontFinder::detailsText(const std::string& name, const std::string& sample)
{
    const FontFamily* f = family(name);
    if (!f)
        return {};
    std::string text = fontDetailsText(details_.details(*f, coverage_));
    const auto missing = missingCharacters(sample, [&](char32_t c) { return coverage_.has(name, c); });
    if (!missing.empty())
        text += "\n" + missingCharactersText(missing);
    return text;
}

std::string FontFinder::fileOf(const std::string& name) const
{
    const FontFamily* f = family(name);
    return f ? f->file : std::string();
}

} // namespace glyphane::platform

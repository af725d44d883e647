/*
 * Keeps marks as a set of names, so entries sharing a name share one mark.
 */
#include "shortlist.h"

#include "catalogue.h"

namespace glyphane {

void Shortlist::set(const std::string& name, bool marked)
{
    if (marked)
        names_.insert(name);
    else
        names_.erase(name);
}

void Shortlist::markEntries(ListEntries& entries) const
{
    // Writes false as well, which clears stale marks.
    for (ListEntry& entry : entries)
        entry.marked = contains(entry.name);
}

std::vector<std::string> Shortlist::inOrder(const StringList& catalogue) const
{
    std::vector<std::string> names;
    if (names_.empty())
        return names;
    // The set has no order, so the catalogue is walked; a marked name absent from it is left out
    // but still counts in size().
    for (const std::string& name : catalogue)
        if (!isVerticalName(name) && contains(name))
            names.push_back(name);
    return names;
}

} // namespace glyphane

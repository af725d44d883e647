#pragma once
// The fonts the user has marked, to look at together and hand over. A mark
// belongs to the font, by its name, not to a place in the list: it stays
// through a new list with another sample, the filters, size changes and a
// catalogue sorted anew. Marks last for the program's run and are saved nowhere.
#include "list_entry.h"
#include "string_list.h"

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

namespace glyphane {

class Shortlist {
public:
    bool contains(const std::string& name) const { return names_.contains(name); }
    void set(const std::string& name, bool marked);
    std::size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }

    // Sets each entry's mark from the list.
    void markEntries(ListEntries& entries) const;
    // The marked names in the catalogue's order, which is the list's; vertical
    // twins are never listed, so never marked.
    std::vector<std::string> inOrder(const StringList& catalogue) const;

private:
    std::unordered_set<std::string> names_;
};

} // namespace glyphane

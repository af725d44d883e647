// The catalogue rules: "Default" first, consecutive case-insensitive duplicates
// folded, then sorted. Input: names separated by LF.
#include "listing/catalogue.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> names;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            names.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty())
        names.push_back(current);

    const auto& collate = glyphane::compareIgnoringAsciiCase;
    const glyphane::StringList catalogue = glyphane::buildCatalogue(names, collate);

    // What must be kept: "Default", then each name that differs from the one kept
    // before it, as a multiset.
    std::vector<std::string> kept{glyphane::DefaultFaceName};
    for (const auto& name : names)
        if (collate(name, kept.back()) != 0)
            kept.push_back(name);
    std::vector<std::string> got = catalogue.lines();
    if (got.size() != kept.size())
        std::abort();
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> sortedGot = got;
    std::sort(sortedGot.begin(), sortedGot.end());
    if (kept != sortedGot)
        std::abort(); // every kept name exactly once, "Default" included
    for (std::size_t i = 1; i < got.size(); ++i)
        if (collate(got[i - 1], got[i]) > 0)
            std::abort(); // sorted by the collation
    return 0;
}

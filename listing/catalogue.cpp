/*
 * Turns enumerated font names into the sorted catalogue. Both buildCatalogue overloads put
 * DefaultFaceName ahead of the names and hand the items to foldAndSort, which drops adjacent
 * repeats and then sorts. They differ in what is compared: one calls the collation on the names
 * themselves, the other compares keys computed beforehand.
 */
#include "catalogue.h"

#include <algorithm>

namespace glyphane {

namespace {
unsigned char foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
} // namespace

int compareIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Bytes are compared unsigned, so the bytes of non-ASCII UTF-8 text sort after every ASCII
        // character even where char is signed.
        const unsigned char x = foldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = foldAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one name is a prefix of the other the shorter goes first: "Arial" before "Arial Black".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool isVerticalName(const std::string& name)
{
    return !name.empty() && name.front() == '@';
}

std::string verticalName(const std::string& name)
{
    return "@" + name;
}

namespace {

// The rules, for any way of comparing: `Item` carries a name and whatever the
// comparison needs; `compare` returns negative, zero or positive.
template <class Item, class Compare>
StringList foldAndSort(std::vector<Item> items, Compare compare, std::string Item::*name)
{
    std::vector<Item> kept;
    kept.reserve(items.size());
    // Folding must come before the sort, while the input order still stands. Only the last kept
    // item is looked at: A, a, B, A keeps A, B, A, so repeats that were apart stay in the
    // catalogue.
    for (auto& item : items)
        if (kept.empty() || compare(item, kept.back()) != 0)
            kept.push_back(std::move(item));
    std::sort(kept.begin(), kept.end(), [&](const Item& a, const Item& b) { return compare(a, b) < 0; });
    StringList catalogue;
    for (auto& item : kept)
        catalogue.add(std::move(item.*name));
    return catalogue;
}

struct Named {
    std::string name;
};

struct Keyed {
    std::string name;
    std::string key;
};

} // namespace

StringList buildCatalogue(const std::vector<std::string>& enumeratedNames, const Collation& collate)
{
    std::vector<Named> items{{DefaultFaceName}};
    items.reserve(enumeratedNames.size() + 1);
    for (const auto& name : enumeratedNames)
        items.push_back({name});
    return foldAndSort(std::move(items), [&](const Named& a, const Named& b) { return collate(a.name, b.name); },
                       &Named::name);
}

StringList buildCatalogue(const std::vector<std::string>& enumeratedNames, const SortKey& keyOf)
{
    std::vector<Keyed> items{{DefaultFaceName, keyOf(DefaultFaceName)}};
    items.reserve(enumeratedNames.size() + 1);
    for (const auto& name : enumeratedNames)
        items.push_back({name, keyOf(name)});
    // Keys compare as unsigned bytes, with no call to the collation during the sort.
    return foldAndSort(std::move(items), [](const Keyed& a, const Keyed& b) { return a.key.compare(b.key); },
                       &Keyed::name);
}

} // namespace glyphane

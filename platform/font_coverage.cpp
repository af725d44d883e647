/*
 * Looks up characters in the sets fontconfig holds for each family's drawn face, and counts how
 * many of a sample a family lacks. Names lead to an index, and the index to a set and a group of
 * families with equal sets. Groups come from groupCharacterSets() when it ran on the families
 * beforehand, otherwise from the first missingAt(). Counts are kept per group for the last sample,
 * so a pass over all families counts each group once.
 */
#include "font_coverage.h"

#include "font_cache_pages.h"

#include <algorithm>

namespace glyphane::platform {

namespace {

// The drawn face's character set; null for a font without one, which has nothing.
// A grouped family has it at hand, without reading its pattern again.
const FcCharSet* drawnCharacters(const FontFamily& family)
{
    // The group number, not the pointer, tells that the set was already looked up: a grouped
    // family may have a null set.
    if (family.characterGroup >= 0)
        return family.characters;
    FcCharSet* set = nullptr;
    if (!family.face || FcPatternGetCharSet(const_cast<FcPattern*>(family.face), FC_CHARSET, 0, &set) != FcResultMatch)
        return nullptr;
    return set;
}

} // namespace

FontCoverage::FontCoverage(const std::vector<FontFamily>& families)
{
    charsets_.reserve(families.size());
    indexOf_.reserve(families.size());
    for (const auto& family : families) {
        const FcCharSet* set = drawnCharacters(family);
        // A name given twice keeps its first family, as a map of names would.
        if (indexOf_.emplace(family.name, charsets_.size()).second) {
            charsets_.push_back(set);
            groupOf_.push_back(family.characterGroup < 0 ? UINT32_MAX
                                                         : static_cast<std::uint32_t>(family.characterGroup));
        } else {
            // A repeated name still gets an entry, so that positions here match those in the
            // families given, which missingAt() relies on.
            const std::size_t first = indexOf_.at(family.name);
            charsets_.push_back(charsets_[first]);
            groupOf_.push_back(groupOf_[first]);
        }
    }
    // The families' own groups, when every one has one: each group's set is
    // that of its first family, and no set is read to make them.
    if (std::find(groupOf_.begin(), groupOf_.end(), UINT32_MAX) != groupOf_.end()) {
        // One ungrouped family discards all the groups; the size then differs from that of
        // charsets_, which makes groupEqualSets() build them.
        groupOf_.clear();
        return;
    }
    // Groups may appear in any order: if the first family is in group 3, the list grows to four
    // entries, and the other three stay null until a family of theirs comes.
    for (std::size_t i = 0; i < groupOf_.size(); ++i) {
        if (groupOf_[i] >= groupSets_.size())
            groupSets_.resize(groupOf_[i] + 1, nullptr);
        if (!groupSets_[groupOf_[i]])
            groupSets_[groupOf_[i]] = charsets_[i];
    }
}

FontCoverage::~FontCoverage() = default;

const FcCharSet* FontCoverage::charset(const std::string& family) const
{
    const auto it = indexOf_.find(family);
    return it == indexOf_.end() ? nullptr : charsets_[it->second];
}

bool FontCoverage::has(const std::string& family, char32_t c) const
{
    const FcCharSet* set = charset(family);
    return set && FcCharSetHasChar(set, c);
}

std::optional<std::size_t> FontCoverage::missing(const std::string& family, const std::vector<char32_t>& counted) const
{
    const auto it = indexOf_.find(family);
    if (it == indexOf_.end())
        return std::nullopt;
    return missingAt(it->second, counted);
}

namespace {

// Hashes each page's base and bitmap words rather than the pointer, so equal sets held in separate
// objects land in the same bucket.
std::uint64_t contentHash(const FcCharSet* set)
{
    std::uint64_t hash = 0x9E3779B97F4A7C15ull;
    if (!set)
        return hash;
    FcChar32 map[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 base = FcCharSetFirstPage(set, map, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(set, map, &next)) {
        hash = (hash ^ base) * 0x100000001B3ull;
        for (const FcChar32 word : map)
            hash = (hash ^ word) * 0x100000001B3ull;
    }
    return hash;
}

// Each set's group, and each group's set (the first of its sets).
void groupSets(const std::vector<const FcCharSet*>& sets, std::vector<std::uint32_t>& groupOf,
               std::vector<const FcCharSet*>& groupSets)
{
    groupOf.clear();
    groupSets.clear();
    groupOf.reserve(sets.size());
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> byHash;
    for (const FcCharSet* set : sets) {
        std::vector<std::uint32_t>& candidates = byHash[contentHash(set)];
        // The hash only narrows the search; equality is decided here. A null set and an empty one
        // hash alike, yet get separate groups, since null matches only null.
        const auto same = std::find_if(candidates.begin(), candidates.end(), [&](std::uint32_t group) {
            const FcCharSet* other = groupSets[group];
            return set == other || (set && other && FcCharSetEqual(set, other));
        });
        if (same != candidates.end()) {
            groupOf.push_back(*same);
        } else {
            const auto group = static_cast<std::uint32_t>(groupSets.size());
            groupSets.push_back(set);
            candidates.push_back(group);
            groupOf.push_back(group);
        }
    }
}

} // namespace

void groupCharacterSets(std::vector<FontFamily>& families)
{
    std::vector<const FcCharSet*> sets;
    sets.reserve(families.size());
    for (const auto& family : families)
        sets.push_back(drawnCharacters(family));
    std::vector<std::uint32_t> groupOf;
    std::vector<const FcCharSet*> groupSets;
    // Qualified because the local vector of the same name hides the function.
    glyphane::platform::groupSets(sets, groupOf, groupSets);
    for (std::size_t i = 0; i < families.size(); ++i) {
        families[i].characterGroup = static_cast<std::int32_t>(groupOf[i]);
        families[i].characters = sets[i];
    }
}

void FontCoverage::groupEqualSets() const
{
    // Equal sizes mean the groups are already made, by the constructor or an earlier call.
    if (groupOf_.size() == charsets_.size())
        return;
    groupSets(charsets_, groupOf_, groupSets_);
    // Every family's character set was read from fontconfig's cache; from now
    // on only each group's is.
    releaseFontCachePages();
}

// The index is not checked: it must be below the number of families given to the constructor.
std::size_t FontCoverage::missingAt(std::size_t index, const std::vector<char32_t>& counted) const
{
    groupEqualSets();
    // Counts hold for one sample only. The size test covers a first call with an empty sample,
    // which equals the initial countedFor_ while no counts exist yet.
    if (counted != countedFor_ || missingOfGroup_.size() != groupSets_.size()) {
        countedFor_ = counted;
        missingOfGroup_.assign(groupSets_.size(), -1);
    }
    std::int64_t& missing = missingOfGroup_[groupOf_[index]];
    if (missing < 0) {
        const FcCharSet* set = groupSets_[groupOf_[index]];
        // A null set lacks everything, so its count is the sample's full size.
        missing = std::count_if(counted.begin(), counted.end(),
                                [&](char32_t c) { return !set || !FcCharSetHasChar(set, c); });
    }
    return static_cast<std::size_t>(missing);
}

// Counts directly, without groups or kept counts, so it leaves those of missingAt() as they are. A
// character repeated in chars counts each time.
std::size_t FontCoverage::present(const std::string& family, std::span<const char32_t> chars) const
{
    const FcCharSet* set = charset(family);
    if (!set)
        return 0;
    return static_cast<std::size_t>(
        std::count_if(chars.begin(), chars.end(), [&](char32_t c) { return FcCharSetHasChar(set, c); }));
}

} // namespace glyphane::platform

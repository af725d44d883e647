/*
 * Checks the character tables behind the Japanese coverage figures. Each set is tested for its
 * size, its order and a few characters on either side of its borders, and then every two different
 * sets are compared for shared characters. The lookups and intersections rely on sorted tables,
 * which is why the order is itself a test.
 */
#include "listing/jis_levels.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace glyphane;

namespace {

// Looks the character up by binary search, so the answer means something only while the set is in
// ascending order.
bool contains(JapaneseSet set, char32_t c)
{
    const auto chars = japaneseCharacters(set);
    return std::binary_search(chars.begin(), chars.end(), c);
}

struct LevelCase {
    const char* name;
    JapaneseSet set;
    std::size_t size;
    std::u32string members;
    std::u32string nonMembers;
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
};

class JisLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(JisLevels, HaveTheirSizeAndKnownMembers)
{
    const auto& c = GetParam();
    const auto chars = japaneseCharacters(c.set);
    EXPECT_EQ(chars.size(), c.size);
    EXPECT_TRUE(std::is_sorted(chars.begin(), chars.end()));
    // Equal neighbours are enough to look for, because in a sorted table duplicates stand next to
    // each other.
    EXPECT_EQ(std::adjacent_find(chars.begin(), chars.end()), chars.end()) << "a character twice";
    for (char32_t m : c.members)
        EXPECT_TRUE(contains(c.set, m)) << std::hex << static_cast<unsigned>(m);
    // The non-members are mostly taken from neighbouring sets: 俱 belongs to level 3 and must be
    // missing from levels 1, 2 and 4.
    for (char32_t m : c.nonMembers)
        EXPECT_FALSE(contains(c.set, m)) << std::hex << static_cast<unsigned>(m);
}

// Level 1 runs from 亜 (16-01) to 腕 (47-51), level 2 from 弌 (48-01) to 熙 (84-06).
// Levels 3 and 4 are the sizes of JIS X 0213:2004 (1,259 and 2,436 kanji); 俱
// (1-14-01), 𠀋 (1-14-02) and 𪚲 (2-94-86) are among them.
INSTANTIATE_TEST_SUITE_P(
    Sets, JisLevels,
    testing::Values(
        LevelCase{"Kana", JapaneseSet::Kana, 169, U"ぁあんァアンヴヵヶ", U"ゔー亜Aｱ"},
        LevelCase{"Level1", JapaneseSet::JisLevel1, 2965, U"亜腕唖一日本語漢字", U"弌熙あ俱"},
        LevelCase{"Level2", JapaneseSet::JisLevel2, 3390, U"弌丐熙凜堯", U"亜腕俱"},
        LevelCase{"Level3", JapaneseSet::JisLevel3, 1259, U"俱𠀋", U"亜弌"},
        LevelCase{"Level4", JapaneseSet::JisLevel4, 2436, U"𪚲", U"亜弌俱"}),
    [](const auto& info) { return info.param.name; });

TEST(JisLevels, LevelsDoNotOverlap)
{
    for (JapaneseSet a : AllJapaneseSets)
        for (JapaneseSet b : AllJapaneseSets) {
            // A set shares all its characters with itself, so that pair is skipped.
            if (a == b)
                continue;
            const auto x = japaneseCharacters(a);
            const auto y = japaneseCharacters(b);
            std::vector<char32_t> both;
            // set_intersection walks both ranges in step and needs both sorted by the same order.
            std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(both));
            EXPECT_TRUE(both.empty()) << static_cast<int>(a) << " and " << static_cast<int>(b);
        }
}

} // namespace

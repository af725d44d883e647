// The features typed in the glyph settings' free field, and what the list and
// its printed pages say of the features that are on.
#include "listing/feature_tags.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace glyphane;

namespace {

struct TypedCase {
    const char* what;
    std::string text;
    std::vector<TypedFeature> features;
    std::vector<std::string> rejected;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.what; }

class TypedFeatures : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedFeatures, ReadsEachTagAndItsValue)
{
    const TypedCase& c = GetParam();
    std::vector<std::string> rejected;
    EXPECT_EQ(typedFeatures(c.text, &rejected), c.features);
    EXPECT_EQ(rejected, c.rejected);
}

INSTANTIATE_TEST_SUITE_P(
    FreeField, TypedFeatures,
    testing::Values(
        TypedCase{"Empty", "", {}, {}},
        TypedCase{"SpacesOnly", "  , ", {}, {}},
        TypedCase{"One", "salt", {{"salt", 1}}, {}},
        TypedCase{"SeveralAndSeparators", " salt,cv01\tzero ", {{"salt", 1}, {"cv01", 1}, {"zero", 1}}, {}},
        TypedCase{"Values", "aalt=2 -liga +kern salt=0", {{"aalt", 2}, {"liga", 0}, {"kern", 1}, {"salt", 0}}, {}},
        // Not four letters, not printable ASCII, a value that is no number, a
        // sign with a value: each rejected as typed, the rest kept.
        TypedCase{"Rejected", "pal palts ｐａｌｔ ss01=x ss02= -ss03=1 ss04=-1 smcp",
                  {{"smcp", 1}}, {"pal", "palts", "ｐａｌｔ", "ss01=x", "ss02=", "-ss03=1", "ss04=-1"}}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.what); });

TEST(FeatureTags, OfferedFeaturesAreValidDistinctTagsWithLabels)
{
    std::set<std::string> tags;
    for (const OfferedFeature& feature : offeredFeatures()) {
        EXPECT_TRUE(isFeatureTag(feature.tag)) << feature.tag;
        EXPECT_FALSE(feature.label.empty()) << feature.tag;
        EXPECT_TRUE(tags.insert(feature.tag).second) << feature.tag;
    }
    for (const char* wanted : {"palt", "kern", "liga", "hwid", "fwid", "pwid", "jp78", "jp83", "jp90", "jp04", "nlck",
                               "trad", "expt", "ruby", "ital", "ss01", "ss09", "ss10", "ss20"})
        EXPECT_TRUE(tags.contains(wanted)) << wanted;
    EXPECT_EQ(tags.size(), 35u);
}

TEST(FeatureTags, MarksAndHeaderSayWhichFeatures)
{
    EXPECT_EQ(lackingFeaturesMark({}), "");
    EXPECT_EQ(lackingFeaturesMark({"palt"}), "palt なし");
    EXPECT_EQ(lackingFeaturesMark({"palt", "kern"}), "palt・kern なし");
    EXPECT_EQ(featuresHeaderText({}), "");
    EXPECT_EQ(featuresHeaderText({{"palt", 1}, {"ss01", 2}, {"kern", 0}}), "機能 palt ss01=2 -kern");
}

} // namespace

#include "listing/shortlist.h"

#include <gtest/gtest.h>

using namespace glyphane;

namespace {

// Marks go with the font's name: the same names in another catalogue order come
// out in that order, a name no longer there is not given, and vertical twins
// (never listed) are never handed over.
TEST(Shortlist, FollowsNamesNotPlaces)
{
    Shortlist marks;
    marks.set("Beta", true);
    marks.set("Alpha", true);
    marks.set("Gone", true);
    marks.set("@Alpha", true);
    marks.set("Gamma", true);
    marks.set("Gamma", false);
    EXPECT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks.inOrder(StringList{"Alpha", "@Alpha", "Beta", "Gamma"}), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(marks.inOrder(StringList{"Gamma", "Beta", "Alpha"}), (std::vector<std::string>{"Beta", "Alpha"}));

    ListEntries entries{{.name = "Gamma"}, {.name = "Beta"}, {.name = "Alpha", .marked = false}};
    entries[0].marked = true; // marked on an earlier list, unmarked since
    marks.markEntries(entries);
    EXPECT_FALSE(entries[0].marked);
    EXPECT_TRUE(entries[1].marked);
    EXPECT_TRUE(entries[2].marked);
}

} // namespace

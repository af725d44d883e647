#include "listing/error.h"
#include "listing/string_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using glyphane::Error;
using glyphane::StringList;

namespace {

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class SetText : public testing::TestWithParam<SplitCase> {};

TEST_P(SetText, SplitsAtCrLfOrThePairAndStopsAtZero)
{
    StringList list;
    list.add("left over");
    list.setText(GetParam().text);
    EXPECT_EQ(list.lines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetText,
    testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"OneLineNoBreak", "a", {"a"}},
        SplitCase{"FinalBreakAddsNoLine", "a\r\n", {"a"}},
        SplitCase{"LoneLf", "a\nb\n", {"a", "b"}},
        SplitCase{"LoneCr", "a\rb\r", {"a", "b"}},
        SplitCase{"CrCrIsTwoBreaks", "a\r\rb", {"a", "", "b"}},
        SplitCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
        SplitCase{"EmptyLinesKept", "\r\n\r\nx", {"", "", "x"}},
        SplitCase{"OnlyABreak", "\n", {""}},
        SplitCase{"StopsAtZeroByte", std::string("a\nb\0c\nd", 7), {"a", "b"}},
        SplitCase{"ZeroByteFirst", std::string("\0abc", 4), {}},
        SplitCase{"BytesKept", "<b>\xff\xfe\tx</b>", {"<b>\xff\xfe\tx</b>"}}),
    [](const auto& info) { return info.param.name; });

TEST(StringListText, EveryLineEndsWithCrLf)
{
    EXPECT_EQ(StringList{}.text(), "");
    EXPECT_EQ((StringList{"a", "", "b"}.text()), "a\r\n\r\nb\r\n");
}

TEST(StringListText, TextThenSetTextGivesTheSameLines)
{
    const StringList original{"", "first", "  spaced  ", "", "ファイル", ""};
    StringList copy;
    copy.setText(original.text());
    EXPECT_EQ(copy, original);
}

TEST(StringListFile, LoadsThroughTheTextForm)
{
    const auto path = std::filesystem::temp_directory_path() / "glyphane-stringlist-test";
    {
        std::ofstream out(path, std::ios::binary);
        out << "one\ntwo\r\nthree\r";
    }
    StringList list;
    list.loadFromFile(path.string(), "shown");
    EXPECT_EQ(list, (StringList{"one", "two", "three"}));
    std::filesystem::remove(path);
}

TEST(StringListFile, MissingOrFolderGivesTheOpenMessageWithTheShownName)
{
    const auto dir = std::filesystem::temp_directory_path();
    for (const auto& path : {dir / "glyphane-no-such-file", dir}) {
        StringList list;
        try {
            list.loadFromFile(path.string(), "defhead");
            ADD_FAILURE() << "no error for " << path;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "ファイル defhead は開けません");
        }
    }
}

} // namespace

/*
 * Checks how a StringList turns text into lines and back, and how it reads files. setText splits
 * at CR, LF or CRLF and ends at a zero byte, while text() closes each line with CRLF. loadFromFile
 * applies the same splitting to a file's bytes, but first refuses what it cannot read within a
 * size bound. Refusals are thrown as Error, with the name meant for display and not the path. The
 * file tests create what they need in the temporary folder and remove it again.
 */
#include "listing/error.h"
#include "listing/string_list.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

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
    // Starts with a line in the list, so the comparison fails if setText adds to the old lines and
    // does not replace them.
    list.add("left over");
    list.setText(GetParam().text);
    EXPECT_EQ(list.lines(), GetParam().lines);
}

// Only CR followed by LF counts as one break, so "a\n\rb" has an empty line in the middle. A break
// ends a line and does not start a new one: "a\r\n" is one line and "\n" is one empty line. The
// explicit lengths 7 and 4 carry the zero bytes into the strings.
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
    // The empty last line survives because it gets a CRLF of its own. The round trip holds for
    // lines like these, which contain no break or zero byte; such a line would come back split or
    // cut.
    const StringList original{"", "first", "  spaced  ", "", "ファイル", ""};
    StringList copy;
    copy.setText(original.text());
    EXPECT_EQ(copy, original);
}

TEST(StringListFile, LoadsThroughTheTextForm)
{
    const auto path = std::filesystem::temp_directory_path() / "glyphane-stringlist-test";
    {
        // The inner block closes the stream, so its buffered bytes are in the file before it is
        // loaded.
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
    // The folder is tried as well as the missing file because Linux lets a folder be opened for
    // reading, so a successful open alone does not prove there is a file.
    for (const auto& path : {dir / "glyphane-no-such-file", dir}) {
        StringList list;
        try {
            list.loadFromFile(path.string(), "defhead");
            // Reached only when nothing was thrown; it marks the test failed and lets the loop go
            // on to the next path.
            ADD_FAILURE() << "no error for " << path;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "ファイル defhead は開けません");
        }
    }
}

// Anything but a regular file of bounded size is refused with the open message,
// at once: a FIFO with no writer, a link to an endless device, a file past the
// bound. The file at the bound itself is read.
class StringListFileKinds : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("glyphane-kinds-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path write(const char* name, const std::string& bytes)
    {
        // The temporary stream is closed when the statement ends, so the path returned below names
        // a finished file.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }

    std::filesystem::path dir;
};

TEST_F(StringListFileKinds, OnlyARegularFileWithinTheBoundIsRead)
{
    struct Case {
        const char* name;
        std::function<std::filesystem::path()> make;
        bool readable;
    };
    // Each file is made by a function that runs just before its load, once SetUp has created the
    // folder. Links are judged by their target: the one to a regular file is read, the one to a
    // device is not.
    const std::vector<Case> cases{
        {"fifo", [&] { ::mkfifo((dir / "fifo").c_str(), 0600); return dir / "fifo"; }, false},
        {"link to /dev/zero",
         [&] { std::filesystem::create_symlink("/dev/zero", dir / "zero"); return dir / "zero"; }, false},
        {"folder", [&] { std::filesystem::create_directory(dir / "folder"); return dir / "folder"; }, false},
        {"one byte past the bound", [&] { return write("large", "1234567890"); }, false},
        {"at the bound", [&] { return write("exact", "1234\n5678"); }, true},
        {"link to a regular file",
         [&] { std::filesystem::create_symlink(write("target", "ab"), dir / "link"); return dir / "link"; }, true},
    };
    for (const auto& c : cases) {
        const auto path = c.make();
        StringList list;
        try {
            // The bound of 9 bytes lies between the two written files: "1234\n5678" has 9 and is
            // read, "1234567890" has 10 and is refused. Opening a FIFO in the usual way would
            // block until a writer came, and reading /dev/zero would never reach an end.
            list.loadFromFile(path.string(), "deffoot", 9);
            EXPECT_TRUE(c.readable) << c.name << " was read";
            EXPECT_GT(list.count(), 0u) << c.name;
        } catch (const Error& e) {
            EXPECT_FALSE(c.readable) << c.name << " was refused";
            EXPECT_STREQ(e.what(), "ファイル deffoot は開けません") << c.name;
        }
    }
}

// 64 MiB is read (a sparse file: "x" and zero bytes, so one line); a byte more is not.
TEST_F(StringListFileKinds, TheDefaultBoundIs64MiB)
{
    const auto path = dir / "sparse";
    std::ofstream(path, std::ios::binary).put('x');
    // Growing the file fills it with zero bytes without writing them out. 64 << 20 is 67,108,864
    // bytes, exactly the bound, and the list ends at the first zero byte, right after "x".
    std::filesystem::resize_file(path, std::uintmax_t{64} << 20);
    StringList list;
    list.loadFromFile(path.string(), "defhead");
    EXPECT_EQ(list, StringList{"x"});
    // One byte more puts the same file over the bound, so size alone makes the difference.
    std::filesystem::resize_file(path, (std::uintmax_t{64} << 20) + 1);
    EXPECT_THROW(list.loadFromFile(path.string(), "defhead"), Error);
}

} // namespace

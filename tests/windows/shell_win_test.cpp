// The special folders, the fonts-folder command and the command lines that
// start it, under Wine.
#include "platform/command_line_win.h"
#include "platform/special_folder.h"
#include "platform/wide_text_win.h"
#include "shell/fonts_folder.h"
#include "shell/special_folders.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

using namespace glyphane;

namespace {

// Both sides of a path comparison go through this, so spellings that differ only in case, such as
// "C:\WINDOWS\Fonts" and "C:\windows\fonts", compare equal.
std::wstring lower(std::wstring s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return s;
}

bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(platform::toWide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so without the first test a
    // missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(SpecialFolders, FontsAndDesktopAreTheShellsFolders)
{
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    const std::string fonts = GetFontsDir(0);
    EXPECT_EQ(lower(platform::toWide(fonts)), lower(std::wstring(windows) + L"\\fonts")) << fonts;
    EXPECT_TRUE(isFolder(fonts)) << fonts;
    const std::string desktop = GetDesktopDir(0);
    EXPECT_TRUE(desktop.ends_with("\\Desktop")) << desktop;
    // The same as size() + 1 <= MaxPathBytes: the path and a closing null fit in that many bytes.
    EXPECT_LT(desktop.size() + 1, platform::MaxPathBytes + 1);
    EXPECT_EQ(platform::specialFolderPath(0, 0x7fff), "");
}

TEST(FontsFolderCommand, ExplorerFromTheWindowsFolderWithThePathAsOneArgument)
{
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    const std::string explorer = platform::toUtf8(windows) + "\\explorer.exe";

    const Command withPath = fontsFolderCommand("C:\\Program Files\\My Fonts", "");
    EXPECT_EQ(withPath.program, explorer);
    // The path stays one element, spaces and all, with no quotes added here. Quoting belongs to
    // the step that joins arguments into a command line.
    EXPECT_EQ(withPath.arguments, std::vector<std::string>{"C:\\Program Files\\My Fonts"});
    // No folder: Explorer at its own default view.
    EXPECT_TRUE(fontsFolderCommand("", "C:\\Users\\me").arguments.empty());

    EXPECT_EQ(fontFileFolderCommand("C:\\Windows\\Fonts\\msgothic.ttc").arguments,
              std::vector<std::string>{"C:\\Windows\\Fonts"});
    // A root keeps its backslash: "D:" alone would mean the current folder on that drive, not its
    // top.
    EXPECT_EQ(fontFileFolderCommand("D:\\font.ttf").arguments, std::vector<std::string>{"D:\\"});
}

// fontconfig and Qt name files with "/"; Explorer is handed Windows' own "\\".
TEST(FontsFolderCommand, FoldersWithWindowsSeparators)
{
    struct Case {
        const char* file;
        const char* folder;
    };
    // The first case mixes both separators, so the file name has to be cut at the last one of
    // either kind. The last case keeps its two leading separators, which make it a network path.
    const Case cases[] = {
        {"C:/windows/fonts\\ipagp.ttf", "C:\\windows\\fonts"},
        {"C:/windows/fonts/ipagp.ttf", "C:\\windows\\fonts"},
        {"D:/font.ttf", "D:\\"},
        {"//server/share/fonts/f.otf", "\\\\server\\share\\fonts"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fontFileFolderCommand(c.file).arguments, std::vector<std::string>{c.folder}) << c.file;
    EXPECT_EQ(fontsFolderCommand("C:/windows/fonts", "").arguments, std::vector<std::string>{"C:\\windows\\fonts"});
}

TEST(CommandLine, EveryArgumentComesBackAsItWas)
{
    // Arguments that simple joining would spoil: an empty one vanishes unless quoted, a space or
    // tab splits one in two, and a backslash before a closing quote would escape that quote.
    const std::vector<std::vector<std::wstring>> cases{
        {L"C:\\Windows\\Fonts"},
        {L"C:\\Program Files\\フォント"},
        {L""},
        {L"ends with a backslash\\"},
        {L"has \"quotes\" inside", L"two\\\\\"", L"tab\there"},
        {L"\\\\server\\share\\", L"a b", L"c"},
    };
    for (const auto& arguments : cases) {
        const std::wstring line = platform::commandLine(L"C:\\Windows\\explorer.exe", arguments);
        int count = 0;
        LPWSTR* read = CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(read, nullptr);
        // read[0] is the program, so the arguments start at index 1. They are copied into strings
        // here because LocalFree below releases the array and its strings as one block.
        std::vector<std::wstring> back(read + 1, read + count);
        EXPECT_EQ(std::wstring(read[0]), L"C:\\Windows\\explorer.exe");
        LocalFree(read);
        EXPECT_EQ(back, arguments) << platform::toUtf8(line);
    }
}

} // namespace

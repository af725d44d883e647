#include "fonts_folder.h"

#include "platform/process.h"
#include "platform/wide_text_win.h"
#include "special_folders.h"

#include <windows.h>

#include <algorithm>

namespace glyphane {

namespace {

// Explorer from the Windows folder itself, never found through the search path.
std::string explorerPath()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return "explorer.exe";
    return platform::toUtf8(folder) + "\\explorer.exe";
}

// Windows' own separators: fontconfig and Qt name files with "/", which
// Explorer does not take in every form, and which the user never sees there.
std::string withBackslashes(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

} // namespace

// Explorer with the folder as its one argument; with no folder, none, and
// Explorer opens at its own default view.
Command fontsFolderCommand(const std::string& fontsDir, const std::string& /*homeDir*/)
{
    Command command{explorerPath(), {}};
    if (!fontsDir.empty())
        command.arguments.push_back(withBackslashes(fontsDir));
    return command;
}

Command fontFileFolderCommand(const std::string& fontFile)
{
    const std::string file = withBackslashes(fontFile);
    const std::size_t separator = file.find_last_of('\\');
    std::string folder = separator == std::string::npos ? std::string(".") : file.substr(0, separator);
    if (folder.size() == 2 && folder[1] == ':')
        folder += '\\'; // a drive's root
    return {explorerPath(), {folder}};
}

void openFontFileFolder(const std::string& fontFile)
{
    const Command command = fontFileFolderCommand(fontFile);
    platform::startDetached(command.program, command.arguments);
}

void openFontsFolder(platform::WindowHandle owner)
{
    const Command command = fontsFolderCommand(GetFontsDir(owner), {});
    platform::startDetached(command.program, command.arguments);
}

} // namespace glyphane

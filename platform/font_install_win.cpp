#include "font_install.h"

#include "font_file_reader.h"
#include "listing/error.h"
#include "wide_text_win.h"

#include <shlobj.h>
#include <windows.h>

#include FT_FONT_FORMATS_H

#include <algorithm>
#include <memory>

namespace glyphane::platform {

namespace {

struct ShellTextDeleter { void operator()(wchar_t* text) const { CoTaskMemFree(text); } };

const wchar_t* const UserFontsKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

std::string faceName(FT_Face face)
{
    std::string name = face->family_name ? face->family_name : "";
    const std::string style = face->style_name ? face->style_name : "";
    if (!style.empty() && style != "Regular")
        name += (name.empty() ? "" : " ") + style;
    return name;
}

// The value's name as Windows' own installer writes it: each face's full name,
// a collection's joined by " & ", then the kind of outlines in brackets.
std::string valueName(const std::string& path)
{
    const FreeTypeLibrary library = newFreeTypeLibrary();
    if (!library)
        return {};
    std::string names;
    std::string kind = " (TrueType)";
    const auto first = FontFileReader::open(library.get(), {path, 0});
    if (!first)
        return {};
    const long faces = std::clamp<long>(first->face()->num_faces, 1, 64);
    if (const char* format = FT_Get_Font_Format(first->face()); format && std::string(format) == "CFF")
        kind = " (OpenType)";
    names = faceName(first->face());
    for (int index = 1; index < faces; ++index)
        if (const auto reader = FontFileReader::open(library.get(), {path, index}))
            names += " & " + faceName(reader->face());
    return names.empty() ? std::string() : names + kind;
}

} // namespace

// %LOCALAPPDATA%\Microsoft\Windows\Fonts, where Windows installs a font for one user.
std::string userFontsFolder()
{
    wchar_t* found = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &found)) || !found)
        return {};
    const std::unique_ptr<wchar_t, ShellTextDeleter> folder(found);
    return toUtf8(folder.get()) + "\\Microsoft\\Windows\\Fonts";
}

// The user's Fonts value names the file by its full path; the running session
// gets the font at once, and the programs running are told.
void registerUserFont(const std::string& installedPath)
{
    const std::string name = valueName(installedPath);
    if (name.empty())
        throw Error(cannotOpenMessage(installedPath));
    const std::wstring value = toWide(name);
    const std::wstring data = toWide(installedPath);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, UserFontsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        throw Error(cannotCreateMessage(installedPath));
    const LSTATUS written = RegSetValueExW(key, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                           static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    if (written != ERROR_SUCCESS)
        throw Error(cannotCreateMessage(installedPath));
    if (AddFontResourceW(data.c_str()) > 0)
        PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
}

} // namespace glyphane::platform

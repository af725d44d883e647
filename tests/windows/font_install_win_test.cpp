// A font that is not installed, installed for the user alone under Wine: the
// file in the prefix's per-user fonts folder, the per-user registry value
// naming it as Windows' own installer writes it, and GDI listing the family at
// once. A folder of it read with Windows' paths, its other file counted.
#include "platform/folder_fonts.h"
#include "platform/font_install.h"
#include "platform/wide_text_win.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <string>

using namespace glyphane;

namespace {

std::wstring localAppData()
{
    wchar_t* found = nullptr;
    EXPECT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &found)));
    std::wstring path = found ? found : L"";
    CoTaskMemFree(found);
    return path;
}

std::string registryValue(const std::wstring& name)
{
    wchar_t data[MAX_PATH * 2] = {};
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", name.c_str(),
                     RRF_RT_REG_SZ, nullptr, data, &size)
        != ERROR_SUCCESS)
        return {};
    return platform::toUtf8(data);
}

int CALLBACK noteFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found)
{
    if (std::wstring(font->lfFaceName) == L"Installed Later")
        *reinterpret_cast<bool*>(found) = true;
    return 1;
}

bool gdiLists()
{
    bool found = false;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, &noteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

bool copyFile(const std::string& from, const std::wstring& to)
{
    return CopyFileW(platform::toWide(from).c_str(), to.c_str(), FALSE);
}

TEST(FontInstallWin, IntoThePerUserFontsFolderWithItsRegistryValue)
{
    const std::wstring folder = localAppData() + L"\\Microsoft\\Windows\\Fonts";
    EXPECT_EQ(platform::userFontsFolder(), platform::toUtf8(folder));
    ASSERT_FALSE(gdiLists());

    const std::string installed = platform::installFont(GLYPHANE_INSTALL_FONT, false);
    EXPECT_EQ(installed, platform::toUtf8(folder + L"\\fixture-00000.ttf"));
    EXPECT_NE(GetFileAttributesW(platform::toWide(installed).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(registryValue(L"Installed Later (TrueType)"), installed);
    EXPECT_TRUE(gdiLists());
    EXPECT_EQ(platform::installTarget(GLYPHANE_INSTALL_FONT).existing, platform::InstallTarget::Existing::Same);
}

TEST(FontInstallWin, AFolderReadWithWindowsPaths)
{
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    // ASCII names: the C runtime takes UTF-8 names by the program's manifest,
    // which this test has not.
    const std::wstring folder = std::wstring(temp) + L"font folder";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\sub").c_str(), nullptr);
    ASSERT_TRUE(copyFile(GLYPHANE_INSTALL_FONT, folder + L"\\sub\\later.ttf"));
    if (FILE* f = _wfopen((folder + L"\\readme.txt").c_str(), L"wb")) {
        std::fputs("not a font", f);
        std::fclose(f);
    }
    const std::atomic<bool> goOn{false};
    const auto faces = platform::readFolderFaces({platform::toUtf8(folder)}, goOn);
    EXPECT_EQ(faces->fontFiles, 1u);
    EXPECT_EQ(faces->notFonts, 1u);
    EXPECT_EQ(faces->notRegular + faces->unreadable + faces->beyondBounds, 0u)
        << faces->notRegular << " " << faces->unreadable << " " << faces->beyondBounds;
    const auto families = platform::folderFamilies({faces.get()});
    ASSERT_EQ(families.size(), 1u);
    EXPECT_EQ(families[0].name, "Installed Later");
    EXPECT_EQ(families[0].file, platform::toUtf8(folder + L"\\sub\\later.ttf"));
}

} // namespace

#include "special_folder.h"

#include "wide_text_win.h"

#include <shlobj.h>
#include <windows.h>

#include <memory>

namespace glyphane::platform {

namespace {

struct ShellMemoryDeleter { void operator()(ITEMIDLIST* items) const { CoTaskMemFree(items); } };

} // namespace

// The shell's own lookup: the folder's item list, then its file-system path in a
// buffer of MAX_PATH (260) characters.
std::string specialFolderPath(WindowHandle owner, int folderId)
{
    static_assert(MAX_PATH == MaxPathBytes);
    ITEMIDLIST* found = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(reinterpret_cast<HWND>(owner), folderId, &found)) || !found)
        return {};
    const std::unique_ptr<ITEMIDLIST, ShellMemoryDeleter> items(found);
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(items.get(), path))
        return {};
    return toUtf8(path);
}

} // namespace glyphane::platform

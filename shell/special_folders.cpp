/*
 * Two lookups that differ only in the folder id they pass to platform::specialFolderPath.
 */
#include "special_folders.h"

namespace glyphane {

std::string GetDesktopDir(platform::WindowHandle owner)
{
    return platform::specialFolderPath(owner, platform::DesktopFolderId);
}

std::string GetFontsDir(platform::WindowHandle owner)
{
    return platform::specialFolderPath(owner, platform::FontsFolderId);
}

} // namespace glyphane

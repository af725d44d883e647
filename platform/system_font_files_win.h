#pragma once
// The file Windows itself draws a face name from, asked of DirectWrite for the
// font GDI selects by that name: so that fonts DirectWrite's collections do not
// list (raster fonts, fonts added for one process) are drawn from the file
// Windows uses.
#include "font_file.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

namespace glyphane::platform {

class SystemFontFiles {
public:
    SystemFontFiles();
    ~SystemFontFiles();
    SystemFontFiles(const SystemFontFiles&) = delete;
    SystemFontFiles& operator=(const SystemFontFiles&) = delete;

    // The local file and face index of the font GDI selects for `faceName` (a
    // name GDI enumerated, "@" twins included); nothing for a font without a
    // local file DirectWrite can name (raster fonts, fonts held in memory), or
    // when DirectWrite is not there.
    std::optional<FontFile> fileOf(const std::wstring& faceName);

private:
    struct Calls;
    std::unique_ptr<Calls> calls_;
};

} // namespace glyphane::platform

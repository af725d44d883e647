#pragma once
// Installing a font for the user alone, without administrator rights, as the
// desktop's own installer does: the file is copied into the user's own fonts
// folder (on Linux the folder fontconfig reads for the user, on Windows the
// per-user fonts folder with its registry value). A different file of the same
// name there is replaced only when the caller says so, having asked.
#include <string>

namespace glyphane::platform {

struct InstallTarget {
    std::string path; // where the copy goes: the user's fonts folder, the file's own name
    enum class Existing { None, Same, Different } existing = Existing::None;
};

// Where the font's file would go, and what is there now. Throws Error when the
// user's fonts folder is unknown.
InstallTarget installTarget(const std::string& fontPath);

// Copies the font's file into the user's fonts folder, creating the folder,
// through a temporary file renamed into place; a different file already there is
// replaced only when `replace` is set, an identical one is left as it is. Then
// registers it where the platform lists a user's fonts. Returns the installed
// path. Throws Error naming the file when it cannot be read or written.
std::string installFont(const std::string& fontPath, bool replace);

// The user's own fonts folder; empty when it is unknown.
std::string userFontsFolder();

// Makes an installed copy known to the platform (on Windows the registry value
// and the running session's fonts; on Linux fontconfig finds it by itself).
void registerUserFont(const std::string& installedPath);

} // namespace glyphane::platform

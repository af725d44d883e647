#pragma once
// Two fontconfig configurations. The program reads every installed font through
// the first; Qt, which draws only the interface, is given a second that holds just
// the interface font (and the few faces that share its folder). Qt's font
// database then stays short: with the full list it would read thousands of fonts
// at start-up and compare every family with every other when it looks for
// fallbacks. On Windows the installed fonts are Windows' own lists, and Qt's
// font database there is Windows' too: fontconfig reads only the files of
// folders the user opens.
#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

namespace glyphane::platform {

// Loads the installed fonts' list ahead of the threads that read it. Throws
// Error when it cannot be read.
void prepareInstalledFonts();

// Every installed font, loaded once. Throws Error when fontconfig cannot start.
// On Windows a configuration of no fonts and no rules, made the current one, so
// that fontconfig never reads the fonts folder nor keeps a cache of it.
FcConfig* installedFontsConfig();

// Makes Qt's configuration hold only `files`. Takes effect when Qt first reads
// its font database, so it is called before any widget exists; later calls do
// nothing. Nothing on Windows.
void confineToolkitFonts(const std::vector<std::string>& files);

// A folder of more faces than this is not given to Qt whole: its files alone are.
inline constexpr int MaxToolkitFolderFaces = 200;

} // namespace glyphane::platform

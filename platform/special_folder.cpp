/*
 * Looks up the desktop or font folder and gives its path as text, or empty text when there is
 * none. An empty string means "not found" at every step, so the helpers need no other error value.
 * Qt names the user's folders, and fontconfig's list of installed fonts decides which system
 * folder is taken.
 */
#include "special_folder.h"

#include "font_config.h"
#include "listing/error.h"
#include "text.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string_view>

namespace glyphane::platform {

namespace {

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString desktopFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return isFolder(path) ? path : QString();
}

// The first of fontconfig's font folders that exists and holds an installed
// font: /usr/share/fonts on Debian, not an empty /usr/local/share/fonts that
// comes earlier in some configurations.
QString systemFontsFolder()
{
    FcConfig* config = nullptr;
    try {
        // Without a font configuration the folder is merely unknown, so the error ends here and
        // does not reach the caller.
        config = installedFontsConfig();
    } catch (const Error&) {
        return {};
    }
    // The set belongs to the configuration and is not freed here; the folder list below is the
    // caller's to release.
    const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    auto holdsAFont = [fonts](const std::string& folder) {
        if (!fonts)
            return false;
        // The closing slash keeps a folder from matching its neighbour: "/usr/share/fonts/" does
        // not begin "/usr/share/fonts-extra/a.ttf". back() needs a folder that is not empty, which
        // the loop below checks before it calls.
        const std::string prefix = folder.back() == '/' ? folder : folder + "/";
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch
                && std::string_view(reinterpret_cast<const char*>(file)).starts_with(prefix))
                return true;
        }
        return false;
    };
    const std::unique_ptr<FcStrList, decltype(&FcStrListDone)> folders(FcConfigGetFontDirs(config),
                                                                        &FcStrListDone);
    if (!folders)
        return {};
    while (const FcChar8* entry = FcStrListNext(folders.get())) {
        const std::string folder(reinterpret_cast<const char*>(entry));
        if (!folder.empty() && isFolder(toQString(folder)) && holdsAFont(folder))
            return toQString(folder);
    }
    return {};
}

// The user's own font folder where it exists, else the system's.
QString fontsFolder()
{
    const QString own = QStandardPaths::writableLocation(QStandardPaths::FontsLocation);
    return isFolder(own) ? own : systemFontsFolder();
}

} // namespace

std::string specialFolderPath(WindowHandle /*owner*/, int folderId)
{
    QString folder;
    if (folderId == DesktopFolderId)
        folder = desktopFolder();
    else if (folderId == FontsFolderId)
        folder = fontsFolder();
    // An identifier other than the two above leaves the folder empty, and so the path.
    std::string path = toStdString(QDir::toNativeSeparators(folder));
    // Counted in bytes, with room for the terminating zero: 259 bytes fit, 260 do not.
    if (path.size() >= MaxPathBytes)
        return {};
    return path;
}

} // namespace glyphane::platform

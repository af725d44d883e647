#include "special_folder.h"

#include "text.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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

// The user's own font folder where it exists, else the first existing system one.
QString fontsFolder()
{
    for (const QString& path : QStandardPaths::standardLocations(QStandardPaths::FontsLocation))
        if (isFolder(path))
            return path;
    for (const QString& path : {QStringLiteral("/usr/local/share/fonts"), QStringLiteral("/usr/share/fonts")})
        if (isFolder(path))
            return path;
    return {};
}

} // namespace

std::string specialFolderPath(WindowHandle /*owner*/, int folderId)
{
    QString folder;
    if (folderId == DesktopFolderId)
        folder = desktopFolder();
    else if (folderId == FontsFolderId)
        folder = fontsFolder();
    std::string path = toStdString(QDir::toNativeSeparators(folder));
    if (path.size() >= MaxPathBytes)
        return {};
    return path;
}

} // namespace glyphane::platform

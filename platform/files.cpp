#include "files.h"

#include "listing/error.h"
#include "text.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

namespace glyphane::platform {

std::string programFolder()
{
    return toStdString(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

bool setCurrentFolder(const std::string& folder)
{
    return QDir::setCurrent(toQString(folder));
}

void writeFileAtomically(const std::string& path, const std::string& bytes)
{
    QSaveFile file(toQString(path));
    const bool written = file.open(QIODevice::WriteOnly)
                         && file.write(bytes.data(), static_cast<qint64>(bytes.size()))
                                == static_cast<qint64>(bytes.size())
                         && file.commit();
    if (!written)
        throw Error(cannotCreateMessage(path));
}

} // namespace glyphane::platform

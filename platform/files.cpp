#include "files.h"

#include "listing/error.h"
#include "text.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <sys/stat.h>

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
    // Only a regular file is replaced: a FIFO or a device of that name is left
    // alone (writing to one could block, and a rename would put a file in its place).
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        throw Error(cannotCreateMessage(path));

    QSaveFile file(toQString(path));
    // A folder that does not let the user make the temporary file, holding a file
    // the user may write, is written in place, as replacing a file there should
    // work. Everywhere else the write stays atomic.
    file.setDirectWriteFallback(true);
    const bool written = file.open(QIODevice::WriteOnly)
                         && file.write(bytes.data(), static_cast<qint64>(bytes.size()))
                                == static_cast<qint64>(bytes.size())
                         && file.commit();
    if (!written)
        throw Error(cannotCreateMessage(path));
}

} // namespace glyphane::platform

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

ReplacingFile::ReplacingFile(const std::string& path, InPlace inPlace)
    : path_(path), file_(std::make_unique<QSaveFile>(toQString(path)))
{
    // Only a regular file is replaced: a FIFO or a device of that name is left
    // alone (writing to one could block, and a rename would put a file in its place).
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        throw Error(cannotCreateMessage(path));
    // A folder that does not let the user make the temporary file, holding a file
    // the user may write, is written in place where that is allowed, as replacing
    // a file there should work. Everywhere else the write stays atomic.
    file_->setDirectWriteFallback(inPlace == InPlace::Allowed);
    if (!file_->open(QIODevice::WriteOnly))
        throw Error(cannotCreateMessage(path));
}

// Uncommitted, QSaveFile removes its temporary file.
ReplacingFile::~ReplacingFile() = default;

QIODevice& ReplacingFile::device()
{
    return *file_;
}

void ReplacingFile::commit()
{
    if (!file_->commit())
        throw Error(cannotCreateMessage(path_));
}

void writeFileAtomically(const std::string& path, const std::string& bytes)
{
    ReplacingFile file(path, ReplacingFile::InPlace::Allowed);
    if (file.device().write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        throw Error(cannotCreateMessage(path));
    file.commit();
}

} // namespace glyphane::platform

/*
 * Installs by comparing first and copying second: the target path is made from the user's fonts
 * folder and the font's own file name, and whatever stands there is classed as absent, identical
 * or different. That class decides whether to refuse, to copy or to go straight to registering.
 * Comparison and copy both read by offset in chunks, so memory use does not grow with the font.
 * Registration comes last, once the file is in place.
 */
#include "font_install.h"

#include "files.h"
#include "listing/error.h"
#include "regular_file.h"
#include "text.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace glyphane::platform {

namespace {

constexpr std::size_t ChunkSize = 1 << 20;

// Whether the two files hold the same bytes; read a chunk at a time.
bool sameBytes(int a, int b, off_t size)
{
    std::vector<unsigned char> x(ChunkSize);
    std::vector<unsigned char> y(ChunkSize);
    // A 2.5 MiB file takes three passes, the last with half a chunk. If one file ends early the
    // counts differ, which makes the files different; two empty files skip the loop and are the
    // same.
    for (std::uint64_t at = 0; at < static_cast<std::uint64_t>(size); at += ChunkSize) {
        const std::size_t n = preadAll(a, x.data(), ChunkSize, at);
        if (n == 0 || preadAll(b, y.data(), ChunkSize, at) != n || !std::equal(x.begin(), x.begin() + n, y.begin()))
            return false;
    }
    return true;
}

std::string fileNameOf(const std::string& path)
{
    return toStdString(QFileInfo(toQString(path)).fileName());
}

} // namespace

InstallTarget installTarget(const std::string& fontPath)
{
    const std::string folder = userFontsFolder();
    const std::string name = fileNameOf(fontPath);
    if (folder.empty() || name.empty())
        throw Error(cannotCreateMessage(name));
    InstallTarget target{toStdString(QDir::toNativeSeparators(toQString(folder) + '/' + toQString(name))),
                         InstallTarget::Existing::None};
    struct stat there{};
    if (::stat(target.path.c_str(), &there) != 0)
        return target;
    // Different until proven identical: an entry that is not a regular file, or a file that cannot
    // be opened, keeps this value, so installFont refuses it unless `replace` is set.
    target.existing = InstallTarget::Existing::Different;
    struct stat own{};
    const FileDescriptor source(openRegularFile(fontPath, own));
    const FileDescriptor present(S_ISREG(there.st_mode) ? openRegularFile(target.path, there) : -1);
    if (source.fd >= 0 && present.fd >= 0 && own.st_size == there.st_size && sameBytes(source.fd, present.fd, own.st_size))
        target.existing = InstallTarget::Existing::Same;
    return target;
}

std::string installFont(const std::string& fontPath, bool replace)
{
    const InstallTarget target = installTarget(fontPath);
    if (target.existing == InstallTarget::Existing::Different && !replace)
        throw Error(cannotCreateMessage(target.path));
    // An identical copy is not rewritten but still goes on to registration. This also covers a
    // font picked from the fonts folder itself, which would otherwise be both source and target.
    if (target.existing != InstallTarget::Existing::Same) {
        struct stat st{};
        const FileDescriptor source(openRegularFile(fontPath, st));
        if (source.fd < 0)
            throw Error(cannotOpenMessage(fontPath));
        if (!QDir().mkpath(QFileInfo(toQString(target.path)).absolutePath()))
            throw Error(cannotCreateMessage(target.path));
        // A copy stopped half-way leaves no half font in the folder.
        ReplacingFile copy(target.path, ReplacingFile::InPlace::Never);
        std::vector<unsigned char> chunk(ChunkSize);
        std::uint64_t at = 0;
        while (at < static_cast<std::uint64_t>(st.st_size)) {
            const std::size_t n = preadAll(source.fd, chunk.data(), ChunkSize, at);
            if (n == 0)
                throw Error(cannotOpenMessage(fontPath)); // cut short while copied
            if (copy.device().write(reinterpret_cast<const char*>(chunk.data()), static_cast<qint64>(n))
                != static_cast<qint64>(n))
                throw Error(cannotCreateMessage(target.path));
            at += n;
        }
        copy.commit();
    }
    registerUserFont(target.path);
    return target.path;
}

} // namespace glyphane::platform

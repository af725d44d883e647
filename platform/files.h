#pragma once
// The program's folder and the files the program writes.
#include <memory>
#include <string>

class QIODevice;
class QSaveFile;

namespace glyphane::platform {

// The folder that holds the running executable, where the templates live.
std::string programFolder();

// Makes `folder` the process's working directory; false when it cannot.
bool setCurrentFolder(const std::string& folder);

// A file written a piece at a time that replaces `path` only when committed:
// the bytes go to a temporary file in the same folder, renamed into place by
// commit(). Destroyed uncommitted (a cancelled or failed write), it removes the
// temporary file and the earlier file stays as it was. A path that exists and
// is not a regular file (a FIFO, a device) is not touched.
class ReplacingFile {
public:
    // Whether a folder that allows no temporary file, holding a file the user
    // may write, has that file written in place. In place, a write that stops
    // half-way leaves the file half-written, so a writer that may be cancelled
    // does without it.
    enum class InPlace { Allowed, Never };

    // Opens the temporary file; throws Error naming the path when it cannot.
    ReplacingFile(const std::string& path, InPlace inPlace);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Where the bytes are written.
    QIODevice& device();
    // Puts the file in place; throws Error naming the path when any write failed
    // or the rename did, leaving the earlier file as it was.
    void commit();

private:
    std::string path_;
    std::unique_ptr<QSaveFile> file_;
};

// Writes `bytes` to `path`, creating or replacing it, through a ReplacingFile
// that may write in place: on failure the earlier file stays as it was and
// nothing half-written is left. Throws Error naming the path.
void writeFileAtomically(const std::string& path, const std::string& bytes);

} // namespace glyphane::platform

#include "string_list.h"

#include "error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace glyphane {

namespace {

// A file descriptor opened for reading without blocking, closed on every path out.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY))
    {
    }
    ~ReadOnlyFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    int descriptor() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::string StringList::text() const
{
    std::string out;
    out.reserve(textSize());
    appendTextTo(out);
    return out;
}

std::size_t StringList::textSize() const
{
    std::size_t size = 0;
    for (const auto& line : lines_)
        size += line.size() + 2;
    return size;
}

void StringList::appendTextTo(std::string& out) const
{
    for (const auto& line : lines_) {
        out += line;
        out += "\r\n";
    }
}

void StringList::setText(std::string_view text)
{
    lines_.clear();
    const std::size_t end = std::min(text.find('\0'), text.size());
    std::size_t pos = 0;
    while (pos < end) {
        std::size_t stop = pos;
        while (stop < end && text[stop] != '\r' && text[stop] != '\n')
            ++stop;
        lines_.emplace_back(text.substr(pos, stop - pos));
        pos = stop;
        if (pos < end && text[pos] == '\r')
            ++pos;
        if (pos < end && text[pos] == '\n')
            ++pos;
    }
}

// The file is opened without blocking (a FIFO or a device must not freeze the
// program) and read only when it is a regular file of at most `maxBytes`; a file
// that grows while it is read is cut off at that bound and refused too.
void StringList::loadFromFile(const std::string& path, const std::string& shownName, std::size_t maxBytes)
{
    const ReadOnlyFile file(path);
    const int fd = file.descriptor();
    if (fd < 0)
        throw Error(cannotOpenMessage(shownName));

    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0
        || static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        throw Error(cannotOpenMessage(shownName));

    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == content.size()) {
            if (content.size() > maxBytes)
                throw Error(cannotOpenMessage(shownName));
            content.resize(std::min(content.size() + 4096, maxBytes + 1));
        }
        const ssize_t got = ::read(fd, content.data() + used, content.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Error(cannotOpenMessage(shownName));
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    if (used > maxBytes)
        throw Error(cannotOpenMessage(shownName));
    content.resize(used);
    setText(content);
}

} // namespace glyphane

#include "font_file_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace glyphane::platform {

namespace {

std::size_t preadAll(int fd, unsigned char* buffer, std::size_t count, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace

std::optional<FileIdentity> FileIdentity::ofPath(const std::string& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return of(st);
}

std::unique_ptr<FontFileReader> FontFileReader::open(FT_Library library, const FontFile& font)
{
    if (!library || font.path.empty())
        return nullptr;
    std::unique_ptr<FontFileReader> reader(new FontFileReader);
    // O_NONBLOCK: opening a FIFO with no writer, or a device, returns at once;
    // fstat then turns away anything but a regular file before a byte is read.
    reader->fd_ = ::open(font.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st{};
    if (reader->fd_ < 0 || ::fstat(reader->fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return nullptr;
    reader->identity_ = FileIdentity::of(st);
    reader->stream_.size = static_cast<unsigned long>(st.st_size);
    reader->stream_.descriptor.pointer = reader.get();
    reader->stream_.read = &FontFileReader::read;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &reader->stream_;
    if (FT_Open_Face(library, &args, font.faceIndex, &reader->face_) != 0) {
        reader->face_ = nullptr;
        return nullptr;
    }
    return reader;
}

FontFileReader::~FontFileReader()
{
    if (face_)
        FT_Done_Face(face_);
    if (fd_ >= 0)
        ::close(fd_);
}

// FreeType's reads of the file: pread, so a file that shrank gives a short read,
// which FreeType reports as an error. A count of 0 is a seek.
unsigned long FontFileReader::read(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    if (count == 0)
        return offset > stream->size ? 1 : 0;
    auto* reader = static_cast<FontFileReader*>(stream->descriptor.pointer);
    if (count > BlockSize / 2)
        return preadAll(reader->fd_, buffer, count, offset);
    const bool inBlock = offset >= reader->blockStart_ && offset + count <= reader->blockStart_ + reader->blockLength_;
    if (!inBlock) {
        if (!reader->block_) {
            reader->blockCapacity_ = std::max<std::size_t>(1, std::min<std::size_t>(BlockSize, stream->size));
            reader->block_ = std::make_unique_for_overwrite<unsigned char[]>(reader->blockCapacity_);
        }
        // Read so that the block ends at the file's end when it can: a face's
        // tables are read from the whole file, in no particular order.
        const std::uint64_t last = stream->size > reader->blockCapacity_ ? stream->size - reader->blockCapacity_ : 0;
        reader->blockStart_ = std::min<std::uint64_t>(offset, last);
        reader->blockLength_ = preadAll(reader->fd_, reader->block_.get(), reader->blockCapacity_, reader->blockStart_);
    }
    const std::uint64_t from = offset - reader->blockStart_;
    const std::size_t available = from < reader->blockLength_ ? reader->blockLength_ - from : 0;
    const std::size_t n = std::min<std::size_t>(count, available);
    std::copy_n(reader->block_.get() + from, n, buffer);
    return n;
}

} // namespace glyphane::platform

#include "font_file_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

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

// A regular file opened for reading without blocking: opening a FIFO with no
// writer, or a device, returns at once; fstat then turns away anything but a
// regular file before a byte is read.
int openRegularFile(const std::string& path, struct stat& st)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct FileDescriptor {
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::uint32_t be32(const unsigned char* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint16_t be16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
int beS16(const unsigned char* p)
{
    return static_cast<std::int16_t>(be16(p));
}

constexpr std::uint32_t tag(const char (&t)[5])
{
    return std::uint32_t(static_cast<unsigned char>(t[0])) << 24 | std::uint32_t(static_cast<unsigned char>(t[1])) << 16
        | std::uint32_t(static_cast<unsigned char>(t[2])) << 8 | std::uint32_t(static_cast<unsigned char>(t[3]));
}

} // namespace

std::optional<DeclaredLineMetrics> FontFileReader::declaredLineMetrics(const FontFile& font)
{
    struct stat st{};
    const FileDescriptor file{openRegularFile(font.path, st)};
    if (file.fd < 0)
        return std::nullopt;
    const auto readAt = [&](std::uint64_t offset, unsigned char* buffer, std::size_t count) {
        return offset + count <= static_cast<std::uint64_t>(st.st_size) && preadAll(file.fd, buffer, count, offset) == count;
    };
    unsigned char header[12];
    std::uint64_t start = 0;
    if (!readAt(0, header, sizeof header))
        return std::nullopt;
    if (be32(header) == tag("ttcf")) {
        // A collection: the face's own table directory. The index's high bits
        // name a variable font's instance, in the same face.
        const std::uint32_t index = static_cast<std::uint32_t>(font.faceIndex) & 0xFFFF;
        unsigned char offset[4];
        if (index >= be32(header + 8) || !readAt(12 + 4 * std::uint64_t{index}, offset, 4))
            return std::nullopt;
        start = be32(offset);
        if (!readAt(start, header, sizeof header))
            return std::nullopt;
    } else if ((font.faceIndex & 0xFFFF) != 0) {
        return std::nullopt;
    }
    const std::uint32_t version = be32(header);
    if (version != 0x00010000 && version != tag("true") && version != tag("OTTO"))
        return std::nullopt;
    const std::size_t tables = std::min<std::size_t>(be16(header + 4), 1024);
    std::vector<unsigned char> directory(tables * 16);
    if (!readAt(start + 12, directory.data(), directory.size()))
        return std::nullopt;
    std::uint64_t head = 0, hhea = 0, os2 = 0;
    bool outlines = false;
    for (std::size_t k = 0; k < tables; ++k) {
        const unsigned char* entry = directory.data() + 16 * k;
        const std::uint32_t name = be32(entry);
        const std::uint64_t at = be32(entry + 8);
        const std::uint32_t length = be32(entry + 12);
        if (name == tag("head") && length >= 54)
            head = at;
        else if (name == tag("hhea") && length >= 36)
            hhea = at;
        else if (name == tag("OS/2") && length >= 78)
            os2 = at;
        else if (name == tag("glyf"))
            outlines = true;
        else if (name == tag("CFF ") || name == tag("CFF2"))
            outlines = true;
    }
    unsigned char headBytes[54], hheaBytes[36], os2Bytes[78];
    if (!outlines || !head || !hhea || !readAt(head, headBytes, sizeof headBytes) || !readAt(hhea, hheaBytes, sizeof hheaBytes))
        return std::nullopt;
    DeclaredLineMetrics metrics;
    metrics.unitsPerEm = be16(headBytes + 18);
    metrics.ascender = beS16(hheaBytes + 4);
    metrics.descender = beS16(hheaBytes + 6);
    const bool hasOs2 = os2 && readAt(os2, os2Bytes, sizeof os2Bytes);
    // OS/2's typographic values where the face asks for them (USE_TYPO_METRICS),
    // or where hhea gives none.
    if (hasOs2 && ((be16(os2Bytes + 62) & 0x80) || (metrics.ascender == 0 && metrics.descender == 0))) {
        if (beS16(os2Bytes + 68) != 0 || beS16(os2Bytes + 70) != 0) {
            metrics.ascender = beS16(os2Bytes + 68);
            metrics.descender = beS16(os2Bytes + 70);
        } else if (metrics.ascender == 0 && metrics.descender == 0) {
            metrics.ascender = static_cast<std::int16_t>(be16(os2Bytes + 74));
            metrics.descender = -static_cast<std::int16_t>(be16(os2Bytes + 76));
        }
    }
    if (metrics.unitsPerEm < 16 || metrics.unitsPerEm > 16384)
        return std::nullopt;
    return metrics;
}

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
    struct stat st{};
    reader->fd_ = openRegularFile(font.path, st);
    if (reader->fd_ < 0)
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

// The block holding [offset, offset + count), read in place of the least
// recently used one when none does. Blocks start on 4 KB boundaries, and end
// at the file's end when they can: a face's tables are read from the whole
// file, in no particular order.
const FontFileReader::Block* FontFileReader::blockFor(std::uint64_t offset, std::size_t count)
{
    for (std::size_t k = 0; k < BlockCount; ++k) {
        Block& block = blocks_[k];
        if (block.bytes && offset >= block.start && offset + count <= block.start + block.length) {
            std::rotate(blocks_, blocks_ + k, blocks_ + k + 1);
            return &blocks_[0];
        }
    }
    const std::uint64_t size = stream_.size;
    if (blockCapacity_ == 0)
        blockCapacity_ = std::max<std::size_t>(1, std::min<std::size_t>(BlockSize, size));
    std::rotate(blocks_, blocks_ + BlockCount - 1, blocks_ + BlockCount);
    Block& block = blocks_[0];
    if (!block.bytes)
        block.bytes = std::make_unique_for_overwrite<unsigned char[]>(blockCapacity_);
    const std::uint64_t last = size > blockCapacity_ ? size - blockCapacity_ : 0;
    constexpr std::uint64_t Alignment = 4096;
    // A piece is at most half a block, so it fits after the boundary below it.
    block.start = std::min<std::uint64_t>(offset / Alignment * Alignment, last);
    block.length = preadAll(fd_, block.bytes.get(), blockCapacity_, block.start);
    return &block;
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
    const Block* block = reader->blockFor(offset, count);
    const std::uint64_t from = offset - block->start;
    const std::size_t available = from < block->length ? block->length - from : 0;
    const std::size_t n = std::min<std::size_t>(count, available);
    std::copy_n(block->bytes.get() + from, n, buffer);
    return n;
}

} // namespace glyphane::platform

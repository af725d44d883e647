#include "font_file_reader.h"

#include "regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace glyphane::platform {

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

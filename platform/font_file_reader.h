#pragma once
// One face of a font file, opened the one way the program opens font files:
// without blocking (a FIFO or a device put in a font's place must not stop the
// window), a regular file only, and read with pread through a FreeType stream,
// never mapped (a file cut short while open gives read errors, not a bus error).
// HarfBuzz, given the face, reads its tables through the same stream.
#include "font_file.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace glyphane::platform {

// A FreeType library of the caller's own, for reading files on one thread or
// in one call; empty when FreeType cannot be set up.
struct FreeTypeLibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using FreeTypeLibrary = std::unique_ptr<FT_LibraryRec_, FreeTypeLibraryDeleter>;
inline FreeTypeLibrary newFreeTypeLibrary()
{
    FT_Library library = nullptr;
    return FreeTypeLibrary(FT_Init_FreeType(&library) == 0 ? library : nullptr);
}

// What identifies the contents of a file while it is open: a file replaced, cut
// short or rewritten in place differs in one of these.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileIdentity of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }
    // The identity of what is at `path` now; nothing when nothing is.
    static std::optional<FileIdentity> ofPath(const std::string& path);
    bool operator==(const FileIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
            && modified.tv_nsec == o.modified.tv_nsec;
    }
};

class FontFileReader {
public:
    // The face `font.faceIndex` of the file, or null when the path is no regular
    // file, is empty, or holds no such face. Returns at once whatever is there.
    static std::unique_ptr<FontFileReader> open(FT_Library library, const FontFile& font);
    ~FontFileReader();
    // FreeType keeps the stream's address: the reader stays where it was made.
    FontFileReader(const FontFileReader&) = delete;
    FontFileReader& operator=(const FontFileReader&) = delete;

    FT_Face face() const { return face_; }
    const FileIdentity& identity() const { return identity_; }

private:
    FontFileReader() = default;
    static unsigned long read(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count);

    int fd_ = -1;
    FileIdentity identity_;
    FT_StreamRec stream_{};
    FT_Face face_ = nullptr;

    // The last few blocks read, the most recently used first. FreeType reads a
    // face's tables in many small pieces, and loading one glyph goes back and
    // forth between tables (an index, then the outline; charstrings, then
    // subroutines): with a single block each step refilled it, and a line read
    // ten times the file. Blocks are as large as the file where the file is
    // smaller, and are not cleared before they are read into.
    static constexpr std::size_t BlockSize = 32 * 1024;
    static constexpr std::size_t BlockCount = 4;
    static_assert(BlockSize / 2 + 4096 <= BlockSize, "a piece read through a block fits in it");
    struct Block {
        std::uint64_t start = 0;
        std::size_t length = 0; // bytes read from the file
        std::unique_ptr<unsigned char[]> bytes;
    };
    Block blocks_[BlockCount];
    std::size_t blockCapacity_ = 0;
    const Block* blockFor(std::uint64_t offset, std::size_t count);
};

} // namespace glyphane::platform

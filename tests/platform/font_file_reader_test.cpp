// The one way font files are read: through a few read-ahead blocks, every
// piece FreeType asks for comes back as the file holds it, wherever it falls.
#include "platform/font_file_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>

using namespace glyphane::platform;

namespace {

TEST(FontFileReader, EveryPieceReadIsTheFilesBytes)
{
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const char* path : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"}) {
        SCOPED_TRACE(path);
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(file.size(), 256u * 1024);
        auto reader = FontFileReader::open(library, {path, 0});
        ASSERT_TRUE(reader);
        FT_Stream stream = reader->face()->stream;
        std::mt19937 random(7);
        std::vector<unsigned char> piece;
        // Pieces small and large, near each other (as a glyph's reads are),
        // across block boundaries, and at the very end of the file.
        std::uint64_t near = 0;
        for (int k = 0; k < 4000; ++k) {
            const std::size_t count = k % 97 == 0 ? 40000 : 1 + random() % 3000;
            std::uint64_t offset = k % 3 == 0 ? random() % file.size() : (near + random() % 70000) % file.size();
            if (k % 101 == 0)
                offset = file.size() - std::min<std::size_t>(file.size(), count);
            near = offset;
            piece.assign(count, 0xAA);
            const unsigned long n = stream->read(stream, static_cast<unsigned long>(offset), piece.data(), count);
            const std::size_t expected = std::min<std::uint64_t>(count, file.size() - offset);
            ASSERT_EQ(n, expected) << "offset " << offset << " count " << count;
            ASSERT_TRUE(std::equal(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n), file.begin() + static_cast<std::ptrdiff_t>(offset)))
                << "offset " << offset << " count " << count;
        }
        reader.reset();
    }
    FT_Done_FreeType(library);
}

} // namespace

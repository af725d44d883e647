// What the view reads of a font file's headers before it opens the face (line
// metrics, the glyph boxes of a line's characters through the character map,
// loca and glyf, and the layout tables' feature lists), from any bytes: the input is the font file. Checked:
// nothing crashes, hangs or trips a sanitizer (a read past a buffer, an
// overflow).
#include "platform/font_headers.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string gFile = [] {
    char path[] = "/tmp/glyphane-fuzz-headers-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0)
        close(fd);
    return std::string(path);
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::ofstream(gFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Characters of the Basic Multilingual Plane and beyond, an unpaired
    // surrogate and the largest code point among them.
    const std::u32string chars = U"A g\u00C5\u3042\u6F22\u03A9\uFFFF\U0001F600\U0010FFFF\xD800";
    for (const int face : {0, 1, 0x10000}) {
        const glyphane::platform::FontFile font{gFile, face};
        glyphane::platform::declaredLineMetrics(font);
        glyphane::platform::declaredInk(font, chars);
        glyphane::platform::declaredLayout(font);
    }
    return 0;
}

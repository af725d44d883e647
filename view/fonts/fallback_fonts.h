#pragma once
// The fonts a line in the interface font falls back on: the interface font's
// file, then, for each character it lacks, the first font of one sorted
// fallback list that has it; at most MaxChain fonts, so a text with characters
// of every block costs a bounded number of font files.
#include "platform/font_file.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace glyphane::view {

using platform::FontFile;
class FontFaces;

class FallbackFonts {
public:
    // Starts the chain anew from `interfaceFont`; without a file, there is no chain.
    void setInterfaceFont(const FontFile& interfaceFont);
    // The chain, grown by the fonts that the characters of `text` need.
    const std::vector<FontFile>& chainFor(FontFaces& faces, const std::string& text);

    static constexpr std::size_t MaxChain = 16;

private:
    std::vector<FontFile> chain_;
    std::unordered_set<char32_t> lookedUp_; // characters already looked up
};

} // namespace glyphane::view

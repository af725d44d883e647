#pragma once
// The details a name line's tooltip shows: the name table's version, vendor,
// designer and license, read from the family's drawn face when first asked and
// kept; the family's names and its Japanese coverage as the font list gives
// them (fontconfig's cache on Linux; DirectWrite and the face's character map
// on Windows).
#include "font_coverage.h"
#include "font_families.h"
#include "listing/font_details_text.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace glyphane::platform {

class FontDetailsReader {
public:
    FontDetailsReader();
    ~FontDetailsReader();
    FontDetailsReader(const FontDetailsReader&) = delete;
    FontDetailsReader& operator=(const FontDetailsReader&) = delete;

    // Opens the face's file the first time a family is asked for, never again.
    // A file that cannot be read leaves the name table's fields empty.
    const FontDetails& details(const FontFamily& family, const FontCoverage& coverage);

private:
    struct Library;
    std::unique_ptr<Library> library_;
    std::unordered_map<std::string, FontDetails> cache_; // by family name
};

} // namespace glyphane::platform

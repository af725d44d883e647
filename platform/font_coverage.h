#pragma once
// Which characters each installed family has, asked about the face a family is
// drawn with: on Linux from the character sets that fontconfig keeps in its
// cache, so no font file is opened; on Windows from the face's character map,
// read as fontconfig reads it when the family is first asked about (a start
// reads no font file for it).
#include "font_families.h"

#ifdef _WIN32
#include <memory>
#else
#include <fontconfig/fontconfig.h>
#endif

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphane::platform {

class FontCoverage {
public:
    // Keeps only pointers into fontconfig's cache, one per family (on Windows,
    // each family's file).
    explicit FontCoverage(const std::vector<FontFamily>& families);
    ~FontCoverage();
    FontCoverage(const FontCoverage&) = delete;
    FontCoverage& operator=(const FontCoverage&) = delete;

    // Whether the family has the character; false for a name that is no
    // installed family.
    bool has(const std::string& family, char32_t c) const;

    // How many of `counted` (countedCharacters() of the sample) the family
    // lacks; nothing for a name that is no installed family: "Default" and the
    // "@" twins.
    std::optional<std::size_t> missing(const std::string& family, const std::vector<char32_t>& counted) const;

    // How many of `chars` the family has.
    std::size_t present(const std::string& family, std::span<const char32_t> chars) const;

private:
#ifdef _WIN32
    struct Faces;
    std::unique_ptr<Faces> faces_;
#else
    const FcCharSet* charset(const std::string& family) const;
    std::unordered_map<std::string, const FcCharSet*> charsets_;
#endif
};

} // namespace glyphane::platform

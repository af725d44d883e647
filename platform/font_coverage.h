#pragma once
// Which characters each installed family has, from the character sets that
// fontconfig keeps in its cache: no font file is opened. Asks about the face a
// family is drawn with.
#include "font_families.h"

#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphane::platform {

class FontCoverage {
public:
    // Keeps only pointers into fontconfig's cache, one per family.
    explicit FontCoverage(const std::vector<FontFamily>& families);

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
    const FcCharSet* charset(const std::string& family) const;
    std::unordered_map<std::string, const FcCharSet*> charsets_;
};

} // namespace glyphane::platform

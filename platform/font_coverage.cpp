#include "font_coverage.h"

#include <algorithm>

namespace glyphane::platform {

FontCoverage::FontCoverage(const std::vector<FontFamily>& families)
{
    charsets_.reserve(families.size());
    for (const auto& family : families) {
        FcCharSet* set = nullptr;
        if (family.face
            && FcPatternGetCharSet(const_cast<FcPattern*>(family.face), FC_CHARSET, 0, &set) == FcResultMatch)
            charsets_.emplace(family.name, set);
        else
            charsets_.emplace(family.name, nullptr); // a font without a character set has nothing
    }
}

FontCoverage::~FontCoverage() = default;

const FcCharSet* FontCoverage::charset(const std::string& family) const
{
    const auto it = charsets_.find(family);
    return it == charsets_.end() ? nullptr : it->second;
}

bool FontCoverage::has(const std::string& family, char32_t c) const
{
    const FcCharSet* set = charset(family);
    return set && FcCharSetHasChar(set, c);
}

std::optional<std::size_t> FontCoverage::missing(const std::string& family, const std::vector<char32_t>& counted) const
{
    const auto it = charsets_.find(family);
    if (it == charsets_.end())
        return std::nullopt;
    const FcCharSet* set = it->second;
    return static_cast<std::size_t>(
        std::count_if(counted.begin(), counted.end(), [&](char32_t c) { return !set || !FcCharSetHasChar(set, c); }));
}

std::size_t FontCoverage::present(const std::string& family, std::span<const char32_t> chars) const
{
    const FcCharSet* set = charset(family);
    if (!set)
        return 0;
    return static_cast<std::size_t>(
        std::count_if(chars.begin(), chars.end(), [&](char32_t c) { return FcCharSetHasChar(set, c); }));
}

} // namespace glyphane::platform

#pragma once
// The OpenType features a text is shaped with, the same for every character of
// it: each a four-letter tag and a value (1 on, 0 off, or which alternate). An
// empty set shapes as the font's default features alone, exactly as text is
// shaped without a set.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct hb_font_t;
struct hb_buffer_t;

namespace glyphane::view {

// Four bytes, the first in the high byte, as OpenType and HarfBuzz store a tag.
using FeatureTag = std::uint32_t;

constexpr FeatureTag featureTag(std::string_view four)
{
    FeatureTag tag = 0;
    for (std::size_t i = 0; i < 4; ++i)
        tag = (tag << 8) | static_cast<unsigned char>(i < four.size() ? four[i] : ' ');
    return tag;
}

// The tag's four letters.
std::string featureText(FeatureTag tag);

struct FontFeature {
    FeatureTag tag = 0;
    std::uint32_t value = 1;
    bool operator==(const FontFeature&) const = default;
};

class FontFeatures {
public:
    FontFeatures() = default;
    FontFeatures(std::initializer_list<FontFeature> features);

    // Sets the tag's value, in place of any it had.
    void set(FeatureTag tag, std::uint32_t value = 1);
    void remove(FeatureTag tag);
    std::optional<std::uint32_t> valueOf(FeatureTag tag) const;

    bool empty() const { return features_.empty(); }
    // Each tag once, in the order of their tags.
    const std::vector<FontFeature>& list() const { return features_; }
    // The tags whose value is not 0: the features a font is asked to have.
    std::vector<FeatureTag> turnedOn() const;

    bool operator==(const FontFeatures&) const = default;

private:
    std::vector<FontFeature> features_;
};

// Shapes `buffer` in `font` with `features` (none: the font's defaults alone).
void shapeWithFeatures(hb_font_t* font, hb_buffer_t* buffer, const FontFeatures& features);

// No features: the fonts' defaults.
inline const FontFeatures NoFeatures;

} // namespace glyphane::view

/*
 * Keeps feature settings in a vector sorted by tag and passes them to HarfBuzz for shaping.
 * Changes go through set and remove, which keep one entry per tag in order, so sets built in
 * different orders compare equal.
 */
#include "view/fonts/font_features.h"

#include <hb.h>

#include <algorithm>

namespace glyphane::view {

std::string featureText(FeatureTag tag)
{
    std::string text(4, ' ');
    // High byte first: 0x6B65726E, shifted by 24, 16, 8 and 0, gives "kern".
    for (int i = 0; i < 4; ++i)
        text[static_cast<std::size_t>(i)] = static_cast<char>((tag >> (8 * (3 - i))) & 0xFF);
    return text;
}

FontFeatures::FontFeatures(std::initializer_list<FontFeature> features)
{
    // A tag given twice keeps its last value.
    for (const FontFeature& feature : features)
        set(feature.tag, feature.value);
}

void FontFeatures::set(FeatureTag tag, std::uint32_t value)
{
    // The first entry not below the tag: its own, or where inserting keeps the order.
    const auto at = std::lower_bound(features_.begin(), features_.end(), tag,
                                     [](const FontFeature& f, FeatureTag t) { return f.tag < t; });
    if (at != features_.end() && at->tag == tag)
        at->value = value;
    else
        features_.insert(at, FontFeature{tag, value});
}

void FontFeatures::remove(FeatureTag tag)
{
    std::erase_if(features_, [tag](const FontFeature& f) { return f.tag == tag; });
}

std::optional<std::uint32_t> FontFeatures::valueOf(FeatureTag tag) const
{
    for (const FontFeature& feature : features_)
        if (feature.tag == tag)
            return feature.value;
    return std::nullopt;
}

std::vector<FeatureTag> FontFeatures::turnedOn() const
{
    std::vector<FeatureTag> tags;
    // A tag set to 0 is skipped here but stays in the list, so shaping still turns it off.
    for (const FontFeature& feature : features_)
        if (feature.value != 0)
            tags.push_back(feature.tag);
    return tags;
}

void shapeWithFeatures(hb_font_t* font, hb_buffer_t* buffer, const FontFeatures& features)
{
    std::vector<hb_feature_t> hbFeatures;
    hbFeatures.reserve(features.list().size());
    for (const FontFeature& feature : features.list())
        hbFeatures.push_back({feature.tag, feature.value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    hb_shape(font, buffer, hbFeatures.empty() ? nullptr : hbFeatures.data(), static_cast<unsigned int>(hbFeatures.size()));
}

} // namespace glyphane::view

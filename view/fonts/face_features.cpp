/*
 * Finds which OpenType feature tags and vertical forms a font has, by two routes. The first opens
 * the face, lists its tags through HarfBuzz and keeps them in the face; the second goes by what
 * platform::declaredLayout reports, kept under the font's key. Both look tags up by binary search,
 * so the lists must be sorted: the first route sorts its own, the second relies on declaredLayout
 * for the order.
 */
#include "view/fonts/face_features.h"

#include "view/fonts/font_faces.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <thread>

namespace glyphane::view {

namespace {

void addTableFeatures(hb_face_t* face, hb_tag_t table, std::vector<FeatureTag>& tags)
{
    hb_tag_t some[64];
    // HarfBuzz sets count to the number of tags it wrote and returns the table's total, so 150
    // tags come as 64, 64 and 22. A count of 0 ends the loop even if the total was not reached.
    for (unsigned int start = 0;;) {
        unsigned int count = std::size(some);
        const unsigned int total = hb_ot_layout_table_get_feature_tags(face, table, start, &count, some);
        tags.insert(tags.end(), some, some + count);
        start += count;
        if (count == 0 || start >= total)
            break;
    }
}

} // namespace

const std::vector<FeatureTag>& featureTagsOf(FontFace& face)
{
    if (face.featureTags)
        return *face.featureTags;
    hb_face_t* hbFace = hb_font_get_face(harfBuzzFont(face));
    std::vector<FeatureTag> tags;
    addTableFeatures(hbFace, HB_OT_TAG_GSUB, tags);
    addTableFeatures(hbFace, HB_OT_TAG_GPOS, tags);
    // Only the table's length is asked for: the table itself is not read.
    FT_ULong kernLength = 0;
    // A kern table counts as the feature even when GPOS lists no such tag.
    if (FT_Load_Sfnt_Table(face.ft, TTAG_kern, 0, nullptr, &kernLength) == 0 && kernLength > 0)
        tags.push_back(featureTag("kern"));
    // A tag may be listed several times, in one table or in both; unique drops only neighbours, so
    // the sort must come first.
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    face.featureTags = std::move(tags);
    return *face.featureTags;
}

namespace {
bool hasVerticalForms(const std::vector<FeatureTag>& tags)
{
    return std::binary_search(tags.begin(), tags.end(), featureTag("vert"))
        || std::binary_search(tags.begin(), tags.end(), featureTag("vrt2"));
}
} // namespace

VerticalSupport verticalSupportOf(FontFace& face)
{
    return {hasVerticalForms(featureTagsOf(face)), FT_HAS_VERTICAL(face.ft) != 0};
}

// Empty also when the font cannot be opened, so an empty result alone does not prove support;
// hasFeatures checks the opening separately.
std::vector<FeatureTag> featuresLacking(FontFaces& faces, const FontFile& font, const std::vector<FeatureTag>& wanted)
{
    std::vector<FeatureTag> lacking;
    if (wanted.empty())
        return lacking;
    FontFace* face = faces.open(font);
    if (!face)
        return lacking;
    const std::vector<FeatureTag>& has = featureTagsOf(*face);
    for (const FeatureTag tag : wanted)
        if (!std::binary_search(has.begin(), has.end(), tag))
            lacking.push_back(tag);
    return lacking;
}

bool hasFeatures(FontFaces& faces, const FontFile& font, const std::vector<FeatureTag>& wanted)
{
    if (wanted.empty())
        return faces.open(font) != nullptr;
    FontFace* face = faces.open(font);
    return face && featuresLacking(faces, font, wanted).empty();
}

const platform::DeclaredLayout* DeclaredLayouts::of(const FontFile& font)
{
    // An empty result stays in the map too, so a font that gave no layout is not read again.
    auto [it, added] = known_.try_emplace(FontFaces::keyOf(font));
    if (added)
        it->second = platform::declaredLayout(font);
    return it->second ? &*it->second : nullptr;
}

std::vector<FeatureTag> DeclaredLayouts::lacking(const FontFile& font, const std::vector<FeatureTag>& wanted)
{
    std::vector<FeatureTag> lacking;
    const platform::DeclaredLayout* layout = wanted.empty() ? nullptr : of(font);
    if (!layout)
        return lacking;
    for (const FeatureTag tag : wanted)
        if (!std::binary_search(layout->features.begin(), layout->features.end(), tag))
            lacking.push_back(tag);
    return lacking;
}

VerticalSupport DeclaredLayouts::vertical(const FontFile& font)
{
    const platform::DeclaredLayout* layout = of(font);
    return layout ? VerticalSupport{hasVerticalForms(layout->features), layout->verticalMetrics} : VerticalSupport{};
}

void DeclaredLayouts::readAll(const std::vector<FontFile>& fonts)
{
    std::vector<std::pair<std::string, const FontFile*>> unread;
    for (const FontFile& font : fonts)
        if (std::string key = FontFaces::keyOf(font); !known_.contains(key)) {
            // Entering the key at once keeps a font listed twice from being read twice.
            known_.try_emplace(key);
            unread.emplace_back(std::move(key), &font);
        }
    constexpr std::size_t Threads = 4, LeastEach = 256;
    std::vector<std::optional<platform::DeclaredLayout>> read(unread.size());
    // One thread for each full 256 unread fonts, from 1 to 4: 255 fonts get 1, 600 get 2, 5,000
    // get 4.
    const std::size_t threads = std::clamp<std::size_t>(unread.size() / LeastEach, 1, Threads);
    {
        std::vector<std::jthread> readers;
        for (std::size_t t = 0; t < threads; ++t)
            readers.emplace_back([&, t] {
                // With 2 threads, one takes 0, 2, 4 and the other 1, 3, 5: no two write the same
                // slot, so no lock is needed. The jthreads join at the end of the block, before
                // the results are moved into the map.
                for (std::size_t k = t; k < unread.size(); k += threads)
                    read[k] = platform::declaredLayout(*unread[k].second);
            });
    }
    for (std::size_t k = 0; k < unread.size(); ++k)
        known_[unread[k].first] = std::move(read[k]);
}

bool DeclaredLayouts::hasAll(const FontFile& font, const std::vector<FeatureTag>& wanted)
{
    // The first test is needed because lacking also returns nothing for a font without a layout.
    return of(font) && lacking(font, wanted).empty();
}

} // namespace glyphane::view

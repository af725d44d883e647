#pragma once
// Which OpenType features a face has: the features its GSUB and GPOS tables
// list (for any script and language), read once while the face is open. A
// face that kerns through a legacy 'kern' table alone has 'kern' too, as
// shaping applies that table for the feature.
#include "platform/font_file.h"
#include "platform/font_headers.h"
#include "view/fonts/font_features.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphane::view {

using platform::FontFile;
class FontFaces;
struct FontFace;

// The face's features, each once, in the order of their tags.
const std::vector<FeatureTag>& featureTagsOf(FontFace& face);

// Whether a face is made for vertical text: its vertical forms ('vert' or
// 'vrt2') and its vertical metrics (vhea and vmtx). Without them it is still
// set vertically, upright in its horizontal forms, a line's height apart.
struct VerticalSupport {
    bool forms = false;
    bool metrics = false;
    bool operator==(const VerticalSupport&) const = default;
};
VerticalSupport verticalSupportOf(FontFace& face);

// Of `wanted`, the tags the font lacks, in the order of `wanted`; nothing when
// the file is no font (it is marked as such already).
std::vector<FeatureTag> featuresLacking(FontFaces& faces, const FontFile& font, const std::vector<FeatureTag>& wanted);

// Whether the font has every one of `wanted`; false when the file is no font.
bool hasFeatures(FontFaces& faces, const FontFile& font, const std::vector<FeatureTag>& wanted);

// The same for many fonts without opening them: each file's layout tables'
// feature lists (and whether it has vertical metrics) read from its headers
// once, so that the whole list is asked again at each feature turned on.
class DeclaredLayouts {
public:
    // What the font declares; null for a file that is no OpenType or TrueType face.
    const platform::DeclaredLayout* of(const FontFile& font);
    // Of `wanted`, the tags the font lacks, in the order of `wanted`; nothing
    // when the file is no such face.
    std::vector<FeatureTag> lacking(const FontFile& font, const std::vector<FeatureTag>& wanted);
    // Whether it has every one of `wanted`; false when the file is no such face.
    bool hasAll(const FontFile& font, const std::vector<FeatureTag>& wanted);
    // Its vertical forms and metrics; none for a file that is no such face.
    VerticalSupport vertical(const FontFile& font);
    // Reads those of `fonts` not read yet, on a few threads at once: a list of
    // thousands of files is mostly waiting on opens.
    void readAll(const std::vector<FontFile>& fonts);

private:
    std::unordered_map<std::string, std::optional<platform::DeclaredLayout>> known_;
};

} // namespace glyphane::view

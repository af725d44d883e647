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

private:
    std::unordered_map<std::string, std::optional<platform::DeclaredLayout>> known_;
};

} // namespace glyphane::view

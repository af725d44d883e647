#pragma once
// Which OpenType features a face has: the features its GSUB and GPOS tables
// list (for any script and language), read once while the face is open. A
// face that kerns through a legacy 'kern' table alone has 'kern' too, as
// shaping applies that table for the feature.
#include "platform/font_file.h"
#include "view/fonts/font_features.h"

#include <optional>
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

} // namespace glyphane::view

#pragma once
// The OpenType features the user can turn on for the whole list: those the
// glyph settings offer by name, any other typed as its four-letter tag, what a
// font that lacks some is marked with, and what a printed page says of them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphane {

struct OfferedFeature {
    std::string tag;   // four letters, as the font stores it
    std::string label; // what it does, in the interface's words
};

// palt, kern, liga, the width and JIS-form features, nlck, trad, expt, ruby,
// ital and ss01-ss20, in the order they are offered.
const std::vector<OfferedFeature>& offeredFeatures();

// A feature and its value: 1 on, 0 off, more for an alternate.
struct TypedFeature {
    std::string tag;
    std::uint32_t value = 1;
    bool operator==(const TypedFeature&) const = default;
};

// Whether `tag` is an OpenType tag: four characters of printable ASCII, the
// first no space (a shorter tag is stored with trailing spaces).
bool isFeatureTag(std::string_view tag);

// The features typed in the free field: tags separated by spaces or commas,
// each as "tag" (on), "tag=N" (the value N), "-tag" (off) or "+tag" (on). What
// is no such feature is given in `rejected`, as typed.
std::vector<TypedFeature> typedFeatures(std::string_view text, std::vector<std::string>* rejected = nullptr);

// The mark at the name line of a font that lacks features that are on:
// "palt なし", "palt・kern なし"; nothing when it lacks none.
std::string lackingFeaturesMark(const std::vector<std::string>& lacking);

// What a printed page's header says of the features the list is drawn with:
// "機能 palt ss01=2 -kern"; nothing when none is set.
std::string featuresHeaderText(const std::vector<TypedFeature>& features);

} // namespace glyphane

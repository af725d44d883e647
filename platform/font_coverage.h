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
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphane::platform {

// Sets each family's characterGroup: families whose drawn faces have equal
// character sets share one. Reads every family's character set (fontconfig's),
// which the coverage then need not read again.
void groupCharacterSets(std::vector<FontFamily>& families);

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

    // The same as missing(), for the family at `index` of the families given:
    // no lookup by name, for a pass over every family.
    std::size_t missingAt(std::size_t index, const std::vector<char32_t>& counted) const;

private:
#ifdef _WIN32
    struct Faces;
    std::unique_ptr<Faces> faces_;
#else
    const FcCharSet* charset(const std::string& family) const;
    void groupEqualSets() const;

    std::vector<const FcCharSet*> charsets_; // in the families' order
    std::unordered_map<std::string, std::size_t> indexOf_;
    // A list asks how many of the same characters each family lacks, and many
    // families have the same character set (a family's weights, a foundry's
    // faces): each set of equal content is counted once per sample. Taken from
    // the families' groups, or made on first use where they have none; the
    // counts are those of the last `counted` asked about. Not for use from two
    // threads at once.
    mutable std::vector<std::uint32_t> groupOf_;        // by family index
    mutable std::vector<const FcCharSet*> groupSets_;  // each group's set
    mutable std::vector<char32_t> countedFor_;
    mutable std::vector<std::int64_t> missingOfGroup_; // -1 where not counted yet
#endif
};

} // namespace glyphane::platform

#pragma once
// What the window asks about the installed families when the user looks for a
// font: which characters of a sample a family lacks, whether a family goes by a
// name, what its tooltip says and where its file is. Built once from the families
// read at start-up; names are folded for matching only when first searched.
#include "font_coverage.h"
#include "font_details.h"
#include "font_families.h"
#include "listing/sample_list.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace glyphane::platform {

class FontFinder {
public:
    explicit FontFinder(std::vector<FontFamily> families);

    const std::vector<FontFamily>& families() const { return families_; }

    // How many of `counted` the family lacks; nothing for a name that is no
    // installed family ("Default", the "@" twins).
    std::optional<std::size_t> missing(const std::string& name, const std::vector<char32_t>& counted) const;

    // Whether the family has a file to be drawn from: a face Windows lists but
    // names no file for (a font held in memory, a raster font outside the fonts
    // folder) cannot be drawn at all. True for a name that is no family.
    bool drawable(const std::string& name) const;

    // The entries kept when only fonts that can set `sample` are shown and/or
    // only fonts one of whose names contains `query`; an empty filter when
    // neither narrows the list. "Default" always passes the coverage test and
    // is found by its own name.
    EntryFilter filter(bool coveredOnly, const std::string& sample, const std::string& query);

    // Folds every family's names for matching, ahead of the first keystroke of a
    // search; later searches reuse them.
    void prepareNameSearch();

    // The tooltip of a family's name line, ending with the characters of
    // `sample` it lacks, if any; empty for a name that is no family.
    std::string detailsText(const std::string& name, const std::string& sample = {});

    // The file the family is drawn from; empty for a name that is no family.
    std::string fileOf(const std::string& name) const;

private:
    const FontFamily* family(const std::string& name) const;
    // The family's index in families(), if the name is one.
    std::optional<std::size_t> indexOf(const std::string& name) const;
    // The folded names of the family at `index`, or of a name that is no family.
    const std::vector<std::string>& foldedNames(std::optional<std::size_t> index, const std::string& name);

    std::vector<FontFamily> families_;
    std::unordered_map<std::string, std::size_t> byName_;
    // The last name looked up and its family's index. Like the coverage's
    // counts, this makes the finder one thread's: the window's.
    mutable std::optional<std::pair<std::string, std::optional<std::size_t>>> lastLookedUp_;
    FontCoverage coverage_;
    FontDetailsReader details_;
    // Each family's names folded, in the families' order, each once: filled on first search.
    std::vector<std::vector<std::string>> foldedNames_;
    std::unordered_map<std::string, std::vector<std::string>> foldedOtherNames_; // "Default"
};

} // namespace glyphane::platform

#pragma once
// Which of a face's family names a font menu shows, and in which language.
//
// A face lists its family names in the order fontconfig gives them: the names of
// each kind (WWS family, typographic family, legacy family) together, the kinds in
// that order, each kind's names in the order of the font's name table, and a name
// already listed not listed again. The legacy family (the name table's name ID 1)
// is the one that groups at most regular, bold, italic and bold italic, and it is
// the one applications' font menus show: "DejaVu Sans Condensed" is a family of
// its own, not a face of "DejaVu Sans".
#include <string>
#include <vector>

namespace glyphane {

struct LocalizedName {
    std::string name;
    std::string language; // as fontconfig writes it: "en", "ja", "zh-tw"; may be empty
    bool operator==(const LocalizedName&) const = default;
};

// The legacy family names among a face's family names: the last run of names in
// which no language comes twice. A kind's names are in distinct languages, so a
// language that comes again starts the next kind. A face whose kinds all have the
// same names lists each name once, in one run: every name is its legacy name then.
std::vector<LocalizedName> legacyFamilyNames(const std::vector<LocalizedName>& familyNames);

// "ja" and "ja-jp" are the same language; "zh-tw" and "zh-cn" too.
bool sameLanguage(const std::string& a, const std::string& b);

// The name in the first of the user's languages that has one, else the English
// name, else the first; empty when there is none.
std::string preferredName(const std::vector<LocalizedName>& names, const std::vector<std::string>& userLanguages);

} // namespace glyphane

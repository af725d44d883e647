/*
 * Splits a flat list of names into runs by watching for a repeated language, and picks one name by
 * comparing primary language tags.
 */
#include "family_names.h"

#include <algorithm>
#include <cctype>

namespace glyphane {

std::vector<LocalizedName> legacyFamilyNames(const std::vector<LocalizedName>& familyNames)
{
    std::size_t runStart = 0;
    // Languages en, ja, en, ja, en restart the run at index 2 and again at 4, so the last name
    // alone is returned. An empty list comes back empty.
    for (std::size_t i = 1; i < familyNames.size(); ++i) {
        const auto begin = familyNames.begin() + static_cast<std::ptrdiff_t>(runStart);
        const auto end = familyNames.begin() + static_cast<std::ptrdiff_t>(i);
        if (std::any_of(begin, end, [&](const LocalizedName& n) { return n.language == familyNames[i].language; }))
            runStart = i;
    }
    return {familyNames.begin() + static_cast<std::ptrdiff_t>(runStart), familyNames.end()};
}

bool sameLanguage(const std::string& a, const std::string& b)
{
    // A tag without a separator is taken whole; "zh-TW" and "zh_cn" both give "zh".
    auto primary = [](const std::string& tag) {
        std::string p = tag.substr(0, tag.find_first_of("-_"));
        for (auto& c : p)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return p;
    };
    return primary(a) == primary(b);
}

std::string preferredName(const std::vector<LocalizedName>& names, const std::vector<std::string>& userLanguages)
{
    if (names.empty())
        return {};
    // Names with no language are passed over here, though the last fallback can still return one
    // that comes first.
    auto find = [&](const std::string& want) -> const std::string* {
        for (const auto& n : names)
            if (!n.language.empty() && sameLanguage(n.language, want))
                return &n.name;
        return nullptr;
    };
    for (const auto& want : userLanguages)
        if (const auto* name = find(want))
            return *name;
    if (const auto* name = find("en"))
        return *name;
    return names.front().name;
}

} // namespace glyphane

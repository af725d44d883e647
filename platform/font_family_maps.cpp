/*
 * Turns the list of families into two hash maps keyed by family name, one giving the file and face
 * index, the other the names each family goes by.
 */
#include "font_families.h"

namespace glyphane::platform {

std::unordered_map<std::string, FontFile> fontFilesByName(const std::vector<FontFamily>& families)
{
    std::unordered_map<std::string, FontFile> files;
    files.reserve(families.size());
    // emplace keeps the first of two families sharing a name, whereas familyNamesByName appends
    // both families' names to one list.
    for (const auto& family : families)
        files.emplace(family.name, FontFile{family.file, family.faceIndex});
    return files;
}

std::unordered_map<std::string, std::vector<std::string>> familyNamesByName(const std::vector<FontFamily>& families)
{
    std::unordered_map<std::string, std::vector<std::string>> names;
    names.reserve(families.size());
    for (const auto& family : families) {
        auto& list = names[family.name];
        for (const auto& n : family.names)
            list.push_back(n.name);
    }
    return names;
}

} // namespace glyphane::platform

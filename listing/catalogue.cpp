#include "catalogue.h"

#include <algorithm>

namespace glyphane {

namespace {
unsigned char foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
} // namespace

int compareIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = foldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = foldAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool isVerticalName(const std::string& name)
{
    return !name.empty() && name.front() == '@';
}

std::string verticalName(const std::string& name)
{
    return "@" + name;
}

StringList buildCatalogue(const std::vector<std::string>& enumeratedNames, const Collation& collate)
{
    std::vector<std::string> names;
    names.reserve(enumeratedNames.size() + 1);
    names.push_back(DefaultFaceName);
    for (const auto& name : enumeratedNames) {
        if (collate(name, names.back()) != 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return collate(a, b) < 0; });

    StringList catalogue;
    for (auto& name : names)
        catalogue.add(std::move(name));
    return catalogue;
}

} // namespace glyphane

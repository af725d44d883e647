#include "string_list.h"

#include "error.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace glyphane {

std::string StringList::text() const
{
    std::size_t size = 0;
    for (const auto& line : lines_)
        size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

void StringList::setText(std::string_view text)
{
    lines_.clear();
    const std::size_t end = std::min(text.find('\0'), text.size());
    std::size_t pos = 0;
    while (pos < end) {
        std::size_t stop = pos;
        while (stop < end && text[stop] != '\r' && text[stop] != '\n')
            ++stop;
        lines_.emplace_back(text.substr(pos, stop - pos));
        pos = stop;
        if (pos < end && text[pos] == '\r')
            ++pos;
        if (pos < end && text[pos] == '\n')
            ++pos;
    }
}

void StringList::loadFromFile(const std::string& path, const std::string& shownName)
{
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path, ec))
        throw Error(cannotOpenMessage(shownName));
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw Error(cannotOpenMessage(shownName));
    setText(content);
}

} // namespace glyphane

#include "html_document.h"

#include "catalogue.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace glyphane {

std::string escapeHtml(const std::string& text)
{
    const auto special = [](char c) { return c == '&' || c == '<' || c == '>' || c == '"' || c == '\''; };
    if (std::none_of(text.begin(), text.end(), special))
        return text; // nearly every family name
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

bool isNameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-';
}

// A CSS identifier: an optional "-", then a name-start character, then name
// characters ("--" starts custom idents, which are not family names).
bool isIdentifier(std::string_view word)
{
    std::size_t i = 0;
    if (i < word.size() && word[i] == '-')
        ++i;
    if (i >= word.size() || !isNameStart(static_cast<unsigned char>(word[i])))
        return false;
    return std::all_of(word.begin() + static_cast<std::ptrdiff_t>(i), word.end(),
                       [](char c) { return isNameChar(static_cast<unsigned char>(c)); });
}

// Keywords that CSS reads as something other than a family of that name.
bool isReservedKeyword(std::string_view word)
{
    static constexpr std::array<std::string_view, 19> keywords{
        "inherit", "initial", "unset", "revert", "revert-layer", "default", "serif", "sans-serif",
        "cursive", "fantasy", "monospace", "system-ui", "math", "emoji", "fangsong",
        "ui-serif", "ui-sans-serif", "ui-monospace", "ui-rounded"};
    std::string lower(word);
    for (auto& c : lower)
        c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    return std::find(keywords.begin(), keywords.end(), lower) != keywords.end();
}

// CSS reads the name unquoted as that family: identifiers separated by single
// spaces, and not a lone keyword.
bool readsUnquoted(const std::string& name)
{
    if (name.empty())
        return false;
    std::size_t start = 0;
    std::size_t words = 0;
    while (true) {
        const std::size_t space = name.find(' ', start);
        const std::string_view word(name.data() + start, (space == std::string::npos ? name.size() : space) - start);
        if (!isIdentifier(word))
            return false;
        ++words;
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    return words > 1 || !isReservedKeyword(name);
}

} // namespace

std::string cssFontFamily(const std::string& name)
{
    if (readsUnquoted(name))
        return name;
    std::string out = "'";
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\%x ", u);
            out += hex;
        } else {
            out += c;
        }
    }
    out += "'";
    return out;
}

std::string rowLine(const std::string& name, const std::string& sample)
{
    const std::string cell = escapeHtml(name);
    const std::string family = escapeHtml(cssFontFamily(name));
    static constexpr std::string_view open = "<TR><TD nowrap>";
    static constexpr std::string_view middle = "</TD><TD><font style=\"font-size: x-large; font-family:";
    static constexpr std::string_view close = "</TD></TR>";
    std::string row;
    row.reserve(open.size() + cell.size() + middle.size() + family.size() + 2 + sample.size() + close.size());
    row.append(open).append(cell).append(middle).append(family).append("\">").append(sample).append(close);
    return row;
}

StringList tableLines(const ListEntries& entries, const std::string& sample, const TextEncoder& encode)
{
    StringList table;
    table.add(TableStartLine);
    for (const ListEntry& entry : entries)
        table.add(encode ? encode(rowLine(entry.name, sample)) : rowLine(entry.name, sample));
    table.add(TableEndLine);
    return table;
}

StringList tableLines(const StringList& catalogue, const std::string& sample, const EntryFilter& filter,
                      const TextEncoder& encode)
{
    return tableLines(listedEntries(catalogue, filter), sample, encode);
}

std::string documentText(const StringList& head, const StringList& table, const StringList& foot)
{
    // One allocation for the whole document: with ten thousand rows it is
    // megabytes, and growing it piece by piece copies it again and again.
    std::string joined;
    joined.reserve(head.textSize() + table.textSize() + foot.textSize());
    head.appendTextTo(joined);
    table.appendTextTo(joined);
    foot.appendTextTo(joined);
    // Joining and splitting again changes nothing unless a line holds a line
    // break or a zero byte (a sample can); only then is the round trip needed.
    const bool plain = std::none_of(table.begin(), table.end(), [](const std::string& line) {
        // memchr is many times faster than find_first_of over megabytes of rows.
        return std::memchr(line.data(), '\n', line.size()) || std::memchr(line.data(), '\r', line.size())
            || std::memchr(line.data(), '\0', line.size());
    });
    if (plain)
        return joined;
    StringList document;
    document.setText(joined);
    return document.text();
}

} // namespace glyphane

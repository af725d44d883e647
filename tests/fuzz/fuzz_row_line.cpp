// The row line with an arbitrary family name: the name can neither open or close
// a tag nor leave the style attribute, and the cell shows it as it is.
#include "listing/html_document.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
std::string unescapeHtml(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '&') {
            const std::size_t semi = s.find(';', i);
            if (semi == std::string::npos)
                std::abort();
            const std::string entity = s.substr(i, semi + 1 - i);
            if (entity == "&amp;") out += '&';
            else if (entity == "&lt;") out += '<';
            else if (entity == "&gt;") out += '>';
            else if (entity == "&quot;") out += '"';
            else if (entity == "&#39;") out += '\'';
            else std::abort();
            i = semi + 1;
        } else {
            out += s[i++];
        }
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::string row = glyphane::rowLine(name, "S");

    const std::string open = "<TR><TD nowrap>";
    const std::string middle = "</TD><TD><font style=\"font-size: x-large; font-family:";
    const std::string close = "\">S</TD></TR>";
    if (row.compare(0, open.size(), open) != 0 || row.size() < open.size() + middle.size() + close.size()
        || row.compare(row.size() - close.size(), close.size(), close) != 0)
        std::abort();
    const std::size_t mid = row.find(middle, open.size());
    if (mid == std::string::npos)
        std::abort();
    const std::string cell = row.substr(open.size(), mid - open.size());
    const std::string attribute = row.substr(mid + middle.size(), row.size() - close.size() - mid - middle.size());

    // Nothing in the cell or the attribute value can start or end a tag, or end
    // the double-quoted attribute.
    for (const std::string* part : {&cell, &attribute})
        if (part->find_first_of("<>\"") != std::string::npos)
            std::abort();
    // The cell reads back as the name.
    if (unescapeHtml(cell) != name)
        std::abort();
    // The attribute's CSS value is the name itself or a quoted string.
    const std::string css = unescapeHtml(attribute);
    if (css != name && (css.size() < 2 || css.front() != '\'' || css.back() != '\''))
        std::abort();
    return 0;
}

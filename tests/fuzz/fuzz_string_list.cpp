// The string list's text form: split at CR, LF or the pair, stop at a zero byte;
// joined with CR LF.
#include "listing/string_list.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    glyphane::StringList list;
    list.setText(input);

    std::size_t bytes = 0;
    for (const auto& line : list) {
        if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            std::abort(); // a line never holds a break or a zero byte
        bytes += line.size();
    }
    const std::size_t end = std::min(input.find('\0'), input.size());
    if (bytes > end)
        std::abort(); // lines come from the text before the zero byte only

    const std::string text = list.text();
    if (text.size() != bytes + 2 * list.count())
        std::abort(); // every line is followed by CR LF and nothing else is added
    glyphane::StringList again;
    again.setText(text);
    if (!(again == list))
        std::abort(); // joining then splitting gives the same lines
    return 0;
}

// Template reading and the document around the table: the input is split at its
// first 0xFF byte into a header and a footer template, each read from a file.
#include "listing/html_document.h"
#include "listing/string_list.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
glyphane::StringList readTemplate(const std::string& bytes)
{
    static const std::string path = "/tmp/glyphane-fuzz-template-" + std::to_string(getpid());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    glyphane::StringList list;
    list.loadFromFile(path, "defhead");
    return list;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = std::min(input.find('\xff'), input.size());
    const glyphane::StringList head = readTemplate(input.substr(0, cut));
    const glyphane::StringList foot = readTemplate(cut < input.size() ? input.substr(cut + 1) : std::string());
    const glyphane::StringList table = glyphane::tableLines(glyphane::StringList{"Default", "@V", "Mono"}, "s");

    const std::string document = glyphane::documentText(head, table, foot);
    // The header's lines, the table's, then the footer's, each ended by CR LF.
    const std::string expected = head.text() + table.text() + foot.text();
    if (document != expected)
        std::abort();
    for (std::size_t i = 0; i < document.size(); ++i) {
        if (document[i] == '\n' && (i == 0 || document[i - 1] != '\r'))
            std::abort(); // no bare LF
        if (document[i] == '\r' && (i + 1 == document.size() || document[i + 1] != '\n'))
            std::abort(); // no bare CR
        if (document[i] == '\0')
            std::abort();
    }
    return 0;
}

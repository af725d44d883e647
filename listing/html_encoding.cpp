#include "html_encoding.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace glyphane {

namespace {

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// HTML's white space: tab, line feed, form feed, carriage return and space.
bool isHtmlSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix)
{
    return text.size() >= lowerPrefix.size()
        && std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(),
                      [](char p, char c) { return p == lowerAscii(c); });
}

std::size_t skipSpace(std::string_view text, std::size_t i)
{
    while (i < text.size() && isHtmlSpace(text[i]))
        ++i;
    return i;
}

// The charset in a Content-Type value ("text/html; charset=Shift_JIS"), read as
// a browser reads a meta element's content.
std::optional<std::string> charsetInContent(std::string_view content)
{
    for (std::size_t i = 0; i + 7 <= content.size(); ++i) {
        if (!startsWithNoCase(content.substr(i), "charset"))
            continue;
        std::size_t at = skipSpace(content, i + 7);
        if (at >= content.size() || content[at] != '=')
            continue;
        at = skipSpace(content, at + 1);
        if (at >= content.size())
            return std::nullopt;
        if (content[at] == '"' || content[at] == '\'') {
            const std::size_t close = content.find(content[at], at + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            return std::string(content.substr(at + 1, close - at - 1));
        }
        std::size_t end = at;
        while (end < content.size() && !isHtmlSpace(content[end]) && content[end] != ';')
            ++end;
        return std::string(content.substr(at, end - at));
    }
    return std::nullopt;
}

struct MetaAttributes {
    std::optional<std::string> charset;
    std::optional<std::string> httpEquiv;
    std::optional<std::string> content;
};

// The attributes of a tag whose name ends at `i`, up to its '>'; `i` is left
// past the tag. The first of each name counts, as in a browser.
MetaAttributes readAttributes(std::string_view html, std::size_t& i)
{
    MetaAttributes found;
    while (true) {
        while (i < html.size() && (isHtmlSpace(html[i]) || html[i] == '/'))
            ++i;
        if (i >= html.size() || html[i] == '>')
            break;
        std::string name;
        while (i < html.size() && !isHtmlSpace(html[i]) && html[i] != '=' && html[i] != '/' && html[i] != '>')
            name += lowerAscii(html[i++]);
        i = skipSpace(html, i);
        std::string value;
        if (i < html.size() && html[i] == '=') {
            i = skipSpace(html, i + 1);
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                const char quote = html[i++];
                while (i < html.size() && html[i] != quote)
                    value += html[i++];
                if (i < html.size())
                    ++i;
            } else {
                while (i < html.size() && !isHtmlSpace(html[i]) && html[i] != '>')
                    value += html[i++];
            }
        }
        std::optional<std::string>* slot = name == "charset"      ? &found.charset
                                           : name == "http-equiv" ? &found.httpEquiv
                                           : name == "content"    ? &found.content
                                                                  : nullptr;
        if (slot && !*slot)
            *slot = std::move(value);
    }
    if (i < html.size())
        ++i;
    return found;
}

bool isValidUtf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

// What a declared charset means for the rows, by the names browsers know.
RowEncoding encodingOfLabel(std::string label)
{
    const auto notSpace = [](char c) { return !isHtmlSpace(c); };
    label.erase(label.begin(), std::find_if(label.begin(), label.end(), notSpace));
    label.erase(std::find_if(label.rbegin(), label.rend(), notSpace).base(), label.end());
    std::transform(label.begin(), label.end(), label.begin(), lowerAscii);
    // A meta element that says UTF-16 is read as UTF-8: the bytes before it
    // would have shown UTF-16 already.
    static constexpr std::array<std::string_view, 15> utf8{
        "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8",
        "csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16", "utf-16le",
        "unicodefffe", "utf-16be"};
    // Shift_JIS as browsers name it (they read it as code page 932), and the
    // code page's own name.
    static constexpr std::array<std::string_view, 9> shiftJis{
        "csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j", "x-sjis", "cp932"};
    if (std::find(utf8.begin(), utf8.end(), label) != utf8.end())
        return RowEncoding::Utf8;
    if (std::find(shiftJis.begin(), shiftJis.end(), label) != shiftJis.end())
        return RowEncoding::CodePage932;
    return RowEncoding::AsciiWithReferences;
}

// Each character of a piece the encoding did not take whole, one by one.
void encodeEach(std::string_view piece, const ExactEncoder& exact, std::string& out)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(piece.data());
    const auto length = static_cast<int32_t>(piece.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            out += characterReference(0xFFFD);
            continue;
        }
        std::optional<std::string> encoded;
        if (exact)
            encoded = exact(piece.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        if (encoded)
            out += *encoded;
        else
            out += characterReference(static_cast<char32_t>(c));
    }
}

// The charset the first meta element in `html` that declares one gives
// (`<meta charset=...>` or `<meta http-equiv="Content-Type" content="...;
// charset=...">`), as written, or nothing. Comments are skipped, as a browser
// skips them.
std::optional<std::string> declaredCharset(std::string_view html)
{
    std::size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        if (html.substr(i, 4) == "<!--") {
            // "<!-->" ends where it starts, as in a browser.
            const std::size_t end = html.find("-->", i + 2);
            if (end == std::string_view::npos)
                return std::nullopt;
            i = end + 3;
            continue;
        }
        if (startsWithNoCase(html.substr(i + 1), "meta") && i + 5 < html.size()
            && (isHtmlSpace(html[i + 5]) || html[i + 5] == '/')) {
            i += 5;
            const MetaAttributes meta = readAttributes(html, i);
            std::optional<std::string> charset = meta.charset;
            if (!charset && meta.httpEquiv && meta.content) {
                std::string equiv = *meta.httpEquiv;
                std::transform(equiv.begin(), equiv.end(), equiv.begin(), lowerAscii);
                if (equiv == "content-type")
                    charset = charsetInContent(*meta.content);
            }
            if (charset && std::any_of(charset->begin(), charset->end(), [](char c) { return !isHtmlSpace(c); }))
                return charset;
            continue;
        }
        ++i;
    }
    return std::nullopt;
}

} // namespace

RowEncoding templatesEncoding(const StringList& head, const StringList& foot)
{
    const std::string headText = head.text();
    const std::string footText = foot.text();
    if (headText.starts_with("\xEF\xBB\xBF"))
        return RowEncoding::Utf8;
    std::optional<std::string> label = declaredCharset(headText);
    if (!label)
        label = declaredCharset(footText);
    if (label)
        return encodingOfLabel(*label);
    return isValidUtf8(headText) && isValidUtf8(footText) ? RowEncoding::Utf8 : RowEncoding::CodePage932;
}

std::string characterReference(char32_t c)
{
    return "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
}

std::string encodeWithReferences(std::string_view utf8, const ExactEncoder& exact)
{
    std::string out;
    out.reserve(utf8.size());
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    for (auto at = utf8.begin(); at != utf8.end();) {
        // ASCII is the same bytes in every encoding the rows take.
        const auto wide = std::find_if_not(at, utf8.end(), ascii);
        out.append(at, wide);
        at = std::find_if(wide, utf8.end(), ascii);
        if (wide == at)
            continue;
        // The rest is tried a run at a time, and one by one only where the
        // run does not go whole: a name or a sample is rarely outside the code page.
        const std::string_view run(&*wide, static_cast<std::size_t>(at - wide));
        std::optional<std::string> encoded;
        if (exact)
            encoded = exact(run);
        if (encoded)
            out += *encoded;
        else
            encodeEach(run, exact, out);
    }
    return out;
}

TextEncoder rowEncoder(RowEncoding encoding, ExactEncoder codePage932)
{
    switch (encoding) {
    case RowEncoding::CodePage932:
        return [exact = std::move(codePage932)](std::string_view utf8) { return encodeWithReferences(utf8, exact); };
    case RowEncoding::AsciiWithReferences:
        return [](std::string_view utf8) { return encodeWithReferences(utf8, {}); };
    case RowEncoding::Utf8:
        break;
    }
    return {};
}

} // namespace glyphane

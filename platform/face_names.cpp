#include "face_names.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_FONT_FORMATS_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>

namespace glyphane::platform {

namespace {

struct Record {
    FT_UShort platform;
    FT_UShort nameId;
    FT_UShort encoding;
    FT_UShort language;
    FT_UInt index;
};

bool isEnglish(const Record& r)
{
    return (r.platform == TT_PLATFORM_MACINTOSH && r.language == TT_MAC_LANGID_ENGLISH)
           || (r.platform == TT_PLATFORM_MICROSOFT && r.language == TT_MS_LANGID_ENGLISH_UNITED_STATES);
}

// fontconfig's order of a face's name records: by platform, name ID and
// encoding, then English before the other languages, then by language.
bool before(const Record& a, const Record& b)
{
    if (std::tie(a.platform, a.nameId, a.encoding) != std::tie(b.platform, b.nameId, b.encoding))
        return std::tie(a.platform, a.nameId, a.encoding) < std::tie(b.platform, b.nameId, b.encoding);
    if (a.language != b.language) {
        if (isEnglish(a))
            return true;
        if (isEnglish(b))
            return false;
        return a.language < b.language;
    }
    return a.index < b.index;
}

// The Microsoft platform's languages this reader knows the tag of, as
// fontconfig tags them; a face with a name in any other is left to it.
struct Language {
    FT_UShort id;
    const char* tag;
};
constexpr std::array<Language, 10> MicrosoftLanguages{{
    {TT_MS_LANGID_ENGLISH_UNITED_STATES, "en"},
    {TT_MS_LANGID_JAPANESE_JAPAN, "ja"},
    {TT_MS_LANGID_KOREAN_KOREA, "ko"},
    {TT_MS_LANGID_CHINESE_TAIWAN, "zh-tw"},
    {TT_MS_LANGID_CHINESE_PRC, "zh-cn"},
    {TT_MS_LANGID_CHINESE_HONG_KONG, "zh-hk"},
    {TT_MS_LANGID_CHINESE_SINGAPORE, "zh-sg"},
    {TT_MS_LANGID_CHINESE_MACAO, "zh-mo"},
    {TT_MS_LANGID_GERMAN_GERMANY, "de"},
    {TT_MS_LANGID_CZECH_CZECH_REPUBLIC, "cs"},
}};

// The record's language tag as fontconfig gives it ("und" where it gives
// none); nothing where this reader does not know it.
std::optional<std::string> languageOf(const Record& r)
{
    switch (r.platform) {
    case TT_PLATFORM_APPLE_UNICODE:
        return "und";
    case TT_PLATFORM_MACINTOSH:
        if (r.language == TT_MAC_LANGID_ENGLISH)
            return "en";
        return std::nullopt;
    case TT_PLATFORM_MICROSOFT:
        for (const Language& language : MicrosoftLanguages)
            if (language.id == r.language)
                return language.tag;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Big-endian UTF-16 as fontconfig decodes it: a high surrogate must be
// followed by a low one and an odd byte is an error (no name), a lone low
// surrogate passes; the text ends at a U+0000, as fontconfig's C string does.
std::optional<std::string> fromUtf16(const FT_Byte* bytes, FT_UInt length)
{
    std::string text;
    bool ended = false;
    for (FT_UInt i = 0; i < length;) {
        if (length - i < 2)
            return std::nullopt;
        char32_t c = static_cast<char32_t>((bytes[i] << 8) | bytes[i + 1]);
        i += 2;
        if ((c & 0xFC00) == 0xD800) {
            if (length - i < 2)
                return std::nullopt;
            const char32_t low = static_cast<char32_t>((bytes[i] << 8) | bytes[i + 1]);
            i += 2;
            if ((low & 0xFC00) != 0xDC00)
                return std::nullopt;
            c = (((c & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000;
        }
        if (c == 0)
            ended = true;
        if (!ended)
            appendUtf8(text, c);
    }
    return text;
}

enum class Decoded { Text, NoName, NotTaken };

// The record's text as fontconfig transcodes it; NoName where fontconfig
// takes no name from it, NotTaken where this reader would need a converter.
Decoded decode(const FT_SfntName& name, std::string& text)
{
    const bool utf16 = name.platform_id == TT_PLATFORM_APPLE_UNICODE
                       || (name.platform_id == TT_PLATFORM_MICROSOFT
                           && (name.encoding_id == TT_MS_ID_SYMBOL_CS || name.encoding_id == TT_MS_ID_UNICODE_CS
                               || name.encoding_id == TT_MS_ID_UCS_4));
    if (utf16) {
        std::optional<std::string> decoded = fromUtf16(name.string, name.string_len);
        if (!decoded)
            return Decoded::NoName;
        text = std::move(*decoded);
    } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
        // ASCII alone: Mac Roman's upper half, and fontconfig's guess that
        // such bytes are Shift_JIS, are left to it.
        text.clear();
        for (FT_UInt i = 0; i < name.string_len; ++i) {
            if (name.string[i] >= 0x80)
                return Decoded::NotTaken;
            if (name.string[i] == 0)
                break;
            text += static_cast<char>(name.string[i]);
        }
    } else {
        return Decoded::NotTaken;
    }
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; }))
        return Decoded::NoName;
    return Decoded::Text;
}

std::string trimmed(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    std::size_t end = text.size();
    while (end > start && text[end - 1] == ' ')
        --end;
    return text.substr(start, end - start);
}

// The text without spaces and in ASCII lower case: fontconfig's way of
// telling two names the same.
std::string folded(std::string_view text)
{
    std::string out;
    for (const char c : text)
        if (c != ' ')
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

void addName(std::vector<LocalizedName>& names, std::string name, std::string language)
{
    const std::string key = folded(name);
    for (const LocalizedName& known : names)
        if (folded(known.name) == key)
            return;
    names.push_back({std::move(name), std::move(language)});
}

bool blank(const char* text)
{
    return !text || folded(text).empty();
}

// Whether fontconfig keeps the path as it is: absolute, and without empty,
// "." or ".." parts, which it takes out.
bool canonical(const std::string& path)
{
    if (path.empty() || path.front() != '/' || path.back() == '/')
        return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part(path.data() + start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

FaceSlant slantOf(const std::vector<LocalizedName>& styles, FT_Face face)
{
    for (const LocalizedName& style : styles) {
        const std::string key = folded(style.name);
        if (key.find("italic") != std::string::npos || key.find("kursiv") != std::string::npos)
            return FaceSlant::Italic;
        if (key.find("oblique") != std::string::npos)
            return FaceSlant::Oblique;
    }
    return (face->style_flags & FT_STYLE_FLAG_ITALIC) ? FaceSlant::Italic : FaceSlant::Roman;
}

} // namespace

std::optional<FaceNames> readFaceNames(FT_Face face, const std::string& path)
{
    if (!FT_IS_SFNT(face) || FT_HAS_MULTIPLE_MASTERS(face) || (face->style_flags >> 16) != 0 || !canonical(path))
        return std::nullopt;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!os2 || os2->version == 0xFFFF || os2->usWidthClass < 1 || os2->usWidthClass > 9)
        return std::nullopt;
    FaceNames names;
    names.weightClass = os2->usWeightClass;
    names.widthClass = os2->usWidthClass;
    if (const char* format = FT_Get_Font_Format(face))
        names.format = format;

    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    std::vector<Record> records;
    records.reserve(count);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name{};
        if (FT_Get_Sfnt_Name(face, i, &name) != 0)
            return std::nullopt;
        records.push_back({name.platform_id, name.name_id, name.encoding_id, name.language_id, i});
    }
    std::sort(records.begin(), records.end(), before);

    constexpr std::array<FT_UShort, 4> platforms{TT_PLATFORM_MICROSOFT, TT_PLATFORM_APPLE_UNICODE,
                                                 TT_PLATFORM_MACINTOSH, TT_PLATFORM_ISO};
    constexpr std::array<FT_UShort, 6> nameIds{TT_NAME_ID_WWS_FAMILY,    TT_NAME_ID_TYPOGRAPHIC_FAMILY,
                                               TT_NAME_ID_FONT_FAMILY,   TT_NAME_ID_WWS_SUBFAMILY,
                                               TT_NAME_ID_TYPOGRAPHIC_SUBFAMILY, TT_NAME_ID_FONT_SUBFAMILY};
    for (const FT_UShort platform : platforms) {
        for (const FT_UShort nameId : nameIds) {
            const bool family = nameId == TT_NAME_ID_WWS_FAMILY || nameId == TT_NAME_ID_TYPOGRAPHIC_FAMILY
                                || nameId == TT_NAME_ID_FONT_FAMILY;
            for (const Record& record : records) {
                if (record.platform != platform || record.nameId != nameId)
                    continue;
                FT_SfntName name{};
                if (FT_Get_Sfnt_Name(face, record.index, &name) != 0)
                    return std::nullopt;
                std::string text;
                const Decoded decoded = decode(name, text);
                if (decoded == Decoded::NotTaken)
                    return std::nullopt;
                if (decoded == Decoded::NoName)
                    continue;
                std::optional<std::string> language = languageOf(record);
                if (!language)
                    return std::nullopt;
                addName(family ? names.families : names.styles, trimmed(text), std::move(*language));
            }
        }
    }
    // Where the table names no family or style, fontconfig takes FreeType's,
    // else "Regular" and the file's name.
    if (names.families.empty() && !blank(face->family_name))
        names.families.push_back({face->family_name, "en"});
    if (names.styles.empty())
        names.styles.push_back({blank(face->style_name) ? "Regular" : face->style_name, "en"});
    if (names.families.empty()) {
        const std::string file = path.substr(path.rfind('/') + 1);
        names.families.push_back({file.substr(0, file.rfind('.')), "en"});
    }
    names.slant = slantOf(names.styles, face);
    return names;
}

} // namespace glyphane::platform

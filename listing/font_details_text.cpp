/*
 * Turns a font's fields into the lines of one text. Every value goes through addField, which drops
 * empty ones, puts line breaks between fields and flattens control characters; fields that may be
 * long are shortened before that.
 */
#include "font_details_text.h"

#include <unicode/utf8.h>

namespace glyphane {

namespace {

// One line of text: line breaks and other controls become spaces.
std::string oneLine(const std::string& text)
{
    std::string line = text;
    // Bytes of multibyte UTF-8 characters are 0x80 or above and stay. Without the cast they would
    // be negative where char is signed, and become spaces.
    for (auto& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return line;
}

// At most `length` characters of UTF-8 text, "…" after a cut.
std::string cut(const std::string& text, std::size_t length)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto size = static_cast<int32_t>(text.size());
    int32_t i = 0;
    // The byte offset i moves a whole character at a time, so a cut never splits one. With length
    // 120, a text of 120 characters ends with i at size and is returned unchanged; one of 121
    // loses its last and gains "…".
    for (std::size_t n = 0; n < length && i < size; ++n)
        U8_FWD_1(bytes, i, size);
    if (i >= size)
        return text;
    return text.substr(0, static_cast<std::size_t>(i)) + "…";
}

void addField(std::string& text, const char* label, const std::string& value)
{
    if (value.empty())
        return;
    if (!text.empty())
        text += '\n';
    text += label;
    text += ": ";
    text += oneLine(value);
}

} // namespace

std::string japaneseSetLabel(JapaneseSet set)
{
    switch (set) {
    case JapaneseSet::Kana: return "かな";
    case JapaneseSet::JisLevel1: return "第1水準漢字";
    case JapaneseSet::JisLevel2: return "第2水準漢字";
    case JapaneseSet::JisLevel3: return "第3水準漢字";
    case JapaneseSet::JisLevel4: return "第4水準漢字";
    }
    return {};
}

std::string fontDetailsText(const FontDetails& details)
{
    std::string names;
    for (const auto& n : details.familyNames) {
        if (!names.empty())
            names += " / ";
        names += n.name;
    }
    std::string text;
    addField(text, "ファミリー名", names);
    addField(text, "スタイル", cut(details.style, FieldLength));
    addField(text, "ファイル", details.file);
    addField(text, "バージョン", cut(details.version, FieldLength));
    addField(text, "製作者", cut(details.vendor, FieldLength));
    addField(text, "デザイナー", cut(details.designer, FieldLength));
    addField(text, "ライセンス", cut(details.license, FieldLength));
    // A count of 0 still gives a line, such as "0 / 169", as its value is not empty.
    for (const auto& coverage : details.japanese)
        addField(text, japaneseSetLabel(coverage.set).c_str(),
                 std::to_string(coverage.present) + " / " + std::to_string(coverage.total));
    return text;
}

} // namespace glyphane

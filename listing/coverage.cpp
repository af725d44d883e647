/*
 * Works out which characters of a sample a font lacks and words the result. The sample is decoded
 * as UTF-8 and reduced to the characters that count, and the caller's `has` says whether the font
 * holds each one. missingCount takes the prepared list from countedCharacters, so one list can
 * serve many fonts; missingCharacters takes the sample itself and keeps its order for display.
 */
#include "coverage.h"

#include "catalogue.h"
#include "sample_list.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <unordered_set>

namespace glyphane {

bool isCountedCharacter(char32_t c)
{
    const auto cp = static_cast<UChar32>(c);
    // A char32_t above 0x7FFFFFFF turns negative in the cast, hence the test at both ends.
    if (cp < 0 || cp > 0x10FFFF)
        return false;
    switch (u_charType(cp)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SURROGATE:
        return false;
    default:
        break;
    }
    // Catches what the categories let through: the variation selector U+FE0F is a nonspacing mark,
    // yet is default ignorable.
    return !u_isUWhiteSpace(cp) && !u_hasBinaryProperty(cp, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

namespace {

// Each counted character of a UTF-8 sample, in order; bytes that are not UTF-8
// are no character.
template <typename Use>
void forEachCountedCharacter(std::string_view sample, Use use)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(sample.data());
    const auto length = static_cast<int32_t>(sample.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // U8_NEXT moves i forward even over ill-formed bytes, for which it sets c negative, so the
        // loop always ends.
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && isCountedCharacter(static_cast<char32_t>(c)))
            use(static_cast<char32_t>(c));
    }
}

} // namespace

std::vector<char32_t> countedCharacters(std::string_view sample)
{
    std::vector<char32_t> counted;
    forEachCountedCharacter(sample, [&](char32_t c) { counted.push_back(c); });
    // unique removes only neighbouring repeats, so the sort has to come first.
    std::sort(counted.begin(), counted.end());
    counted.erase(std::unique(counted.begin(), counted.end()), counted.end());
    return counted;
}

std::size_t missingCount(const std::vector<char32_t>& counted, const std::function<bool(char32_t)>& has)
{
    return static_cast<std::size_t>(std::count_if(counted.begin(), counted.end(), [&](char32_t c) { return !has(c); }));
}

std::vector<char32_t> missingCharacters(std::string_view sample, const std::function<bool(char32_t)>& has)
{
    std::vector<char32_t> missing;
    std::unordered_set<char32_t> asked; // each character asked of the font once
    forEachCountedCharacter(sample, [&](char32_t c) {
        // The insert comes first, so a repeated character never reaches `has` again.
        if (asked.insert(c).second && !has(c))
            missing.push_back(c);
    });
    return missing;
}

std::string missingCharactersText(const std::vector<char32_t>& missing)
{
    std::string text = missingMark(missing.size());
    // The mark gives the full count, though at most MostMissingShown characters follow it.
    for (std::size_t k = 0; k < missing.size() && k < MostMissingShown; ++k) {
        char bytes[U8_MAX_LENGTH];
        int32_t length = 0;
        UBool failed = false;
        U8_APPEND(reinterpret_cast<uint8_t*>(bytes), length, U8_MAX_LENGTH, static_cast<UChar32>(missing[k]), failed);
        if (!failed)
            text.append(bytes, static_cast<std::size_t>(length));
    }
    if (missing.size() > MostMissingShown)
        text += "…";
    return text;
}

std::string missingMark(std::size_t missing)
{
    if (missing == 0)
        return {};
    return "（" + std::to_string(missing) + "文字なし）";
}

} // namespace glyphane

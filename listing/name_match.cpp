/*
 * Finds names by plain substring search once names and query have both been folded, so a
 * difference that folding removes cannot prevent a match.
 */
#include "name_match.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace glyphane {

namespace {

// Katakana to the hiragana of the same sound; the few without one stay.
char16_t hiraganaOf(char16_t c)
{
    // The two blocks lie 0x60 apart: ァ U+30A1 becomes ぁ U+3041. The long mark ー is outside these
    // tests and stays.
    if ((c >= u'ァ' && c <= u'ヶ') || c == u'ヽ' || c == u'ヾ')
        return static_cast<char16_t>(c - 0x60);
    return c;
}

} // namespace

std::string foldForMatching(std::string_view text)
{
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkcCasefold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    icu::UnicodeString folded = U_SUCCESS(status) ? nfkcCasefold->normalize(source, status) : source;
    // If ICU fails, the text goes on unnormalised and still gets the kana step.
    if (U_FAILURE(status))
        folded = source;
    // Must follow normalisation, which makes half-width katakana full-width. One UTF-16 unit
    // replaces one, so the length holds.
    for (int32_t i = 0; i < folded.length(); ++i)
        folded.setCharAt(i, hiraganaOf(folded.charAt(i)));
    std::string utf8;
    folded.toUTF8String(utf8);
    return utf8;
}

bool anyNameContains(const std::vector<std::string>& foldedNames, const std::string& foldedQuery)
{
    return foldedQuery.empty() || std::any_of(foldedNames.begin(), foldedNames.end(), [&](const std::string& name) {
               return name.find(foldedQuery) != std::string::npos;
           });
}

bool nameMatches(const std::vector<std::string>& names, std::string_view query)
{
    const std::string foldedQuery = foldForMatching(query);
    // A query of nothing but default-ignorable characters also folds to empty and matches every
    // font.
    return foldedQuery.empty() || std::any_of(names.begin(), names.end(), [&](const std::string& name) {
               return foldForMatching(name).find(foldedQuery) != std::string::npos;
           });
}

} // namespace glyphane

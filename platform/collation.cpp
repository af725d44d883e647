#include "collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <memory>
#include <vector>

namespace glyphane::platform {

namespace {

struct CollatorDeleter { void operator()(UCollator* c) const { ucol_close(c); } };
using Collator = std::shared_ptr<UCollator>;

Collator openCollator(const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.name().toUtf8();
    Collator collator(ucol_open(name.constData(), &status), CollatorDeleter());
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(ucol_open("", &status), CollatorDeleter()); // the root collation
    }
    if (collator)
        ucol_setStrength(collator.get(), UCOL_TERTIARY);
    return collator;
}

// UTF-8 as UTF-16, case-folded; bytes that are not UTF-8 count as U+FFFD.
std::vector<UChar> caseFolded(const std::string& text, bool& ok)
{
    std::vector<UChar> utf16(text.size() + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    ok = U_SUCCESS(status);
    if (!ok)
        return {};
    // Full case folding can lengthen text ("ß" to "ss"), at most threefold.
    std::vector<UChar> folded(static_cast<std::size_t>(length) * 3 + 1);
    status = U_ZERO_ERROR;
    const int32_t foldedLength = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), utf16.data(),
                                               length, U_FOLD_CASE_DEFAULT, &status);
    ok = U_SUCCESS(status);
    folded.resize(ok ? static_cast<std::size_t>(foldedLength) : 0);
    return folded;
}

// The collation's sort key of the folded text, then a zero byte, which no sort
// key holds, then the folded text itself: names the collation cannot tell apart
// are told apart by their code units, and only case-equal names share a key.
std::string sortKey(UCollator* collator, const std::string& text)
{
    bool ok = false;
    const std::vector<UChar> folded = caseFolded(text, ok);
    if (!collator || !ok)
        return text;
    const auto length = static_cast<int32_t>(folded.size());
    std::string key(folded.size() * 4 + 16, '\0');
    int32_t size = ucol_getSortKey(collator, folded.data(), length, reinterpret_cast<uint8_t*>(key.data()),
                                   static_cast<int32_t>(key.size()));
    if (size > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(size));
        size = ucol_getSortKey(collator, folded.data(), length, reinterpret_cast<uint8_t*>(key.data()), size);
    }
    key.resize(size > 0 ? static_cast<std::size_t>(size - 1) : 0); // without the terminating zero
    key.push_back('\0');
    for (UChar unit : folded) { // big-endian, so byte order is code-unit order
        key.push_back(static_cast<char>(unit >> 8));
        key.push_back(static_cast<char>(unit & 0xFF));
    }
    return key;
}

} // namespace

SortKey caseInsensitiveSortKey(const QLocale& locale)
{
    Collator collator = openCollator(locale);
    return [collator](const std::string& text) { return sortKey(collator.get(), text); };
}

Collation caseInsensitiveCollation(const QLocale& locale)
{
    const SortKey keyOf = caseInsensitiveSortKey(locale);
    return [keyOf](const std::string& a, const std::string& b) {
        const int c = keyOf(a).compare(keyOf(b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
}

} // namespace glyphane::platform

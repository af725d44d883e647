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
        ucol_setStrength(collator.get(), UCOL_SECONDARY);
    return collator;
}

// The sort key of UTF-8 text; bytes that are not UTF-8 count as U+FFFD.
std::string sortKey(UCollator* collator, const std::string& text)
{
    if (!collator)
        return text;
    std::vector<UChar> utf16(text.size() + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return text;
    std::string key(static_cast<std::size_t>(length) * 4 + 16, '\0');
    int32_t size = ucol_getSortKey(collator, utf16.data(), length, reinterpret_cast<uint8_t*>(key.data()),
                                   static_cast<int32_t>(key.size()));
    if (size > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(size));
        size = ucol_getSortKey(collator, utf16.data(), length, reinterpret_cast<uint8_t*>(key.data()), size);
    }
    key.resize(size > 0 ? static_cast<std::size_t>(size - 1) : 0); // without the terminating zero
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

#include "collation.h"

#include "wide_text_win.h"

#include <windows.h>

#include <memory>
#include <string>

namespace glyphane::platform {

namespace {

// The system's collation of one locale, with case ignored and nothing else:
// NORM_IGNORECASE alone keeps full-width and half-width forms, hiragana and
// katakana, and accents apart, as Windows' own lists do.
constexpr DWORD CollationFlags = NORM_IGNORECASE;

// The user's own sort order (with any sort variant chosen in the system's
// settings) for the user's locale; another locale by its name.
std::shared_ptr<const std::wstring> localeNameOf(const QLocale& locale)
{
    if (locale == QLocale::system())
        return nullptr; // LOCALE_NAME_USER_DEFAULT
    auto name = std::make_shared<std::wstring>(locale.bcp47Name().toStdWString());
    if (!IsValidLocaleName(name->c_str()))
        name->clear(); // the invariant locale, as ICU falls back to its root
    return name;
}

LPCWSTR systemName(const std::shared_ptr<const std::wstring>& name)
{
    return name ? name->c_str() : LOCALE_NAME_USER_DEFAULT;
}

// The text in capitals by the invariant locale: two names are case-equal when
// these are equal, as Windows' ordinal comparison without case has it.
std::wstring caseFolded(const std::wstring& text)
{
    if (text.empty())
        return text;
    const int length = static_cast<int>(text.size());
    const int size = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(), length, nullptr, 0,
                                   nullptr, nullptr, 0);
    if (size <= 0)
        return text;
    std::wstring folded(static_cast<std::size_t>(size), L'\0');
    const int written = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(), length,
                                      folded.data(), size, nullptr, nullptr, 0);
    folded.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return written > 0 ? folded : text;
}

// The system's sort key, which ends in a zero byte and holds no other, then
// the folded text: names the system cannot tell apart are told apart by their
// code units, and only case-equal names share a key.
std::string sortKey(LPCWSTR locale, const std::string& text)
{
    const std::wstring wide = toWide(text);
    // An empty name is given as an empty terminated string: a length of zero
    // is refused.
    const int length = wide.empty() ? -1 : static_cast<int>(wide.size());
    const DWORD flags = LCMAP_SORTKEY | CollationFlags;
    std::string key;
    const int size = LCMapStringEx(locale, flags, wide.c_str(), length, nullptr, 0, nullptr, nullptr, 0);
    if (size > 0) {
        key.resize(static_cast<std::size_t>(size));
        const int written = LCMapStringEx(locale, flags, wide.c_str(), length,
                                          reinterpret_cast<LPWSTR>(key.data()), size, nullptr, nullptr, 0);
        key.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    }
    if (key.empty() || key.back() != '\0')
        key.push_back('\0');
    for (wchar_t unit : caseFolded(wide)) { // big-endian, so byte order is code-unit order
        key.push_back(static_cast<char>((unit >> 8) & 0xFF));
        key.push_back(static_cast<char>(unit & 0xFF));
    }
    return key;
}

int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int compare(LPCWSTR locale, const std::string& a, const std::string& b)
{
    const std::wstring wa = toWide(a);
    const std::wstring wb = toWide(b);
    const int result = CompareStringEx(locale, CollationFlags, wa.c_str(), static_cast<int>(wa.size()), wb.c_str(),
                                       static_cast<int>(wb.size()), nullptr, nullptr, 0);
    if (result == CSTR_LESS_THAN)
        return -1;
    if (result == CSTR_GREATER_THAN)
        return 1;
    return sign(caseFolded(wa).compare(caseFolded(wb)));
}

} // namespace

SortKey caseInsensitiveSortKey(const QLocale& locale)
{
    auto name = localeNameOf(locale);
    return [name](const std::string& text) { return sortKey(systemName(name), text); };
}

Collation caseInsensitiveCollation(const QLocale& locale)
{
    auto name = localeNameOf(locale);
    return [name](const std::string& a, const std::string& b) { return compare(systemName(name), a, b); };
}

} // namespace glyphane::platform

#include "view/text/utf16_text.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace glyphane::view {

Utf16Text::Utf16Text(std::string_view utf8)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    // The length of a string_view can exceed what ICU's int32 indexes reach; such
    // a line is cut where they end rather than overflowing.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(utf8.size(), INT32_MAX / 2));
    byteOf_.reserve(static_cast<std::size_t>(length) + 1);
    std::int32_t i = 0;
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            c = 0xFFFD;
        text_.append(c);
        byteOf_.push_back(static_cast<std::size_t>(start));
        if (U_IS_SUPPLEMENTARY(c))
            byteOf_.push_back(static_cast<std::size_t>(start));
    }
    byteOf_.push_back(static_cast<std::size_t>(length));
}

std::size_t utf16Length(std::string_view utf8)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(utf8.size(), INT32_MAX / 2));
    std::size_t units = 0;
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        units += c < 0 ? 1 : static_cast<std::size_t>(U16_LENGTH(c));
    }
    return units;
}

std::int32_t Utf16Text::unitOf(std::size_t byte) const
{
    const auto it = std::lower_bound(byteOf_.begin(), byteOf_.end(), byte);
    // A surrogate pair's two units share one byte offset; lower_bound finds the lead.
    return std::min(static_cast<std::int32_t>(it - byteOf_.begin()), length());
}

} // namespace glyphane::view

#pragma once
// A line of UTF-8 decoded once into the UTF-16 that ICU works on, with the byte
// offset of every UTF-16 unit, so results found in UTF-16 are given back as byte
// offsets into the caller's text. Bytes that are not UTF-8 decode to U+FFFD, one
// per maximal ill-formed subsequence, the way ICU's own converters count them.
#include <unicode/unistr.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace glyphane::view {

class Utf16Text {
public:
    explicit Utf16Text(std::string_view utf8);

    const icu::UnicodeString& text() const { return text_; }
    std::int32_t length() const { return text_.length(); }
    std::size_t byteLength() const { return byteOf_.back(); }

    // The byte offset where UTF-16 unit `unit` starts (`length()` gives the
    // byte length); the trailing unit of a surrogate pair maps to its lead's byte.
    std::size_t byteOf(std::int32_t unit) const { return byteOf_[static_cast<std::size_t>(unit)]; }
    // The first UTF-16 unit whose character starts at or after `byte`.
    std::int32_t unitOf(std::size_t byte) const;

private:
    icu::UnicodeString text_;
    std::vector<std::size_t> byteOf_; // length() + 1 entries
};

// The UTF-16 length of `utf8` decoded as Utf16Text decodes it, without building
// the text: for tables of offsets over many lines.
std::size_t utf16Length(std::string_view utf8);

} // namespace glyphane::view

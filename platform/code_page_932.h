#pragma once
// Windows' Japanese code page (932: Shift_JIS with NEC's and IBM's extensions),
// in which templates made on a Japanese Windows are written.
#include <optional>
#include <string>
#include <string_view>

namespace glyphane::platform {

// The code page's bytes for UTF-8 text, or nothing when any of its characters
// has no exact place in the code page (one that would come back as another
// character, as "〜" U+301C would come back as "～" U+FF5E) or the text is not
// UTF-8. The export writes such characters as references (encodeWithReferences).
std::optional<std::string> toCodePage932(std::string_view utf8);

} // namespace glyphane::platform

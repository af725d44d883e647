// The system's conversion to Windows' Japanese code page: the same cases on
// Linux (the C library's converter) and on Windows (under Wine). The bytes are
// the code page's own table.
#include "listing/html_encoding.h"
#include "platform/code_page_932.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> bytes;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class CodePage932 : public testing::TestWithParam<Case> {};

TEST_P(CodePage932, HoldsOnlyWhatComesBackAsItself)
{
    EXPECT_EQ(glyphane::platform::toCodePage932(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodePage932,
    testing::Values(
        Case{"Empty", "", std::string()},
        Case{"Ascii", "<b>\\~ a&b</b>", std::string("<b>\\~ a&b</b>")},
        Case{"KanaAndKanji", "フォント一覧", std::string("\x83\x74\x83\x48\x83\x93\x83\x67\x88\xea\x97\x97")},
        Case{"HalfWidthKatakana", "ｱｲ", std::string("\xb1\xb2")},
        // NEC's row 13 and IBM's extensions, which only code page 932 has.
        Case{"Extensions", "①Ⅰ髙", std::string("\x87\x40\x87\x54\xfb\xfc")},
        // Windows' own forms of the characters JIS maps elsewhere.
        Case{"FullWidthTildeAndMinus", "～－∥￢", std::string("\x81\x60\x81\x7c\x81\x61\x81\xca")},
        // Characters that would come back as others: the wave dash as the
        // full-width tilde, the yen sign as a backslash, é as e.
        Case{"WaveDash", "〜", std::nullopt},
        Case{"YenSign", "¥", std::nullopt},
        Case{"LatinWithAccent", "é", std::nullopt},
        // Beyond the code page: beyond the Basic Multilingual Plane, Hangul,
        // Thai, an emoji; one such character makes the whole text fail.
        Case{"SupplementaryIdeograph", "𠮷", std::nullopt},
        Case{"Hangul", "한글", std::nullopt},
        Case{"Thai", "ก", std::nullopt},
        Case{"EmojiAmongKanji", "漢😀字", std::nullopt},
        // Not UTF-8 at all.
        Case{"IllFormed", "\xff", std::nullopt},
        Case{"CutSequence", "漢\xe5\xad", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// A name and a sample partly outside the code page, as the export writes them.
TEST(CodePage932Rows, CharactersOutsideAreReferencesAndTheRestTheCodePagesBytes)
{
    EXPECT_EQ(glyphane::encodeWithReferences("Wide 𠮷野家 <b>漢字</b> 😀 한 ก 〜～¥", glyphane::platform::toCodePage932),
              "Wide &#134071;\x96\xec\x89\xc6 <b>\x8a\xbf\x8e\x9a</b> &#128512; &#54620; &#3585; &#12316;\x81\x60&#165;");
}

} // namespace

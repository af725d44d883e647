// The print job's name, which print dialogs offer as the file to print to:
// every character a file name may not hold replaced, its length bounded at a
// whole character, on any sample.
#include "listing/print_name.h"

#include <gtest/gtest.h>

#include <unicode/utf8.h>

#include <cstdint>
#include <string>

using namespace glyphane;

namespace {

struct NameCase {
    const char* what;
    std::string sample;
    std::string name;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

class PrintName : public testing::TestWithParam<NameCase> {};

// A name Linux and Windows both take as a file name, that the print dialog
// keeps whole: no control, no reserved character, no dot, no trailing space,
// valid UTF-8 within the bound.
void expectValidFileName(const std::string& name)
{
    EXPECT_LE(name.size(), MaxPrintNameBytes);
    ASSERT_FALSE(name.empty());
    EXPECT_NE(name.back(), ' ');
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const auto length = static_cast<std::int32_t>(name.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        ASSERT_GE(c, 0) << "invalid UTF-8 in " << name;
        EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c <= 0x9F)) << "a control in " << name;
        if (c < 0x80) {
            EXPECT_EQ(std::string("/\\:*?\"<>|.").find(static_cast<char>(c)), std::string::npos)
                << "'" << static_cast<char>(c) << "' in " << name;
        }
    }
}

TEST_P(PrintName, IsAFileNameOnEveryPlatform)
{
    const NameCase& c = GetParam();
    const std::string name = printDocumentName(c.sample);
    EXPECT_EQ(name, c.name);
    expectValidFileName(name);
}

const std::string A3 = "\u3042"; // three bytes
const std::string Yoshi = "\U00020BB7"; // four bytes, outside the BMP

std::string times(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Samples, PrintName,
    testing::Values(
        NameCase{"a plain sample", "Aa \u3042\u30a2\u4e9c 123", "Glyphane - Aa \u3042\u30a2\u4e9c 123"},
        // The katakana preset: its "/" made the file unwritable, and the dialog
        // cut what followed its last "." as an extension.
        NameCase{"the katakana preset", "3e456tgh'bxdrpcqazwsui1,kfv2\\-jn]/m789ol.;\"0)y",
                 "Glyphane - 3e456tgh'bxdrpcqazwsui1,kfv2_-jn]_m789ol_;_0)y"},
        NameCase{"every reserved character", "a/b\\c:d*e?f\"g<h>i|j.k", "Glyphane - a_b_c_d_e_f_g_h_i_j_k"},
        NameCase{"controls, DEL and C1", "a\tb\x7f" "c\u0085" "d\x01", "Glyphane - a_b_c_d_"},
        NameCase{"a trailing dot and spaces", "abc.  ", "Glyphane - abc_"},
        NameCase{"spaces alone", "   ", "Glyphane -"},
        NameCase{"invalid UTF-8", "a\xff" "b", "Glyphane - a_b"},
        // 11 bytes of prefix: 189 ASCII letters fill the bound exactly.
        NameCase{"exactly the bound", std::string(189, 'a'), "Glyphane - " + std::string(189, 'a')},
        NameCase{"one byte over", std::string(190, 'a'), "Glyphane - " + std::string(186, 'a') + "\u2026"},
        NameCase{"cut between three-byte characters", times(A3, 100), "Glyphane - " + times(A3, 62) + "\u2026"},
        NameCase{"cut between four-byte characters", times(Yoshi, 60), "Glyphane - " + times(Yoshi, 46) + "\u2026"},
        NameCase{"cut before spaces", std::string(180, 'a') + std::string(30, ' ') + "b",
                 "Glyphane - " + std::string(180, 'a') + "\u2026"}));

} // namespace

// Line breaks in the scripts written without spaces between words (Thai, Lao,
// Khmer, Burmese): ICU finds them with a dictionary per script, which the
// Windows folder ships in its cut-down ICU data. Without the dictionary the
// iterator still works but finds no break inside such a run, so a missing one
// shows only here.
#include "view/text/line_breaks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace glyphane::view {

void PrintTo(const BreakOpportunity& b, std::ostream* os) { *os << b.byte << (b.mandatory ? " (mandatory)" : ""); }

namespace {

struct WordsCase {
    const char* name;
    std::vector<std::string> words; // a line may wrap after each
};

class ComplexScriptBreaks : public testing::TestWithParam<WordsCase> {};

TEST_P(ComplexScriptBreaks, FallBetweenTheWords)
{
    std::string line;
    std::vector<BreakOpportunity> expected;
    for (const std::string& word : GetParam().words) {
        line += word;
        expected.push_back({line.size(), false});
    }
    EXPECT_EQ(lineBreakOpportunities(line), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComplexScriptBreaks, testing::Values(
    WordsCase{"Thai", {"ภาษา", "ไทย", "ง่าย"}},
    WordsCase{"Lao", {"ພາສາ", "ລາວ", "ງ່າຍ"}},
    WordsCase{"Khmer", {"ខ្ញុំ", "ស្រលាញ់", "អ្នក"}},
    WordsCase{"Burmese", {"မြန်မာ", "စာ"}}),
    [](const testing::TestParamInfo<WordsCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyphane::view

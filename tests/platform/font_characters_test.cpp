// The characters the program looks up in a face's character maps, against the
// character set fontconfig reads from the same file, on fonts that take
// fontconfig's special rules: a symbol font (its private-use page stands for
// the bytes too) and one that maps control characters to empty glyphs.
#include "platform/font_characters.h"

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace glyphane;

namespace {

struct CharmapCase {
    const char* file;
    std::vector<char32_t> has;
    std::vector<char32_t> lacks;
};

class FontCharacters : public testing::TestWithParam<CharmapCase> {};

TEST_P(FontCharacters, AreFontconfigsCharacterSet)
{
    const CharmapCase& c = GetParam();
    const std::string path = std::string(GLYPHANE_CHARMAP_FONTS) + "/" + c.file;
    int count = 0;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count), FcPatternDestroy);
    ASSERT_TRUE(pattern);
    FcCharSet* charset = nullptr;
    ASSERT_EQ(FcPatternGetCharSet(pattern.get(), FC_CHARSET, 0, &charset), FcResultMatch);

    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> owner(library, FT_Done_FreeType);
    const auto face = platform::FaceCharacters::open(library, {path, 0});
    ASSERT_TRUE(face);
    std::string differing;
    for (char32_t ch = 0; ch < 0x10000; ++ch)
        if (face->has(ch) != static_cast<bool>(FcCharSetHasChar(charset, ch)))
            differing += " U+" + std::to_string(ch);
    EXPECT_EQ(differing, "");
    for (const char32_t ch : c.has)
        EXPECT_TRUE(face->has(ch)) << static_cast<std::uint32_t>(ch);
    for (const char32_t ch : c.lacks)
        EXPECT_FALSE(face->has(ch)) << static_cast<std::uint32_t>(ch);
}

INSTANTIATE_TEST_SUITE_P(
    Charmaps, FontCharacters,
    testing::Values(CharmapCase{"symbol.ttf", {U'A', U'~', 0xF041}, {U'\x7f', 0xF07F, U'あ'}},
                    CharmapCase{"controls.ttf", {U'\x02', U'\x1e', U'A'}, {U'\x01', U'\x1f', U'\0'}}),
    [](const auto& info) { return std::string(info.param.file).substr(0, std::string(info.param.file).find('.')); });

} // namespace

/*
 * Compares the text built from a FontDetails record with whole expected strings. A full record
 * fixes the labels, their order and the " / " between family names. Sparse and overlong records
 * then show which lines disappear, how line breaks are replaced and where text is shortened.
 */
#include "listing/font_details_text.h"

#include <gtest/gtest.h>

using namespace glyphane;

namespace {

FontDetails mincho()
{
    FontDetails d;
    d.familyNames = {{"IPAMincho", "en"}, {"IPA明朝", "ja"}};
    d.style = "Regular";
    d.file = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
    d.version = "Version 003.03";
    d.vendor = "IPA";
    d.license = "IPA Font License";
    // Each entry is a set, the characters the font has, and the size of the set; they are printed
    // in that order, so 12 of 1259 becomes "12 / 1259".
    d.japanese = {{JapaneseSet::Kana, 169, 169}, {JapaneseSet::JisLevel1, 2965, 2965},
                  {JapaneseSet::JisLevel2, 3390, 3390}, {JapaneseSet::JisLevel3, 12, 1259},
                  {JapaneseSet::JisLevel4, 0, 2436}};
    return d;
}

TEST(FontDetailsText, OneLabelledFieldALineWithJapaneseCoverage)
{
    EXPECT_EQ(fontDetailsText(mincho()),
              "ファミリー名: IPAMincho / IPA明朝\n"
              "スタイル: Regular\n"
              "ファイル: /usr/share/fonts/opentype/ipafont-mincho/ipam.ttf\n"
              "バージョン: Version 003.03\n"
              "製作者: IPA\n"
              "ライセンス: IPA Font License\n"
              "かな: 169 / 169\n"
              "第1水準漢字: 2965 / 2965\n"
              "第2水準漢字: 3390 / 3390\n"
              "第3水準漢字: 12 / 1259\n"
              "第4水準漢字: 0 / 2436");
}

TEST(FontDetailsText, LeavesOutEmptyFieldsAndKeepsEachFieldOnOneLine)
{
    FontDetails d;
    d.familyNames = {{"Fixture", "en"}};
    // CR and LF each become one space, hence the two spaces expected after "A.".
    d.designer = "A.\r\nDesigner";
    d.file = "/fonts/a.ttf";
    EXPECT_EQ(fontDetailsText(d), "ファミリー名: Fixture\nファイル: /fonts/a.ttf\nデザイナー: A.  Designer");
    EXPECT_EQ(fontDetailsText(FontDetails{}), "");
}

TEST(FontDetailsText, CutsLongNameTableFieldsAtACharacterButNeverTheFile)
{
    std::string text200;
    for (int i = 0; i < 200; ++i)
        text200 += "許";
    // The expected cut keeps FieldLength whole characters and adds the ellipsis on top of them.
    std::string cut = "";
    for (std::size_t i = 0; i < FieldLength; ++i)
        cut += "許";
    cut += "…";
    FontDetails d;
    d.license = text200;
    EXPECT_EQ(fontDetailsText(d), "ライセンス: " + cut);
    // 許 takes three bytes in UTF-8, so FieldLength * 3 bytes hold exactly FieldLength characters.
    d.license = text200.substr(0, FieldLength * 3); // exactly the limit: no cut
    EXPECT_EQ(fontDetailsText(d), "ライセンス: " + d.license);
    d = FontDetails{};
    d.designer = text200;
    // The file comes out in full and ahead of the designer, although it is set later.
    d.file = "/" + text200;
    EXPECT_EQ(fontDetailsText(d), "ファイル: /" + text200 + "\nデザイナー: " + cut);
}

} // namespace

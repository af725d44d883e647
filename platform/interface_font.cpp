/*
 * Judges families for the interface by evidence from the face first and from names second, then
 * puts the chosen family into Qt fonts. The ranking opens each candidate's face for its Latin
 * widths and PANOSE digits, turns to the family name where the digits are silent, and stops at the
 * first perfect fit. The Qt half puts the installed family ahead of the other names and turns font
 * merging off.
 */
#include "interface_font.h"

#include "interface_font_choice.h"

#include <QApplication>

#include "font_file_reader.h"

#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <memory>
#include <tuple>

namespace glyphane::platform {

// A face that cannot be opened, or lacks either letter, counts as not proportional; a sans or
// serif verdict already taken from PANOSE is still returned.
LatinLook latinLookOf(const FontFile& font)
{
    LatinLook look;
    const FreeTypeLibrary library = newFreeTypeLibrary();
    if (!library)
        return look;
    const auto reader = FontFileReader::open(library.get(), font);
    if (!reader)
        return look;
    FT_Face face = reader->face();
    // PANOSE: family kind 2 is Latin text; its serif style 11 to 13 are the
    // sans-serif styles, 2 to 10 the serif ones, 0 and 1 say nothing.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->panose[0] == 2) {
        if (os2->panose[1] >= 11 && os2->panose[1] <= 13)
            look.sansSerif = true;
        else if (os2->panose[1] >= 2 && os2->panose[1] <= 10)
            look.sansSerif = false;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // Index 0 is the missing glyph, so its width would say nothing about the letters. The advances
    // are read unscaled, in font units, which needs no size set on the face.
    const FT_UInt narrow = FT_Get_Char_Index(face, 'i');
    const FT_UInt wide = FT_Get_Char_Index(face, 'M');
    FT_Fixed narrowAdvance = 0, wideAdvance = 0;
    if (narrow == 0 || wide == 0 || FT_Get_Advance(face, narrow, FT_LOAD_NO_SCALE, &narrowAdvance) != 0
        || FT_Get_Advance(face, wide, FT_LOAD_NO_SCALE, &wideAdvance) != 0)
        return look;
    look.proportional = narrowAdvance != wideAdvance;
    return look;
}

namespace {

bool hasWord(const QString& name, const QString& word)
{
    return name.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(word);
}

} // namespace

std::optional<bool> madeForJapaneseByName(const std::vector<QString>& names, const std::vector<QString>& languages)
{
    // The first name with a region tag decides. Tags are matched as whole words, so "Noto Sans CJK
    // JP" gives true and "Noto Sans CJK SC" false, while letters inside a longer word do not
    // count. The languages are asked only when no name has a tag.
    for (const QString& name : names) {
        if (hasWord(name, QStringLiteral("JP")))
            return true;
        for (const char* other : {"SC", "TC", "HK", "KR", "CN", "TW"})
            if (hasWord(name, QLatin1String(other)))
                return false;
    }
    for (const QString& language : languages)
        if (language.startsWith(QLatin1String("ja")))
            return true;
    return std::nullopt;
}

std::optional<bool> sansSerifByName(const QString& family)
{
    // Tested before the serif words, so a name holding both "Sans" and "Serif" counts as
    // sans-serif.
    for (const char* word : {"Gothic", "ゴシック", "Sans"})
        if (family.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
            return true;
    for (const char* word : {"Mincho", "明朝", "Serif", "Ming", "Song"})
        if (family.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
            return false;
    return std::nullopt;
}


JapaneseFit bestJapaneseFamily(std::vector<JapaneseCandidate> families,
                               const std::function<std::optional<InterfaceFont>(const QString&)>& facesOf)
{
    // Families made for Japanese are tried first, so a perfect fit is met before the others' faces
    // are opened. Being stable, the partition keeps the system's order within each group.
    std::stable_partition(families.begin(), families.end(), [](const JapaneseCandidate& c) { return c.japanese; });
    JapaneseFit best;
    std::tuple<bool, bool, int> bestFit{false, false, -1};
    for (const JapaneseCandidate& candidate : families) {
        auto found = facesOf(candidate.family);
        if (!found)
            continue;
        const LatinLook look = latinLookOf(found->file);
        // This tests whether PANOSE gave an answer, not what it was: a serif verdict also
        // overrides the name.
        const std::optional<bool> sans = look.sansSerif ? look.sansSerif : sansSerifByName(candidate.family);
        // Compared left to right: a proportional Mincho not made for Japanese, {true, false, 0},
        // beats a fixed-pitch Japanese gothic, {false, true, 2}. An unknown style ranks between
        // gothic and Mincho.
        const std::tuple<bool, bool, int> fit{look.proportional, candidate.japanese, sans ? (*sans ? 2 : 0) : 1};
        if (fit == std::tuple<bool, bool, int>{true, true, 2})
            return {std::move(found), true};
        // Strictly greater, so the earlier family wins a tie.
        if (!best.font || fit > bestFit) {
            best.font = std::move(found);
            bestFit = fit;
        }
    }
    best.proportional = std::get<0>(bestFit);
    return best;
}

bool latinIsProportional(const FontFile& font)
{
    return latinLookOf(font).proportional;
}

void preferInstalledFamily(const QString& installedFamily)
{
    if (installedFamily.isEmpty())
        return;
    QFont font = QApplication::font();
    if (font.families().value(0) == installedFamily)
        return;
    font.setFamilies(QStringList() << installedFamily << font.families());
    font.setStyleStrategy(QFont::NoFontMerging);
    QApplication::setFont(font);
}

void applyFormFont(QWidget* widget, const QString& installedFamily)
{
    const QString face = widget->property("faceName").toString();
    const int height = widget->property("fontHeight").toInt();
    QFont font = widget->font();
    // The installed family goes first: for a first family that it cannot find,
    // Qt searches fallbacks, and that search walks every installed family.
    QStringList families;
    if (!installedFamily.isEmpty())
        families << installedFamily;
    if (!face.isEmpty())
        families << face;
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setStyleStrategy(QFont::NoFontMerging);
    // -12 gives 12 pixels and 9 gives 9 points; 0, also the result of an unset property, keeps the
    // widget's size.
    if (height < 0)
        font.setPixelSize(-height);
    else if (height > 0)
        font.setPointSize(height);
    widget->setFont(font);
}

} // namespace glyphane::platform

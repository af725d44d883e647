/*
 * Splits a font's characters into labelled groups and words the headings and descriptions that go
 * with them. glyphGroups first builds each Japanese set whole, asking `has` about every member,
 * then passes once over the font's own characters and opens a group whenever the Unicode block
 * changes. A shared lookup of all Japanese characters, built once, keeps the second part from
 * repeating the first. Block labels come from the Japanese table here, then from ICU.
 */
#include "glyph_groups.h"

#include "coverage.h"
#include "font_details_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <utility>

namespace glyphane {

namespace {

// The characters of every Japanese set: they are shown in their sets, not again
// in their blocks.
const std::unordered_set<char32_t>& japaneseSetCharacters()
{
    // Built at the first call and kept for the life of the program; C++ makes this initialisation
    // happen once even when threads call together. Callers get a reference, so nothing is copied.
    static const std::unordered_set<char32_t> all = [] {
        std::unordered_set<char32_t> chars;
        for (JapaneseSet set : AllJapaneseSets)
            for (char32_t c : japaneseCharacters(set))
                chars.insert(c);
        return chars;
    }();
    return all;
}

// Japanese names of the blocks a Japanese user meets most, as Japanese
// references to Unicode name them.
const char* japaneseBlockName(UBlockCode block)
{
    switch (block) {
    case UBLOCK_BASIC_LATIN: return "基本ラテン文字";
    case UBLOCK_LATIN_1_SUPPLEMENT: return "ラテン1補助";
    case UBLOCK_LATIN_EXTENDED_A: return "ラテン文字拡張A";
    case UBLOCK_LATIN_EXTENDED_B: return "ラテン文字拡張B";
    case UBLOCK_LATIN_EXTENDED_ADDITIONAL: return "ラテン文字拡張追加";
    case UBLOCK_IPA_EXTENSIONS: return "IPA拡張";
    case UBLOCK_SPACING_MODIFIER_LETTERS: return "前進を伴う修飾文字";
    case UBLOCK_COMBINING_DIACRITICAL_MARKS: return "ダイアクリティカルマーク";
    case UBLOCK_GREEK: return "ギリシャ文字";
    case UBLOCK_CYRILLIC: return "キリル文字";
    case UBLOCK_HEBREW: return "ヘブライ文字";
    case UBLOCK_ARABIC: return "アラビア文字";
    case UBLOCK_DEVANAGARI: return "デーヴァナーガリー";
    case UBLOCK_THAI: return "タイ文字";
    case UBLOCK_HANGUL_JAMO: return "ハングル字母";
    case UBLOCK_GENERAL_PUNCTUATION: return "一般句読点";
    case UBLOCK_SUPERSCRIPTS_AND_SUBSCRIPTS: return "上付き・下付き";
    case UBLOCK_CURRENCY_SYMBOLS: return "通貨記号";
    case UBLOCK_LETTERLIKE_SYMBOLS: return "文字様記号";
    case UBLOCK_NUMBER_FORMS: return "数字の形";
    case UBLOCK_ARROWS: return "矢印";
    case UBLOCK_MATHEMATICAL_OPERATORS: return "数学記号";
    case UBLOCK_MISCELLANEOUS_TECHNICAL: return "その他の技術用記号";
    case UBLOCK_CONTROL_PICTURES: return "制御機能用記号";
    case UBLOCK_ENCLOSED_ALPHANUMERICS: return "囲み英数字";
    case UBLOCK_BOX_DRAWING: return "罫線素片";
    case UBLOCK_BLOCK_ELEMENTS: return "ブロック要素";
    case UBLOCK_GEOMETRIC_SHAPES: return "幾何学模様";
    case UBLOCK_MISCELLANEOUS_SYMBOLS: return "その他の記号";
    case UBLOCK_DINGBATS: return "装飾記号";
    case UBLOCK_CJK_RADICALS_SUPPLEMENT: return "CJK部首補助";
    case UBLOCK_KANGXI_RADICALS: return "康熙部首";
    case UBLOCK_CJK_SYMBOLS_AND_PUNCTUATION: return "CJKの記号及び句読点";
    case UBLOCK_HIRAGANA: return "平仮名";
    case UBLOCK_KATAKANA: return "片仮名";
    case UBLOCK_KATAKANA_PHONETIC_EXTENSIONS: return "片仮名拡張";
    case UBLOCK_HANGUL_COMPATIBILITY_JAMO: return "ハングル互換字母";
    case UBLOCK_ENCLOSED_CJK_LETTERS_AND_MONTHS: return "囲みCJK文字・月";
    case UBLOCK_CJK_COMPATIBILITY: return "CJK互換用文字";
    case UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A: return "CJK統合漢字拡張A";
    case UBLOCK_CJK_UNIFIED_IDEOGRAPHS: return "CJK統合漢字";
    case UBLOCK_HANGUL_SYLLABLES: return "ハングル音節文字";
    case UBLOCK_PRIVATE_USE_AREA: return "私用領域";
    case UBLOCK_CJK_COMPATIBILITY_IDEOGRAPHS: return "CJK互換漢字";
    case UBLOCK_ALPHABETIC_PRESENTATION_FORMS: return "アルファベット表示形";
    case UBLOCK_CJK_COMPATIBILITY_FORMS: return "CJK互換形";
    case UBLOCK_SMALL_FORM_VARIANTS: return "小字形";
    case UBLOCK_HALFWIDTH_AND_FULLWIDTH_FORMS: return "半角・全角形";
    case UBLOCK_SPECIALS: return "特殊用途文字";
    case UBLOCK_EMOTICONS: return "顔文字";
    case UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_B: return "CJK統合漢字拡張B";
    case UBLOCK_CJK_COMPATIBILITY_IDEOGRAPHS_SUPPLEMENT: return "CJK互換漢字補助";
    // Null sends blockLabelOf on to ICU's own name for the block.
    default: return nullptr;
    }
}

std::string blockLabelOf(UBlockCode block)
{
    if (const char* name = japaneseBlockName(block))
        return name;
    // ICU gives null for a value it has no name for, hence the fallback label. Its long names join
    // words with underscores, so "Old_Italic" is turned into "Old Italic" below.
    const char* unicode = u_getPropertyValueName(UCHAR_BLOCK, block, U_LONG_PROPERTY_NAME);
    std::string label = unicode ? unicode : "その他";
    std::replace(label.begin(), label.end(), '_', ' ');
    return label;
}

} // namespace

std::vector<GlyphGroup> glyphGroups(const std::vector<char32_t>& fontCharacters,
                                    const std::function<bool(char32_t)>& has)
{
    std::vector<GlyphGroup> groups;
    for (JapaneseSet set : AllJapaneseSets) {
        GlyphGroup group;
        group.label = japaneseSetLabel(set);
        group.set = set;
        const auto chars = japaneseCharacters(set);
        group.characters.assign(chars.begin(), chars.end());
        // `present` runs parallel to `characters`: entry n of one belongs to entry n of the other,
        // so both must grow in step.
        group.present.reserve(chars.size());
        for (char32_t c : chars) {
            const bool present = has(c);
            group.present.push_back(present);
            group.presentCount += present ? 1 : 0;
        }
        groups.push_back(std::move(group));
    }
    const auto& japanese = japaneseSetCharacters();
    // No character's block has this value, so the first character kept opens a group of its own
    // and groups.back() below cannot be a Japanese set.
    UBlockCode current = UBLOCK_INVALID_CODE;
    for (char32_t c : fontCharacters) {
        // Skipping comes before the block is looked up, so a block whose characters are all
        // skipped gets no group, and a skipped character does not split the group around it.
        if (japanese.contains(c) || !isCountedCharacter(c))
            continue;
        const UBlockCode block = ublock_getCode(static_cast<UChar32>(c));
        // Comparing with the previous block alone is enough because the input is ascending and a
        // block is one unbroken range. A, B, é give Basic Latin with two characters and Latin-1
        // Supplement with one. Unsorted input would open the same block more than once.
        if (block != current) {
            current = block;
            groups.push_back({blockLabelOf(block), std::nullopt, {}, {}, 0});
        }
        // Taken only after the push_back above, which may move the groups and leave an earlier
        // reference dangling.
        GlyphGroup& group = groups.back();
        group.characters.push_back(c);
        // These characters come from the font itself, so none is absent and missingCount() is 0
        // for a block.
        group.present.push_back(true);
        ++group.presentCount;
    }
    return groups;
}

std::string blockLabel(char32_t c)
{
    return blockLabelOf(ublock_getCode(static_cast<UChar32>(c)));
}

std::string codePointText(char32_t c)
{
    // Room for "U+", the eight hex digits a 32-bit value can need, and the closing zero. Shorter
    // values are padded to four digits: 0x41 gives "U+0041".
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

std::string characterName(char32_t c)
{
    char name[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_charName(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, name, sizeof name, &status);
    // A name too long for the buffer is reported as a failure and one that does not exist as
    // length 0; both give an empty string.
    if (U_FAILURE(status) || length <= 0)
        return {};
    // A name that exactly fills the buffer is only a warning to ICU, not a failure, and has no
    // closing zero; the limit then drops its last byte.
    return std::string(name, static_cast<std::size_t>(std::min<int32_t>(length, sizeof name - 1)));
}

std::string utf8Of(const std::vector<char32_t>& characters)
{
    std::string text;
    for (char32_t c : characters) {
        char bytes[U8_MAX_LENGTH];
        // Starts at 0 for each character, since U8_APPEND writes at this offset and moves it on.
        int32_t length = 0;
        UBool failed = false;
        U8_APPEND(reinterpret_cast<uint8_t*>(bytes), length, U8_MAX_LENGTH, static_cast<UChar32>(c), failed);
        // A value that has no UTF-8 form, such as the surrogate 0xD800, is left out and the rest
        // of the text goes on.
        if (!failed)
            text.append(bytes, static_cast<std::size_t>(length));
    }
    return text;
}

std::string characterDescription(char32_t c, bool present)
{
    std::string text = codePointText(c);
    // A character that is not counted, such as a space or a control, is described without being
    // written itself, so it cannot put a gap or a break into the line.
    if (isCountedCharacter(c))
        text += " " + utf8Of({c});
    if (const std::string name = characterName(c); !name.empty())
        text += " " + name;
    if (!present)
        text += "（なし）";
    return text;
}

std::string glyphGroupHeading(const GlyphGroup& group)
{
    std::string heading = group.label + ": ";
    // A group without a set holds only what the font has, so a total would repeat the count.
    if (!group.set)
        return heading + std::to_string(group.presentCount);
    // With 166 of 169 characters present this reads "166 / 169", and missingMark is given 3.
    return heading + std::to_string(group.presentCount) + " / " + std::to_string(group.characters.size())
        + missingMark(group.missingCount());
}

} // namespace glyphane

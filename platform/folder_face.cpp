/*
 * Builds the fontconfig pattern of one open face while sparing fontconfig the work of scanning its
 * characters. For an SFNT face, the names and style come either straight from its tables or from
 * fontconfig's own query run with the character maps hidden; the character set and languages
 * worked out here then take the place of whatever that pattern held. Both are made by the first
 * query that gets a pattern and are kept by the object, so later queries for other instances reuse
 * them. Languages come from testing that set against fontconfig's orthographies, narrowed by the
 * code pages the face claims.
 */
#include "folder_face.h"

#include "face_names.h"
#include "font_characters.h"

#include <fontconfig/fcfreetype.h>

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <optional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphane::platform {

namespace {

constexpr std::array<const char*, 7> CjkTags{"ja", "ko", "zh-cn", "zh-tw", "zh-hk", "zh-sg", "zh-mo"};

// The orthographies of the OS/2 table's code page bits that fontconfig takes
// as exclusive: a face that claims one of them alone is not taken for the
// others.
struct CodePage {
    // Counted from the lowest bit of ulCodePageRange1: 17 tests the mask 0x20000.
    int bit;
    const char* tag;
};
constexpr std::array<CodePage, 4> ExclusiveCodePages{{{17, "ja"}, {18, "zh-cn"}, {19, "ko"}, {20, "zh-tw"}}};

struct Orthography {
    const char* tag;
    const FcCharSet* characters; // fontconfig's own, for the program's life
    int pages;                   // its blocks of 256 code points
    bool exclusive;
};

// Only the number of blocks matters here, so what lands in `map` is ignored: a set of U+0041 and
// U+3042 counts 2, however few characters each block holds.
int pagesOf(const FcCharSet* characters)
{
    int pages = 0;
    FcChar32 map[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 base = FcCharSetFirstPage(characters, map, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(characters, map, &next))
        ++pages;
    return pages;
}

const std::vector<Orthography>& orthographies()
{
    // Built on the first call and only read afterwards; the language makes that initialisation
    // safe when several threads arrive at once.
    static const std::vector<Orthography> all = [] {
        std::vector<Orthography> list;
        for (const char* tag : CjkTags) {
            const FcCharSet* characters = FcLangGetCharSet(reinterpret_cast<const FcChar8*>(tag));
            // A tag fontconfig has no orthography for is left out, so it is never reported as
            // covered.
            if (!characters)
                continue;
            bool exclusive = false;
            for (const CodePage& page : ExclusiveCodePages)
                exclusive = exclusive || std::string_view(page.tag) == tag;
            list.push_back({tag, characters, pagesOf(characters), exclusive});
        }
        return list;
    }();
    return all;
}

// The one exclusive orthography the face claims; null where it claims none
// or more than one.
const Orthography* claimedOrthography(FT_Face face)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The code page fields exist from version 1 of the table, and FreeType marks an absent table
    // with version 0xFFFF.
    if (!os2 || os2->version < 1 || os2->version == 0xFFFF)
        return nullptr;
    const char* claimed = nullptr;
    for (const CodePage& page : ExclusiveCodePages) {
        if (!(os2->ulCodePageRange1 & (FT_ULong{1} << page.bit)))
            continue;
        // With bits 17 and 18 both set, for example, no claim stands and every orthography is
        // tested.
        if (claimed)
            return nullptr;
        claimed = page.tag;
    }
    if (!claimed)
        return nullptr;
    for (const Orthography& orthography : orthographies())
        if (std::string_view(orthography.tag) == claimed)
            return &orthography;
    return nullptr;
}

// The face's character maps, out of sight while fontconfig queries it:
// FreeType's lookups find none, so fontconfig reads no characters, and its
// languages cost next to nothing. Put back however the query ends.
class HiddenCharacterMaps {
public:
    // The count and current map are saved before the body clears them. The charmaps array itself
    // is untouched, so restoring the count brings every map back.
    explicit HiddenCharacterMaps(FT_Face face) : face_(face), count_(face->num_charmaps), current_(face->charmap)
    {
        face_->num_charmaps = 0;
        face_->charmap = nullptr;
    }
    ~HiddenCharacterMaps()
    {
        face_->num_charmaps = count_;
        face_->charmap = current_;
    }
    HiddenCharacterMaps(const HiddenCharacterMaps&) = delete;
    HiddenCharacterMaps& operator=(const HiddenCharacterMaps&) = delete;

private:
    FT_Face face_;
    FT_Int count_;
    FT_CharMap current_;
};

using CharSet = std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)>;

// Null only when the set cannot be created; a face that maps nothing gives an empty set.
CharSet characterSetOf(FT_Face face)
{
    CharSet set(FcCharSetCreate(), FcCharSetDestroy);
    if (set)
        for (const char32_t c : mappedCharacters(face))
            FcCharSetAddChar(set.get(), c);
    return set;
}

bool hasSymbolMap(FT_Face face)
{
    for (FT_Int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL)
            return true;
    return false;
}

// Classes out of range take the nearest end: 0 counts as 1 and 12 as 9, while 5 picks index 4, the
// normal width.
double widthOf(int widthClass)
{
    constexpr std::array<double, 9> widths{FC_WIDTH_ULTRACONDENSED, FC_WIDTH_EXTRACONDENSED, FC_WIDTH_CONDENSED,
                                           FC_WIDTH_SEMICONDENSED,  FC_WIDTH_NORMAL,         FC_WIDTH_SEMIEXPANDED,
                                           FC_WIDTH_EXPANDED,       FC_WIDTH_EXTRAEXPANDED,  FC_WIDTH_ULTRAEXPANDED};
    return widths[static_cast<std::size_t>(std::clamp(widthClass, 1, 9) - 1)];
}

int slantOf(FaceSlant slant)
{
    switch (slant) {
    case FaceSlant::Italic: return FC_SLANT_ITALIC;
    case FaceSlant::Oblique: return FC_SLANT_OBLIQUE;
    case FaceSlant::Roman: break;
    }
    return FC_SLANT_ROMAN;
}

// The face's names and style as fontconfig's query sets them.
FcPattern* patternOf(const FaceNames& names, const std::string& path, unsigned id)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    const auto text = [](const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); };
    bool added = true;
    // Each name is followed by its language, because fontconfig pairs the two lists by position.
    for (const LocalizedName& name : names.families)
        added = added && FcPatternAddString(pattern, FC_FAMILY, text(name.name))
                && FcPatternAddString(pattern, FC_FAMILYLANG, text(name.language));
    for (const LocalizedName& name : names.styles)
        added = added && FcPatternAddString(pattern, FC_STYLE, text(name.name))
                && FcPatternAddString(pattern, FC_STYLELANG, text(name.language));
    // Weights move to fontconfig's scale, where OpenType's 400 becomes 80. After one failed
    // addition the rest are skipped, and the partial pattern is destroyed below.
    added = added && FcPatternAddString(pattern, FC_FILE, text(path))
            && FcPatternAddInteger(pattern, FC_INDEX, static_cast<int>(id))
            && FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(names.weightClass))
            && FcPatternAddInteger(pattern, FC_SLANT, slantOf(names.slant))
            && FcPatternAddDouble(pattern, FC_WIDTH, widthOf(names.widthClass))
            && FcPatternAddBool(pattern, FC_VARIABLE, FcFalse)
            && (names.format.empty() || FcPatternAddString(pattern, FC_FONTFORMAT, text(names.format)));
    if (!added) {
        FcPatternDestroy(pattern);
        return nullptr;
    }
    return pattern;
}

} // namespace

std::span<const char* const> cjkLanguageTags()
{
    return CjkTags;
}

// The caller owns the result, which is null when it cannot be created and empty when `characters`
// is null.
FcLangSet* cjkLanguagesOf(FT_Face face, const FcCharSet* characters)
{
    FcLangSet* languages = FcLangSetCreate();
    if (!languages || !characters)
        return languages;
    const Orthography* claimed = claimedOrthography(face);
    for (const Orthography& orthography : orthographies()) {
        // The claimed orthography passes, having its own page count. The tags outside the four
        // code pages are tested whatever the face claims.
        if (claimed && orthography.exclusive && orthography.pages != claimed->pages)
            continue;
        if (FcCharSetIsSubset(orthography.characters, characters))
            FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>(orthography.tag));
    }
    return languages;
}

// The face is borrowed: it must stay open while this object is queried, and the destructor does
// not close it.
FolderFace::FolderFace(FT_Face face, std::string path) : face_(face), path_(std::move(path)) {}

FolderFace::~FolderFace()
{
    if (characters_)
        FcCharSetDestroy(characters_);
    if (languages_)
        FcLangSetDestroy(languages_);
}

FcPattern* FolderFace::query(unsigned id)
{
    const auto* file = reinterpret_cast<const FcChar8*>(path_.c_str());
    // Other faces (Type 1, bitmap and raster fonts) are rare in a folder, and
    // fontconfig drops a bitmap face it finds no characters in: queried whole.
    if (!FT_IS_SFNT(face_))
        return FcFreeTypeQueryFace(face_, file, id, nullptr);
    FcPattern* pattern = nullptr;
    // An instance sits above the low 16 bits: index 2 with instance 3 is 196610, which goes to
    // fontconfig's query.
    if (const std::optional<FaceNames> names = id <= 0xFFFF ? readFaceNames(face_, path_) : std::nullopt) {
        pattern = patternOf(*names, path_, id);
    } else {
        // A variable font, or names only fontconfig's converters read.
        const HiddenCharacterMaps hidden(face_);
        // The maps return when this branch ends, which must come before the character set is read
        // below.
        pattern = FcFreeTypeQueryFace(face_, file, id, nullptr);
    }
    if (!pattern)
        return nullptr;
    if (!characters_) {
        // Ownership passes to the member, which the destructor frees.
        characters_ = characterSetOf(face_).release();
        // A symbol font covers no language, though its map claims Latin-1.
        languages_ = hasSymbolMap(face_) ? FcLangSetCreate() : cjkLanguagesOf(face_, characters_);
    }
    // Adding to a pattern appends, so the query's own values must go first or they would stay
    // ahead of these. The pattern keeps its own reference or copy, leaving the members usable for
    // the next query.
    FcPatternDel(pattern, FC_CHARSET);
    FcPatternDel(pattern, FC_LANG);
    if (!characters_ || !languages_ || !FcPatternAddCharSet(pattern, FC_CHARSET, characters_)
        || !FcPatternAddLangSet(pattern, FC_LANG, languages_)) {
        FcPatternDestroy(pattern);
        return nullptr;
    }
    return pattern;
}

} // namespace glyphane::platform

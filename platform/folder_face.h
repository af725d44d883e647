#pragma once
// One face of a font file that is not installed, read for what the program
// uses of it. fontconfig's query of a face works out, from its characters,
// each of the some 250 orthographies it covers: most of the time a folder
// takes to read. Of a face's languages the program reads only whether it
// covers Japanese, Chinese or Korean (for its "@" twin), so an SFNT face is
// queried with its character maps out of fontconfig's sight, and its
// characters and those languages are read here instead, by fontconfig's own
// rules. Its names, style, file, index and format are fontconfig's query's.
#include <fontconfig/fontconfig.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <span>
#include <string>

namespace glyphane::platform {

// The patterns of one face of a file, each with the objects the program
// reads: fontconfig's query's, the face's character set, and of its languages
// those of cjkLanguageTags. The characters and languages are read once, for
// every named instance of the face.
class FolderFace {
public:
    FolderFace(FT_Face face, std::string path);
    ~FolderFace();
    FolderFace(const FolderFace&) = delete;
    FolderFace& operator=(const FolderFace&) = delete;

    // The pattern of the face as set now; null when fontconfig takes no such
    // face. `id` is fontconfig's: the face's index in its file, its named
    // instance above it (0x8000 for the variable face itself).
    FcPattern* query(unsigned id);

private:
    FT_Face face_;
    std::string path_;
    FcCharSet* characters_ = nullptr;
    FcLangSet* languages_ = nullptr;
};

// Japanese, Korean and the Chinese orthographies: the languages a folder
// face's pattern carries.
std::span<const char* const> cjkLanguageTags();

// Of the languages of cjkLanguageTags, those the face covers by fontconfig's
// rules: every character of the language's orthography is among
// `characters`; but where the face's OS/2 table claims exactly one of the
// Japanese, Simplified Chinese, Korean and Traditional Chinese code pages,
// fontconfig passes over those four orthographies unless they are as large as
// the claimed one's (it means to take that one alone).
FcLangSet* cjkLanguagesOf(FT_Face face, const FcCharSet* characters);

} // namespace glyphane::platform

#pragma once
// Fonts that are not installed, listed beside the installed ones: the families
// of folders and files the user opened are sorted into the catalogue by the
// same rules, each marked as from a folder. A family both installed and in a
// folder is listed once for each: the installed one first.
#include "catalogue.h"
#include "string_list.h"

#include <cstddef>
#include <string>
#include <vector>

namespace glyphane {

// Where a family's fonts are: installed, or in a folder the user opened.
enum class FontSource { Installed, Folder };

struct SourcedName {
    std::string name;
    FontSource source = FontSource::Installed;
    bool operator==(const SourcedName&) const = default;
};

// The folders' names (each family, with its "@" twin where it has one) folded
// as the installed ones are, with no "Default" of their own, and sorted into
// `installed`, which is in `keyOf`'s order and keeps its own order as it is: a
// folder's name comes after every installed name that sorts at or before it.
std::vector<SourcedName> mergeFolderNames(const StringList& installed, const std::vector<std::string>& folderNames,
                                          const SortKey& keyOf);

// The catalogue's name of a folder's family: the family's name with the word
// that marks it as not installed. The word is part of the name line, so it is
// drawn in the line's own colour, light or dark, and the printed list, the PDF
// and the export carry it too; a family both installed and in a folder is two
// names.
std::string folderEntryName(const std::string& family);
inline const std::string NotInstalledMark = " （未インストール）";

// Which sources the list shows.
enum class SourceFilter { All, InstalledOnly, FolderOnly };
bool shows(SourceFilter filter, FontSource source);

// What reading a folder found, for the status line and the one message that
// counts what could not be read.
struct FolderCounts {
    std::size_t families = 0;
    std::size_t fontFiles = 0;
    std::size_t notFonts = 0;    // files no font reader takes, FIFOs, devices, links to nothing
    std::size_t unreadable = 0;  // files and folders the user may not read, or that went
    std::size_t beyondBounds = 0;
};

// The status line once a folder is read: how many families from how many
// files, and how many files were no fonts.
std::string folderStatusText(const FolderCounts& counts);

// The one message for files that could not be read; empty when every file was.
std::string unreadableFilesMessage(const FolderCounts& counts);

} // namespace glyphane

#pragma once
// The name a print job goes by: "Glyphane - " and the sample. Print dialogs
// offer it as the name of the file they print to, so it is made a name every
// file system takes, on Linux and on Windows alike.
#include <cstddef>
#include <string>

namespace glyphane {

// The longest name, in UTF-8 bytes: a file name may hold 255 (ext4; NTFS
// counts 255 UTF-16 units, never fewer than a UTF-8 byte count gives), with
// room left for the ".pdf" the dialog adds and the " (2)" a file manager may.
inline constexpr std::size_t MaxPrintNameBytes = 200;

// "Glyphane - " and `sample` (UTF-8), each character that no file name may
// hold replaced by "_": controls, / \ : * ? " < > |, and "." (Qt's print
// dialog takes what follows the last dot for an extension and drops it);
// no trailing space, and at most MaxPrintNameBytes, cut at a whole character
// and ended with "…" when cut.
std::string printDocumentName(const std::string& sample);

} // namespace glyphane

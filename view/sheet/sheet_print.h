#pragma once
// The font sheet on paper: its sizes, its faces, its glyph counts and its
// details, as a list the list printer lays out and paints as it paints the
// list (samples as glyph outlines, labels and details as text that a PDF can
// be searched for), the family's name in every page's header.
#include "platform/font_file.h"
#include "platform/interface_font.h"
#include "view/print/list_printer.h"

#include <QDate>

#include <string>
#include <vector>

namespace glyphane::view {

struct SheetSampleLine {
    std::string label;       // "12 pt", "Bold"
    platform::FontFile file; // the face drawn
    int points = 12;
};

struct SheetToPrint {
    std::string family;
    std::string sample;
    std::vector<SheetSampleLine> sizes;
    std::vector<SheetSampleLine> faces;
    std::vector<std::string> glyphCounts; // a heading each: "第1水準漢字: 2965 / 2965"
    std::vector<std::string> details;     // a field each: "ファイル: /usr/share/..."
    platform::InterfaceFont interfaceFont;
    QDate date;
};

// The sheet as the list printer's lines: an entry for each section's title,
// one for each sample under its label, one for each count and each field.
PrintedList printedSheet(const SheetToPrint& sheet);

} // namespace glyphane::view

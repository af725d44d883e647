#pragma once
// The printed list as a PDF file: the pages painted by the list printer on
// Qt's PDF writer, then the file's text made to give back what was drawn. Qt
// maps each embedded font's glyphs back to text with the lowest code point the
// font has for a glyph (see PrintedText); that map is written again with the
// characters drawn, as an incremental update appended to the file, so the
// bytes Qt wrote stay as they were and any PDF reader takes the new map.
#include "view/print/list_printer.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <functional>

class QIODevice;

namespace glyphane::view {

struct PdfSettings {
    QPageLayout page;
    int dotsPerInch = 300; // what colour glyphs are drawn at; outlines and text are independent of it
    QString title;
    QString creator;
};

// Writes `printer`'s list as a PDF to `output` (open for writing or not yet
// open). Cancelled or Failed as ListPrinter::print gives them; the output then
// holds a partial file, for the caller to drop.
ListPrinter::Outcome writeListPdf(ListPrinter& printer, QIODevice& output, const PdfSettings& settings,
                                  const ListPrinter::Progress& progress);

// The incremental update that maps the text of the fonts' ToUnicode maps in
// `tail` (the last bytes of a PDF as Qt writes it, from byte `tailOffset` to
// the end) through `drawnFor`; empty when no map changes or the tail is not
// as Qt writes it.
QByteArray toUnicodeUpdate(const QByteArray& tail, qint64 tailOffset, const std::function<char32_t(char32_t)>& drawnFor);

} // namespace glyphane::view

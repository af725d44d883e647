#pragma once
// The page every print dialog of the program starts from: A4, with the job
// named as the dialogs then offer it for a file to print to.
#include "listing/print_name.h"
#include "platform/text.h"

#include <QPageSize>
#include <QPrinter>

#include <string>

namespace glyphane {

inline void setUpPrintPage(QPrinter& printer, const std::string& title)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(platform::toQString(printDocumentName(title)));
}

} // namespace glyphane

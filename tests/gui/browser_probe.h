#pragma once
// Opens an exported document in headless Chromium and checks what the browser
// made of it. The header template carries a script that reports, for each table
// row, the name cell's text, the sample cell's computed font-family and how many
// bold elements the sample holds.
#include "listing/string_list.h"

#include <QByteArray>
#include <QString>

extern const QByteArray BrowserProbeHead;
extern const QByteArray BrowserProbeFoot;

// One row per catalogue name that is not a vertical twin, in order, each naming
// its font, with `boldPerSample` bold elements in the sample.
void expectBrowserRows(const QString& document, const glyphane::StringList& catalogue, int boldPerSample);

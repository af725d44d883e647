#pragma once
// The HTML list document: the header template's lines, a two-column table of
// name and sample (one row per font that is not a vertical twin), and the footer
// template's lines, every line ended by CR LF.
#include "html_encoding.h"
#include "list_entry.h"
#include "sample_list.h"
#include "string_list.h"

#include <string>

namespace glyphane {

inline const std::string TableStartLine = "<TABLE WIDTH=95% BORDER=1 CELLPADDING=5>";
inline const std::string TableEndLine = "</TABLE>";
inline const std::string ExportDoneText = "出力が完了しました";

// The name as HTML text: &, <, >, " and ' become character references.
std::string escapeHtml(const std::string& text);

// The name as the value of CSS font-family: as it is where CSS reads it as that
// family unquoted (the usual case), else as a single-quoted CSS string.
std::string cssFontFamily(const std::string& name);

// One table row. The family name comes from a font file, so it is escaped; the
// sample is the user's own text and is written as it is, markup included.
std::string rowLine(const std::string& name, const std::string& sample);

// The table: its start line, a row per entry in their order, and its end line.
// Each row goes through `encode` (the templates' encoding, rowEncoder) unless it
// is empty: the rows are made in UTF-8.
StringList tableLines(const ListEntries& entries, const std::string& sample, const TextEncoder& encode = {});

// The same table for the entries a list of `catalogue` would hold (never a
// vertical twin; with a filter, only the entries it keeps).
StringList tableLines(const StringList& catalogue, const std::string& sample, const EntryFilter& filter = {},
                      const TextEncoder& encode = {});

// The whole document's bytes, joined through the string list's text form.
std::string documentText(const StringList& head, const StringList& table, const StringList& foot);

} // namespace glyphane

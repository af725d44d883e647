#pragma once
// The list as the window shows it, on printed pages: each entry's name line with
// its note (the coverage mark) and its sample line, laid out and painted by the
// same layout and renderer as the view, at the sizes the view shows, black on
// white. Samples are drawn as glyph outlines (colour glyphs as images at the
// output's resolution), names and notes and the page texts as text, so that a
// PDF of the list can be searched for a name.
//
// In vertical writing, as the window's vertical view shows the list, each entry
// is a slot of columns set top to bottom (its name on the right, then its note,
// then its sample), and the slots run from each page's right edge leftwards.
//
// Memory stays bounded however long the list: the entries are laid out once to
// measure them (only their heights are kept), paginated, and then laid out
// again page by page as each page is painted (an entry taller than a page once
// for all its pages).
#include "platform/font_file.h"
#include "view/fonts/font_features.h"
#include "platform/interface_font.h"
#include "view/fonts/face_features.h"
#include "view/fonts/fallback_fonts.h"
#include "view/layout/line_layout.h"
#include "view/layout/vertical_text.h"
#include "view/print/page_layout.h"
#include "view/print/printed_text.h"
#include "view/render/font_files.h"
#include "view/render/line_renderer.h"
#include "view/render/vertical_renderer.h"

#include <QColor>
#include <QDate>
#include <QElapsedTimer>
#include <QFont>
#include <QString>

#include "view/fonts/render_settings.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace glyphane::view {

// Black on white; notes and page texts secondary to the list, and still 7:1 on white.
inline const QColor PrintInk = Qt::black;
inline const QColor PrintPaper = Qt::white;
inline const QColor PrintSecondaryInk{0x59, 0x59, 0x59};

struct PrintedLine {
    std::string text;
    std::string face; // a family with a font file, else drawn in the interface font
    int points = 0;
    std::string note; // drawn after the line, as the view draws its notes
};

struct PrintedList {
    // The view's lines, each entry's as listing/entry_lines.h lays them out.
    std::vector<PrintedLine> lines;
    std::unordered_map<std::string, platform::FontFile> files; // by face name
    platform::InterfaceFont interfaceFont;
    std::string sample; // for the header
    QDate date;
    QString emptyNote; // printed where the list would be when it has no entry
    // The OpenType features the samples are drawn with, as the view draws them,
    // and what the header says of them (nothing when none is set).
    FontFeatures features;
    QString featuresText;
    // Set top to bottom, the entries from right to left.
    bool vertical = false;
};

class ListPrinter {
public:
    // `config` gives the faces' rendering settings; null means the installed fonts'.
    explicit ListPrinter(PrintedList list, RenderConfig* config = nullptr);
    ~ListPrinter();
    ListPrinter(const ListPrinter&) = delete;
    ListPrinter& operator=(const ListPrinter&) = delete;

    // Told the steps done of the total (each entry measured, then each page
    // painted), at each step and at least every TickMilliseconds of work within
    // one, however long an entry: the caller keeps its window painting there.
    // Gives false to stop.
    using Progress = std::function<bool(std::size_t done, std::size_t total)>;
    enum class Outcome { Printed, Cancelled, Failed };
    static constexpr int TickMilliseconds = 40;

    // Sets the device's margins and paints every page on it. On a stop,
    // `abandon` is called while the device is still being painted (a printer
    // drops the job there), and the result is Cancelled. Failed when the
    // device cannot be painted or given a new page. `finishing` is called
    // after the last page, before the painter ends (and a PDF writes its fonts).
    Outcome print(QPagedPaintDevice& device, const Progress& progress, const std::function<void()>& abandon = {},
                  const std::function<void()>& finishing = {});

    // The pages of the last print, and the text it drew as text.
    std::size_t pageCount() const { return pages_.size(); }
    PrintedText& text() { return text_; }

private:
    std::size_t entryCount() const;
    std::unique_ptr<LineLayout> layOut(std::size_t line, int width);
    void layOutTicking(bool longLine, const std::function<void()>& layOut);
    double pixelsOf(const PrintedLine& line) const;
    QFont interfaceFont(double pixels) const;
    const LineLayout& laidOut(std::size_t line, int width);
    bool tick(std::size_t done);
    bool keepGoing();
    bool measure(int width, std::int64_t bodyHeight, std::vector<EntryExtent>& extents);
    bool paintPage(QPainter& painter, const PageFrame& frame, std::size_t page, double ratio);
    bool paintLine(QPainter& painter, std::size_t index, std::int64_t top, const QRect& visible, double ratio);
    QFont pageTextFont() const;
    QString headerSample(const PageFrame& frame) const;
    void paintFrame(QPainter& painter, const PageFrame& frame, std::size_t page);

    // In vertical writing (vertical_pages.cpp): an entry's slot, laid out in
    // columns as tall as the page's body; the slots are paginated across the
    // body's width, a slot wider than a page cut between its columns.
    struct VerticalEntry {
        VerticalLayout name, note, sample;
        std::string noteText;    // the entry's note, with what is said of a font not made for vertical text
        bool nameAsText = false; // no font file to set the name in
        // Each part's right edge from the slot's right edge.
        double nameAt = 0, noteAt = 0, sampleAt = 0;
        std::int64_t width = 0; // the slot's, its margins included
    };
    const VerticalEntry& verticalEntry(std::size_t entry, const PageFrame& frame);
    bool measureVertical(const PageFrame& frame, std::vector<EntryExtent>& extents);
    bool paintVerticalPage(QPainter& painter, const PageFrame& frame, std::size_t page, double ratio);
    bool paintVerticalPart(QPainter& painter, const VerticalLayout& layout, const std::string& text, double right,
                           double top, const QRectF& visible, const QColor& colour, const QFont* asText, double ratio);
    PrintedList list_;
    FontFiles fonts_;
    LineRenderer renderer_;
    FallbackFonts fallback_;
    std::vector<PrintedPage> pages_;
    PrintedText text_;
    QString headerSample_; // the sample as every page's header shows it

    // The lines of the entry laid out last: an entry taller than a page is
    // laid out once for all its pages, not again for each.
    std::size_t laidOutEntry_ = static_cast<std::size_t>(-1);
    int laidOutWidth_ = 0;
    std::vector<std::unique_ptr<LineLayout>> laidOutLines_;
    // The same for vertical writing, and what draws it.
    std::size_t verticalIndex_ = static_cast<std::size_t>(-1);
    std::unique_ptr<VerticalEntry> verticalEntry_;
    std::unique_ptr<VerticalRenderer> verticalRenderer_;
    DeclaredLayouts declared_;

    // The print under way: its progress, steps and the time since it was told.
    const Progress* progress_ = nullptr;
    std::size_t total_ = 0;
    std::size_t lastDone_ = static_cast<std::size_t>(-1);
    bool stopped_ = false; // told to stop, perhaps while a line was laid out
    static constexpr std::size_t LongLineBytes = 256;
    QElapsedTimer sinceTick_;
};

} // namespace glyphane::view

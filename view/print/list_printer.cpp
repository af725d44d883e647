/*
 * Prints the list in two passes over the same lines. The first lays out each entry to learn its
 * height and, for one too tall for a page body, where its rows start; pagination turns those
 * extents into page slices. The second walks the pages, draws the header and footer, and lays out
 * again the lines its slices touch. Both passes must use the same width and the same layout
 * routine, or the slices would no longer match the rows being painted.
 */
#include "view/print/list_printer.h"

#include "platform/text.h"
#include "view/layout/line_layouter.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace glyphane::view {

namespace {

const QColor Ink = Qt::black;
const QColor Paper = Qt::white;
// Notes and page texts: secondary to the list, and still 7:1 on white.
const QColor SecondaryInk(0x59, 0x59, 0x59);

} // namespace

// The renderer is built on fonts_, so fonts_ must stay declared before renderer_: members are
// initialised in declaration order.
ListPrinter::ListPrinter(PrintedList list, FcConfig* config)
    : list_(std::move(list)), fonts_(config), renderer_(fonts_, GlyphOutput::Outlines)
{
    // Reads the member, since the parameter has been moved from by now.
    fallback_.setInterfaceFont(list_.interfaceFont.file);
}

ListPrinter::~ListPrinter() = default;

std::size_t ListPrinter::entryCount() const
{
    // Rounds up, so a last entry short of its full three lines still counts: 7 lines make 3
    // entries, and none make 0.
    return (list_.lines.size() + LinesPerEntry - 1) / LinesPerEntry;
}

// The view's size in pixels at 96 to the inch, with the view's bounds.
double ListPrinter::pixelsOf(const PrintedLine& line) const
{
    // For example, 12 points become 16 pixels; a size of 0 or less is taken as 1 point.
    return std::clamp(line.points, 1, 1000) * PrintUnitsPerInch / 72.0;
}

QFont ListPrinter::interfaceFont(double pixels) const
{
    QFont font;
    if (!list_.interfaceFont.family.isEmpty())
        font.setFamilies({list_.interfaceFont.family});
    // Keeps Qt from taking characters from other fonts.
    font.setStyleStrategy(QFont::NoFontMerging);
    // Qt takes whole pixel sizes above zero only, so 13.33 becomes 13 and anything smaller than
    // one becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    return font;
}

// As the view lays a line out: a sample in its own font file alone; names (in
// the view's own face) in the interface font's fallback chain.
std::unique_ptr<LineLayout> ListPrinter::layOut(std::size_t index, int width)
{
    const PrintedLine& line = list_.lines[index];
    const double pixels = pixelsOf(line);
    LineToLayOut request{line.text, {}, pixels, std::nullopt, [this, pixels] { return interfaceFont(pixels); }};
    // A chain of one font means no fallback: characters it lacks show as the missing-glyph mark.
    if (const auto file = list_.files.find(line.face); file != list_.files.end())
        request.fonts = {file->second};
    else
        request.fonts = fallback_.chainFor(fonts_.faces(), line.text);
    return layOutLine(fonts_.faces(), std::move(request), width);
}

// Fills one extent per entry, in list order. When stopped it returns false with the extents only
// partly filled, so they must not be paginated.
bool ListPrinter::measure(int width, std::int64_t bodyHeight, const Progress& progress,
                          std::vector<EntryExtent>& extents)
{
    const std::size_t entries = entryCount();
    extents.assign(entries, {});
    for (std::size_t e = 0; e < entries; ++e) {
        // Measuring is the first half of the work: 10 entries report 0 to 9 of 20 here, and
        // painting goes on from 10.
        if (progress && !progress(e, 2 * entries))
            return false;
        EntryExtent& extent = extents[e];
        const std::size_t end = std::min(list_.lines.size(), (e + 1) * LinesPerEntry);
        std::vector<std::int64_t> cuts;
        for (std::size_t i = e * LinesPerEntry; i < end; ++i) {
            const auto layout = layOut(i, width);
            for (const std::int64_t row : layout->rowTops())
                cuts.push_back(extent.height + row);
            extent.height += layout->height;
            // The empty line that closes an entry need not fit on its page.
            if (i + 1 < end || !list_.lines[i].text.empty())
                extent.inkHeight = extent.height;
        }
        // Row positions are kept only for entries that cannot fit on one page, which keeps a long
        // list's extents small.
        if (extent.inkHeight > bodyHeight) {
            std::sort(cuts.begin(), cuts.end());
            extent.cuts = std::move(cuts);
        }
    }
    return true;
}

ListPrinter::Outcome ListPrinter::print(QPagedPaintDevice& device, const Progress& progress,
                                        const std::function<void()>& abandon)
{
    const double margin = printMarginUnits() * 72 / PrintUnitsPerInch; // points
    // Set before the size is read below, because the device's width and height leave out the
    // margins.
    device.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Point);
    // One unit is a pixel at 96 dpi; images are made at the device's resolution.
    const double ratio = device.logicalDpiX() / PrintUnitsPerInch;
    const double ratioY = device.logicalDpiY() / PrintUnitsPerInch;
    const PageFrame frame = pageFrame(QSizeF(device.width() / ratio, device.height() / ratioY));

    std::vector<EntryExtent> extents;
    // Nothing has been painted yet, so a stop here returns without calling `abandon`, and pages_
    // still holds the previous print's pages.
    if (!measure(frame.bodyWidth, frame.bodyHeight, progress, extents))
        return Outcome::Cancelled;
    pages_ = paginate(extents, frame.bodyHeight);
    extents = {};

    QPainter painter;
    if (!painter.begin(&device))
        return Outcome::Failed;
    // Scaling must follow begin(), which resets the painter's state. From here on, everything is
    // drawn in print units.
    painter.scale(ratio, ratioY);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const std::size_t entries = entryCount();
    std::size_t painted = 0;
    for (std::size_t page = 0; page < pages_.size(); ++page) {
        // The first page is there as soon as painting begins; only later ones are asked for.
        if (page > 0 && !device.newPage()) {
            painter.end();
            return Outcome::Failed;
        }
        paintFrame(painter, frame, page);
        paintPage(painter, frame, page, ratio);
        // An entry counts as painted on the last page it is on.
        if (!pages_[page].empty())
            painted = pages_[page].back().entry + 1;
        // With 10 entries, a page ending in entry index 3 reports 14 of 20.
        if (progress && !progress(entries + std::min(painted, entries), 2 * entries)) {
            if (abandon)
                abandon();
            painter.end();
            return Outcome::Cancelled;
        }
    }
    // Ended explicitly because the destructor would lose a failure to finish the output.
    if (!painter.end())
        return Outcome::Failed;
    return Outcome::Printed;
}

// The header (the sample, the date, a rule) and the footer ("n / N").
void ListPrinter::paintFrame(QPainter& painter, const PageFrame& frame, std::size_t page)
{
    QFont font = interfaceFont(PrintPageTextPixels);
    // These texts are drawn straight by Qt, without the fallback chain, so font merging is turned
    // back on for characters the interface font lacks.
    font.setStyleStrategy(QFont::PreferDefault);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Ink);
    const QString date = QLocale(QLocale::Japanese).toString(list_.date, QStringLiteral("yyyy年M月d日"));
    const double dateWidth = metrics.horizontalAdvance(date);
    const double baseline = frame.header.top() + metrics.ascent();
    // The sample gets what the date leaves, less a gap of two line heights: a header 600 wide with
    // a date of 100 and a height of 16 leaves 468.
    const double room = std::max(0.0, frame.header.width() - dateWidth - 2 * metrics.height());
    const QString sample = metrics.elidedText(platform::toQString(list_.sample), Qt::ElideRight, room);
    painter.drawText(QPointF(frame.header.left(), baseline), sample);
    painter.setPen(SecondaryInk);
    painter.drawText(QPointF(frame.header.right() - dateWidth, baseline), date);
    const double rule = baseline + metrics.descent() + 4;
    painter.fillRect(QRectF(frame.header.left(), rule, frame.header.width(), 0.75), SecondaryInk);

    const QString number = QStringLiteral("%1 / %2").arg(page + 1).arg(pages_.size());
    painter.drawText(QPointF(frame.footer.center().x() - metrics.horizontalAdvance(number) / 2,
                             frame.footer.bottom() - metrics.descent()),
                     number);
}

void ListPrinter::paintPage(QPainter& painter, const PageFrame& frame, std::size_t page, double ratio)
{
    const LineColours colours{Ink, Ink, Paper, Paper};
    painter.save();
    painter.translate(frame.body.topLeft());
    if (list_.lines.empty() && !list_.emptyNote.isEmpty()) {
        painter.setFont(interfaceFont(PrintPageTextPixels + 1));
        painter.setPen(SecondaryInk);
        painter.drawText(QRectF(0, 0, frame.body.width(), frame.body.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, list_.emptyNote);
    }
    std::int64_t y = 0;
    for (const PageSlice& slice : pages_[page]) {
        const std::int64_t length = slice.to - slice.from;
        const QRect visible(0, static_cast<int>(y), frame.bodyWidth, static_cast<int>(length));
        // A cut entry shows only its part: a row cut at the page's end is clipped.
        const double margin = printMarginUnits();
        // The clip is widened by the margin on both sides, so that it cuts rows at top and bottom
        // but not glyphs that overhang the line sideways.
        if (slice.cut)
            painter.setClipRect(QRectF(-margin, static_cast<double>(y), frame.body.width() + 2 * margin,
                                       static_cast<double>(length)));
        std::int64_t top = y - slice.from;
        const std::size_t end = std::min(list_.lines.size(), (slice.entry + 1) * LinesPerEntry);
        for (std::size_t i = slice.entry * LinesPerEntry; i < end && top < y + length; ++i) {
            // A line's height is known only once it is laid out, so lines above the slice are laid
            // out too, then skipped.
            const auto layout = layOut(i, frame.bodyWidth);
            if (top + layout->height > y) {
                const PrintedLine& line = list_.lines[i];
                // Names stay text, so that the file can be searched for them;
                // samples are drawn, in the interface font's chain too ("Default").
                if (i % LinesPerEntry == 0 && !list_.files.contains(line.face))
                    LineRenderer::paintAsText(painter, *layout, line.text, top, interfaceFont(pixelsOf(line)), Ink);
                else
                    renderer_.paint(painter, *layout, line.text, top, colours, ratio, LineSelection{}, visible);
                if (!line.note.empty())
                    LineRenderer::paintNote(painter, *layout, top, interfaceFont(pixelsOf(line)), SecondaryInk,
                                            platform::toQString(line.note));
            }
            top += layout->height;
        }
        // Lifts the clip for the next slice; a later cut slice sets its own, replacing this one.
        if (slice.cut)
            painter.setClipping(false);
        y += length;
    }
    painter.restore();
}

} // namespace glyphane::view

#include "view/print/list_printer.h"

#include "listing/entry_lines.h"
#include "platform/text.h"
#include "view/layout/line_layouter.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

namespace glyphane::view {

ListPrinter::ListPrinter(PrintedList list, RenderConfig* config)
    : list_(std::move(list)), fonts_(config), renderer_(fonts_, GlyphOutput::Outlines)
{
    fallback_.setInterfaceFont(list_.interfaceFont.file);
}

ListPrinter::~ListPrinter() = default;

std::size_t ListPrinter::entryCount() const
{
    return entriesIn(list_.lines.size());
}

// The view's size in pixels at 96 to the inch, with the view's bounds.
double ListPrinter::pixelsOf(const PrintedLine& line) const
{
    // For example, 12 points become 16 pixels; a size of 0 or less is taken as 1 point.
    return std::clamp(line.points, 1, 1000) * PrintUnitsPerInch / 72.0;
}

// Text in print is searched for in the file: no ligature may stand for its
// letters ("fi" found as "ﬁ"). Qt shapes with no optional features, ligatures
// among them, where the script needs none.
QFont ListPrinter::interfaceFont(double pixels) const
{
    QFont font;
    if (!list_.interfaceFont.family.isEmpty())
        font.setFamilies({list_.interfaceFont.family});
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    return font;
}

// As the view lays a line out: a sample in its own font file alone; names (in
// the view's own face) in the interface font's fallback chain.
std::unique_ptr<LineLayout> ListPrinter::layOut(std::size_t index, int width)
{
    const PrintedLine& line = list_.lines[index];
    const double pixels = pixelsOf(line);
    LineToLayOut request{line.text, {}, pixels, [this, pixels] { return interfaceFont(pixels); }};
    const auto file = list_.files.find(line.face);
    const bool sample = file != list_.files.end();
    if (sample)
        request.fonts = {file->second};
    else
        request.fonts = fallback_.chainFor(fonts_.faces(), line.text);
    const FontFeatures& features = sample ? list_.features : NoFeatures;
    std::unique_ptr<LineLayout> laidOut;
    layOutTicking(line.text.size() >= LongLineBytes,
                  [&] { laidOut = layOutLine(fonts_.faces(), std::move(request), width, features); });
    return laidOut;
}

// A long line can take longer than a tick to lay out (20,000 kanji, 120 ms):
// it is laid out on another thread while this one goes on telling the
// progress. The faces are this printer's own and nothing else uses them
// meanwhile; a short line is not worth a thread.
void ListPrinter::layOutTicking(bool longLine, const std::function<void()>& layOut)
{
    if (!longLine || !progress_ || !*progress_) {
        layOut();
        return;
    }
    std::promise<void> promise;
    std::future<void> laidOut = promise.get_future();
    std::thread thread([&layOut, &promise] {
        try {
            layOut();
            promise.set_value();
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    });
    while (laidOut.wait_for(std::chrono::milliseconds(TickMilliseconds / 2)) != std::future_status::ready)
        keepGoing();
    thread.join();
    laidOut.get();
}

const LineLayout& ListPrinter::laidOut(std::size_t index, int width)
{
    const std::size_t entry = entryOfLine(index);
    if (entry != laidOutEntry_ || width != laidOutWidth_) {
        laidOutLines_.clear();
        laidOutLines_.resize(LinesPerEntry);
        laidOutEntry_ = entry;
        laidOutWidth_ = width;
    }
    auto& layout = laidOutLines_[index - nameLineOf(entry)];
    if (!layout)
        layout = layOut(index, width);
    return *layout;
}

// Tells the progress at each new step and, within a step, once its time has
// passed since it was last told.
bool ListPrinter::tick(std::size_t done)
{
    if (stopped_)
        return false;
    if (!progress_ || !*progress_)
        return true;
    if (done == lastDone_ && sinceTick_.isValid() && sinceTick_.elapsed() < TickMilliseconds)
        return true;
    lastDone_ = done;
    sinceTick_.restart();
    stopped_ = !(*progress_)(done, total_);
    return !stopped_;
}

bool ListPrinter::keepGoing()
{
    return tick(lastDone_ == static_cast<std::size_t>(-1) ? 0 : lastDone_);
}

bool ListPrinter::measure(int width, std::int64_t bodyHeight, std::vector<EntryExtent>& extents)
{
    const std::size_t entries = entryCount();
    extents.assign(entries, {});
    for (std::size_t e = 0; e < entries; ++e) {
        if (!tick(e))
            return false;
        EntryExtent& extent = extents[e];
        const std::size_t end = std::min(list_.lines.size(), nameLineOf(e + 1));
        std::vector<std::int64_t> cuts;
        for (std::size_t i = nameLineOf(e); i < end; ++i) {
            const LineLayout& layout = laidOut(i, width);
            for (const std::int64_t row : layout.rowTops())
                cuts.push_back(extent.height + row);
            extent.height += layout.height;
            // The empty line that closes an entry need not fit on its page.
            if (i + 1 < end || !list_.lines[i].text.empty())
                extent.inkHeight = extent.height;
            if (!tick(e))
                return false;
        }
        if (extent.inkHeight > bodyHeight) {
            std::sort(cuts.begin(), cuts.end());
            extent.cuts = std::move(cuts);
        }
    }
    return true;
}

ListPrinter::Outcome ListPrinter::print(QPagedPaintDevice& device, const Progress& progress,
                                        const std::function<void()>& abandon, const std::function<void()>& finishing)
{
    progress_ = &progress;
    stopped_ = false;
    lastDone_ = static_cast<std::size_t>(-1);
    sinceTick_.invalidate();
    text_.clear();
    const double margin = printMarginUnits() * 72 / PrintUnitsPerInch; // points
    device.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Point);
    // One unit is a pixel at 96 dpi; images are made at the device's resolution.
    const double ratio = device.logicalDpiX() / PrintUnitsPerInch;
    const double ratioY = device.logicalDpiY() / PrintUnitsPerInch;
    const PageFrame frame = pageFrame(QSizeF(device.width() / ratio, device.height() / ratioY));

    const std::size_t entries = entryCount();
    // Until the pages are known, as many as entries.
    total_ = 2 * entries;
    std::vector<EntryExtent> extents;
    if (!(list_.vertical ? measureVertical(frame, extents) : measure(frame.bodyWidth, frame.bodyHeight, extents))) {
        progress_ = nullptr;
        return Outcome::Cancelled;
    }
    // Vertical slots follow one another across the body, as entries down it.
    pages_ = paginate(extents, list_.vertical ? frame.bodyWidth : frame.bodyHeight);
    extents = {};
    headerSample_ = headerSample(frame);
    total_ = entries + pages_.size();

    QPainter painter;
    if (!painter.begin(&device)) {
        progress_ = nullptr;
        return Outcome::Failed;
    }
    painter.scale(ratio, ratioY);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Outcome outcome = Outcome::Printed;
    for (std::size_t page = 0; page < pages_.size() && outcome == Outcome::Printed; ++page) {
        if (page > 0 && !device.newPage()) {
            outcome = Outcome::Failed;
            break;
        }
        paintFrame(painter, frame, page);
        const bool painted
            = list_.vertical ? paintVerticalPage(painter, frame, page, ratio) : paintPage(painter, frame, page, ratio);
        if (!painted || !tick(entries + page + 1))
            outcome = Outcome::Cancelled;
    }
    progress_ = nullptr;
    laidOutLines_.clear();
    laidOutEntry_ = static_cast<std::size_t>(-1);
    verticalEntry_.reset();
    verticalIndex_ = static_cast<std::size_t>(-1);
    if (outcome == Outcome::Cancelled && abandon)
        abandon();
    if (outcome == Outcome::Printed && finishing)
        finishing();
    if (!painter.end() && outcome == Outcome::Printed)
        outcome = Outcome::Failed;
    return outcome;
}

// The header's and the footer's font. The sample may hold what the interface
// font lacks: Qt's fallback draws it.
QFont ListPrinter::pageTextFont() const
{
    QFont font = interfaceFont(PrintPageTextPixels);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferDefault | QFont::PreferNoShaping));
    return font;
}

// The sample elided to the header's room beside the date, once for all pages:
// eliding lays the text out, a 20,000-character sample in some 150 ms. Only
// its start can show, so no more than that is laid out.
QString ListPrinter::headerSample(const PageFrame& frame) const
{
    constexpr qsizetype MostShown = 2000;
    const QFontMetricsF metrics(pageTextFont());
    const QString date = QLocale(QLocale::Japanese).toString(list_.date, QStringLiteral("yyyy年M月d日"));
    const double besides = metrics.horizontalAdvance(date)
        + (list_.featuresText.isEmpty() ? 0.0 : metrics.horizontalAdvance(list_.featuresText) + metrics.height());
    const double room = std::max(0.0, frame.header.width() - besides - 2 * metrics.height());
    QString sample = platform::toQString(list_.sample);
    const bool cut = sample.size() > MostShown;
    if (cut) {
        sample.truncate(MostShown);
        if (sample.back().isHighSurrogate())
            sample.chop(1);
    }
    QString elided = metrics.elidedText(sample, Qt::ElideRight, room);
    if (cut && elided == sample)
        elided = metrics.elidedText(sample + QChar(0x2026), Qt::ElideRight, room);
    return elided;
}

// The header (the sample, the date, a rule) and the footer ("n / N").
void ListPrinter::paintFrame(QPainter& painter, const PageFrame& frame, std::size_t page)
{
    const QFont font = pageTextFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(PrintInk);
    const QString date = QLocale(QLocale::Japanese).toString(list_.date, QStringLiteral("yyyy年M月d日"));
    const double dateWidth = metrics.horizontalAdvance(date);
    const double baseline = frame.header.top() + metrics.ascent();
    painter.drawText(QPointF(frame.header.left(), baseline), headerSample_);
    painter.setPen(PrintSecondaryInk);
    painter.drawText(QPointF(frame.header.right() - dateWidth, baseline), date);
    // The features the samples are drawn with, before the date.
    if (!list_.featuresText.isEmpty())
        painter.drawText(QPointF(frame.header.right() - dateWidth - metrics.height()
                                     - metrics.horizontalAdvance(list_.featuresText),
                                 baseline),
                         list_.featuresText);
    const double rule = baseline + metrics.descent() + 4;
    painter.fillRect(QRectF(frame.header.left(), rule, frame.header.width(), 0.75), PrintSecondaryInk);

    const QString number = QStringLiteral("%1 / %2").arg(page + 1).arg(pages_.size());
    painter.drawText(QPointF(frame.footer.center().x() - metrics.horizontalAdvance(number) / 2,
                             frame.footer.bottom() - metrics.descent()),
                     number);
    text_.add(font, headerSample_ + list_.featuresText + date + number);
}

// Gives false when told to stop.
bool ListPrinter::paintPage(QPainter& painter, const PageFrame& frame, std::size_t page, double ratio)
{
    painter.save();
    painter.translate(frame.body.topLeft());
    if (list_.lines.empty() && !list_.emptyNote.isEmpty()) {
        const QFont font = interfaceFont(PrintPageTextPixels + 1);
        painter.setFont(font);
        painter.setPen(PrintSecondaryInk);
        painter.drawText(QRectF(0, 0, frame.body.width(), frame.body.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, list_.emptyNote);
        text_.add(font, list_.emptyNote);
    }
    bool going = true;
    std::int64_t y = 0;
    for (const PageSlice& slice : pages_[page]) {
        const std::int64_t length = slice.to - slice.from;
        const QRect visible(0, static_cast<int>(y), frame.bodyWidth, static_cast<int>(length));
        // A cut entry shows only its part: a row cut at the page's end is clipped.
        const double margin = printMarginUnits();
        if (slice.cut)
            painter.setClipRect(QRectF(-margin, static_cast<double>(y), frame.body.width() + 2 * margin,
                                       static_cast<double>(length)));
        std::int64_t top = y - slice.from;
        const std::size_t end = std::min(list_.lines.size(), nameLineOf(slice.entry + 1));
        for (std::size_t i = nameLineOf(slice.entry); going && i < end && top < y + length; ++i) {
            const std::int64_t height = laidOut(i, frame.bodyWidth).height;
            if (top + height > y)
                going = paintLine(painter, i, top, visible, ratio);
            top += height;
        }
        if (slice.cut)
            painter.setClipping(false);
        y += length;
        if (!going)
            break;
    }
    painter.restore();
    return going;
}

// One line of an entry, its rows a band at a time so that the progress is told
// within a line that runs over many pages; false when told to stop.
bool ListPrinter::paintLine(QPainter& painter, std::size_t index, std::int64_t top, const QRect& visible,
                            double ratio)
{
    const LineColours colours{PrintInk, PrintInk, PrintPaper, PrintPaper};
    const LineLayout& layout = laidOut(index, visible.width());
    const PrintedLine& line = list_.lines[index];
    const QFont font = interfaceFont(pixelsOf(line));
    // Names stay text, so that the file can be searched for them; samples are
    // drawn, in the interface font's chain too ("Default").
    if (lineRole(index) == EntryLine::Name && !list_.files.contains(line.face)) {
        LineRenderer::paintAsText(painter, layout, line.text, top, font, PrintInk);
        text_.add(font, platform::toQString(line.text));
    } else if (layout.qt) {
        renderer_.paint(painter, layout, line.text, top, colours, ratio, LineSelection{}, visible);
        text_.add(font, layout.qtText);
    } else {
        const std::int64_t bottom = static_cast<std::int64_t>(visible.top()) + visible.height();
        for (const auto& row : layout.rows) {
            const std::int64_t rowTop = top + row.top;
            if (rowTop + layout.rowHeight <= visible.top())
                continue;
            if (rowTop >= bottom)
                break;
            const std::int64_t from = std::max<std::int64_t>(rowTop, visible.top());
            const std::int64_t to = std::min<std::int64_t>(rowTop + layout.rowHeight, bottom);
            renderer_.paint(painter, layout, line.text, top, colours, ratio, LineSelection{},
                            QRect(visible.left(), static_cast<int>(from), visible.width(), static_cast<int>(to - from)));
            if (!keepGoing())
                return false;
        }
    }
    if (!line.note.empty()) {
        const QString note = platform::toQString(line.note);
        LineRenderer::paintNote(painter, layout, top, font, PrintSecondaryInk, note);
        text_.add(font, note);
    }
    return keepGoing();
}

} // namespace glyphane::view

// The printed list in vertical writing: each entry a slot of columns as tall
// as the page's body, set by the same layout and renderer as the window's
// vertical view, its name on the right, then its note (and, for a font not
// made for vertical text, "縦書き字形なし"), then its sample. The slots run
// from the body's right edge leftwards and go on to the next page as entries
// go on down a horizontal page.
//
// Every glyph is drawn as its outline, the names' and notes' too, so that they
// show their vertical forms as the window does; each of their columns is also
// drawn as text, without ink, down the column, so that the file can be
// searched for a name and the name copied from it.
#include "view/print/list_printer.h"

#include "listing/entry_lines.h"
#include "platform/text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace glyphane::view {

namespace {

// Around each slot, as the window's vertical view leaves.
constexpr double SlotMargin = 8;

double partsGap(double namePixels)
{
    return std::ceil(namePixels / 2);
}

bool shows(const VerticalLayout& layout)
{
    return layout.text.loaded && !layout.columns.empty();
}

} // namespace

const ListPrinter::VerticalEntry& ListPrinter::verticalEntry(std::size_t entry, const PageFrame& frame)
{
    if (verticalEntry_ && verticalIndex_ == entry)
        return *verticalEntry_;
    verticalEntry_.reset();
    auto made = std::make_unique<VerticalEntry>();
    const std::size_t first = nameLineOf(entry);
    const PrintedLine& name = list_.lines[first];
    const PrintedLine* sample = first + 1 < list_.lines.size() ? &list_.lines[first + 1] : nullptr;
    const FontFile& nameFont = list_.interfaceFont.file;
    const auto file = sample ? list_.files.find(sample->face) : list_.files.end();
    const bool ownFile = file != list_.files.end();
    std::string note = name.note;
    if (ownFile) {
        const VerticalSupport support = declared_.vertical(file->second);
        note = verticalNote(note, support.forms && support.metrics);
    }
    const double height = static_cast<double>(frame.bodyHeight);
    const double namePixels = pixelsOf(name);
    layOutTicking(sample && sample->text.size() >= LongLineBytes, [&] {
        if (!nameFont.path.empty()) {
            made->name = layOutVertical(fonts_.faces(), nameFont, name.text, namePixels, height);
            if (!note.empty())
                made->note = layOutVertical(fonts_.faces(), nameFont, note, namePixels, height);
        }
        // An entry with no file of its own ("Default") is drawn in the names' font.
        if (sample && (ownFile || !nameFont.path.empty()))
            made->sample = layOutVertical(fonts_.faces(), ownFile ? file->second : nameFont, sample->text,
                                          pixelsOf(*sample), height, list_.features);
    });
    made->noteText = std::move(note);
    // From the slot's right edge: its margin, the parts a gap apart, its margin.
    double at = SlotMargin;
    const auto place = [&](double& partAt, double width) {
        if (width <= 0)
            return;
        if (at > SlotMargin)
            at += partsGap(namePixels);
        partAt = at;
        at += width;
    };
    // A name no font file can set is drawn in the interface font, turned as sideways text is.
    made->nameAsText = nameFont.path.empty() || !shows(made->name);
    place(made->nameAt, made->nameAsText ? std::ceil(namePixels * 1.5) : made->name.width);
    place(made->noteAt, shows(made->note) ? made->note.width : 0);
    place(made->sampleAt, shows(made->sample) ? made->sample.width : 0);
    made->width = static_cast<std::int64_t>(std::ceil(at + SlotMargin));
    verticalIndex_ = entry;
    verticalEntry_ = std::move(made);
    return *verticalEntry_;
}

bool ListPrinter::measureVertical(const PageFrame& frame, std::vector<EntryExtent>& extents)
{
    const std::size_t entries = entryCount();
    extents.assign(entries, {});
    for (std::size_t e = 0; e < entries; ++e) {
        if (!tick(e))
            return false;
        const VerticalEntry& entry = verticalEntry(e, frame);
        EntryExtent& extent = extents[e];
        extent.height = entry.width;
        // The margin that closes a slot need not fit on its page.
        extent.inkHeight = entry.width - static_cast<std::int64_t>(SlotMargin);
        if (extent.inkHeight > frame.bodyWidth) {
            // Wider than a page: cut between its columns.
            const auto cutsOf = [&extent](const VerticalLayout& part, double partAt) {
                if (!shows(part))
                    return;
                const double pitch = part.width / static_cast<double>(part.columns.size());
                for (std::size_t c = 0; c < part.columns.size(); ++c)
                    extent.cuts.push_back(static_cast<std::int64_t>(std::floor(partAt + c * pitch)));
            };
            cutsOf(entry.name, entry.nameAt);
            cutsOf(entry.note, entry.noteAt);
            cutsOf(entry.sample, entry.sampleAt);
            std::sort(extent.cuts.begin(), extent.cuts.end());
        }
        if (!tick(e))
            return false;
    }
    return true;
}

// The part's columns that fall in `visible`, its right edge at `right`; with
// `asText`, each column's text too, in that font, without ink. False when told
// to stop.
bool ListPrinter::paintVerticalPart(QPainter& painter, const VerticalLayout& layout, const std::string& text,
                                    double right, double top, const QRectF& visible, const QColor& colour,
                                    const QFont* asText, double ratio)
{
    if (!shows(layout))
        return true;
    const double left = right - layout.width;
    const double pitch = layout.width / static_cast<double>(layout.columns.size());
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        const VerticalLayout::Column& column = layout.columns[c];
        const double centre = left + column.centre;
        if (centre + pitch / 2 <= visible.left() || centre - pitch / 2 >= visible.right())
            continue;
        verticalRenderer_->paint(painter, layout, QPointF(left, top), colour, PrintPaper, ratio, c, c + 1);
        const std::size_t end = std::min(column.bytes.end, text.size());
        if (asText && column.bytes.begin < end && column.length > 0) {
            const QString columnText = platform::toQString(text.substr(column.bytes.begin, end - column.bytes.begin));
            const QFontMetricsF metrics(*asText);
            const double advance = metrics.horizontalAdvance(columnText);
            painter.save();
            painter.translate(centre, top);
            painter.rotate(90);
            // As long as the column, so that a reader's selection covers it.
            if (advance > 0)
                painter.scale(column.length / advance, 1);
            painter.setFont(*asText);
            painter.setPen(Qt::transparent);
            painter.drawText(QPointF(0, (metrics.ascent() - metrics.descent()) / 2), columnText);
            painter.restore();
            text_.add(*asText, columnText);
        }
        if (!keepGoing())
            return false;
    }
    return true;
}

// Gives false when told to stop.
bool ListPrinter::paintVerticalPage(QPainter& painter, const PageFrame& frame, std::size_t page, double ratio)
{
    if (list_.lines.empty())
        return paintPage(painter, frame, page, ratio); // the note said where the list would be
    if (!verticalRenderer_)
        verticalRenderer_ = std::make_unique<VerticalRenderer>(fonts_, GlyphOutput::Outlines);
    painter.save();
    painter.translate(frame.body.topLeft());
    const double bodyRight = frame.body.width();
    const double height = frame.body.height();
    bool going = true;
    std::int64_t used = 0;
    for (const PageSlice& slice : pages_[page]) {
        const std::int64_t length = slice.to - slice.from;
        const VerticalEntry& entry = verticalEntry(slice.entry, frame);
        const PrintedLine& name = list_.lines[nameLineOf(slice.entry)];
        const std::size_t sampleLine = nameLineOf(slice.entry) + 1;
        const double slotRight = bodyRight - static_cast<double>(used - slice.from);
        const QRectF visible(bodyRight - static_cast<double>(used + length), 0, static_cast<double>(length), height);
        // A cut slot shows only its part: a column cut at the page's edge is clipped.
        const double margin = printMarginUnits();
        if (slice.cut)
            painter.setClipRect(visible.adjusted(0, -margin, 0, margin));
        const QFont nameFont = interfaceFont(pixelsOf(name));
        if (entry.nameAsText) {
            painter.save();
            painter.translate(slotRight - entry.nameAt, 0);
            painter.rotate(90);
            painter.setFont(nameFont);
            painter.setPen(PrintInk);
            const QFontMetricsF metrics(nameFont);
            painter.drawText(QPointF(0, std::ceil(pixelsOf(name) * 1.5) / 2 + (metrics.ascent() - metrics.descent()) / 2),
                             platform::toQString(name.text));
            painter.restore();
            text_.add(nameFont, platform::toQString(name.text));
        } else {
            going = paintVerticalPart(painter, entry.name, name.text, slotRight - entry.nameAt, 0, visible, PrintInk,
                                      &nameFont, ratio);
        }
        going = going
                && paintVerticalPart(painter, entry.note, entry.noteText, slotRight - entry.noteAt, 0, visible,
                                     PrintSecondaryInk, &nameFont, ratio);
        if (going && sampleLine < list_.lines.size())
            going = paintVerticalPart(painter, entry.sample, list_.lines[sampleLine].text, slotRight - entry.sampleAt, 0,
                                      visible, PrintInk, nullptr, ratio);
        if (slice.cut)
            painter.setClipping(false);
        used += length;
        if (!going)
            break;
    }
    painter.restore();
    return going;
}

} // namespace glyphane::view

/*
 * Stacks labelled text samples and keeps their layout cached for one width. The setters only store
 * their value and drop the cache by setting `laidWidth_` to -1; `layOut` does the work later, when
 * a height, a row's geometry or a paint asks for it. Painting and the per-row queries call
 * `layOut(width())` first, so they read positions made for the current width.
 */
#include "view/sheet/sample_column.h"

#include "view/layout/line_layouter.h"
#include "view/render/font_files.h"
#include "view/render/line_renderer.h"
#include "view/render/secondary_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace glyphane::view {

SampleColumn::SampleColumn(FontFiles& fonts, QWidget* parent)
    : QWidget(parent), fonts_(fonts), renderer_(std::make_unique<LineRenderer>(fonts))
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

SampleColumn::~SampleColumn() = default;

void SampleColumn::setInterfaceFamily(const QString& family)
{
    interfaceFamily_ = family;
    laidWidth_ = -1;
    updateGeometry();
    update();
}

void SampleColumn::setSample(const std::string& sample)
{
    sample_ = sample;
    laidWidth_ = -1;
    updateGeometry();
    update();
}

void SampleColumn::setRows(std::vector<SampleRow> rows)
{
    // Until the next `layOut`, `laid_` still describes the old rows, so the reset below must go
    // with this assignment: `paintEvent` indexes `rows_` by positions in `laid_`.
    rows_ = std::move(rows);
    laidWidth_ = -1;
    updateGeometry();
    update();
}

void SampleColumn::setFeatures(const FontFeatures& features)
{
    // Equal features keep the cached layouts, which are costly to make again.
    if (features == features_)
        return;
    features_ = features;
    laidWidth_ = -1;
    updateGeometry();
    update();
}

double SampleColumn::pixelsFor(double points) const
{
    // A point is 1/72 inch: 12 points at 96 dpi are 16 pixels.
    return points * logicalDpiY() / 72.0;
}

QFont SampleColumn::labelFont() const
{
    QFont f = font();
    if (!interfaceFamily_.isEmpty())
        f.setFamilies({interfaceFamily_, f.family()});
    return f;
}

int SampleColumn::textWidth(int width) const
{
    // At least 1, as a column narrower than its two insets would give a negative width: 20 - 24 =
    // -4.
    return std::max(1, width - 2 * Inset);
}

// Each row: its label, then its sample wrapped at the column's width.
void SampleColumn::layOut(int width) const
{
    if (laidWidth_ == width)
        return;
    laid_.clear();
    laid_.reserve(rows_.size());
    const int labelHeight = QFontMetrics(labelFont()).height();
    int y = Gap;
    for (const SampleRow& row : rows_) {
        const double pixels = pixelsFor(row.points);
        LineToLayOut request{sample_, {row.file}, pixels, [this, pixels] {
                                 QFont f = labelFont();
                                 // `QFont` takes only pixel sizes above zero, so a size that
                                 // rounds to 0 becomes 1.
                                 f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
                                 return f;
                             }};
        Laid line;
        line.labelTop = y;
        line.sampleTop = y + labelHeight;
        line.layout = layOutLine(fonts_.faces(), std::move(request), textWidth(width), features_);
        // The fraction of the height is cut off here just as in `sampleRect` and `paintEvent`, so
        // that all three agree. With a label 15 high and a sample of 40.7, the first row has its
        // label at 10 and its sample at 25, and the next row starts at 75.
        y = line.sampleTop + static_cast<int>(line.layout->height) + Gap;
        laid_.push_back(std::move(line));
    }
    laidWidth_ = width;
    laidHeight_ = y;
}

// A column not on screen (a tab not chosen yet) is not laid out: opening each
// face of a large family takes longer than the rest of the sheet. Its height is
// estimated from its sizes until it shows.
int SampleColumn::heightForWidth(int width) const
{
    if (!isVisible() && laidWidth_ != width) {
        const int labelHeight = QFontMetrics(labelFont()).height();
        int y = Gap;
        // Counts one unwrapped line per row: 16 pixels give 24, whatever the sample's length.
        for (const SampleRow& row : rows_)
            y += labelHeight + static_cast<int>(std::ceil(pixelsFor(row.points) * 1.5)) + Gap;
        return y;
    }
    // May replace a layout made for another width; the next paint then lays out again at the
    // column's own.
    layOut(width);
    return laidHeight_;
}

void SampleColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The column now counts as visible, so the parent's new query gets the laid-out height in
    // place of the estimate.
    if (laidWidth_ != width())
        updateGeometry();
}

QSize SampleColumn::sizeHint() const
{
    const int width = std::max(200, laidWidth_ > 0 ? laidWidth_ : 480);
    return {width, heightForWidth(width)};
}

const LineLayout* SampleColumn::sampleLayout(std::size_t i)
{
    // The pointer returned lasts until the next new layout, which clears `laid_`.
    layOut(width());
    return i < laid_.size() ? laid_[i].layout.get() : nullptr;
}

QRect SampleColumn::sampleRect(std::size_t i)
{
    layOut(width());
    if (i >= laid_.size())
        return {};
    return {Inset, laid_[i].sampleTop, textWidth(width()), static_cast<int>(laid_[i].layout->height)};
}

void SampleColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Setting the minimum can itself resize the column; the comparison ends that repetition once
    // the height is settled.
    if (const int height = heightForWidth(width()); height != minimumHeight())
        setMinimumHeight(height);
}

void SampleColumn::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Label height comes from the widget's font, so a new font moves every row; a new palette only
    // needs a repaint.
    if (event->type() == QEvent::FontChange) {
        laidWidth_ = -1;
        updateGeometry();
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        update();
}

void SampleColumn::paintEvent(QPaintEvent* event)
{
    layOut(width());
    QPainter painter(this);
    const QPalette& colours = palette();
    const QColor base = colours.color(QPalette::Base);
    painter.fillRect(event->rect(), base);
    const LineColours line{colours.color(QPalette::Text), colours.color(QPalette::HighlightedText),
                           colours.color(QPalette::Highlight), base};
    const QColor labelColour = legibleSecondary(colours.color(QPalette::PlaceholderText), line.text, base);
    const double ratio = devicePixelRatioF();
    const QFont label = labelFont();
    const QFontMetrics metrics(label);
    painter.setFont(label);
    for (std::size_t i = 0; i < laid_.size(); ++i) {
        const Laid& l = laid_[i];
        const int bottom = l.sampleTop + static_cast<int>(l.layout->height);
        if (bottom < event->rect().top() || l.labelTop > event->rect().bottom())
            continue;
        painter.setPen(labelColour);
        // `drawText` takes the baseline, hence the ascent added to the label's top.
        painter.drawText(QPoint(Inset, l.labelTop + metrics.ascent()), rows_[i].label);
        painter.save();
        // Only x is shifted, so `sampleTop` is passed unchanged while the exposed rectangle is
        // moved back by the same inset.
        painter.translate(Inset, 0);
        renderer_->paint(painter, *l.layout, sample_, l.sampleTop, line, ratio, LineSelection{},
                         event->rect().translated(-Inset, 0));
        painter.restore();
    }
}

} // namespace glyphane::view

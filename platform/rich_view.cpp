/*
 * Collects a run of appended lines into one edit block and reads them back with their face and
 * size. The face and size that callers set are kept in members, apart from the document, and apply
 * to the lines appended after that. Reading or clearing closes an open block first; otherwise a
 * zero timer does.
 */
#include "rich_view.h"

#include "text.h"

#include <QTextBlock>
#include <QTimer>

#include <cmath>

namespace glyphane::platform {

RichView::RichView(QWidget* parent) : QTextEdit(parent), batch_(document())
{
    setReadOnly(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

int RichView::pixelsToPoints(int pixels)
{
    // Halves round away from zero: 16 pixels give 12 points, 14 give 10.5 and so 11.
    return static_cast<int>(std::lround(pixels * 72.0 / 96.0));
}

void RichView::clear()
{
    finishBatch();
    QTextEdit::clear();
    empty_ = true;
    insertionFace_ = baseFaceName();
    const QFont f = font();
    // pixelSize() is -1 for a font whose size was set in points.
    insertionPoints_ = f.pixelSize() > 0 ? pixelsToPoints(f.pixelSize())
                                         : static_cast<int>(std::lround(f.pointSizeF()));
}

std::string RichView::baseFaceName() const
{
    return toStdString(font().family());
}

std::string RichView::insertionFaceName() const
{
    return insertionFace_;
}

void RichView::setInsertionFaceName(const std::string& face)
{
    insertionFace_ = face;
}

int RichView::insertionPointSize() const
{
    return insertionPoints_;
}

void RichView::setInsertionPointSize(int points)
{
    insertionPoints_ = points;
}

void RichView::appendLine(const std::string& text)
{
    if (!batchOpen_) {
        batch_ = QTextCursor(document());
        batch_.movePosition(QTextCursor::End);
        batch_.beginEditBlock();
        batchOpen_ = true;
        // A timer that outlives its batch does no harm: it finds none open, or closes a newer one
        // early and the next append opens another.
        QTimer::singleShot(0, this, [this] { finishBatch(); });
    }
    QTextCharFormat format;
    // Set as a one-element list so that no family substitution of ours applies.
    format.setFontFamilies({toQString(insertionFace_)});
    format.setFontPointSize(insertionPoints_);
    // An empty document already holds one block, so the first line fills it; inserting a block
    // here would leave a blank line on top.
    if (empty_) {
        batch_.setBlockCharFormat(format);
        empty_ = false;
    } else {
        batch_.insertBlock(QTextBlockFormat(), format);
    }
    batch_.insertText(toQString(text), format);
}

void RichView::finishBatch() const
{
    // Keeps each beginEditBlock matched by exactly one endEditBlock, however many callers come
    // here.
    if (batchOpen_) {
        batchOpen_ = false;
        batch_.endEditBlock();
    }
}

std::vector<SampleView::Line> RichView::lines() const
{
    finishBatch();
    std::vector<Line> out;
    if (empty_)
        return out;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // An empty line has no fragment to take a format from; its block still carries the one it
        // was appended with.
        const QTextCharFormat format = block.begin().atEnd()
                                           ? block.charFormat()
                                           : block.begin().fragment().charFormat();
        const QStringList families = format.fontFamilies().toStringList();
        out.push_back({toStdString(block.text()),
                       families.isEmpty() ? std::string() : toStdString(families.front()),
                       static_cast<int>(std::lround(format.fontPointSize()))});
    }
    return out;
}

} // namespace glyphane::platform

#pragma once
// The accessible face of a widget that draws its own lines: a read-only,
// multi-line text (as Qt's read-only plain-text edit shows itself) whose text is
// the widget's lines joined by '\n', each with what it shows besides its text
// after it, with its selection and caret, so a screen reader can read the list
// and follow the caret.
#include "view/accessible/text_offsets.h"
#include "view/accessible/text_source.h"

#include <QAccessibleWidget>

namespace glyphane::view {

class AccessibleTextView : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // `source` is the widget itself, seen through the interface it implements.
    AccessibleTextView(QWidget* widget, AccessibleTextSource& source);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    using QAccessibleWidget::text;

    const TextOffsets& offsets() const { return offsets_; }

private:
    struct Segment {
        int begin = 0;
        int end = 0;
    };
    // The piece of the text of kind `boundary` that holds `offset`: the pieces
    // of one kind cover the text, each line's '\n' a piece of its own except for
    // line and paragraph pieces, which end with it.
    Segment segmentAt(int offset, QAccessible::TextBoundaryType boundary) const;
    QString answer(Segment segment, int* startOffset, int* endOffset) const;

    AccessibleTextSource& source_;
    TextOffsets offsets_;
};

// Makes Qt's accessibility ask for AccessibleTextView on every widget that
// implements AccessibleTextSource. Call once, after the QApplication exists;
// calling it again does nothing.
void installAccessibleTextFactory();

} // namespace glyphane::view

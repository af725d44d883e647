#include "sample_edit.h"

#include <QFocusEvent>
#include <QPalette>
#include <QValidator>

namespace glyphane {

namespace {

// Removes every U+0000 and accepts the rest as it is. QLineEdit applies what a
// validator changes on every edit, paste and setText.
class NoZeroCharacter : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        const qsizetype before = input.left(pos).count(QChar(u'\0'));
        if (input.contains(QChar(u'\0'))) {
            input.remove(QChar(u'\0'));
            pos -= static_cast<int>(before);
        }
        return Acceptable;
    }
};

} // namespace

SampleEdit::SampleEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new NoZeroCharacter(this));
    // An unfocused selection is drawn in the same colours as a focused one.
    QPalette colours = palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
}

// QLineEdit drops the selection when the focus leaves; put it back, cursor end
// included, so it stays visible and is still there when the focus returns.
void SampleEdit::focusOutEvent(QFocusEvent* event)
{
    const int start = selectionStart();
    const int length = selectionLength();
    const bool cursorAtStart = start >= 0 && cursorPosition() == start;
    QLineEdit::focusOutEvent(event);
    if (start < 0 || hasSelectedText())
        return;
    if (cursorAtStart)
        setSelection(start + length, -length);
    else
        setSelection(start, length);
}

} // namespace glyphane

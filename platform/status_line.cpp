/*
 * Shows the text in a label of its own and limits how often a change is painted at once.
 */
#include "status_line.h"

#include <QLabel>

namespace glyphane::platform {

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent), label_(new QLabel(this))
{
    label_->setObjectName("SimpleText");
    label_->setTextFormat(Qt::PlainText);
    // The text's width is ignored, so a long message does not widen the window.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addWidget(label_, 1);
}

QString StatusLine::simpleText() const
{
    return label_->text();
}

void StatusLine::setSimpleText(const QString& text, bool paintNow)
{
    label_->setText(text);
    Q_EMIT simpleTextChanged(text);
    // The timer is invalid until the first painting, so the first text is painted at once.
    if (paintNow || !sincePaint_.isValid() || sincePaint_.elapsed() >= FrameMs) {
        label_->repaint();
        sincePaint_.start();
    }
}

} // namespace glyphane::platform

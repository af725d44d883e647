#include "status_line.h"

#include <QLabel>
#include <QTimer>

namespace glyphane::platform {

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent), label_(new QLabel(this))
{
    label_->setObjectName("SimpleText");
    label_->setTextFormat(Qt::PlainText);
    // The text's width is ignored, so a long message does not widen the window.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addWidget(label_, 1);
}

void StatusLine::setSimpleText(const QString& text, bool paintNow)
{
    text_ = text;
    Q_EMIT simpleTextChanged(text);
    if (paintNow || !sincePaint_.isValid() || sincePaint_.elapsed() >= FrameMs) {
        showText();
        label_->repaint();
        sincePaint_.start();
    } else if (!showPending_) {
        // A label's text costs a layout and a repaint request: a list of
        // fifty thousand fonts sets a text per font, of which a screen can show
        // one a frame.
        showPending_ = true;
        QTimer::singleShot(0, this, &StatusLine::showText);
    }
}

void StatusLine::showText()
{
    showPending_ = false;
    if (label_->text() != text_)
        label_->setText(text_);
}

} // namespace glyphane::platform

#pragma once
// The status bar's one text across its width. Setting it is cheap: while a long
// run does not return to the event loop, the label takes the text and is painted
// at most once a frame (so the run still shows its progress without paying for
// a label's text and paint per step), and it takes the last text set when the
// event loop runs again.
#include <QElapsedTimer>
#include <QStatusBar>
#include <QString>

class QLabel;

namespace glyphane::platform {

class StatusLine : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    // The text last set, whether the label shows it yet or not.
    QString simpleText() const { return text_; }
    // `paintNow` forces the painting, for a text that must be seen at once.
    void setSimpleText(const QString& text, bool paintNow = false);

    static constexpr qint64 FrameMs = 16;

Q_SIGNALS:
    void simpleTextChanged(const QString& text);

private:
    void showText();

    QLabel* label_;
    QString text_;
    bool showPending_ = false; // the label is to take text_ when the event loop runs
    QElapsedTimer sincePaint_;
};

} // namespace glyphane::platform

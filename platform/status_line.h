#pragma once
// The status bar's one text across its width. Setting it is cheap; it is painted
// at once only when the last painting is more than a frame ago, so a long run
// that never returns to the event loop still shows its progress without paying
// for a paint per step.
#include <QElapsedTimer>
#include <QStatusBar>

class QLabel;

namespace glyphane::platform {

class StatusLine : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    QString simpleText() const;
    // `paintNow` forces the painting, for a text that must be seen at once.
    void setSimpleText(const QString& text, bool paintNow = false);

    static constexpr qint64 FrameMs = 16;

Q_SIGNALS:
    void simpleTextChanged(const QString& text);

private:
    QLabel* label_;
    QElapsedTimer sincePaint_;
};

} // namespace glyphane::platform

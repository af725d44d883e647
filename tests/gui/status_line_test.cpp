// The status line during a run that does not return to the event loop: its
// label shows only texts it paints (at most one a frame), and the last text
// once the event loop runs.
#include "platform/status_line.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using glyphane::platform::StatusLine;

// The label's text at each of its paints.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }
    QString last;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == label_ && event->type() == QEvent::Paint) {
            last = label_->text();
            ++paints;
        }
        return false;
    }

private:
    QLabel* label_;
};

TEST(StatusLine, ARunSetsTheLabelOnlyWhenItPaintsAndTheLastTextAfter)
{
    StatusLine status;
    status.resize(400, 24);
    status.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&status));
    auto* label = status.findChild<QLabel*>("SimpleText");
    ASSERT_NE(label, nullptr);
    PaintedTexts painted(label);

    constexpr int Steps = 2000;
    for (int i = 0; i < Steps; ++i) {
        const QString text = QStringLiteral("フォント出力中 %1/%2").arg(i).arg(Steps);
        status.setSimpleText(text);
        EXPECT_EQ(status.simpleText(), text);
        // Between its paints the label keeps the text it painted: a text per
        // step would cost a layout and a repaint request each.
        ASSERT_EQ(label->text(), painted.last) << "step " << i;
    }
    EXPECT_GE(painted.paints, 1); // the first text is painted at once
    EXPECT_LT(painted.paints, Steps);

    // Back in the event loop, the label shows the last text.
    QApplication::processEvents();
    EXPECT_EQ(label->text(), QStringLiteral("フォント出力中 %1/%2").arg(Steps - 1).arg(Steps));

    // A text that must be seen is painted at once.
    status.setSimpleText(QStringLiteral("出力完了"), true);
    EXPECT_EQ(label->text(), QStringLiteral("出力完了"));
    EXPECT_EQ(painted.last, QStringLiteral("出力完了"));
}

} // namespace

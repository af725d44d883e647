#pragma once
// The sample box: a single-line edit that keeps its selection, shown, while the
// focus is elsewhere (so a user sees what the next preset or paste replaces), and
// that cannot hold a zero character: such a character, typed, pasted or set,
// is dropped, since every later step treats the sample as text that ends there.
#include <QLineEdit>

namespace glyphane {

class SampleEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit SampleEdit(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace glyphane

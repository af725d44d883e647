#pragma once
// The about box: the program's name, version, copyright and a note. Created for
// one modal showing and destroyed after it.
#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBox;
}

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner);
    ~TAboutBox() override;

    void OKButtonClick();

protected:
    // No button cancels this dialog, so Esc does nothing.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void fitLabelsToTheirText();
    void centreOnScreen();

    std::unique_ptr<Ui::TAboutBox> ui;
};

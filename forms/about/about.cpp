#include "about.h"

#include "ui_about.h"

#include "forms/app_icon.h"
#include "platform/interface_font.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

namespace {
constexpr int IconPixels = 16;
} // namespace

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TAboutBox>())
{
    ui->setupUi(this);
    setObjectName("AboutBox");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The main window made the installed interface family the application's.
    glyphane::platform::applyFormFont(this, QApplication::font().families().value(0));
    connect(ui->OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    FormCreate();
    fitLabelsToTheirText();
    centreOnScreen();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::FormCreate()
{
    ui->ProgramIcon->setPixmap(applicationIcon().pixmap(IconPixels, IconPixels));
    ui->ProductName->setText(QApplication::applicationName());
    ui->Version->setText(QStringLiteral("Version 1.1"));
    ui->Copyright->setText(QStringLiteral("© 2026 The Glyphane developers"));
    ui->Comments->setText(QStringLiteral("本ソフトはフリーウェアです"));
}

// Each label keeps its place and is as wide as its text at the form's font, so
// no line is cut at the designed width. A line that would pass the panel's
// border (the copyright in a wider fallback font) widens the panel, to the
// designed room right of the labels, and the box with it; the OK button stays
// centred.
void TAboutBox::fitLabelsToTheirText()
{
    const int room = ui->Panel1->width() - (ui->Copyright->x() + ui->Copyright->width());
    int right = 0;
    for (QLabel* label : {ui->ProductName, ui->Version, ui->Copyright, ui->Comments}) {
        label->resize(label->sizeHint().width(), label->height());
        right = std::max(right, label->geometry().right() + 1);
    }
    // Lines that end inside the panel's border stay as designed.
    if (right <= ui->Panel1->contentsRect().right() + 1)
        return;
    const int wider = right + room - ui->Panel1->width();
    ui->Panel1->resize(ui->Panel1->width() + wider, ui->Panel1->height());
    setFixedSize(width() + wider, height());
    ui->OKButton->move((width() - ui->OKButton->width()) / 2, ui->OKButton->y());
}

// Centred on the screen, not on the main window: Qt places a dialog over its
// parent only while the dialog has not been moved. The window with its frame is
// centred; the frame's size is known once the dialog is shown, so it is centred
// again then.
void TAboutBox::centreOnScreen()
{
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), frameGeometry().size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen();
}

void TAboutBox::OKButtonClick()
{
    done(QDialog::Accepted);
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

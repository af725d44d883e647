#include "about.h"

#include "ui_about.h"

#include "forms/app_icon.h"
#include "platform/interface_font.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>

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
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::FormCreate()
{
    ui->ProgramIcon->setPixmap(applicationIcon().pixmap(IconPixels, IconPixels));
    ui->ProductName->setText(QApplication::applicationName());
    ui->Version->setText(QStringLiteral("Version 1.1"));
    ui->Copyright->setText(QStringLiteral("Copyright © 2026 The Glyphane developers"));
    ui->Comments->setText(QStringLiteral("本ソフトはフリーウェアです"));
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

#include "mainUnit.h"

#include "ui_mainUnit.h"

#include "forms/about/about.h"
#include "forms/app_icon.h"
#include "forms/error_box.h"
#include "forms/folder_reading.h"
#include "forms/message_box.h"
#include "forms/outer_size.h"
#include "forms/qt_settings.h"
#include "forms/tooltip_palette.h"
#include "listing/catalogue.h"
#include "listing/html_document.h"
#include "listing/sample_list.h"
#include "listing/sample_text.h"
#include "platform/code_page_932.h"
#include "platform/collation.h"
#include "platform/files.h"
#include "platform/font_config.h"
#include "platform/font_families.h"
#include "platform/interface_font.h"
#include "platform/interface_font_fallback.h"
#include "platform/text.h"
#include "shell/fonts_folder.h"
#include "shell/special_folders.h"
#include "view/widget/vertical_list_view.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStyle>
#include <QToolBar>

#include <future>

using glyphane::runGuarded;
using glyphane::platform::toQString;
using glyphane::platform::toStdString;

TmainFrm::TmainFrm(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TmainFrm>())
{
    namespace platform = glyphane::platform;
    // The installed families are read on a second thread while the window is
    // built; the catalogue and the view's font files come from them.
    platform::prepareInstalledFonts();
    auto reading = std::async(std::launch::async, &platform::installedFontFamilies);
    // The interface font is chosen before any widget exists, and Qt is given
    // that font alone: the samples are drawn by the view from their own files.
    const platform::InterfaceFont interfaceFont = platform::japaneseInterfaceFont();
    platform::confineToolkitFonts(interfaceFont.faces);
    const QString& interfaceFamily = interfaceFont.family;
    platform::preferInstalledFamily(interfaceFamily);
    glyphane::keepQtSettingsOff();
    glyphane::followPaletteInToolTips();
    setFont(QApplication::font()); // the children created next inherit it at once
    ui->setupUi(this);
    setObjectName("mainFrm");
    setWindowIcon(applicationIcon());
    applyFormFonts(interfaceFamily);

    ui->CoolBar1->addWidget(ui->CoolBar1Band);
    fitBandToBox();
    // "-" marks the separator, as the menu was designed; a separator shows no
    // text (Qt's styles would draw it as a section title).
    ui->N2->setSeparator(true);
    ui->N2->setText(QString());

    ui->SmplEbx->installEventFilter(this);
    // The band stays where it is: it cannot be moved, and no menu hides it.
    ui->CoolBar1->toggleViewAction()->setEnabled(false);
    // Designed at 10,10 with its frame, as Qt places a window, and 443 x 314
    // with its frame too, which Qt leaves to the window system.
    move(10, 10);
    new glyphane::OuterSize(this, size());

    connect(ui->NewMnu, &QAction::triggered, this, &TmainFrm::NewMnuClick);
    connect(ui->SaveAsMnu, &QAction::triggered, this, &TmainFrm::SaveAsMnuClick);
    connect(ui->fontOpenMnu, &QAction::triggered, this, &TmainFrm::fontOpenMnuClick);
    connect(ui->ExitMnu, &QAction::triggered, this, &TmainFrm::ExitMnuClick);
    connect(ui->InAlphabetMnu, &QAction::triggered, this, &TmainFrm::InAlphabetMnuClick);
    connect(ui->InKatakanaMnu, &QAction::triggered, this, &TmainFrm::InKatakanaMnuClick);
    connect(ui->AboutMnu, &QAction::triggered, this, &TmainFrm::AboutMnuClick);
    connectFindingCommands();
    connectPrintingCommands();
    connectGlyphCommands();
    connectFolderCommands();
    connectVerticalCommands();

    ui->MainEdit->setInterfaceFont(interfaceFont);
    // Scrolling keeps to the screen's pace: lines the second thread has not
    // made in time are shown unfinished for a moment rather than hold a frame.
    ui->MainEdit->setFrameBudget(std::chrono::milliseconds(6));
    interfaceFont_ = interfaceFont;
    FormCreate(reading.get());
}

void TmainFrm::applyFormFonts(const QString& interfaceFamily)
{
    glyphane::platform::applyFormFont(this, interfaceFamily);
    glyphane::platform::applyFormFont(ui->SmplEbx, interfaceFamily);
    // The user's own text: whatever the interface font lacks comes from a font that has it.
    glyphane::platform::fallBackForTypedText(ui->SmplEbx);
    // The view keeps its face name as designed and draws with the installed one.
    glyphane::platform::applyFormFont(ui->MainEdit, QString());
}

TmainFrm::~TmainFrm()
{
    FormDestroy();
    glyphane::keepUndestroyed(SaveDlg);
    glyphane::keepUndestroyed(PdfDlg);
    glyphane::keepUndestroyed(FolderDlg);
}

// Errors here leave the constructor; the entry shows them.
void TmainFrm::FormCreate(std::vector<glyphane::platform::FontFamily> families)
{
    namespace platform = glyphane::platform;
    FontLst = glyphane::buildCatalogue(platform::screenFontNames(families),
                                       platform::caseInsensitiveSortKey());
    // The view draws each sample from its family's own file, and so does printing.
    fontFiles_ = platform::fontFilesByName(families);
    ui->MainEdit->setFontFiles(fontFiles_);
    finder_ = std::make_unique<platform::FontFinder>(std::move(families));
    ++catalogueGeneration_;
}

void TmainFrm::FormShow()
{
    ui->SmplEbx->setFocus();
}

void TmainFrm::FormDestroy()
{
    FontLst.clear();
}

// Qt's main window offers a menu that hides the band on a right click over the
// menu bar or the band; this window has none.
QMenu* TmainFrm::createPopupMenu()
{
    return nullptr;
}

void TmainFrm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The band is 28 pixels high as designed, and taller where the box needs it:
// a font with a tall line (Noto Sans CJK) or a fractional scale factor would
// otherwise cut off the box's bottom border.
void TmainFrm::fitBandToBox()
{
    QStyle* style = ui->CoolBar1->style();
    const int margins = 2 * (style->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, ui->CoolBar1)
                             + style->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, ui->CoolBar1));
    const int band = std::max(ui->CoolBar1Band->minimumSizeHint().height(), ui->SmplEbx->sizeHint().height());
    ui->CoolBar1->setFixedHeight(std::max(BandHeight, band + margins));
}

bool TmainFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->SmplEbx && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        fitBandToBox();
    if (watched == ui->SmplEbx && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The box is one line, so the paging keys page the list instead.
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown
            || (ctrl && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End))) {
            QKeyEvent forwarded(key->type(), key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(listOnShow(), &forwarded);
            return true;
        }
        SmplEbxKeyDown(key->key(), key->modifiers());
    }
    if (watched == ui->FindEbx && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        FindEbxEscape();
        return true;
    }
    if (watched == ui->MainEdit->viewport() && viewportEvent(event))
        return true;
    if (verticalList_ && watched == verticalList_->viewport() && event->type() == QEvent::Wheel && viewportEvent(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void TmainFrm::SmplEbxKeyDown(int key, Qt::KeyboardModifiers /*shift*/)
{
    // Either Enter key, whatever the modifiers; the key still reaches the box.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        NewMnuClick();
}

void TmainFrm::NewMnuClick()
{
    runGuarded(this, [this] { makeList(); });
}

void TmainFrm::makeList()
{
    if (ui->SmplEbx->text().isEmpty()) {
        ui->SmplEbx->setText(toQString(glyphane::DefSmplStr));
        ui->SmplEbx->repaint();
    }
    SmplStr = toStdString(ui->SmplEbx->text());
    listWith(SmplStr);
}

// The list runs without returning to the event loop; the status line paints the
// progress at most once a frame, and the completion at once.
void TmainFrm::showStatus(const std::string& text)
{
    ui->StatusBar1->setSimpleText(toQString(text), text.rfind(glyphane::ListDoneText, 0) == 0);
}

// Made on first use, not at start-up: building a file dialog takes a while.
QFileDialog* TmainFrm::saveDialog()
{
    if (SaveDlg)
        return SaveDlg;
    // The filter's description is shown as it is; its patterns are *.html and *.htm.
    SaveDlg = newSaveDialog("SaveDlg", QStringLiteral("html"), QStringLiteral("HTMLファイル (*.html) (*.html *.htm)"));
    return SaveDlg;
}

// On Windows the system's own dialog, which speaks the system's language; on
// Linux Qt's own, so that it behaves the same on every desktop.
QFileDialog* TmainFrm::newSaveDialog(const char* name, const QString& suffix, const QString& filter)
{
    auto* dialog = new QFileDialog(this);
    dialog->setObjectName(name);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    QFileDialog::Options options = QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails;
#ifdef Q_OS_WIN
    // Qt's own dialog titles itself; the system's is given the same title, which
    // not every version of the system would supply.
    dialog->setWindowTitle(QCoreApplication::translate("QFileDialog", "Save As"));
#else
    options |= QFileDialog::DontUseNativeDialog;
#endif
    dialog->setOptions(options);
    dialog->setDefaultSuffix(suffix);
    dialog->setNameFilter(filter);
    return dialog;
}

void TmainFrm::SaveAsMnuClick()
{
    runGuarded(this, [this] {
        SmplStr = toStdString(ui->SmplEbx->text());
        const std::string desktop = glyphane::GetDesktopDir(winId());
        if (!desktop.empty())
            saveDialog()->setDirectory(toQString(desktop));
        // The dialog starts on the desktop every time, with the last file name.
        saveDialog()->selectFile(QFileInfo(saveFileName_).fileName());
        if (SaveDlg->exec() != QDialog::Accepted || SaveDlg->selectedFiles().isEmpty())
            return;
        saveFileName_ = SaveDlg->selectedFiles().first();
        // Written and named (in any error) with the system's own separators.
        HtmlListOut(toStdString(QDir::toNativeSeparators(saveFileName_)));
        showMessage(glyphane::ExportDoneText);
    });
}

bool TmainFrm::HtmlListOut(std::string fileName)
{
    namespace platform = glyphane::platform;
    SmplStr = glyphane::exportSample(SmplStr);

    // The working directory moves to the program's folder, but the templates are
    // read by full path so that a failed move cannot pick up other files.
    const std::string folder = platform::programFolder();
    platform::setCurrentFolder(folder);
    glyphane::StringList head;
    glyphane::StringList foot;
    head.loadFromFile(folder + "/" + glyphane::DefHeadName, glyphane::DefHeadName);
    foot.loadFromFile(folder + "/" + glyphane::DefFootName, glyphane::DefFootName);

    // The templates are copied as they are; the rows are written in their encoding.
    const glyphane::TextEncoder encode =
        glyphane::rowEncoder(glyphane::templatesEncoding(head, foot), &platform::toCodePage932);
    const glyphane::StringList table = glyphane::tableLines(exportedEntries(SmplStr), SmplStr, encode);
    platform::writeFileAtomically(fileName, glyphane::documentText(head, table, foot));
    return true;
}

// The list on show, when it was made with the export's sample: every filter
// change makes the list anew, so it holds what the filter keeps. With no list
// yet, or another sample since (the coverage filter depends on it), the
// entries the filter keeps for that sample.
glyphane::ListEntries TmainFrm::exportedEntries(const std::string& sample)
{
    if (listShown_ && listedSample_ == sample)
        return entries_;
    return glyphane::listedEntries(FontLst, entryFilter(sample), sampleSizeStep_);
}

void TmainFrm::showMessage(const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), toQString(text), QMessageBox::Ok, this);
    box.setObjectName("MessageBox");
    glyphane::fitTitle(box);
    box.exec();
}

void TmainFrm::fontOpenMnuClick()
{
    runGuarded(this, [this] { glyphane::openFontsFolder(winId()); });
}

void TmainFrm::AboutMnuClick()
{
    runGuarded(this, [this] {
        TAboutBox AboutBox(this);
        AboutBox.exec();
    });
}

void TmainFrm::ExitMnuClick()
{
    close();
}

void TmainFrm::InAlphabetMnuClick()
{
    ui->SmplEbx->setText(toQString(glyphane::AlphabetPreset));
}

void TmainFrm::InKatakanaMnuClick()
{
    ui->SmplEbx->setText(toQString(glyphane::KatakanaPreset));
}

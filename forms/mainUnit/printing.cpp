// The main window's commands that put the list on paper: printing through the
// system's print dialog, its preview, and writing the list as a PDF file. The
// pages are made by view/print from the list on show, with the filters and
// the sample size as set, in vertical writing while the list is shown so;
// none of this changes the list or the HTML export.
#include "mainUnit.h"

#include "ui_mainUnit.h"

#include "forms/error_box.h"
#include "listing/html_document.h"
#include "listing/print_name.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/special_folders.h"
#include "view/print/list_printer.h"
#include "view/print/pdf_file.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#if GLYPHANE_PRINT_DIALOGS
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#endif

using glyphane::runGuarded;
using glyphane::platform::toQString;
using glyphane::platform::toStdString;
using glyphane::view::ListPrinter;

namespace {

// The PDF's resolution: what its colour glyphs and missing-glyph marks are
// drawn at; outlines and text are independent of it.
constexpr int PdfDotsPerInch = 300;

const QString WritingPdfText = QStringLiteral("PDFファイルに書き出しています...");

} // namespace

void TmainFrm::connectPrintingCommands()
{
#if GLYPHANE_PRINT_DIALOGS
    connect(ui->PrintMnu, &QAction::triggered, this, &TmainFrm::PrintMnuClick);
    connect(ui->PrintPreviewMnu, &QAction::triggered, this, &TmainFrm::PrintPreviewMnuClick);
#else
    // A Qt without print dialogs: the PDF file is the way to paper.
    ui->PrintMnu->setVisible(false);
    ui->PrintPreviewMnu->setVisible(false);
#endif
    connect(ui->PdfMnu, &QAction::triggered, this, &TmainFrm::PdfMnuClick);
}

// Printing with no list on show first makes the list, as リスト出力 does.
void TmainFrm::listIfNone()
{
    if (!listShown_)
        makeList();
}

// The entries on show, each as the view draws it, its note on its name line.
glyphane::view::PrintedList TmainFrm::printedList() const
{
    glyphane::view::PrintedList list;
    const std::string baseFace = ui->MainEdit->baseFaceName();
    const int points = ui->MainEdit->insertionPointSize(); // the list leaves it at the base size
    list.lines.reserve(entries_.size() * glyphane::LinesPerEntry);
    for (const glyphane::ListEntry& entry : entries_)
        for (auto& line : glyphane::entryLines(entry, listedSample_, baseFace, points))
            list.lines.push_back({std::move(line.text), std::move(line.face), line.pointSize,
                                  glyphane::lineRole(list.lines.size()) == glyphane::EntryLine::Name ? entry.note
                                                                                                      : std::string()});
    list.files = fontFiles_;
    list.interfaceFont = interfaceFont_;
    list.sample = listedSample_;
    list.date = QDate::currentDate();
    list.emptyNote = ui->MainEdit->emptyNote();
    list.features = ui->MainEdit->sampleFeatures();
    list.featuresText = toQString(glyphane::featuresHeaderText(features_));
    // On paper as on screen: set top to bottom while 縦書き is on.
    list.vertical = verticalMnu_ && verticalMnu_->isChecked();
    return list;
}

namespace {

// The progress of painting the list, with its Cancel: the window goes on
// painting while it runs, each time the list printer tells the progress.
class PrintProgress {
public:
    PrintProgress(QWidget* parent, const QString& label) : dialog_(label, QStringLiteral("キャンセル"), 0, 1, parent)
    {
        dialog_.setObjectName("PrintProgress");
        dialog_.setWindowTitle(QApplication::applicationName());
        dialog_.setWindowModality(Qt::ApplicationModal);
        dialog_.setMinimumDuration(0);
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
    }

    ListPrinter::Progress progress()
    {
        return [this](std::size_t done, std::size_t total) {
            dialog_.setMaximum(static_cast<int>(std::max<std::size_t>(1, total)));
            dialog_.setValue(static_cast<int>(std::min(done, total)));
            // The dialog takes events only when its value moves: a long entry
            // stays on one value for many pages.
            QCoreApplication::processEvents();
            return !dialog_.wasCanceled();
        };
    }

private:
    QProgressDialog dialog_;
};

} // namespace

// The pages painted on `device` under a progress dialog that can stop them.
ListPrinter::Outcome TmainFrm::printList(QPagedPaintDevice& device, const QString& label,
                                         const std::function<void()>& abandon)
{
    ListPrinter printer(printedList());
    PrintProgress progress(this, label);
    return printer.print(device, progress.progress(), abandon);
}

// Written through a temporary file: a failure or a stop leaves the earlier
// file as it was and nothing else behind. False when stopped.
bool TmainFrm::writePdf(const std::string& path, const QPageLayout& page)
{
    glyphane::platform::ReplacingFile file(path, glyphane::platform::ReplacingFile::InPlace::Never);
    ListPrinter printer(printedList());
    PrintProgress progress(this, WritingPdfText);
    const glyphane::view::PdfSettings settings{page, PdfDotsPerInch, toQString(listedSample_), QStringLiteral("Glyphane")};
    const auto outcome = glyphane::view::writeListPdf(printer, file.device(), settings, progress.progress());
    if (outcome == ListPrinter::Outcome::Cancelled)
        return false;
    if (outcome == ListPrinter::Outcome::Failed)
        throw glyphane::Error(glyphane::cannotCreateMessage(path));
    file.commit();
    return true;
}

#if GLYPHANE_PRINT_DIALOGS
namespace {

const QString PrintingText = QStringLiteral("印刷しています...");
const std::string NoPrinterText = "プリンタがインストールされていないため、印刷できません";

// Windows' print dialog, with no printer installed, shows nothing and gives
// nothing back; Qt's own dialog, elsewhere, always offers a PDF file.
bool noPrinterToChoose()
{
#ifdef Q_OS_WIN
    return QPrinterInfo::availablePrinters().isEmpty();
#else
    return false;
#endif
}

void setUpPage(QPrinter& printer, const std::string& sample)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The dialogs offer the job's name as the file to print to.
    printer.setDocName(toQString(glyphane::printDocumentName(sample)));
}

} // namespace

// A printer chosen in a print dialog: a file is written as the PDF command
// writes it, so that a stop or a failure keeps the earlier file there too.
void TmainFrm::printTo(QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        writePdf(toStdString(printer.outputFileName()), printer.pageLayout());
        return;
    }
    if (printList(printer, PrintingText, [&printer] { printer.abort(); }) == ListPrinter::Outcome::Failed)
        throw glyphane::Error("印刷できませんでした");
}

void TmainFrm::PrintMnuClick()
{
    runGuarded(this, [this] {
        if (noPrinterToChoose())
            throw glyphane::Error(NoPrinterText);
        listIfNone();
        QPrinter printer(QPrinter::HighResolution);
        setUpPage(printer, listedSample_);
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName("PrintDlg");
        dialog.setWindowTitle(QStringLiteral("印刷"));
        if (dialog.exec() != QDialog::Accepted)
            return;
        printTo(printer);
    });
}

void TmainFrm::PrintPreviewMnuClick()
{
    runGuarded(this, [this] {
        listIfNone();
        QPrinter printer(QPrinter::HighResolution);
        setUpPage(printer, listedSample_);
        QPrintPreviewDialog preview(&printer, this);
        preview.setObjectName("PrintPreviewDlg");
        preview.setWindowTitle(QStringLiteral("印刷プレビュー"));
        // Painted for the preview, and again for the printer its print button chooses.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
            runGuarded(this, [this, target] {
                if (target->outputFormat() == QPrinter::PdfFormat && !target->outputFileName().isEmpty())
                    printTo(*target);
                else if (printList(*target, PrintingText, [target] { target->abort(); })
                         == ListPrinter::Outcome::Failed)
                    throw glyphane::Error("印刷できませんでした");
            });
        });
        preview.exec();
    });
}

#else
void TmainFrm::PrintMnuClick() {}
void TmainFrm::PrintPreviewMnuClick() {}
void TmainFrm::printTo(QPrinter&) {}
#endif

void TmainFrm::PdfMnuClick()
{
    runGuarded(this, [this] {
        listIfNone();
        if (!PdfDlg)
            PdfDlg = newSaveDialog("PdfDlg", QStringLiteral("pdf"), QStringLiteral("PDFファイル (*.pdf) (*.pdf)"));
        const std::string desktop = glyphane::GetDesktopDir(winId());
        if (!desktop.empty())
            PdfDlg->setDirectory(toQString(desktop));
        // The HTML export's name, as a PDF.
        PdfDlg->selectFile(QFileInfo(saveFileName_).completeBaseName() + QStringLiteral(".pdf"));
        if (PdfDlg->exec() != QDialog::Accepted || PdfDlg->selectedFiles().isEmpty())
            return;
        QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
        if (writePdf(toStdString(PdfDlg->selectedFiles().first()), page))
            showMessage(glyphane::ExportDoneText);
    });
}

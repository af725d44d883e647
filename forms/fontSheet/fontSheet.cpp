/*
 * Builds a window that shows one font family in four tabs: a ladder of sizes, the family's faces,
 * its characters and its details. The axis sliders change drawn_ and the feature toggles change
 * features_; each handler then passes the new state to the sample columns. Printing, preview and
 * PDF export all start from sheetToPrint, which gathers that same state, so paper follows the
 * screen. Commands that write or print run inside runGuarded, which turns exceptions into a
 * message box. The tabs share one set of open fonts, and the window deletes itself when closed.
 */
#include "fontSheet.h"

#include "axes_bar.h"
#include "forms/error_box.h"
#include "listing/feature_tags.h"
#include "listing/glyph_groups.h"
#include "listing/print_name.h"
#include "listing/sample_text.h"
#include "platform/files.h"
#include "platform/font_coverage.h"
#include "platform/font_finder.h"
#include "platform/text.h"
#include "view/fonts/face_features.h"
#include "view/fonts/font_faces.h"
#include "view/print/pdf_file.h"
#include "view/render/font_files.h"
#include "view/sheet/glyph_grid.h"
#include "view/sheet/sample_column.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

#if GLYPHANE_PRINT_DIALOGS
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include "forms/print_page.h"
#endif

#include <algorithm>
#include <set>
#include <sstream>

using glyphane::runGuarded;
using glyphane::platform::toQString;
using glyphane::platform::toStdString;
using glyphane::view::ListPrinter;

namespace {

// A sheet holds a few faces open and the glyphs of the ladder's screen at pixel
// ratio 2; the glyph grid keeps its own.
constexpr std::size_t SheetOpenFaces = 8;
// A shift of 20 multiplies by 1,048,576, so the limit is 4 MiB.
constexpr std::size_t SheetGlyphBytes = 4u << 20;
constexpr int PdfDotsPerInch = 300;
// A hostile font may list thousands of features; the bar shows the first of them.
constexpr int MostFeaturesShown = 240;

// A sheet is a few pages: the windows go on painting while it is drawn, and
// nothing stops it.
ListPrinter::Progress keepPainting()
{
    return [](std::size_t, std::size_t) {
        // User input is held back, so a click or key cannot close the sheet or start a second
        // command in the middle of the drawing.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
}

QString pointsLabel(int points)
{
    return QStringLiteral("%1 pt").arg(points);
}

// Where the sheet's own scroll area holds a column of samples.
QScrollArea* scrolled(QWidget* content, const char* name)
{
    auto* area = new QScrollArea;
    area->setObjectName(name);
    // The content is resized with the viewport, and with the horizontal bar off it scrolls only up
    // and down. The area has no parent yet; the layout or tab that receives it becomes its owner.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setBackgroundRole(QPalette::Base);
    area->setWidget(content);
    return area;
}

} // namespace

const std::vector<int>& TfontSheetFrm::ladderPoints()
{
    // The screen ladder and the printed sheet both read this list, so a size added here appears in
    // both.
    static const std::vector<int> points{9, 10, 12, 14, 18, 24, 36, 48, 72, 96};
    return points;
}

TfontSheetFrm::TfontSheetFrm(FontSheetSubject subject, QWidget* parent)
    : QMainWindow(parent), subject_(std::move(subject)),
      fonts_(std::make_unique<glyphane::view::FontFiles>(nullptr, SheetOpenFaces, SheetGlyphBytes))
{
    setObjectName("TfontSheetFrm");
    // The window flag keeps the sheet a top-level window although it has a parent.
    setWindowFlag(Qt::Window);
    // Closing deletes the object, so a pointer kept by the caller is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(toQString(subject_.family.name) + QStringLiteral(" - Glyphane"));
    if (!subject_.interfaceFont.family.isEmpty()) {
        QFont f = font();
        // The interface family goes first and the window's former family stays behind it for
        // characters the first one lacks.
        f.setFamilies({subject_.interfaceFont.family, f.family()});
        setFont(f);
    }
    // These three must be filled before the tabs are built: the axes bar needs the faces for its
    // instance names, and the ladder and the feature list need drawn_.
    faces_ = glyphane::platform::familyFaces(subject_.family);
    drawn_ = {subject_.family.file, subject_.family.faceIndex};
    variations_ = glyphane::platform::fontVariations(drawn_);

    buildMenus();
    SheetTabs = new QTabWidget(this);
    SheetTabs->setObjectName("SheetTabs");
    SheetTabs->setDocumentMode(true);
    // The order of these calls matters, as the first tab creates the ladder and the bars, and the
    // feature toggles also serve the face column that the second tab creates.
    SheetTabs->addTab(buildSizesTab(), QStringLiteral("サイズ(&S)"));
    SheetTabs->addTab(buildFacesTab(), QStringLiteral("フェイス(&W)"));
    SheetTabs->addTab(buildGlyphsTab(), QStringLiteral("文字(&G)"));
    SheetTabs->addTab(buildDetailsTab(), QStringLiteral("詳細(&D)"));
    setCentralWidget(SheetTabs);
    resize(760, 560);

    // Esc closes the sheet from anywhere in it, as its close box does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

TfontSheetFrm::~TfontSheetFrm() = default;

void TfontSheetFrm::buildMenus()
{
    // The menus are built before the tabs, so their handlers must reach the tabs' widgets only
    // when triggered, never while connecting.
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName("SheetFileMnu");
    QAction* print = file->addAction(QStringLiteral("印刷(&P)..."));
    print->setObjectName("SheetPrintMnu");
    print->setShortcut(QKeySequence::Print);
#if GLYPHANE_PRINT_DIALOGS
    connect(print, &QAction::triggered, this, &TfontSheetFrm::PrintMnuClick);
#else
    // The entry still exists in a build without print dialogs, but hidden, so its object name can
    // be found in both builds.
    print->setVisible(false);
#endif
    QAction* preview = file->addAction(QStringLiteral("印刷プレビュー(&V)..."));
    preview->setObjectName("SheetPrintPreviewMnu");
#if GLYPHANE_PRINT_DIALOGS
    connect(preview, &QAction::triggered, this, &TfontSheetFrm::PrintPreviewMnuClick);
#else
    preview->setVisible(false);
#endif
    QAction* pdf = file->addAction(QStringLiteral("PDFに書き出す(&E)..."));
    pdf->setObjectName("SheetPdfMnu");
    connect(pdf, &QAction::triggered, this, &TfontSheetFrm::PdfMnuClick);
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("閉じる(&C)"));
    close->setObjectName("SheetCloseMnu");
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName("SheetEditMnu");
    QAction* copy = edit->addAction(QStringLiteral("文字をコピー(&C)"));
    copy->setObjectName("SheetCopyMnu");
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &TfontSheetFrm::CopyMnuClick);
    QAction* all = edit->addAction(QStringLiteral("すべての文字を選択(&A)"));
    all->setObjectName("SheetSelectAllMnu");
    connect(all, &QAction::triggered, this, &TfontSheetFrm::SelectAllMnuClick);
}

QWidget* TfontSheetFrm::buildSizesTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A font without axes gives null here, and the ladder then moves up to the top of the tab.
    if (QWidget* axes = buildAxesBar())
        layout->addWidget(axes);
    // The toggles are read from the family's own face, which drawn_ still holds here. They are not
    // rebuilt when the sliders move.
    if (QWidget* features = buildFeaturesBar())
        layout->addWidget(features);
    ladder_ = new glyphane::view::SampleColumn(*fonts_);
    ladder_->setObjectName("SizeLadder");
    ladder_->setInterfaceFamily(subject_.interfaceFont.family);
    ladder_->setSample(glyphane::exportSample(subject_.sample));
    std::vector<glyphane::view::SampleRow> rows;
    // One row for each size, all in the same face; AxesBarChange later swaps the face and leaves
    // the labels and sizes alone.
    for (int points : ladderPoints())
        rows.push_back({pointsLabel(points), drawn_, static_cast<double>(points)});
    ladder_->setRows(std::move(rows));
    layout->addWidget(scrolled(ladder_, "SizesArea"), 1);
    return tab;
}

namespace {

// The features HarfBuzz applies to horizontal text unless told not to: their
// toggles start on, and turning one off turns it off.
bool onByDefault(const std::string& tag)
{
    static const std::set<std::string> defaults{"abvm", "blwm", "calt", "ccmp", "clig", "curs", "dist",
                                                "kern", "liga", "locl", "mark", "mkmk", "rclt", "rlig"};
    return defaults.contains(tag);
}

QString featureLabel(const std::string& tag)
{
    for (const auto& offered : glyphane::offeredFeatures())
        if (offered.tag == tag)
            return toQString(tag + " " + offered.label);
    // A tag that is not among the offered features is labelled with the tag alone.
    return toQString(tag);
}

} // namespace

// The OpenType features the drawn face has (its GSUB and GPOS lists), each a
// toggle of the ladder and the faces; none for a face without them.
QWidget* TfontSheetFrm::buildFeaturesBar()
{
    std::vector<glyphane::view::FeatureTag> tags;
    // A face that cannot be opened leaves the list empty, and the bar is left out just as for a
    // face without features.
    if (glyphane::view::FontFace* face = fonts_->faces().open(drawn_))
        tags = glyphane::view::featureTagsOf(*face);
    if (tags.empty())
        return nullptr;
    auto* content = new QWidget;
    content->setObjectName("FeaturesBar");
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("機能:")), 0, 0);
    constexpr int Columns = 4;
    int k = 0;
    for (const glyphane::view::FeatureTag tag : tags) {
        if (k == MostFeaturesShown)
            break;
        const std::string text = glyphane::view::featureText(tag);
        auto* toggle = new QCheckBox(featureLabel(text));
        toggle->setObjectName(toQString("FeatureChk_" + text));
        // Checked before the signal is connected, so the starting states are not recorded in
        // features_ as choices of the user.
        toggle->setChecked(onByDefault(text));
        connect(toggle, &QCheckBox::toggled, this, [this, text](bool on) { FeatureChkToggle(text, on); });
        // Column 0 belongs to the heading, so the toggles fill columns 1 to 4: the sixth one, k =
        // 5, goes to row 1, column 2.
        grid->addWidget(toggle, k / Columns, 1 + k % Columns);
        ++k;
    }
    // The empty column after the toggles takes the spare width and keeps them together on the
    // left.
    grid->setColumnStretch(Columns + 1, 1);
    // A font of hundreds of features keeps the ladder in sight: the toggles scroll.
    auto* area = new QScrollArea;
    area->setObjectName("FeaturesArea");
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    // With a line height of 16 pixels the limit is 6 * 16 + 24 = 120, plus 2, so 122 pixels.
    // Shorter content gets only the height it asks for.
    area->setMaximumHeight(std::min(content->sizeHint().height(), 6 * content->fontMetrics().height() + 24) + 2);
    return area;
}

void TfontSheetFrm::FeatureChkToggle(const std::string& tag, bool on)
{
    const auto feature = glyphane::view::featureTag(tag);
    // Only departures from the defaults are stored: turning "kern" off stores 0 and turning it on
    // again removes the entry, while "smcp" on stores 1. The printed header, made from the same
    // list, therefore names just what the user changed.
    if (on == onByDefault(tag))
        features_.remove(feature);
    else
        features_.set(feature, on ? 1 : 0);
    ladder_->setFeatures(features_);
    // The toggles are made with the first tab, before the face column exists, hence the check.
    if (faceColumn_)
        faceColumn_->setFeatures(features_);
}

// A variable font: a slider for each of its axes and its named instances, the
// ladder drawn where they stand.
QWidget* TfontSheetFrm::buildAxesBar()
{
    // axes_ is not set in this case, which is why sheetToPrint tests it before asking for its
    // text.
    if (variations_.axes.empty())
        return nullptr;
    std::vector<QString> names;
    for (std::size_t n = 0; n < variations_.instances.size(); ++n) {
        const int index = variations_.instances[n].faceIndex;
        const auto face = std::find_if(faces_.begin(), faces_.end(), [&](const glyphane::platform::FamilyFace& f) {
            // The instance's face index must match as a whole, and faces without a style name are
            // passed over so that the name in the font can serve instead.
            return f.file.path == drawn_.path && f.file.faceIndex == index && !f.style.empty();
        });
        // The style the system's list gives it, in Japanese where the font
        // has it; else its name in the font.
        const std::string& own = variations_.instances[n].name;
        names.push_back(face != faces_.end() ? toQString(face->style)
                        : !own.empty()       ? toQString(own)
                                             : QStringLiteral("インスタンス %1").arg(n + 1));
    }
    // The names go in the order of the instances, one for each, because AxesBar pairs them by
    // position.
    axes_ = new AxesBar(drawn_, variations_, names);
    connect(axes_, &AxesBar::drawnChanged, this, &TfontSheetFrm::AxesBarChange);
    // A font of dozens of axes keeps the ladder in sight: the sliders scroll.
    auto* area = new QScrollArea;
    area->setObjectName("AxesArea");
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(axes_);
    area->setMaximumHeight(std::min(axes_->sizeHint().height(), 6 * axes_->fontMetrics().height() + 24) + 2);
    return area;
}

void TfontSheetFrm::AxesBarChange()
{
    // Kept in the sheet as well as in the ladder, since the printed sizes are drawn from this
    // member.
    drawn_ = axes_->drawn();
    std::vector<glyphane::view::SampleRow> rows = ladder_->rows();
    // Only the face changes in the copied rows. The faces tab and the character grid keep showing
    // the family as it is installed.
    for (auto& row : rows)
        row.file = drawn_;
    ladder_->setRows(std::move(rows));
}

QWidget* TfontSheetFrm::buildFacesTab()
{
    faceColumn_ = new glyphane::view::SampleColumn(*fonts_);
    faceColumn_->setObjectName("FaceList");
    faceColumn_->setInterfaceFamily(subject_.interfaceFont.family);
    faceColumn_->setSample(glyphane::exportSample(subject_.sample));
    std::vector<glyphane::view::SampleRow> rows;
    // A face without a style name is labelled with the family's name, by the same rule as in
    // sheetToPrint, so the screen and the paper agree.
    for (const auto& face : faces_)
        rows.push_back({toQString(face.style.empty() ? subject_.family.name : face.style), face.file,
                        static_cast<double>(FacePoints)});
    faceColumn_->setRows(std::move(rows));
    return scrolled(faceColumn_, "FacesArea");
}

QWidget* TfontSheetFrm::buildGlyphsTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    grid_ = new glyphane::view::GlyphGrid(*fonts_);
    grid_->setObjectName("GlyphGrid");
    grid_->setInterfaceFamily(subject_.interfaceFont.family);
    // Taken from the subject rather than drawn_, so the grid does not depend on the sliders.
    grid_->setFontFile({subject_.family.file, subject_.family.faceIndex});
    // Counted from the same character set as the details, by the same sets.
    const glyphane::platform::FontCoverage coverage({subject_.family});
    const std::string& name = subject_.family.name;
    // The predicate holds coverage and name by reference, and coverage ends with this function, so
    // glyphGroups must not keep the predicate after it returns.
    grid_->setGroups(glyphane::glyphGroups(glyphane::platform::familyCharacters(subject_.family),
                                           [&](char32_t c) { return coverage.has(name, c); }));
    CharacterLbl = new QLabel;
    CharacterLbl->setObjectName("CharacterLbl");
    CharacterLbl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CharacterLbl->setContentsMargins(8, 4, 8, 4);
    CharacterLbl->setText(QStringLiteral("文字にポインタを置くと、そのコードポイントと名前を表示します"));
    connect(grid_, &glyphane::view::GlyphGrid::characterShown, CharacterLbl, &QLabel::setText);
    layout->addWidget(grid_, 1);
    layout->addWidget(CharacterLbl);
    return tab;
}

QWidget* TfontSheetFrm::buildDetailsTab()
{
    DetailsEdit = new QPlainTextEdit;
    DetailsEdit->setObjectName("DetailsEdit");
    DetailsEdit->setReadOnly(true);
    DetailsEdit->setPlainText(toQString(subject_.details));
    return DetailsEdit;
}

void TfontSheetFrm::CopyMnuClick()
{
    // On the details tab the selected text is copied. On the other three tabs the copy comes from
    // the grid's selection, even while the grid is out of sight.
    if (SheetTabs->currentWidget() == DetailsEdit)
        DetailsEdit->copy();
    else
        grid_->copy();
}

void TfontSheetFrm::SelectAllMnuClick()
{
    // The grid lies in a layout inside its tab, so the tab widget knows the grid's parent as the
    // page; asking for the grid itself would give -1.
    SheetTabs->setCurrentIndex(SheetTabs->indexOf(grid_->parentWidget()));
    grid_->selectAll();
    grid_->setFocus();
}

std::vector<std::string> TfontSheetFrm::detailLines() const
{
    std::vector<std::string> lines;
    std::istringstream in(subject_.details);
    // Blank lines are left out: "a", an empty line and "b" give two entries.
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// Gathers the state at the moment of the call, so each print, preview or export shows the sliders
// and toggles as they stand then.
glyphane::view::SheetToPrint TfontSheetFrm::sheetToPrint() const
{
    glyphane::view::SheetToPrint sheet;
    sheet.family = subject_.family.name;
    sheet.sample = glyphane::exportSample(subject_.sample);
    // The sizes follow the sliders through drawn_, while the faces below keep their own files.
    for (int points : ladderPoints())
        sheet.sizes.push_back({toStdString(pointsLabel(points)), drawn_, points});
    for (const auto& face : faces_)
        sheet.faces.push_back({face.style.empty() ? subject_.family.name : face.style, face.file, FacePoints});
    // The headings come from the groups the grid already holds, so the characters are not counted
    // a second time.
    for (const auto& group : grid_->groups())
        sheet.glyphCounts.push_back(glyphane::glyphGroupHeading(group));
    sheet.details = detailLines();
    sheet.interfaceFont = subject_.interfaceFont;
    sheet.date = QDate::currentDate();
    sheet.features = features_;
    std::vector<glyphane::TypedFeature> typed;
    for (const auto& feature : features_.list())
        typed.push_back({glyphane::view::featureText(feature.tag), feature.value});
    sheet.featuresText = glyphane::featuresHeaderText(typed);
    // The space goes in only when feature text comes first, so axes text on its own starts the
    // header without a gap.
    if (const std::string axes = axes_ ? axes_->headerText() : std::string(); !axes.empty())
        sheet.featuresText += (sheet.featuresText.empty() ? "" : " ") + axes;
    return sheet;
}

// Returns true only when the file is complete. A failure has already been shown in a message box,
// so callers need not report it again.
bool TfontSheetFrm::writePdf(const QString& path)
{
    bool written = false;
    runGuarded(this, [&] {
        const std::string file = toStdString(path);
        glyphane::platform::ReplacingFile output(file, glyphane::platform::ReplacingFile::InPlace::Never);
        ListPrinter printer(glyphane::view::printedSheet(sheetToPrint()));
        const QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
        const glyphane::view::PdfSettings settings{page, PdfDotsPerInch, toQString(subject_.family.name),
                                                   QStringLiteral("Glyphane")};
        // Any outcome but Printed becomes an exception, which leaves before commit is reached and
        // is shown by runGuarded.
        if (glyphane::view::writeListPdf(printer, output.device(), settings, keepPainting()) != ListPrinter::Outcome::Printed)
            throw glyphane::Error(glyphane::cannotCreateMessage(file));
        // The commit must come last, after the whole document is written, because it is what puts
        // the new file in place of an earlier one.
        output.commit();
        written = true;
    });
    return written;
}

void TfontSheetFrm::PdfMnuClick()
{
    QFileDialog dialog(this, QStringLiteral("PDFに書き出す"));
    dialog.setObjectName("SheetPdfDlg");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setNameFilter(QStringLiteral("PDFファイル (*.pdf)"));
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Without a desktop folder the dialog keeps its own starting folder.
    if (!desktop.isEmpty())
        dialog.setDirectory(desktop);
    // The suggested name is derived from the family name through printDocumentName, and is set
    // after the folder so that it applies there.
    dialog.selectFile(toQString(glyphane::printDocumentName(subject_.family.name)) + QStringLiteral(".pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The result can be ignored, since writePdf shows its own errors.
    writePdf(dialog.selectedFiles().first());
}

#if GLYPHANE_PRINT_DIALOGS
// A printer chosen in a dialog: a file is written as the PDF command writes
// it, so that a failure keeps an earlier file as it was.
void TfontSheetFrm::printTo(QPrinter& printer)
{
    // Output to a named PDF file leaves the chosen printer aside: writePdf lays the sheet out on
    // its own A4 portrait page.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        writePdf(printer.outputFileName());
        return;
    }
    ListPrinter sheet(glyphane::view::printedSheet(sheetToPrint()));
    // Only Failed raises an error here, while writePdf takes anything but Printed as a failure.
    // The exception relies on the caller's runGuarded.
    if (sheet.print(printer, keepPainting(), [&printer] { printer.abort(); }) == ListPrinter::Outcome::Failed)
        throw glyphane::Error("印刷できませんでした");
}

void TfontSheetFrm::PrintMnuClick()
{
    runGuarded(this, [this] {
        QPrinter printer(QPrinter::HighResolution);
        glyphane::setUpPrintPage(printer, subject_.family.name);
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName("SheetPrintDlg");
        dialog.setWindowTitle(QStringLiteral("印刷"));
        // A dismissed dialog ends the command without printing and without a message.
        if (dialog.exec() == QDialog::Accepted)
            printTo(printer);
    });
}

void TfontSheetFrm::PrintPreviewMnuClick()
{
    runGuarded(this, [this] {
        QPrinter printer(QPrinter::HighResolution);
        glyphane::setUpPrintPage(printer, subject_.family.name);
        QPrintPreviewDialog preview(&printer, this);
        preview.setObjectName("SheetPrintPreviewDlg");
        preview.setWindowTitle(QStringLiteral("印刷プレビュー"));
        // Painted for the preview, and again for the printer its print button chooses.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
            // A guard of its own is needed, because this handler is called from inside Qt while
            // the preview runs, and an exception must not pass through Qt's code to the outer
            // guard.
            runGuarded(this, [this, target] { printTo(*target); });
        });
        // Blocks until the preview closes, which keeps the local printer alive for every repaint.
        preview.exec();
    });
}
#else
// Empty bodies keep both methods defined in a build without print dialogs, where their menu
// entries are hidden.
void TfontSheetFrm::PrintMnuClick() {}
void TfontSheetFrm::PrintPreviewMnuClick() {}
#endif

TfontSheetFrm* openFontSheet(QWidget* parent, glyphane::platform::FontFinder& finder, const std::string& name,
                             const std::string& sample, const glyphane::platform::InterfaceFont& interfaceFont)
{
    const auto& families = finder.families();
    const auto family = std::find_if(families.begin(), families.end(),
                                     [&](const glyphane::platform::FontFamily& f) { return f.name == name; });
    // An unknown family, or one without a font file, opens no window. The caller must be ready for
    // null.
    if (family == families.end() || family->file.empty())
        return nullptr;
    // The details text is made once here, so an open sheet keeps the text it was opened with.
    auto* sheet = new TfontSheetFrm({*family, sample, finder.detailsText(name, sample), interfaceFont}, parent);
    sheet->show();
    // The sheet belongs to its parent and deletes itself on closing, so the caller must not delete
    // it or rely on the pointer afterwards.
    return sheet;
}

#pragma once
// The main window. How the program fits together: app/ creates this window;
// its handlers read the widgets, call the plain functions of listing/ (catalogue
// rules, the sample list, the HTML document) and shell/ (special folders, the
// fonts-folder command), and write the widgets back. platform/ is the thin layer
// over fontconfig and Qt underneath. Every handler runs through runGuarded, so an
// error ends in the error box and never crosses the event loop.
//
// The list on show is a list of entries (listing/list_entry.h: name, face,
// catalogue place, size step, note, mark), kept here in entries_ as
// listSamples made them; the view (view/widget) holds them as lines, drawn as
// listing/entry_lines.h says (the one place that knows an entry is a name
// line, a sample line and an empty line), with each entry's note and mark.
// The marks themselves belong to the fonts, by name, in shortlist_
// (listing/shortlist.h), and are set on each new list's entries. Printing
// takes the entries (printing.cpp), and so does the HTML export (mainUnit.cpp),
// so both outputs follow the filters as the list does.
#include "listing/sample_list.h"
#include "listing/shortlist.h"
#include "listing/string_list.h"
#include "platform/font_families.h"
#include "platform/font_file.h"
#include "platform/font_finder.h"
#include "platform/interface_font.h"
#include "listing/feature_tags.h"
#include "view/fonts/face_features.h"
#include "view/print/list_printer.h"
#include "view/widget/family_files.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Ui {
class TmainFrm;
}

namespace glyphane {
class FolderReading;
}
namespace glyphane::platform {
class FolderFaces;
}

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QFileDialog;
class QMenu;
class QPageLayout;
class QPagedPaintDevice;
class QPrinter;
class TGlyphSettings;
namespace glyphane::view {
class VerticalListView;
}

class TmainFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TmainFrm(QWidget* parent = nullptr);
    ~TmainFrm() override;

    // The catalogue and the sample text, read by tests.
    const glyphane::StringList& fontList() const { return FontLst; }
    const std::string& sampleText() const { return SmplStr; }

    void NewMnuClick();
    void SaveAsMnuClick();
    void SmplEbxKeyDown(int key, Qt::KeyboardModifiers shift);
    void ExitMnuClick();
    void AboutMnuClick();
    void fontOpenMnuClick();
    void InAlphabetMnuClick();
    void InKatakanaMnuClick();

    // Putting the list on paper: the print dialog, its preview, a PDF file.
    void PrintMnuClick();
    void PrintPreviewMnuClick();
    void PdfMnuClick();

    // Finding a font: filters, the sample size, and what each entry offers.
    void CoveredOnlyMnuClick();
    void MarkedOnlyMnuClick();
    void FindMnuClick();
    void FindEbxChange();
    void FindEbxEscape();
    void LargerMnuClick();
    void SmallerMnuClick();
    void StandardSizeMnuClick();
    // The menu of the entry under a point of the view's viewport; none where no
    // entry is. Shown by a right click, the Menu key or Shift+F10 on the view.
    std::unique_ptr<QMenu> entryMenu(const QPoint& viewportPoint);
    std::unique_ptr<QMenu> entryMenuOf(std::size_t entry);
    // The tooltip of the name line under a point; empty elsewhere.
    QString entryToolTip(const QPoint& viewportPoint);
    // What the tooltip of the entry's name line says (Shift+F1 and the menu's
    // "詳細" show it too); empty for an entry that is no installed family.
    QString entryDetails(std::size_t entry);

    // The entries of the list on show, in order, their names, and the sample size step.
    const glyphane::ListEntries& entries() const { return entries_; }
    std::vector<std::string> listedEntries() const { return glyphane::entryNames(entries_); }
    int sampleSizeStep() const { return sampleSizeStep_; }

    // The glyph settings: OpenType features for every sample, the marks of the
    // fonts that lack one, and the list narrowed to those that have them all.
    void GlyphSettingsMnuClick();
    void FeaturedOnlyMnuClick();
    const std::vector<glyphane::TypedFeature>& glyphFeatures() const { return features_; }

    // Vertical writing: the list set top to bottom, entries right to left.
    void VerticalMnuClick();

    QMenu* createPopupMenu() override;

    // Fonts that are not installed: a folder's, or files', beside the installed ones.
    void FolderMnuClick();
    void CloseFolderMnuClick();
    void SourceFilterMnuClick();
    void showFolderFonts(std::vector<std::string> paths);
    bool readingFolder() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate(std::vector<glyphane::platform::FontFamily> families);
    QFileDialog* saveDialog();
    QFileDialog* newSaveDialog(const char* name, const QString& suffix, const QString& filter);
    void makeList();
    void applyFormFonts(const QString& interfaceFamily);
    void fitBandToBox();
    static constexpr int BandHeight = 28;
    void FormShow();
    void FormDestroy();
    bool HtmlListOut(std::string fileName);
    void showStatus(const std::string& text);
    void showMessage(const std::string& text);

    void connectFindingCommands();

    void connectGlyphCommands();
    void glyphFeaturesChanged();
    glyphane::EntryFilter withFeatureFilter(glyphane::EntryFilter filter);
    void showFeatureMarks();
    void featureMarksOfNewList();
    void readDeclaredLayouts();
    std::vector<glyphane::view::FeatureTag> featuresTurnedOn() const;

    void connectPrintingCommands();

    void connectVerticalCommands();
    void showVerticalEntries();
    QWidget* listOnShow() const;

    void connectFolderCommands();
    QFileDialog* folderDialog();
    void folderRead(std::shared_ptr<glyphane::platform::FolderFaces> faces);
    void rebuildCatalogue(std::vector<glyphane::platform::FontFamily> folderFamilies);
    std::vector<glyphane::platform::FontFamily> folderFamilies() const;
    glyphane::EntryFilter sourceFilter(glyphane::EntryFilter filter) const;
    std::string familyNameOf(const std::string& entryName) const;
    void addInstallItem(QMenu& menu, const std::string& name);
    void installFolderFont(const std::string& name);
    void listIfNone();
    glyphane::view::PrintedList printedList() const;
    glyphane::view::ListPrinter::Outcome printList(QPagedPaintDevice& device, const QString& label,
                                                   const std::function<void()>& abandon = {});
    bool writePdf(const std::string& path, const QPageLayout& page);
    void printTo(QPrinter& printer);
    // `relisting`: the list on show made again (a filter, a size), without
    // the progress of a run.
    void listWith(const std::string& sample, bool relisting = false);
    void relist();
    glyphane::EntryFilter entryFilter(const std::string& sample);
    glyphane::ListEntries exportedEntries(const std::string& sample);
    void showMissingMarks(const std::string& sample);
    void setSampleSizeStep(int step);
    std::optional<std::size_t> entryAt(const QPoint& viewportPoint);
    std::optional<std::size_t> entryOfLine(std::size_t line) const;
    void showEntryMenu(std::size_t line, const QPoint& globalPos);
    void showEntryDetails(std::size_t line, const QPoint& globalPos);
    void showFontSheet(std::size_t line);
    void toggleMark(std::size_t line);
    void showMarks();
    bool viewportEvent(QEvent* event);

    std::unique_ptr<Ui::TmainFrm> ui;
    glyphane::StringList FontLst;
    std::string SmplStr;
    QFileDialog* SaveDlg = nullptr; // owned by the form
    QString saveFileName_ = QStringLiteral("SmplList.html");
    QFileDialog* PdfDlg = nullptr; // owned by the form

    // What printing draws with: each family's font file, and the interface font.
    glyphane::view::FamilyFiles fontFiles_; // the view's own, shared
    glyphane::platform::InterfaceFont interfaceFont_;

    std::unique_ptr<glyphane::platform::FontFinder> finder_;
    glyphane::ListEntries entries_;   // the entries on show
    std::string listedSample_;        // and the sample they were listed with
    bool listShown_ = false;          // a list has been made since start-up
    int sampleSizeStep_ = glyphane::SampleSizeStep;
    glyphane::Shortlist shortlist_;   // the marked fonts, for the program's run
    std::optional<int> stepBeforeComparing_; // the size step before only the marked were shown
    TGlyphSettings* glyphSettings_ = nullptr; // owned by the form, made when first shown
    std::vector<glyphane::TypedFeature> features_; // what it sets
    glyphane::view::DeclaredLayouts declaredLayouts_;
    std::vector<std::string> notesWithoutFeatures_; // each entry's note, as the marks before them left it
    // How many of a sample's characters each catalogue entry lacks, by its
    // place, counted once for every list made with the same characters until
    // the catalogue is made anew (catalogueGeneration_ tells): a filter's
    // every keystroke lists again without asking the finder.
    std::vector<std::uint32_t> missingByPlace_;
    std::vector<char32_t> missingCounted_;
    std::uint64_t missingGeneration_ = 0;
    std::uint64_t catalogueGeneration_ = 1; // bumped whenever the catalogue and finder are made
    int wheelZoom_ = 0;               // Ctrl+wheel angle not yet turned into a step
    QAction* verticalMnu_ = nullptr;  // owned by the form
    glyphane::view::VerticalListView* verticalList_ = nullptr; // owned by the form, made when first shown

    // Folders of fonts the user opened; nothing until the first is.
    QFileDialog* FolderDlg = nullptr; // owned by the form
    std::unique_ptr<glyphane::FolderReading> folderReading_;
    std::vector<std::string> waitingFolders_; // dropped while another was read
    std::vector<std::shared_ptr<glyphane::platform::FolderFaces>> folderFaces_;
    std::vector<std::shared_ptr<glyphane::platform::FolderFaces>> keptFaces_; // of fonts installed from them
    std::unordered_set<std::string> folderNames_; // their catalogue names
    std::optional<glyphane::StringList> installedCatalogue_;
    std::vector<glyphane::platform::FontFamily> installedFamilies_;
    std::vector<glyphane::platform::FontFamily> installedSince_; // installed from a folder
    std::unordered_set<std::string> installedFrom_;             // the files they were installed from
};

#pragma once
// The font sheet: one family up close, in a window of its own, opened from an
// entry of the list. Its tabs show the user's sample at a ladder of sizes, every
// face of the family, its characters in a grid grouped as the details count
// them, and the details; it prints and writes itself as a PDF. It draws with a
// FontFiles of its own, so closing it gives back what it held, and the list's
// caches are not disturbed by its glyphs.
#include "platform/family_faces.h"
#include "platform/font_families.h"
#include "platform/interface_font.h"
#include "view/fonts/font_features.h"
#include "view/sheet/sheet_print.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class AxesBar;
class QLabel;
class QPrinter;
class QPlainTextEdit;
class QTabWidget;

namespace glyphane::platform {
class FontFinder;
}
namespace glyphane::view {
class FontFiles;
class GlyphGrid;
class SampleColumn;
}

struct FontSheetSubject {
    glyphane::platform::FontFamily family;
    std::string sample;  // the list's sample
    std::string details; // as the entry's tooltip shows them
    glyphane::platform::InterfaceFont interfaceFont;
};

class TfontSheetFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TfontSheetFrm(FontSheetSubject subject, QWidget* parent = nullptr);
    ~TfontSheetFrm() override;

    // The sizes of the ladder, in points.
    static const std::vector<int>& ladderPoints();
    // The faces' sample size: the list's own.
    static constexpr int FacePoints = 22;

    const FontSheetSubject& subject() const { return subject_; }
    const std::vector<glyphane::platform::FamilyFace>& faces() const { return faces_; }
    const glyphane::platform::FontVariations& variations() const { return variations_; }
    glyphane::view::SampleColumn* ladder() const { return ladder_; }
    glyphane::view::SampleColumn* faceColumn() const { return faceColumn_; }
    glyphane::view::GlyphGrid* glyphGrid() const { return grid_; }

    // Writes the sheet as an A4 PDF; false when it failed (an error box says so).
    bool writePdf(const QString& path);
    glyphane::view::SheetToPrint sheetToPrint() const;

    void PrintMnuClick();
    void PrintPreviewMnuClick();
    void PdfMnuClick();
    void CopyMnuClick();
    void SelectAllMnuClick();
    void AxesBarChange();
    // A feature's toggle: on, or back to what the font does by default.
    void FeatureChkToggle(const std::string& tag, bool on);

private:
    void buildMenus();
    void printTo(QPrinter& printer);
    QWidget* buildSizesTab();
    QWidget* buildAxesBar();
    QWidget* buildFeaturesBar();
    QWidget* buildFacesTab();
    QWidget* buildGlyphsTab();
    QWidget* buildDetailsTab();
    std::vector<std::string> detailLines() const;

    FontSheetSubject subject_;
    std::vector<glyphane::platform::FamilyFace> faces_;
    glyphane::platform::FontVariations variations_;
    glyphane::platform::FontFile drawn_; // the ladder's face: the family's, or a chosen instance
    std::unique_ptr<glyphane::view::FontFiles> fonts_;
    glyphane::view::FontFeatures features_;
    QTabWidget* SheetTabs = nullptr;
    glyphane::view::SampleColumn* ladder_ = nullptr;
    glyphane::view::SampleColumn* faceColumn_ = nullptr;
    glyphane::view::GlyphGrid* grid_ = nullptr;
    QLabel* CharacterLbl = nullptr;
    AxesBar* axes_ = nullptr;
    QPlainTextEdit* DetailsEdit = nullptr;
};

// Opens a sheet of the family `name` over `parent`, drawn with `sample`; null
// for a name that is no installed family ("Default").
TfontSheetFrm* openFontSheet(QWidget* parent, glyphane::platform::FontFinder& finder, const std::string& name,
                             const std::string& sample, const glyphane::platform::InterfaceFont& interfaceFont);

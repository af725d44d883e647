#pragma once
// The main window. How the program fits together: app/ creates this window;
// its handlers read the widgets, call the plain functions of listing/ (catalogue
// rules, the sample list, the HTML document) and shell/ (special folders, the
// fonts-folder command), and write the widgets back. platform/ is the thin layer
// over fontconfig and Qt underneath. Every handler runs through runGuarded, so an
// error ends in the error box and never crosses the event loop.
#include "listing/string_list.h"
#include "platform/font_families.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TmainFrm;
}

class QFileDialog;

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

    QMenu* createPopupMenu() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(const std::vector<glyphane::platform::FontFamily>& families);
    QFileDialog* saveDialog();
    void applyFormFonts(const QString& interfaceFamily);
    void FormShow();
    void FormDestroy();
    bool HtmlListOut(std::string fileName);
    void showStatus(const std::string& text);
    void showMessage(const std::string& text);

    std::unique_ptr<Ui::TmainFrm> ui;
    glyphane::StringList FontLst;
    std::string SmplStr;
    QFileDialog* SaveDlg = nullptr; // owned by the form
    QString saveFileName_ = QStringLiteral("SmplList.html");
};

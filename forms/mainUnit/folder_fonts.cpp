// The main window's commands for fonts that are not installed: a folder of
// them (操作 > フォルダのフォントを表示, or files and folders dropped on the
// window) read on a thread of its own and sorted into the list beside the
// installed ones, each marked; closed again; one source shown alone; and a
// font of a folder installed for the user. Until the user opens a folder none
// of this reads or changes anything.
#include "mainUnit.h"

#include "ui_mainUnit.h"

#include "forms/error_box.h"
#include "forms/folder_reading.h"
#include "listing/catalogue.h"
#include "listing/folder_catalogue.h"
#include "platform/collation.h"
#include "platform/font_install.h"
#include "platform/text.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <unordered_set>

using glyphane::runGuarded;
using glyphane::platform::toQString;
using glyphane::platform::toStdString;

namespace {

std::vector<std::string> localPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(toStdString(QDir::toNativeSeparators(url.toLocalFile())));
    return paths;
}

} // namespace

void TmainFrm::connectFolderCommands()
{
    // Shown once a folder's fonts are.
    ui->CloseFolderMnu->setVisible(false);
    ui->InstalledOnlyMnu->setVisible(false);
    ui->FolderOnlyMnu->setVisible(false);
    setAcceptDrops(true);
    connect(ui->FolderMnu, &QAction::triggered, this, &TmainFrm::FolderMnuClick);
    connect(ui->CloseFolderMnu, &QAction::triggered, this, &TmainFrm::CloseFolderMnuClick);
    connect(ui->InstalledOnlyMnu, &QAction::triggered, this, &TmainFrm::SourceFilterMnuClick);
    connect(ui->FolderOnlyMnu, &QAction::triggered, this, &TmainFrm::SourceFilterMnuClick);
}

// Made on first use, as the save dialogs are: a folder, its subfolders read too.
QFileDialog* TmainFrm::folderDialog()
{
    if (FolderDlg)
        return FolderDlg;
    FolderDlg = new QFileDialog(this);
    FolderDlg->setObjectName("FolderDlg");
    FolderDlg->setAcceptMode(QFileDialog::AcceptOpen);
    FolderDlg->setFileMode(QFileDialog::Directory);
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
#ifndef Q_OS_WIN
    options |= QFileDialog::DontUseNativeDialog;
#endif
    FolderDlg->setOptions(options);
    return FolderDlg;
}

void TmainFrm::FolderMnuClick()
{
    runGuarded(this, [this] {
        if (folderDialog()->exec() != QDialog::Accepted || FolderDlg->selectedFiles().isEmpty())
            return;
        showFolderFonts({toStdString(QDir::toNativeSeparators(FolderDlg->selectedFiles().first()))});
    });
}

void TmainFrm::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localPaths(event->mimeData()).empty())
        event->acceptProposedAction();
    else
        QMainWindow::dragEnterEvent(event);
}

void TmainFrm::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths = localPaths(event->mimeData());
    if (paths.empty())
        return QMainWindow::dropEvent(event);
    event->acceptProposedAction();
    showFolderFonts(std::move(paths));
}

// Read on the folder thread; a folder opened while one is read is read next.
void TmainFrm::showFolderFonts(std::vector<std::string> paths)
{
    if (!folderReading_)
        folderReading_ = std::make_unique<glyphane::FolderReading>();
    if (folderReading_->busy()) {
        waitingFolders_.insert(waitingFolders_.end(), paths.begin(), paths.end());
        return;
    }
    ui->StatusBar1->setSimpleText(QStringLiteral("フォルダのフォントを読み込み中..."), true);
    folderReading_->start(std::move(paths), [this](std::shared_ptr<glyphane::platform::FolderFaces> faces) {
        runGuarded(this, [this, &faces] { folderRead(std::move(faces)); });
    });
}

bool TmainFrm::readingFolder() const
{
    return folderReading_ && (folderReading_->busy() || !waitingFolders_.empty());
}

void TmainFrm::folderRead(std::shared_ptr<glyphane::platform::FolderFaces> faces)
{
    namespace platform = glyphane::platform;
    folderFaces_.push_back(faces);
    std::vector<platform::FontFamily> families = folderFamilies();
    const glyphane::FolderCounts counts{families.size(), faces->fontFiles, faces->notFonts + faces->notRegular,
                                        faces->unreadable, faces->beyondBounds};
    rebuildCatalogue(std::move(families));

    ui->CloseFolderMnu->setVisible(true);
    ui->InstalledOnlyMnu->setVisible(true);
    ui->FolderOnlyMnu->setVisible(true);
    if (listShown_)
        relist();
    else
        makeList();
    ui->StatusBar1->setSimpleText(toQString(glyphane::folderStatusText(counts)), true);
    // Files that could not be read are said once, in one message.
    if (const std::string message = glyphane::unreadableFilesMessage(counts); !message.empty())
        showMessage(message);
    if (!waitingFolders_.empty())
        showFolderFonts(std::exchange(waitingFolders_, {}));
}

void TmainFrm::CloseFolderMnuClick()
{
    runGuarded(this, [this] {
        if (folderReading_)
            folderReading_->stop();
        waitingFolders_.clear();
        rebuildCatalogue({});
        // The faces of fonts installed from a folder stay: those families are
        // drawn from them.
        for (auto& reading : folderFaces_)
            if (std::any_of(installedSince_.begin(), installedSince_.end(), [&](const auto& family) {
                    const FcFontSet* set = reading->fonts();
                    return std::find(set->fonts, set->fonts + set->nfont, family.face) != set->fonts + set->nfont;
                }))
                keptFaces_.push_back(std::move(reading));
        folderFaces_.clear();
        ui->CloseFolderMnu->setVisible(false);
        ui->InstalledOnlyMnu->setChecked(false);
        ui->FolderOnlyMnu->setChecked(false);
        ui->InstalledOnlyMnu->setVisible(false);
        ui->FolderOnlyMnu->setVisible(false);
        relist();
    });
}

// One source at a time: checking one unchecks the other.
void TmainFrm::SourceFilterMnuClick()
{
    auto* checked = qobject_cast<QAction*>(sender());
    for (QAction* action : {ui->InstalledOnlyMnu, ui->FolderOnlyMnu})
        if (action != checked)
            action->setChecked(false);
    relist();
}

// The families of every folder open, but for those installed from them since,
// which are listed as installed, not again. Made from the folders' faces when
// asked, so that the finder holds the only copy.
std::vector<glyphane::platform::FontFamily> TmainFrm::folderFamilies() const
{
    namespace platform = glyphane::platform;
    std::vector<const platform::FolderFaces*> readings;
    for (const auto& reading : folderFaces_)
        readings.push_back(reading.get());
    std::vector<platform::FontFamily> families = platform::folderFamilies(readings);
    std::unordered_set<std::string> installedNames;
    for (const auto& family : installedSince_)
        installedNames.insert(family.name);
    std::erase_if(families, [&](const platform::FontFamily& f) {
        return installedFrom_.contains(f.file) && installedNames.contains(f.name);
    });
    return families;
}

// The catalogue, the view's files and the finder, made again from the
// installed families and the folders'. The installed catalogue is the one
// made at start-up, kept as it was.
void TmainFrm::rebuildCatalogue(std::vector<glyphane::platform::FontFamily> folderFamilies)
{
    namespace platform = glyphane::platform;
    if (!installedCatalogue_) {
        installedCatalogue_ = FontLst;
        installedFamilies_ = finder_->families();
    }
    std::vector<platform::FontFamily> families;
    families.reserve(installedFamilies_.size() + installedSince_.size() + folderFamilies.size());
    families = installedFamilies_;
    families.insert(families.end(), installedSince_.begin(), installedSince_.end());
    glyphane::StringList installed = *installedCatalogue_;
    const glyphane::SortKey keyOf = platform::caseInsensitiveSortKey();
    if (!installedSince_.empty()) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < installed.count(); ++i)
            if (installed[i] != glyphane::DefaultFaceName)
                names.push_back(installed[i]);
        const std::vector<std::string> added = platform::screenFontNames(installedSince_);
        names.insert(names.end(), added.begin(), added.end());
        installed = glyphane::buildCatalogue(names, keyOf);
    }
    const auto merged = glyphane::mergeFolderNames(installed, platform::screenFontNames(folderFamilies), keyOf);
    folderNames_.clear();
    for (auto& family : folderFamilies) {
        family.name = glyphane::folderEntryName(family.name);
        folderNames_.insert(family.name);
        families.push_back(std::move(family));
    }
    FontLst.clear();
    for (const auto& entry : merged)
        FontLst.add(entry.source == glyphane::FontSource::Folder ? glyphane::folderEntryName(entry.name) : entry.name);
    fontFiles_ = platform::fontFilesByName(families);
    ui->MainEdit->setFontFiles(fontFiles_);
    finder_ = std::make_unique<platform::FontFinder>(std::move(families));
    ++catalogueGeneration_;
}

glyphane::EntryFilter TmainFrm::sourceFilter(glyphane::EntryFilter filter) const
{
    if (!ui->InstalledOnlyMnu->isChecked() && !ui->FolderOnlyMnu->isChecked())
        return filter;
    const bool folderOnly = ui->FolderOnlyMnu->isChecked();
    return [this, folderOnly, filter = std::move(filter)](const std::string& name) {
        return folderNames_.contains(name) == folderOnly && (!filter || filter(name));
    };
}

std::string TmainFrm::familyNameOf(const std::string& entryName) const
{
    if (!folderNames_.contains(entryName))
        return entryName;
    return entryName.substr(0, entryName.size() - glyphane::NotInstalledMark.size());
}

// "インストール" for a folder's font: its file copied into the user's fonts folder.
void TmainFrm::addInstallItem(QMenu& menu, const std::string& name)
{
    if (!folderNames_.contains(name))
        return;
    QAction* install = menu.addAction(QStringLiteral("インストール(&I)"));
    install->setObjectName("InstallMnu");
    connect(install, &QAction::triggered, this, [this, name] { runGuarded(this, [&] { installFolderFont(name); }); });
}

void TmainFrm::installFolderFont(const std::string& name)
{
    namespace platform = glyphane::platform;
    const std::string file = finder_->fileOf(name);
    if (file.empty())
        return;
    const platform::InstallTarget target = platform::installTarget(file);
    if (target.existing == platform::InstallTarget::Existing::Different) {
        QMessageBox ask(QMessageBox::Question, QApplication::applicationName(),
                        toQString("同じ名前の別のファイルがあります。置き換えますか?\n" + target.path),
                        QMessageBox::Yes | QMessageBox::No, this);
        ask.setObjectName("ReplaceBox");
        ask.setDefaultButton(QMessageBox::No);
        if (ask.exec() != QMessageBox::Yes)
            return;
    }
    const std::string installed = platform::installFont(file, true);
    // Every family of that file counts as installed from now on, drawn from the
    // installed copy; one whose name an installed family has is left as it was.
    std::unordered_set<std::string> taken;
    for (std::size_t i = 0; i < installedCatalogue_->count(); ++i)
        taken.insert((*installedCatalogue_)[i]);
    for (const auto& family : installedSince_)
        taken.insert(family.name);
    std::vector<platform::FontFamily> kept;
    for (auto& family : folderFamilies()) {
        if (family.file == file && !taken.contains(family.name)) {
            installedFrom_.insert(family.file);
            // The user's mark goes with the font to its installed name.
            if (const std::string folderName = glyphane::folderEntryName(family.name); shortlist_.contains(folderName)) {
                shortlist_.set(folderName, false);
                shortlist_.set(family.name, true);
            }
            family.file = installed;
            family.source = glyphane::FontSource::Installed;
            installedSince_.push_back(std::move(family));
        } else {
            kept.push_back(std::move(family));
        }
    }
    rebuildCatalogue(std::move(kept));
    relist();
    ui->StatusBar1->setSimpleText(toQString("インストールしました: " + installed), true);
}

// The main window's commands for finding a font: the coverage and name filters,
// the shortlist (marks, and the filter that shows only the marked), the sample
// size, the missing-character marks, and each entry's tooltip and menu. None of
// them changes the list or the export until the user turns it on.
#include "mainUnit.h"

#include "ui_mainUnit.h"

#include "forms/error_box.h"
#include "forms/fontSheet/fontSheet.h"
#include "listing/catalogue.h"
#include "listing/coverage.h"
#include "platform/text.h"
#include "shell/fonts_folder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeySequence>
#include <QMenu>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

using glyphane::runGuarded;
using glyphane::platform::toQString;
using glyphane::platform::toStdString;

void TmainFrm::connectFindingCommands()
{
    // Ctrl++ is Ctrl+Shift+= on most keyboards; Ctrl+= is taken as well.
    ui->LargerMnu->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ui->SmallerMnu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    ui->N3->setSeparator(true);
    ui->N3->setText(QString());
    ui->FindBar->hide();
    ui->FindEbx->installEventFilter(this);
    ui->MainEdit->viewport()->installEventFilter(this);

    connect(ui->CoveredOnlyMnu, &QAction::triggered, this, &TmainFrm::CoveredOnlyMnuClick);
    connect(ui->MarkedOnlyMnu, &QAction::triggered, this, &TmainFrm::MarkedOnlyMnuClick);
    connect(ui->FindMnu, &QAction::triggered, this, &TmainFrm::FindMnuClick);
    connect(ui->FindEbx, &QLineEdit::textChanged, this, &TmainFrm::FindEbxChange);
    connect(ui->LargerMnu, &QAction::triggered, this, &TmainFrm::LargerMnuClick);
    connect(ui->SmallerMnu, &QAction::triggered, this, &TmainFrm::SmallerMnuClick);
    connect(ui->StandardSizeMnu, &QAction::triggered, this, &TmainFrm::StandardSizeMnuClick);
    connect(ui->MainEdit, &glyphane::view::FontListView::entryMenuRequested, this, &TmainFrm::showEntryMenu);
    connect(ui->MainEdit, &glyphane::view::FontListView::entryDetailsRequested, this, &TmainFrm::showEntryDetails);
    connect(ui->MainEdit, &glyphane::view::FontListView::entryOpenRequested, this, &TmainFrm::showFontSheet);
    connect(ui->MainEdit, &glyphane::view::FontListView::entryMarkRequested, this, &TmainFrm::toggleMark);
}

// With no filter on, the filter is empty and both outputs are as they always were.
glyphane::EntryFilter TmainFrm::entryFilter(const std::string& sample)
{
    const std::string query = ui->FindBar->isVisible() ? toStdString(ui->FindEbx->text()) : std::string();
    glyphane::EntryFilter filter = sourceFilter(withFeatureFilter(finder_->filter(ui->CoveredOnlyMnu->isChecked(), sample, query)));
    if (!ui->MarkedOnlyMnu->isChecked())
        return filter;
    return [this, filter = std::move(filter)](const std::string& name) {
        return shortlist_.contains(name) && (!filter || filter(name));
    };
}

void TmainFrm::listWith(const std::string& sample, bool relisting)
{
    // The entries on show go before the new ones are made, not after.
    entries_ = {};
    entries_ = (relisting ? glyphane::relistSamples : glyphane::listSamples)(
        *ui->MainEdit, FontLst, sample, [this](const std::string& text) { showStatus(text); }, entryFilter(sample),
        sampleSizeStep_);
    listedSample_ = sample;
    listShown_ = true;
    // A filter that leaves no font says so where the list would be.
    ui->MainEdit->setEmptyNote(entries_.empty() ? QStringLiteral("条件に合うフォントはありません") : QString());
    showMissingMarks(sample);
    featureMarksOfNewList();
    showMarks();
    showVerticalEntries();
}

void TmainFrm::showMarks()
{
    if (shortlist_.empty())
        return;
    shortlist_.markEntries(entries_);
    std::vector<bool> marks(entries_.size());
    for (std::size_t k = 0; k < entries_.size(); ++k)
        marks[k] = entries_[k].marked;
    ui->MainEdit->setEntryMarks(std::move(marks));
}

// Space, a click on the mark, or the entry menu. With only the marked shown,
// an entry unmarked leaves the list, and the entries above it stay where they are.
void TmainFrm::toggleMark(std::size_t line)
{
    const auto entry = entryOfLine(line);
    if (!entry)
        return;
    glyphane::ListEntry& shown = entries_[*entry];
    shown.marked = !shown.marked;
    shortlist_.set(shown.name, shown.marked);
    if (ui->MarkedOnlyMnu->isChecked() && !shown.marked) {
        const std::size_t top = ui->MainEdit->firstVisibleLine();
        const std::size_t current = ui->MainEdit->currentEntryLine();
        relist();
        ui->MainEdit->scrollToLine(top);
        ui->MainEdit->setCurrentEntryLine(current);
        return;
    }
    ui->MainEdit->setEntryMarked(*entry, shown.marked);
    showVerticalEntries();
}

void TmainFrm::showMissingMarks(const std::string& sample)
{
    const std::vector<char32_t> counted = glyphane::countedCharacters(sample);
    if (counted.empty())
        return;
    constexpr std::uint32_t NotCounted = UINT32_MAX;
    constexpr std::uint32_t NoFamily = UINT32_MAX - 1;   // "Default", the folders' fonts
    constexpr std::uint32_t Undrawable = UINT32_MAX - 2; // a face with no file to draw from
    if (counted != missingCounted_ || missingGeneration_ != catalogueGeneration_
        || missingByPlace_.size() != FontLst.count()) {
        missingCounted_ = counted;
        missingGeneration_ = catalogueGeneration_;
        missingByPlace_.assign(FontLst.count(), NotCounted);
    }
    // Most entries of a long list lack the same few characters: each note's
    // text is made once for all the entries that have it.
    std::uint32_t lastMissing = NotCounted;
    std::string lastNote;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        glyphane::ListEntry& entry = entries_[k];
        std::uint32_t& missing = missingByPlace_[entry.cataloguePlace];
        if (missing == NotCounted) {
            const auto count = finder_->missing(entry.name, counted);
            missing = !count ? NoFamily
                : *count > 0 && !finder_->drawable(entry.name) ? Undrawable
                                                                : static_cast<std::uint32_t>(*count);
        }
        if (missing == 0 || missing == NoFamily)
            continue;
        if (missing != lastMissing) {
            lastMissing = missing;
            // A face with no file to draw from lacks nothing in particular: said once.
            lastNote = missing == Undrawable ? std::string("このフォントは表示できません") : glyphane::missingMark(missing);
        }
        entry.note = lastNote;
        ui->MainEdit->setLineAnnotation(glyphane::nameLineOf(k), entry.note);
    }
}

// A filter or size changed: the list on show follows it, with the sample it was
// made with. Before the first list there is nothing to follow.
void TmainFrm::relist()
{
    if (!listShown_)
        return;
    runGuarded(this, [this] { listWith(SmplStr, true); });
}

void TmainFrm::CoveredOnlyMnuClick()
{
    relist();
}

// The marked fonts compared: their samples go up to the largest size, and come
// back to the size they had when the others are shown again.
void TmainFrm::MarkedOnlyMnuClick()
{
    if (ui->MarkedOnlyMnu->isChecked()) {
        stepBeforeComparing_ = sampleSizeStep_;
        sampleSizeStep_ = glyphane::MaxSampleSizeStep;
    } else if (stepBeforeComparing_) {
        sampleSizeStep_ = *stepBeforeComparing_;
        stepBeforeComparing_.reset();
    }
    relist();
}

void TmainFrm::FindMnuClick()
{
    // Names are folded for matching while the user starts typing, not on the first key.
    finder_->prepareNameSearch();
    const bool wasHidden = ui->FindBar->isHidden();
    ui->FindBar->show();
    ui->FindEbx->setFocus();
    ui->FindEbx->selectAll();
    if (wasHidden && !ui->FindEbx->text().isEmpty())
        relist();
}

void TmainFrm::FindEbxChange()
{
    if (ui->FindBar->isVisible())
        relist();
}

void TmainFrm::FindEbxEscape()
{
    ui->FindBar->hide();
    ui->SmplEbx->setFocus();
    if (!ui->FindEbx->text().isEmpty())
        relist();
}

void TmainFrm::setSampleSizeStep(int step)
{
    if (step == sampleSizeStep_)
        return;
    sampleSizeStep_ = step;
    if (!listShown_)
        return;
    // The entry at the top of the view stays there.
    const std::size_t top = ui->MainEdit->firstVisibleLine();
    relist();
    ui->MainEdit->scrollToLine(top);
}

void TmainFrm::LargerMnuClick()
{
    setSampleSizeStep(glyphane::nextSampleSizeStep(sampleSizeStep_, true));
}

void TmainFrm::SmallerMnuClick()
{
    setSampleSizeStep(glyphane::nextSampleSizeStep(sampleSizeStep_, false));
}

void TmainFrm::StandardSizeMnuClick()
{
    setSampleSizeStep(glyphane::SampleSizeStep);
}

std::optional<std::size_t> TmainFrm::entryOfLine(std::size_t line) const
{
    if (glyphane::entryOfLine(line) >= entries_.size())
        return std::nullopt;
    return glyphane::entryOfLine(line);
}

std::optional<std::size_t> TmainFrm::entryAt(const QPoint& viewportPoint)
{
    const std::int64_t line = ui->MainEdit->lineAt(viewportPoint);
    if (line < 0)
        return std::nullopt;
    return entryOfLine(static_cast<std::size_t>(line));
}

QString TmainFrm::entryDetails(std::size_t entry)
{
    if (entry >= entries_.size())
        return {};
    return toQString(finder_->detailsText(entries_[entry].name, listedSample_));
}

QString TmainFrm::entryToolTip(const QPoint& viewportPoint)
{
    const auto entry = entryAt(viewportPoint);
    if (!entry || glyphane::lineRole(static_cast<std::size_t>(ui->MainEdit->lineAt(viewportPoint)))
                       != glyphane::EntryLine::Name)
        return {};
    return entryDetails(*entry);
}

void TmainFrm::showEntryMenu(std::size_t line, const QPoint& globalPos)
{
    const auto entry = entryOfLine(line);
    if (!entry)
        return;
    if (auto menu = entryMenuOf(*entry))
        menu->exec(globalPos);
}

// The details as the name line's tooltip shows them, at the entry: a real
// tooltip, which assistive technology reads when it appears.
void TmainFrm::showEntryDetails(std::size_t line, const QPoint& globalPos)
{
    const auto entry = entryOfLine(line);
    const QString text = entry ? entryDetails(*entry) : QString();
    if (text.isEmpty())
        return;
    constexpr int ShownFor = 30000; // asked for, so given time to be read
    QToolTip::showText(globalPos, Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), ui->MainEdit->viewport(), QRect(),
                       ShownFor);
}

std::unique_ptr<QMenu> TmainFrm::entryMenu(const QPoint& viewportPoint)
{
    const auto entry = entryAt(viewportPoint);
    if (!entry)
        return nullptr;
    return entryMenuOf(*entry);
}

std::unique_ptr<QMenu> TmainFrm::entryMenuOf(std::size_t entry)
{
    if (entry >= entries_.size())
        return nullptr;
    const std::string name = entries_[entry].name;
    const bool marked = entries_[entry].marked;
    const std::string file = finder_->fileOf(name);
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName("EntryMenu");
    QAction* copyName = menu->addAction(QStringLiteral("フォント名をコピー(&C)"));
    copyName->setObjectName("CopyNameMnu");
    // On a marked entry, the whole shortlist is handed over, a name a line.
    std::string copied = familyNameOf(name);
    if (marked) {
        copied.clear();
        for (const std::string& each : shortlist_.inOrder(FontLst))
            copied += (copied.empty() ? "" : "\n") + familyNameOf(each);
    }
    connect(copyName, &QAction::triggered, this, [copied] { QApplication::clipboard()->setText(toQString(copied)); });
    QAction* mark = menu->addAction(marked ? QStringLiteral("印を外す(&M)") : QStringLiteral("印を付ける(&M)"));
    mark->setObjectName("MarkMnu");
    connect(mark, &QAction::triggered, this, [this, entry] { toggleMark(glyphane::nameLineOf(entry)); });
    QAction* openFolder = menu->addAction(QStringLiteral("フォントのフォルダを開く(&F)"));
    openFolder->setObjectName("OpenFolderMnu");
    openFolder->setEnabled(!file.empty()); // "Default" is no font of its own
    connect(openFolder, &QAction::triggered, this, [file] { glyphane::openFontFileFolder(file); });
    QAction* details = menu->addAction(QStringLiteral("詳細(&D)"));
    details->setObjectName("DetailsMnu");
    details->setEnabled(!file.empty());
    // Shown where the menu was.
    connect(details, &QAction::triggered, this, [this, entry, shownMenu = menu.get()] {
        showEntryDetails(glyphane::nameLineOf(entry), shownMenu->pos());
    });
    QAction* sheet = menu->addAction(QStringLiteral("詳しく見る(&V)"));
    sheet->setObjectName("FontSheetMnu");
    sheet->setEnabled(!file.empty());
    connect(sheet, &QAction::triggered, this, [this, entry] { showFontSheet(glyphane::nameLineOf(entry)); });
    addInstallItem(*menu, name);
    return menu;
}

// The entry's font sheet, in a window of its own; none for "Default".
void TmainFrm::showFontSheet(std::size_t line)
{
    if (const auto entry = entryOfLine(line))
        runGuarded(this, [&] { openFontSheet(this, *finder_, entries_[*entry].name, listedSample_, interfaceFont_); });
}

// Tooltips of name lines, and Ctrl with the wheel for the sample size.
bool TmainFrm::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = entryToolTip(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else // font names may hold markup: shown as plain text
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal),
                               ui->MainEdit->viewport());
        return true;
    }
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        wheelZoom_ += wheel->angleDelta().y();
        // A notch is 120; touchpads send it in small parts.
        while (wheelZoom_ >= 120) {
            wheelZoom_ -= 120;
            LargerMnuClick();
        }
        while (wheelZoom_ <= -120) {
            wheelZoom_ += 120;
            SmallerMnuClick();
        }
        return true;
    }
    return false;
}

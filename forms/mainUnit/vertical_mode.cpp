// The main window's vertical writing: 表示 > "縦書き(&T)" shows the list set
// top to bottom, its entries running from right to left, in a view of its own
// (view/widget/vertical_list_view.h) in the horizontal view's place. Both views
// show the same entries; the horizontal one stays the list that printing and
// the commands read. Until the mode is first turned on, no vertical view exists.
#include "mainUnit.h"

#include "ui_mainUnit.h"

#include "view/widget/font_list_view.h"
#include "view/widget/vertical_list_view.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

void TmainFrm::connectVerticalCommands()
{
    verticalMnu_ = new QAction(QStringLiteral("縦書き(&T)"), this);
    verticalMnu_->setObjectName("VerticalMnu");
    verticalMnu_->setCheckable(true);
    ui->ViewMnu->addAction(verticalMnu_);
    connect(verticalMnu_, &QAction::toggled, this, &TmainFrm::VerticalMnuClick);
}

void TmainFrm::VerticalMnuClick()
{
    namespace view = glyphane::view;
    const bool on = verticalMnu_->isChecked();
    if (on && !verticalList_) {
        verticalList_ = new view::VerticalListView(ui->centralwidget);
        verticalList_->setFont(ui->MainEdit->font());
        verticalList_->setNameFont(interfaceFont_.file);
        verticalList_->setFileOf([this](const std::string& face) -> std::optional<glyphane::platform::FontFile> {
            const auto file = fontFiles_.find(face);
            if (file == fontFiles_.end())
                return std::nullopt;
            return file->second;
        });
        // Its names' tooltips are the horizontal list's name lines' tooltips.
        verticalList_->setToolTipOf([this](std::size_t line) {
            const auto entry = entryOfLine(line);
            return entry ? entryDetails(*entry) : QString();
        });
        ui->centralLayout->insertWidget(ui->centralLayout->indexOf(ui->MainEdit) + 1, verticalList_);
        connect(verticalList_, &view::VerticalListView::entryMenuRequested, this, &TmainFrm::showEntryMenu);
        connect(verticalList_, &view::VerticalListView::entryDetailsRequested, this, &TmainFrm::showEntryDetails);
        connect(verticalList_, &view::VerticalListView::entryOpenRequested, this, &TmainFrm::showFontSheet);
        connect(verticalList_, &view::VerticalListView::entryMarkRequested, this, &TmainFrm::toggleMark);
        setTabOrder(ui->SmplEbx, verticalList_);
        // Ctrl with the wheel sets the sample size here too.
        verticalList_->viewport()->installEventFilter(this);
    }
    if (!verticalList_)
        return;
    const bool hadFocus = (on ? static_cast<QWidget*>(ui->MainEdit) : verticalList_)->hasFocus();
    ui->MainEdit->setVisible(!on);
    verticalList_->setVisible(on);
    showVerticalEntries();
    if (hadFocus)
        (on ? static_cast<QWidget*>(verticalList_) : ui->MainEdit)->setFocus();
}

// The entries as the window holds them now, after each change to the list,
// its notes, its marks or the features the samples are set with.
void TmainFrm::showVerticalEntries()
{
    if (!verticalList_ || !verticalList_->isVisible())
        return;
    verticalList_->setSampleFeatures(ui->MainEdit->sampleFeatures());
    verticalList_->setEntries(entries_, listedSample_);
}

QWidget* TmainFrm::listOnShow() const
{
    if (verticalList_ && verticalList_->isVisible())
        return verticalList_;
    return ui->MainEdit;
}

// Qt's own dialogs as the program shows them, with the Japanese texts the
// program installs at start-up: no word of English left in the save dialog's
// file list, the print dialog with its options, or the printer's properties.
// Paper names (A4 Extra, JIS B5, ANSI C) and units are names, not words.
#include "forms/qt_translation.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

#if __has_include(<QPrintDialog>)
#include <QPrintDialog>
#include <QPrinter>
// Where Qt has no print dialog header, this stays undefined and the cases below that use a printer
// drop out, leaving the save dialog alone.
#define GLYPHANE_TEST_PRINT_DIALOGS 1
#endif

namespace {

// Every text a dialog shows in English: labels, buttons, group and tab titles,
// list entries, column headers, tooltips; paper sizes and units left aside.
QStringList englishTexts(QWidget* dialog)
{
    // Two Latin letters in a row count as a word, so "A4" or the access key left in "保存(S)" passes
    // while "Save" is reported.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    // A text that starts with one of these names is let through whole: "PDFファイル" passes, but
    // "OKAY" does not, as no word ends after its "OK".
    static const QRegularExpression names(QStringLiteral("^(PDF|OK)\\b"));
    QStringList found;
    auto add = [&](QString text, const QString& where) {
        // The access key marker goes first, since it can split a word: "N&o" has no two letters
        // together until it becomes "No".
        text.remove(QChar(u'&'));
        if (text.contains(word) && !text.contains(names))
            found << where + ": " + text;
    };
    add(dialog->windowTitle(), "title");
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // Asked relative to the dialog, so widgets on unselected tab pages or in a folded part are
        // skipped; what is to be checked must be unfolded before the call.
        if (!w->isVisibleTo(dialog))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            add(label->text(), "label");
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(button->text(), "button");
        if (auto* group = qobject_cast<QGroupBox*>(w))
            add(group->title(), "group");
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i), "tab");
        // The boxes left out by name hold paper sizes, units, folders and printers, whose entries
        // may rightly be in Latin letters.
        if (auto* combo = qobject_cast<QComboBox*>(w);
            combo && combo->objectName() != "pageSizeCombo" && combo->objectName() != "unitCombo"
            && combo->objectName() != "lookInCombo" && combo->objectName() != "printers")
            for (int i = 0; i < combo->count(); ++i)
                add(combo->itemText(i), "list " + combo->objectName());
        // A header paints its titles itself and has no child labels, so they are read from its
        // model.
        if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model())
            for (int i = 0; i < header->model()->columnCount(); ++i)
                add(header->model()->headerData(i, header->orientation()).toString(), "header");
        add(w->toolTip(), "tooltip of " + w->objectName());
    }
    found.removeDuplicates();
    return found;
}

class QtTexts : public testing::Test {
protected:
    void SetUp() override
    {
        // Installed before any dialog is built, because Qt's widgets fetch most of their texts
        // while they are constructed.
        translator = glyphane::installJapaneseQtTexts(*qApp);
        ASSERT_TRUE(translator) << "Qt's Japanese catalogue (qt6-translations-l10n) is not installed";
    }
    // Deleting a translator also takes it out of the application, so later tests start without the
    // Japanese texts.
    void TearDown() override
    {
        // Every translator it installed belongs to the application.
        for (QTranslator* t : qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly))
            delete t;
    }
    QTranslator* translator = nullptr;
};

TEST_F(QtTexts, QtsDialogsShowNoEnglish)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    struct Case {
        const char* what;
        // A function, so that each dialog is built only when its case runs and is gone before the
        // next one.
        std::function<QStringList()> shown;
    };
    const std::vector<Case> cases{
        {"the save dialog, with a folder in its list",
         [&] {
             QFileDialog dialog;
             // A native dialog would have no Qt child widgets for englishTexts to read.
             dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
             dialog.setAcceptMode(QFileDialog::AcceptSave);
             dialog.setViewMode(QFileDialog::Detail);
             dialog.setDirectory(dir.path());
             dialog.show();
             auto* list = dialog.findChild<QTreeView*>("treeView");
             const QModelIndex root = list->rootIndex();
             // The list fills in from a thread of its own.
             EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(root) > 0; }, 5000));
             QStringList found = englishTexts(&dialog);
             // englishTexts reads widgets, not the rows of a view, so the type column (2) is read
             // here; the name column is left out, as "folder" itself is in Latin letters.
             for (int row = 0; row < list->model()->rowCount(root); ++row) {
                 const QString type = list->model()->index(row, 2, root).data().toString();
                 if (type.contains(QRegularExpression("[A-Za-z]{2,}")))
                     found << "file list type: " + type;
             }
             return found;
         }},
#ifdef GLYPHANE_TEST_PRINT_DIALOGS
        {"the print dialog, its options shown",
         [] {
             QPrinter printer;
             QPrintDialog dialog(&printer);
             dialog.show();
             // Unfolds the options, whose widgets would otherwise count as hidden and go unread.
             for (auto* button : dialog.findChildren<QAbstractButton*>())
                 if (button->objectName() == "options" || button->text().contains(QStringLiteral("オプション")))
                     button->click();
             return englishTexts(&dialog);
         }},
        {"the printer's properties",
         [] {
             QPrinter printer;
             QPrintDialog dialog(&printer);
             dialog.show();
             QStringList found;
             // Tells a dialog without English from one that never opened, as both leave the list
             // empty.
             bool seen = false;
             // Queued before the click, because the click returns only when the modal dialog
             // closes; the timer fires inside that dialog's own event loop, reads its texts and
             // closes it.
             QTimer::singleShot(0, [&] {
                 QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000);
                 if (QWidget* properties = QApplication::activeModalWidget()) {
                     seen = true;
                     found = englishTexts(properties);
                     properties->close();
                 }
             });
             auto* button = dialog.findChild<QAbstractButton*>("properties");
             EXPECT_TRUE(button && button->isEnabled());
             if (button)
                 button->click();
             EXPECT_TRUE(seen) << "no properties dialog";
             return found;
         }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList found = c.shown();
        // Not fatal, so the remaining dialogs are still checked, and a failure lists each English
        // text on its own line.
        EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
    }
}

} // namespace

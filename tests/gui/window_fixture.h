#pragma once
// A shown main window with its components found by object name, and a helper
// that acts on modal dialogs as they open.
#include "forms/mainUnit/mainUnit.h"
#include "view/widget/font_list_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include "platform/status_line.h"
#include <QTest>
#include <QWindow>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<TmainFrm>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        box = window->findChild<QLineEdit*>("SmplEbx");
        view = window->findChild<glyphane::view::FontListView*>("MainEdit");
        status = window->findChild<glyphane::platform::StatusLine*>("StatusBar1");
        ASSERT_TRUE(box && view && status);
    }

    // The sample typed into the box and listed by Enter, the view painted.
    void listAndPaint(const QString& sample)
    {
        box->setText(sample);
        QTest::keyClick(box, Qt::Key_Return);
        view->viewport()->repaint();
    }

    // Where the named font stands among the listed entries (their count if it is not listed).
    std::size_t entryIndex(const std::string& name) const
    {
        const auto& listed = window->listedEntries();
        return static_cast<std::size_t>(std::find(listed.begin(), listed.end(), name) - listed.begin());
    }

public:
    QAction* action(const char* name) { return window->findChild<QAction*>(name); }

    std::unique_ptr<TmainFrm> window;
    QLineEdit* box = nullptr;
    glyphane::view::FontListView* view = nullptr;
    glyphane::platform::StatusLine* status = nullptr;
};

// Watches for a widget with the given object name to be shown as the active
// modal widget or popup; when it is, runs `act` on it once. Used to answer
// dialogs and menus that block inside a handler. It waits until the window is
// exposed, as a user sees it before acting on it: the platform activates a
// shown window through its event queue, ahead of the exposure, and an
// activation that came after the answer would close a tooltip the answer
// showed.
class ShownWidgetWatcher : public QObject {
public:
    ShownWidgetWatcher(QWidget* (*active)(), const QString& objectName, std::function<void(QWidget*)> act)
        : name_(objectName), act_(std::move(act))
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this, active] {
            QWidget* shown = active();
            if (shown && shown->objectName() == name_ && shown->isVisible() && shown->windowHandle() &&
                shown->windowHandle()->isExposed()) {
                timer_.stop();
                ++seen;
                act_(shown);
            }
        });
        timer_.start();
    }
    int seen = 0;

private:
    QString name_;
    std::function<void(QWidget*)> act_;
    QTimer timer_;
};

// Types `path` into a file dialog's name field and accepts it, as a user does:
// with the dialog active and the field focused. Set into a field without the
// focus, the name loses to a file the dialog has selected from its folder in
// the meantime (the name it was opened with), which it does later on a loaded
// machine.
inline void typeFileNameAndAccept(QWidget* dialog, const QString& path)
{
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog)) << "the file dialog never became active";
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    name->setFocus();
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, as its button does
}

// A modal dialog (QDialog::exec, QMessageBox).
class ModalWatcher : public ShownWidgetWatcher {
public:
    ModalWatcher(const QString& objectName, std::function<void(QWidget*)> act)
        : ShownWidgetWatcher(&QApplication::activeModalWidget, objectName, std::move(act))
    {
    }
};

// A popup (a menu shown with QMenu::exec).
class PopupWatcher : public ShownWidgetWatcher {
public:
    PopupWatcher(const QString& objectName, std::function<void(QWidget*)> act)
        : ShownWidgetWatcher(&QApplication::activePopupWidget, objectName, std::move(act))
    {
    }
};

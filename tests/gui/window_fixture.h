#pragma once
// A shown main window with its components found by object name, and a helper
// that acts on modal dialogs as they open.
#include "forms/mainUnit/mainUnit.h"
#include "view/widget/font_list_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include "platform/status_line.h"
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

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

public:
    QAction* action(const char* name) { return window->findChild<QAction*>(name); }

    std::unique_ptr<TmainFrm> window;
    QLineEdit* box = nullptr;
    glyphane::view::FontListView* view = nullptr;
    glyphane::platform::StatusLine* status = nullptr;
};

// Watches for a modal widget with the given object name; when it is shown, runs
// `act` on it once. Used to answer dialogs that block inside a handler.
class ModalWatcher : public QObject {
public:
    ModalWatcher(const QString& objectName, std::function<void(QWidget*)> act)
        : name_(objectName), act_(std::move(act))
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == name_ && modal->isVisible()) {
                timer_.stop();
                ++seen;
                act_(modal);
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

// Watches for a popup (a menu shown with exec(), which blocks until it closes)
// with the given object name; when it is shown, runs `act` on it once.
class PopupWatcher : public QObject {
public:
    PopupWatcher(const QString& objectName, std::function<void(QWidget*)> act)
        : name_(objectName), act_(std::move(act))
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* popup = QApplication::activePopupWidget();
            if (popup && popup->objectName() == name_ && popup->isVisible()) {
                timer_.stop();
                ++seen;
                act_(popup);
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

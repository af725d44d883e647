#pragma once
// Every handler runs through runGuarded: the program's errors, and anything else
// that escapes, end in a critical message box titled with the application title,
// and never cross Qt's event loop. The window stays open; what the command had
// done stays done.
#include "listing/error.h"

#include <QWidget>

#include <exception>
#include <string>

namespace glyphane {

void showErrorBox(QWidget* parent, const std::string& message);

template <class Command>
void runGuarded(QWidget* parent, Command&& command) noexcept
{
    try {
        command();
    } catch (const Error& e) {
        showErrorBox(parent, e.what());
    } catch (const std::exception& e) {
        showErrorBox(parent, e.what());
    } catch (...) {
        showErrorBox(parent, "予期しないエラーが発生しました");
    }
}

} // namespace glyphane

/*
 * Shows an error as a critical box with one OK button, its text passed through withFullStop, and
 * returns once the user dismisses it.
 */
#include "error_box.h"

#include "message_box.h"
#include "platform/text.h"

#include <QApplication>
#include <QMessageBox>

namespace glyphane {

void showErrorBox(QWidget* parent, const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    platform::toQString(withFullStop(message)), QMessageBox::Ok, parent);
    box.setObjectName("ErrorBox");
    fitTitle(box);
    box.exec();
}

} // namespace glyphane

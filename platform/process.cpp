/*
 * Converts the program and its arguments to Qt strings and hands QProcess a list, so spaces in an
 * argument need no quoting.
 */
#include "process.h"

#include "text.h"

#include <QProcess>
#include <QStringList>

namespace glyphane::platform {

bool startDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    QStringList args;
    for (const auto& a : arguments)
        args << toQString(a);
    return QProcess::startDetached(toQString(program), args);
}

} // namespace glyphane::platform

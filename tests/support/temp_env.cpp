/*
 * Lets a test see what a program started through PATH was given: the constructor installs a
 * script, the code under test runs it, and waitForArguments polls until its record appears, then
 * parses it.
 */
#include "temp_env.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <fstream>
#include <sstream>
#include <vector>

FakeOpener::FakeOpener(ScopedEnv& env)
{
    const QString script = dir_.filePath("xdg-open");
    {
        // The inner scope closes the stream, so the script is complete before it can be run.
        std::ofstream out(script.toStdString());
        // Written to a temporary name and moved, so a reader never sees half of it.
        out << "#!/bin/sh\n"
               "rec='" << recordPath().toStdString() << "'\n"
               "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$rec.tmp\"\n"
               "mv \"$rec.tmp\" \"$rec\"\n";
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The old PATH stays behind the new folder because the script itself needs `mv`.
    env.set("PATH", dir_.path().toUtf8() + ":" + qgetenv("PATH"));
}

std::optional<std::vector<std::string>> FakeOpener::waitForArguments(int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(recordPath())) {
        if (timer.elapsed() > timeoutMs)
            return std::nullopt;
        QTest::qWait(20);
    }
    std::ifstream in(recordPath().toStdString());
    std::string line;
    std::getline(in, line);
    // The record appears only by the final move, so the count line is already whole here.
    const int count = std::stoi(line);
    std::vector<std::string> args;
    for (int i = 0; i < count && std::getline(in, line); ++i)
        args.push_back(line);
    return args;
}

/*
 * Runs the current test program a second time as an unprivileged user and hands back its exit code
 * and output. A caller asks first whether the drop is possible, and skips with the reason given if
 * it is not; the run itself makes no such check.
 */
#include "unprivileged.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <unistd.h>

namespace {

const QStringList DropPrivileges{"--reuid=nobody", "--regid=nogroup", "--clear-groups"};

} // namespace

std::optional<std::string> cannotRunAsNobody()
{
    if (::geteuid() != 0)
        return "runs as root, dropping to nobody with setpriv";
    // Tries the real drop on a harmless command, so a missing setpriv and a refused drop both
    // count as failure.
    if (QProcess::execute("setpriv", DropPrivileges + QStringList{"true"}) != 0)
        return "cannot drop to an unprivileged user with setpriv here";
    return std::nullopt;
}

UnprivilegedRun runAsNobody(const QString& filter, const QProcessEnvironment& added, int timeoutMs)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The unprivileged run checks files, not leaks, and under the sanitizers
    // nobody may not be able to read their suppressions.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
    // Inserted last, so a caller's value replaces an inherited one and even the ASAN_OPTIONS
    // above.
    for (const QString& name : added.keys())
        environment.insert(name, added.value(name));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start("setpriv", DropPrivileges + QStringList{QCoreApplication::applicationFilePath(), "--gtest_filter=" + filter});
    UnprivilegedRun result;
    result.finished = run.waitForFinished(timeoutMs);
    // Means something only when `finished` is true.
    result.exitCode = run.exitCode();
    result.log = run.readAll();
    return result;
}

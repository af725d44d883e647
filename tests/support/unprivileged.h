#pragma once
// Permission cases: root may read and write anywhere, so a test of what a user
// may not do runs its own program again as nobody, through setpriv.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <optional>
#include <string>

// Why this process cannot start itself as nobody (it is not root, or setpriv
// cannot drop to nobody here); nothing when it can.
std::optional<std::string> cannotRunAsNobody();

struct UnprivilegedRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray log; // its output and errors
};

// Runs this test program as nobody with the tests of `filter`, the environment
// given added to this one's; waits for it at most `timeoutMs`.
UnprivilegedRun runAsNobody(const QString& filter, const QProcessEnvironment& added, int timeoutMs = 120000);

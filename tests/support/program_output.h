#pragma once
// What another program (poppler's tools reading a PDF back) writes to its
// standard output, or a marker no output holds when it fails or takes a minute.
#include <QProcess>
#include <QString>
#include <QStringList>

inline QString programOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

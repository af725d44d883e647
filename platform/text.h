#pragma once
// The one place where the core's UTF-8 byte strings meet Qt's strings. Bytes that
// are not UTF-8 become replacement characters on the way in, never a crash.
#include <QString>
#include <string>

namespace glyphane::platform {

inline QString toQString(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string toStdString(const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

} // namespace glyphane::platform

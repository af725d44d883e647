#pragma once
// Test helpers: a temporary folder, and environment variables set for one test
// and restored after it.
#include <QByteArray>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <string>
#include <vector>

class ScopedEnv {
public:
    ~ScopedEnv()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const QByteArray& value)
    {
        if (!saved_.count(name))
            saved_[name] = qEnvironmentVariableIsSet(name.c_str())
                               ? std::optional<QByteArray>(qgetenv(name.c_str()))
                               : std::nullopt;
        qputenv(name.c_str(), value);
    }

private:
    std::map<std::string, std::optional<QByteArray>> saved_;
};

// A stand-in xdg-open, first on PATH, that writes its arguments (one per line,
// after their count) to a file.
class FakeOpener {
public:
    explicit FakeOpener(ScopedEnv& env);
    // Waits for the stand-in to have run; the arguments it was given, or nothing.
    std::optional<std::vector<std::string>> waitForArguments(int timeoutMs = 5000) const;
    QString recordPath() const { return dir_.filePath("args"); }

private:
    QTemporaryDir dir_;
};

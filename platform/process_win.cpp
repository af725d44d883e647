#include "process.h"

#include "command_line_win.h"
#include "wide_text_win.h"

#include <windows.h>

#include <string_view>

namespace glyphane::platform {

namespace {

// One argument as the C runtime and CommandLineToArgvW read it back: always in
// quotation marks, backslashes doubled where a quotation mark follows them.
void appendQuoted(std::wstring& line, std::wstring_view argument)
{
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

} // namespace

std::wstring commandLine(const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    std::wstring line;
    appendQuoted(line, program);
    for (const auto& argument : arguments) {
        line += L' ';
        appendQuoted(line, argument);
    }
    return line;
}

// CreateProcessW with the program and each argument quoted: no command
// interpreter reads the line. The handles are closed at once; nothing waits.
bool startDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    const std::wstring application = toWide(program);
    std::vector<std::wstring> wideArguments;
    for (const auto& argument : arguments)
        wideArguments.push_back(toWide(argument));
    std::wstring line = commandLine(application, wideArguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION started{};
    const bool ok = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE,
                                   CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &started);
    if (ok) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
    return ok;
}

} // namespace glyphane::platform

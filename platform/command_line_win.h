#pragma once
// The command line CreateProcessW is given: the program and each argument in
// quotation marks, written so that the C runtime's and CommandLineToArgvW's
// reading gives back each argument exactly as it was.
#include <string>
#include <vector>

namespace glyphane::platform {

std::wstring commandLine(const std::wstring& program, const std::vector<std::wstring>& arguments);

} // namespace glyphane::platform

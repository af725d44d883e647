#pragma once
// Starting another program, detached, with each argument passed as it is and no
// shell in between.
#include <string>
#include <vector>

namespace glyphane::platform {

// True when the program was started; the caller may ignore it.
bool startDetached(const std::string& program, const std::vector<std::string>& arguments);

} // namespace glyphane::platform

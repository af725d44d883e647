#pragma once
// The program's folder and the one file the program writes.
#include <string>

namespace glyphane::platform {

// The folder that holds the running executable, where the templates live.
std::string programFolder();

// Makes `folder` the process's working directory; false when it cannot.
bool setCurrentFolder(const std::string& folder);

// Writes `bytes` to `path`, creating or replacing it, through a temporary file in
// the same folder and a rename: on failure the earlier file stays as it was and
// nothing half-written is left. Where the folder allows no temporary file but the
// file itself may be written, it is written in place. A path that exists and is
// not a regular file (a FIFO, a device) is not touched. Throws Error naming the
// path.
void writeFileAtomically(const std::string& path, const std::string& bytes);

} // namespace glyphane::platform

#pragma once
// Where one face of an installed font is: its file and the face's index in it.
// The sample view opens and draws these files itself.
#include <string>

namespace glyphane::platform {

struct FontFile {
    std::string path;
    int faceIndex = 0;
};

} // namespace glyphane::platform

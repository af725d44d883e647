#pragma once
// Where one face of an installed font is: its file and the face's index in it.
// The sample view opens and draws these files itself.
#include <string>
#include <vector>

namespace glyphane::platform {

struct FontFile {
    std::string path;
    int faceIndex = 0;
    // A variable face drawn elsewhere in its design space than its index puts
    // it: the design coordinate of each axis, in the font's order (axes left
    // out keep their defaults). None: the face its index names, its default or
    // a named instance.
    std::vector<double> coordinates{};
};

} // namespace glyphane::platform

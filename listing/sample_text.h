#pragma once
// The sample texts and the names of the two template files.
#include <string>

namespace glyphane {

inline const std::string DefHeadName = "defhead";
inline const std::string DefFootName = "deffoot";
inline const std::string DefSmplStr = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789";

// Each capital with its small letter, one space between "Ll" and "Mm".
inline const std::string AlphabetPreset = "AaBbCcDdEeFfGgHhIiJjKkLl MmNnOoPpQqRrSsTtUuVvWwXxYyZz";

// For fonts that draw katakana at the ASCII code points: one character for each
// kana of the basic syllabary, in syllabary order (a, i, u, e, o, ka, ...).
inline const std::string KatakanaPreset = "3e456tgh'bxdrpcqazwsui1,kfv2\\-jn]/m789ol.;\"0)y";

// The export's sample: the box's text, or the default when the box is empty.
inline std::string exportSample(const std::string& boxText)
{
    return boxText.empty() ? DefSmplStr : boxText;
}

} // namespace glyphane

#include "error.h"

namespace glyphane {

std::string withFullStop(const std::string& message)
{
    // Every byte of a multibyte UTF-8 character is above ".", so looking at the
    // last byte gives the same answer as decoding the last character.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

std::string cannotOpenMessage(const std::string& name)
{
    return "ファイル " + name + " は開けません";
}

std::string cannotCreateMessage(const std::string& path)
{
    return "ファイル " + path + " を作成できません";
}

} // namespace glyphane

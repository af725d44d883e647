#pragma once
// The program's one error type. Its message is what the user reads in the error
// box, so it is written in the interface's language and carries no codes.
#include <stdexcept>
#include <string>

namespace glyphane {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& userMessage) : std::runtime_error(userMessage) {}
};

// The error box's text: the message, with a full stop added unless its last
// character already sorts at or below "." (".", "!", ",", "-" and the like).
std::string withFullStop(const std::string& message);

// The messages for the file errors the program can meet.
std::string cannotOpenMessage(const std::string& name);
std::string cannotCreateMessage(const std::string& path);

} // namespace glyphane

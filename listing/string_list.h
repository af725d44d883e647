#pragma once
// An ordered list of byte strings with a whole-text form: every line is followed by
// CR LF when the text is given, and setting the text splits at CR, LF or the pair
// and stops at the first zero byte. Template files and the exported document go
// through that text form.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glyphane {

class StringList {
public:
    StringList() = default;
    StringList(std::initializer_list<std::string> lines) : lines_(lines) {}

    std::size_t count() const { return lines_.size(); }
    const std::string& operator[](std::size_t i) const { return lines_.at(i); }
    void add(std::string line) { lines_.push_back(std::move(line)); }
    void clear() { lines_.clear(); }

    std::string text() const;
    // The size of text(), and text() added to the end of `out`.
    std::size_t textSize() const;
    void appendTextTo(std::string& out) const;
    void setText(std::string_view text);

    // Reads a file through the text form. Only a regular file of at most
    // `maxBytes` is read; anything else (missing, a folder, a FIFO, a device, a
    // larger file) throws Error with the open message naming `shownName`.
    void loadFromFile(const std::string& path, const std::string& shownName,
                      std::size_t maxBytes = MaxFileBytes);

    // Templates are small text files; 64 MiB is far above any real one.
    static constexpr std::size_t MaxFileBytes = std::size_t{64} << 20;

    const std::vector<std::string>& lines() const { return lines_; }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

    friend bool operator==(const StringList&, const StringList&) = default;

private:
    std::vector<std::string> lines_;
};

} // namespace glyphane

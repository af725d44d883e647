#include "code_page_932.h"

#include <iconv.h>

#include <cerrno>

namespace glyphane::platform {

namespace {

// One conversion descriptor, opened on first use on each thread and closed
// with it: an export converts thousands of rows.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd_ != invalid())
            ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The whole input converted, or nothing when any of it cannot be.
    std::optional<std::string> convert(std::string_view in) const
    {
        if (cd_ == invalid())
            return std::nullopt;
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr); // a fresh state
        std::string out(in.size() * 2 + 8, '\0');
        char* source = const_cast<char*>(in.data()); // iconv's argument is not const; it only reads
        std::size_t sourceLeft = in.size();
        char* target = out.data();
        std::size_t targetLeft = out.size();
        while (sourceLeft > 0) {
            if (::iconv(cd_, &source, &sourceLeft, &target, &targetLeft) != static_cast<std::size_t>(-1))
                continue;
            if (errno != E2BIG)
                return std::nullopt; // not in the code page, or not well formed
            const std::size_t used = out.size() - targetLeft;
            out.resize(out.size() * 2);
            target = out.data() + used;
            targetLeft = out.size() - used;
        }
        out.resize(out.size() - targetLeft);
        return out;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

} // namespace

std::optional<std::string> toCodePage932(std::string_view utf8)
{
    // glibc's CP932 is Windows' table, but it also takes a few characters that
    // Windows would only best-fit (U+301C, U+2016, U+00A5 among them) to the
    // bytes of others: only what comes back as itself is the code page's.
    thread_local const Converter encoder("CP932", "UTF-8");
    thread_local const Converter decoder("UTF-8", "CP932");
    std::optional<std::string> bytes = encoder.convert(utf8);
    if (!bytes)
        return std::nullopt;
    const std::optional<std::string> back = decoder.convert(*bytes);
    if (!back || *back != utf8)
        return std::nullopt;
    return bytes;
}

} // namespace glyphane::platform

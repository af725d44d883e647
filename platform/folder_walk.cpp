#include "folder_walk.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace glyphane::platform {

namespace {

namespace fs = std::filesystem;

fs::path pathOf(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const fs::path& path)
{
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

class Walk {
public:
    explicit Walk(const std::atomic<bool>& stop) : stop_(stop) {}

    // `real` is where the path really is when it is known without asking: a
    // name in a folder already resolved that is no link.
    void visit(const fs::path& path, fs::path real, int depth)
    {
        if (stop_.load(std::memory_order_relaxed))
            return;
        std::error_code error;
        const fs::file_status own = fs::symlink_status(path, error);
        if (error) {
            ++found_.unreadable; // gone since the folder was read, or out of reach
            return;
        }
        fs::file_status status = own;
        if (own.type() == fs::file_type::symlink || real.empty()) {
            // Links are followed, to a file or a folder; one that leads nowhere
            // or round a circle of links holds no file.
            status = fs::status(path, error);
            real = error ? fs::path() : fs::canonical(path, error);
            if (error) {
                ++found_.notRegular;
                return;
            }
        }
        if (status.type() == fs::file_type::regular) {
            addFile(path, real);
            return;
        }
        if (status.type() != fs::file_type::directory) {
            ++found_.notRegular;
            return;
        }
        walkFolder(path, real, depth);
    }

    FolderFiles take() { return std::move(found_); }

private:
    void addFile(const fs::path& path, const fs::path& real)
    {
        if (found_.files.size() >= MaxFolderFiles) {
            ++found_.beyondBounds;
            return;
        }
        if (!files_.insert(utf8Of(real)).second)
            return; // a second way to a file already found
        found_.files.push_back(utf8Of(path));
    }

    void walkFolder(const fs::path& path, const fs::path& real, int depth)
    {
        // Each folder once, by where it really is: a link back to a folder above
        // it ends there.
        if (!folders_.insert(utf8Of(real)).second)
            return;
        if (depth >= MaxFolderDepth) {
            ++found_.beyondBounds;
            return;
        }
        std::error_code error;
        std::vector<fs::path> names;
        fs::directory_iterator it(path, error);
        if (error) {
            ++found_.unreadable;
            return;
        }
        for (const fs::directory_iterator end; it != end; it.increment(error)) {
            if (error)
                break;
            if (stop_.load(std::memory_order_relaxed))
                return;
            names.push_back(it->path().filename());
            if (names.size() > MaxFolderFiles)
                break;
        }
        if (error)
            ++found_.unreadable; // the folder went while it was read: what was read stands
        std::sort(names.begin(), names.end());
        for (const auto& name : names)
            visit(path / name, real / name, depth + 1);
    }

    const std::atomic<bool>& stop_;
    FolderFiles found_;
    std::set<std::string> folders_;
    std::set<std::string> files_;
};

} // namespace

FolderFiles walkFolders(const std::vector<std::string>& paths, const std::atomic<bool>& stop)
{
    Walk walk(stop);
    for (const auto& path : paths)
        walk.visit(pathOf(path), {}, 0);
    return walk.take();
}

} // namespace glyphane::platform

#include "folder_walk.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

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
    Walk(const std::atomic<bool>& stop, const std::function<void(const std::string&)>& found)
        : stop_(stop), onFile_(found)
    {
    }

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
        if (onFile_)
            onFile_(found_.files.back());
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
        // Each name with the type the folder gives it, so that a plain file or
        // folder needs no call of its own; a link, or a name whose type the
        // file system does not give, is looked at by visit().
        std::vector<std::pair<fs::path::string_type, fs::file_type>> names;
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
            std::error_code typeError;
            const bool link = it->is_symlink(typeError);
            fs::file_type type = fs::file_type::unknown;
            if (!link && !typeError) {
                if (it->is_regular_file(typeError))
                    type = fs::file_type::regular;
                else if (!typeError && it->is_directory(typeError))
                    type = fs::file_type::directory;
            }
            names.emplace_back(it->path().filename().native(), typeError ? fs::file_type::unknown : type);
            if (names.size() > MaxFolderFiles)
                break;
        }
        if (error)
            ++found_.unreadable; // the folder went while it was read: what was read stands
        std::sort(names.begin(), names.end());
        for (const auto& [name, type] : names) {
            if (stop_.load(std::memory_order_relaxed))
                return;
            if (type == fs::file_type::regular)
                addFile(path / name, real / name);
            else if (type == fs::file_type::directory)
                walkFolder(path / name, real / name, depth + 1);
            else
                visit(path / name, real / name, depth + 1);
        }
    }

    const std::atomic<bool>& stop_;
    const std::function<void(const std::string&)>& onFile_;
    FolderFiles found_;
    std::set<std::string> folders_;
    std::set<std::string> files_;
};

} // namespace

FolderFiles walkFolders(const std::vector<std::string>& paths, const std::atomic<bool>& stop,
                        const std::function<void(const std::string&)>& found)
{
    Walk walk(stop, found);
    for (const auto& path : paths)
        walk.visit(pathOf(path), {}, 0);
    return walk.take();
}

} // namespace glyphane::platform

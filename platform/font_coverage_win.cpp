#include "font_coverage.h"

#include "font_characters.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace glyphane::platform {

// Each family's file, and what is known of each face's characters: each
// character asked about is looked up once, in one opening of the face for all
// the characters of a question (a family and its "@" twin share a face). The
// window asks from its own thread and the details from another: one lock for
// both.
struct FontCoverage::Faces {
    struct Known {
        std::unordered_map<char32_t, bool> characters;
        bool unreadable = false; // no file, or none that opens: no characters
    };
    std::unordered_map<std::string, FontFile> byFamily;
    std::vector<std::string> names; // in the families' order
    std::unordered_map<std::string, Known> byFace;
    std::mutex mutex;
    FT_Library library = nullptr;

    Faces() { FT_Init_FreeType(&library); }
    ~Faces()
    {
        if (library)
            FT_Done_FreeType(library);
    }
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    // What is known of the family's face once `asked` have been looked up;
    // null for a name that is no family.
    const Known* of(const std::string& family, std::span<const char32_t> asked)
    {
        const auto it = byFamily.find(family);
        if (it == byFamily.end())
            return nullptr;
        const FontFile& file = it->second;
        Known& known = byFace[file.path + '\n' + std::to_string(file.faceIndex)];
        if (known.unreadable)
            return &known;
        std::unique_ptr<FaceCharacters> face;
        for (const char32_t c : asked) {
            if (known.characters.contains(c))
                continue;
            if (!face) {
                face = file.path.empty() || !library ? nullptr : FaceCharacters::open(library, file);
                if (!face) {
                    known.unreadable = true;
                    known.characters.clear();
                    return &known;
                }
            }
            known.characters.emplace(c, face->has(c));
        }
        return &known;
    }

    static bool has(const Known& known, char32_t c)
    {
        if (known.unreadable)
            return false;
        const auto it = known.characters.find(c);
        return it != known.characters.end() && it->second;
    }
};

FontCoverage::FontCoverage(const std::vector<FontFamily>& families) : faces_(std::make_unique<Faces>())
{
    faces_->byFamily.reserve(families.size());
    faces_->names.reserve(families.size());
    for (const auto& family : families) {
        // A name given twice keeps its first family, as a map of names would.
        faces_->byFamily.emplace(family.name, FontFile{family.file, family.faceIndex});
        faces_->names.push_back(family.name);
    }
}

FontCoverage::~FontCoverage() = default;

bool FontCoverage::has(const std::string& family, char32_t c) const
{
    std::lock_guard lock(faces_->mutex);
    const Faces::Known* known = faces_->of(family, std::span<const char32_t>(&c, 1));
    return known && Faces::has(*known, c);
}

std::optional<std::size_t> FontCoverage::missing(const std::string& family, const std::vector<char32_t>& counted) const
{
    std::lock_guard lock(faces_->mutex);
    const Faces::Known* known = faces_->of(family, counted);
    if (!known)
        return std::nullopt;
    return static_cast<std::size_t>(
        std::count_if(counted.begin(), counted.end(), [&](char32_t c) { return !Faces::has(*known, c); }));
}

std::size_t FontCoverage::missingAt(std::size_t index, const std::vector<char32_t>& counted) const
{
    return missing(faces_->names.at(index), counted).value_or(counted.size());
}

std::size_t FontCoverage::present(const std::string& family, std::span<const char32_t> chars) const
{
    std::lock_guard lock(faces_->mutex);
    const Faces::Known* known = faces_->of(family, chars);
    if (!known)
        return 0;
    return static_cast<std::size_t>(
        std::count_if(chars.begin(), chars.end(), [&](char32_t c) { return Faces::has(*known, c); }));
}

} // namespace glyphane::platform

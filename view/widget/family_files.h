#pragma once
// The font file each family is drawn from, as the window and its view both
// need it: one map shared between them, never changed once made (a new
// catalogue makes a new one). At fifty thousand families a copy of its own
// for each was nine megabytes.
#include "platform/font_file.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace glyphane::view {

class FamilyFiles {
public:
    using Map = std::unordered_map<std::string, platform::FontFile>;

    FamilyFiles() : map_(std::make_shared<const Map>()) {}
    FamilyFiles(Map files) : map_(std::make_shared<const Map>(std::move(files))) {}

    const Map& map() const { return *map_; }
    operator const Map&() const { return *map_; }
    Map::const_iterator find(const std::string& family) const { return map_->find(family); }
    bool contains(const std::string& family) const { return map_->contains(family); }
    Map::const_iterator begin() const { return map_->begin(); }
    Map::const_iterator end() const { return map_->end(); }
    std::size_t size() const { return map_->size(); }

private:
    std::shared_ptr<const Map> map_;
};

} // namespace glyphane::view

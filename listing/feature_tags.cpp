/*
 * Holds the fixed list of features offered by name, parses features typed as free text, and builds
 * the short texts that name them. The parser splits its input into words, reads a sign or a number
 * from each, and lets isFeatureTag decide on what remains; featuresHeaderText writes parsed values
 * back in the same notation.
 */
#include "feature_tags.h"

#include <algorithm>
#include <charconv>

namespace glyphane {

const std::vector<OfferedFeature>& offeredFeatures()
{
    static const std::vector<OfferedFeature> features = [] {
        std::vector<OfferedFeature> list{
            {"palt", "プロポーショナル字幅"},
            {"kern", "カーニング"},
            {"liga", "合字"},
            {"hwid", "半角字形"},
            {"fwid", "全角字形"},
            {"pwid", "プロポーショナル字形"},
            {"jp78", "JIS78字形"},
            {"jp83", "JIS83字形"},
            {"jp90", "JIS90字形"},
            {"jp04", "JIS2004字形"},
            {"nlck", "印刷標準字体"},
            {"trad", "旧字体"},
            {"expt", "専門用語字形"},
            {"ruby", "ルビ用字形"},
            {"ital", "イタリック"},
        };
        for (int set = 1; set <= 20; ++set) {
            // The zero keeps the tag at four characters: set 1 gives "ss01", set 20 "ss20".
            const std::string number = (set < 10 ? "0" : "") + std::to_string(set);
            list.push_back({"ss" + number, "スタイルセット" + std::to_string(set)});
        }
        return list;
    }();
    return features;
}

bool isFeatureTag(std::string_view tag)
{
    // Bytes of multibyte characters fail whether char is signed or not: they are either negative
    // or above 0x7E.
    return tag.size() == 4 && tag[0] != ' '
        && std::all_of(tag.begin(), tag.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::vector<TypedFeature> typedFeatures(std::string_view text, std::vector<std::string>* rejected)
{
    std::vector<TypedFeature> features;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = text.find_first_not_of(" ,\t", pos);
        if (start == std::string_view::npos)
            break;
        // With no separator left, find_first_of gives npos, which min turns into the end of the
        // text.
        const std::size_t end = std::min(text.find_first_of(" ,\t", start), text.size());
        const std::string_view word = text.substr(start, end - start);
        pos = end;
        TypedFeature feature;
        std::string_view tag = word;
        if (tag.front() == '-' || tag.front() == '+') {
            // The sign alone sets the value, 1 for "+" and 0 for "-"; a lone sign leaves an empty
            // tag, which isFeatureTag turns down.
            feature.value = tag.front() == '+';
            tag.remove_prefix(1);
        }
        bool valid = true;
        if (const std::size_t equals = tag.find('='); equals != std::string_view::npos) {
            const std::string_view number = tag.substr(equals + 1);
            const auto [at, error] = std::from_chars(number.data(), number.data() + number.size(), feature.value);
            // A number excludes a sign, must be read to its last character and must fit 32 bits:
            // "ss01=2" gives 2, while "ss01=", "ss01=2x" and "-ss01=2" are rejected.
            valid = word.front() != '-' && word.front() != '+' && !number.empty() && error == std::errc()
                && at == number.data() + number.size();
            tag = tag.substr(0, equals);
        }
        if (valid && isFeatureTag(tag)) {
            feature.tag = std::string(tag);
            features.push_back(feature);
        } else if (rejected) {
            rejected->emplace_back(word);
        }
    }
    return features;
}

std::string lackingFeaturesMark(const std::vector<std::string>& lacking)
{
    std::string mark;
    for (const std::string& tag : lacking) {
        if (!mark.empty())
            mark += "・";
        mark += tag;
    }
    return mark.empty() ? mark : mark + " なし";
}

std::string featuresHeaderText(const std::vector<TypedFeature>& features)
{
    std::string text;
    for (const TypedFeature& feature : features) {
        // An empty text marks the first feature, so the heading is written once and an empty list
        // gives an empty string.
        text += text.empty() ? "機能 " : " ";
        if (feature.value == 0)
            text += "-" + feature.tag;
        else if (feature.value == 1)
            text += feature.tag;
        else
            text += feature.tag + "=" + std::to_string(feature.value);
    }
    return text;
}

} // namespace glyphane

/*
 * Reads facts straight from a TrueType or OpenType file's tables, without FreeType: declared
 * features, the ink height of given characters, line metrics and name records. Each public
 * function first has faceTables open the file and note where the wanted tables lie, then fetches
 * the bytes it needs with readAt, which fails on anything past the file's end. Numbers in these
 * files are big-endian, hence the small decoding helpers. Where a table a function depends on is
 * absent, too short or inconsistent, it returns nothing rather than a partial answer.
 */
#include "font_headers.h"

#include "regular_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace glyphane::platform {

namespace {

// Each byte is widened to unsigned 32 bits before the shift: as a plain int, a first byte of 0x80
// or more would be shifted into the sign bit.
std::uint32_t be32(const unsigned char* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint16_t be16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
// The cast restores the sign: bytes FF 38 read as 65336 and become -200.
int beS16(const unsigned char* p)
{
    return static_cast<std::int16_t>(be16(p));
}

// The array of 5 takes exactly four characters and the terminator, so shorter tags need their
// padding space, as in "CFF ".
constexpr std::uint32_t tag(const char (&t)[5])
{
    return std::uint32_t(static_cast<unsigned char>(t[0])) << 24 | std::uint32_t(static_cast<unsigned char>(t[1])) << 16
        | std::uint32_t(static_cast<unsigned char>(t[2])) << 8 | std::uint32_t(static_cast<unsigned char>(t[3]));
}


// A face's tables, found through its file's table directory with a few preads.
struct FaceTables {
    FileDescriptor file{-1};
    struct stat st{};
    struct Table {
        std::uint64_t at = 0;
        std::uint32_t length = 0;
    };
    // A table the directory does not list keeps offset 0 and length 0, so the length doubles as
    // the test for its presence.
    Table head, hhea, os2, cmap, loca, glyf, maxp, gsub, gpos, kern, vhea, vmtx, name;
    bool cff = false;

    // Checks against the size found at opening, then against the bytes really read, which catches
    // a file cut short since. Offsets are sums of a few 32-bit values held in 64 bits, so the
    // addition does not wrap.
    bool readAt(std::uint64_t offset, unsigned char* buffer, std::size_t count) const
    {
        return offset + count <= static_cast<std::uint64_t>(st.st_size) && preadAll(file.fd, buffer, count, offset) == count;
    }
};

std::optional<FaceTables> faceTables(const FontFile& font)
{
    FaceTables t;
    t.file.fd = openRegularFile(font.path, t.st);
    if (t.file.fd < 0)
        return std::nullopt;
    unsigned char header[12];
    std::uint64_t start = 0;
    if (!t.readAt(0, header, sizeof header))
        return std::nullopt;
    if (be32(header) == tag("ttcf")) {
        // A collection: the face's own table directory. The index's high bits
        // name a variable font's instance, in the same face.
        const std::uint32_t index = static_cast<std::uint32_t>(font.faceIndex) & 0xFFFF;
        unsigned char offset[4];
        // Byte 8 holds the number of faces, and their 32-bit directory offsets follow from byte
        // 12. A faceIndex of 0x20001 gives index 1, whose offset is at bytes 16 to 19.
        if (index >= be32(header + 8) || !t.readAt(12 + 4 * std::uint64_t{index}, offset, 4))
            return std::nullopt;
        start = be32(offset);
        if (!t.readAt(start, header, sizeof header))
            return std::nullopt;
    } else if ((font.faceIndex & 0xFFFF) != 0) {
        // A file that is no collection has face 0 alone; instance bits above the low 16 do not
        // matter here.
        return std::nullopt;
    }
    const std::uint32_t version = be32(header);
    // Only TrueType and OpenType signatures go on; a WOFF file, for one, stops here, its directory
    // being laid out differently.
    if (version != 0x00010000 && version != tag("true") && version != tag("OTTO"))
        return std::nullopt;
    // The cap bounds the directory at 16 KB whatever count the file claims; entries past it are
    // not looked at.
    const std::size_t tables = std::min<std::size_t>(be16(header + 4), 1024);
    std::vector<unsigned char> directory(tables * 16);
    if (!t.readAt(start + 12, directory.data(), directory.size()))
        return std::nullopt;
    for (std::size_t k = 0; k < tables; ++k) {
        const unsigned char* entry = directory.data() + 16 * k;
        const std::uint32_t name = be32(entry);
        // An entry is tag, checksum, offset and length, four bytes each; the checksum is skipped.
        // Offsets count from the start of the file, in a collection too, so start is not added.
        const FaceTables::Table table{be32(entry + 8), be32(entry + 12)};
        for (const auto& [wanted, member] : {std::pair{tag("head"), &FaceTables::head}, {tag("hhea"), &FaceTables::hhea},
                                             {tag("OS/2"), &FaceTables::os2}, {tag("cmap"), &FaceTables::cmap},
                                             {tag("loca"), &FaceTables::loca}, {tag("glyf"), &FaceTables::glyf},
                                             {tag("maxp"), &FaceTables::maxp}, {tag("GSUB"), &FaceTables::gsub},
                                             {tag("GPOS"), &FaceTables::gpos}, {tag("kern"), &FaceTables::kern},
                                             {tag("vhea"), &FaceTables::vhea}, {tag("vmtx"), &FaceTables::vmtx},
                                             {tag("name"), &FaceTables::name}})
            if (name == wanted)
                t.*member = table;
        t.cff = t.cff || name == tag("CFF ") || name == tag("CFF2");
    }
    return t;
}

// The glyph the character map gives each character (0 for none), from the
// Unicode subtable of the widest reach the face has.
std::optional<std::vector<std::uint32_t>> glyphsOf(const FaceTables& t, const std::u32string& chars)
{
    unsigned char header[4];
    if (t.cmap.length < 4 || !t.readAt(t.cmap.at, header, 4))
        return std::nullopt;
    // At most 256 subtable records of 8 bytes are considered: platform, encoding and an offset
    // counted from the start of cmap.
    const std::size_t count = std::min<std::size_t>(be16(header + 2), 256);
    std::vector<unsigned char> records(count * 8);
    if (!t.readAt(t.cmap.at + 4, records.data(), records.size()))
        return std::nullopt;
    // Full Unicode (format 12) first, then the Basic Multilingual Plane (format 4).
    std::uint64_t best = 0;
    int bestRank = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const unsigned char* r = records.data() + 8 * k;
        const int platform = be16(r), encoding = be16(r + 2);
        const std::uint64_t at = t.cmap.at + be32(r + 4);
        unsigned char format[2];
        if (!t.readAt(at, format, 2))
            continue;
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        // Format 12 ranks 2, format 4 ranks 1, and anything else 0, including the symbol encoding
        // (platform 3, encoding 0). The strict comparison below keeps the first record among
        // equals.
        const int rank = !unicode ? 0 : be16(format) == 12 ? 2 : be16(format) == 4 ? 1 : 0;
        if (rank > bestRank) {
            bestRank = rank;
            best = at;
        }
    }
    if (bestRank == 0)
        return std::nullopt;
    constexpr std::uint32_t MaxSubtable = 4u << 20;
    std::vector<std::uint32_t> glyphs;
    if (bestRank == 2) {
        unsigned char head[16];
        if (!t.readAt(best, head, sizeof head))
            return std::nullopt;
        const std::uint32_t groups = be32(head + 12);
        // The count comes from the file, so it is bounded before memory is taken for it: 4 MB of
        // 12-byte groups is at most 349525.
        if (groups > MaxSubtable / 12)
            return std::nullopt;
        std::vector<unsigned char> table(std::size_t{groups} * 12);
        if (!t.readAt(best + 16, table.data(), table.size()))
            return std::nullopt;
        for (const char32_t c : chars) {
            std::uint32_t glyph = 0;
            std::size_t low = 0, high = groups;
            // Binary search over groups of first character, last character and first glyph; it
            // relies on the format's rule that groups are sorted and do not overlap.
            while (low < high) {
                const std::size_t mid = (low + high) / 2;
                const unsigned char* g = table.data() + 12 * mid;
                if (c < be32(g))
                    high = mid;
                else if (c > be32(g + 4))
                    low = mid + 1;
                else {
                    // Glyphs run on with the characters: in a group from 0x41 whose first glyph is
                    // 36, character 0x43 gets 38.
                    glyph = be32(g + 8) + (c - be32(g));
                    break;
                }
            }
            glyphs.push_back(glyph);
        }
        return glyphs;
    }
    unsigned char head[14];
    if (!t.readAt(best, head, sizeof head))
        return std::nullopt;
    const std::size_t length = be16(head + 2);
    const std::size_t segments = be16(head + 6) / 2;
    std::vector<unsigned char> table(length);
    // 14 bytes of header, four arrays of 2 bytes per segment and 2 bytes of padding: 3 segments
    // need at least 40 bytes. Past this check the four arrays can be read without further tests.
    if (length < 16 + 8 * segments || !t.readAt(best, table.data(), length))
        return std::nullopt;
    const unsigned char* ends = table.data() + 14;
    // The extra 2 skips the padding word between the end codes and the start codes.
    const unsigned char* starts = ends + 2 * segments + 2;
    const unsigned char* deltas = starts + 2 * segments;
    const unsigned char* rangeOffsets = deltas + 2 * segments;
    for (const char32_t c : chars) {
        std::uint32_t glyph = 0;
        // Segments are sorted by end code, so the first one ending at or after c decides; if it
        // starts after c, the glyph stays 0. Characters above 0xFFFF never enter the loop, as
        // format 4 cannot hold them.
        for (std::size_t k = 0; c <= 0xFFFF && k < segments; ++k) {
            if (c > be16(ends + 2 * k))
                continue;
            if (c >= be16(starts + 2 * k)) {
                const std::uint16_t delta = be16(deltas + 2 * k);
                const std::size_t rangeOffset = be16(rangeOffsets + 2 * k);
                if (rangeOffset == 0) {
                    // The sum wraps at 16 bits, which is how a delta goes downwards: 0x41 + 0xFFE3
                    // is 0x10024, cut to glyph 0x24.
                    glyph = static_cast<std::uint16_t>(c + delta);
                } else {
                    // A range offset counts from its own place in the array. With that place at
                    // byte 100, an offset of 20 and c 3 past the segment's start, the glyph is at
                    // byte 126.
                    const std::size_t at = static_cast<std::size_t>(rangeOffsets + 2 * k - table.data()) + rangeOffset
                        + 2 * (c - be16(starts + 2 * k));
                    // A stored 0 means no glyph and must stay 0, so the delta is added only to
                    // other values.
                    if (at + 2 <= table.size() && be16(table.data() + at) != 0)
                        glyph = static_cast<std::uint16_t>(be16(table.data() + at) + delta);
                }
            }
            break;
        }
        glyphs.push_back(glyph);
    }
    return glyphs;
}

// The tags of a GSUB or GPOS table's feature list, added to `tags`. A table
// that does not hold together lists none, as shaping would apply none of it.
void addFeatureTags(const FaceTables& t, const FaceTables::Table& table, std::vector<std::uint32_t>& tags)
{
    unsigned char header[10], count[2];
    if (table.length < sizeof header || !t.readAt(table.at, header, sizeof header))
        return;
    // Bytes 6 and 7 of the header give the feature list's offset within the table.
    const std::uint64_t list = table.at + be16(header + 6);
    if (!t.readAt(list, count, 2))
        return;
    std::vector<unsigned char> records(std::size_t{be16(count)} * 6);
    if (!t.readAt(list + 2, records.data(), records.size()))
        return;
    // A record is a tag and a 2-byte offset, which is not needed. One tag may be listed many
    // times; declaredLayout removes the repeats.
    for (std::size_t k = 0; k < records.size(); k += 6)
        tags.push_back(be32(records.data() + k));
}

} // namespace

std::optional<DeclaredLayout> declaredLayout(const FontFile& font)
{
    const auto t = faceTables(font);
    if (!t)
        return std::nullopt;
    DeclaredLayout layout;
    addFeatureTags(*t, t->gsub, layout.features);
    addFeatureTags(*t, t->gpos, layout.features);
    // A kern table offers kerning without GPOS, so it is entered under the same tag as the GPOS
    // feature.
    if (t->kern.length > 0)
        layout.features.push_back(tag("kern"));
    std::sort(layout.features.begin(), layout.features.end());
    // unique drops only neighbouring repeats, so the sort has to come first.
    layout.features.erase(std::unique(layout.features.begin(), layout.features.end()), layout.features.end());
    layout.verticalMetrics = t->vhea.length > 0 && t->vmtx.length > 0;
    return layout;
}

// Takes heights from the bounding boxes stored with glyf outlines, in font units. These describe
// the default outlines: neither the instance bits of faceIndex nor the coordinates are applied. A
// glyph whose box cannot be read makes the whole result empty.
std::optional<DeclaredInk> declaredInk(const FontFile& font, const std::u32string& chars)
{
    const auto t = faceTables(font);
    unsigned char headBytes[54], maxpBytes[6];
    // CFF glyphs store no bounding box, so a face with CFF outlines is refused here.
    if (!t || t->cff || t->glyf.length == 0 || t->head.length < 54 || t->maxp.length < 6
        || !t->readAt(t->head.at, headBytes, sizeof headBytes) || !t->readAt(t->maxp.at, maxpBytes, sizeof maxpBytes))
        return std::nullopt;
    const bool longOffsets = beS16(headBytes + 50) != 0;
    const std::uint32_t glyphCount = be16(maxpBytes + 4);
    const auto glyphs = glyphsOf(*t, chars);
    if (!glyphs)
        return std::nullopt;
    DeclaredInk ink;
    bool anyBox = false;
    for (std::size_t k = 0; k < glyphs->size(); ++k) {
        const std::uint32_t glyph = (*glyphs)[k];
        if (glyph == 0) {
            ink.anyMissing = true;
            continue;
        }
        // loca has one entry more than there are glyphs, so for a glyph below the count the next
        // offset exists as well.
        if (glyph >= glyphCount)
            return std::nullopt;
        // The glyph's data lie between its offset and the next one's.
        unsigned char offsets[8];
        const std::size_t size = longOffsets ? 4 : 2;
        if (!t->readAt(t->loca.at + size * glyph, offsets, 2 * size))
            return std::nullopt;
        // Short offsets are stored halved: a stored 150 means byte 300 of glyf.
        const std::uint64_t begin = longOffsets ? be32(offsets) : 2u * be16(offsets);
        const std::uint64_t end = longOffsets ? be32(offsets + 4) : 2u * be16(offsets + 2);
        if (end <= begin)
            continue; // no outline (a space)
        unsigned char box[10];
        if (end - begin < sizeof box || begin + sizeof box > t->glyf.length || !t->readAt(t->glyf.at + begin, box, sizeof box))
            return std::nullopt;
        const int yMin = beS16(box + 4), yMax = beS16(box + 8);
        // The first box sets both limits outright; compared with the initial values, ink lying
        // wholly above or below them would be stretched to reach them. If no glyph has an outline,
        // the initial values remain.
        ink.yMax = anyBox ? std::max(ink.yMax, yMax) : yMax;
        ink.yMin = anyBox ? std::min(ink.yMin, yMin) : yMin;
        anyBox = true;
    }
    return ink;
}

std::optional<DeclaredLineMetrics> declaredLineMetrics(const FontFile& font)
{
    const auto tables = faceTables(font);
    if (!tables)
        return std::nullopt;
    const auto readAt = [&](std::uint64_t offset, unsigned char* buffer, std::size_t count) {
        return tables->readAt(offset, buffer, count);
    };
    const bool outlines = tables->glyf.length > 0 || tables->cff;
    // 0 stands for absent or too short; no table can begin there, as the file's own header does.
    const std::uint64_t head = tables->head.length >= 54 ? tables->head.at : 0;
    const std::uint64_t hhea = tables->hhea.length >= 36 ? tables->hhea.at : 0;
    const std::uint64_t os2 = tables->os2.length >= 78 ? tables->os2.at : 0;
    unsigned char headBytes[54], hheaBytes[36], os2Bytes[78];
    if (!outlines || !head || !hhea || !readAt(head, headBytes, sizeof headBytes) || !readAt(hhea, hheaBytes, sizeof hheaBytes))
        return std::nullopt;
    DeclaredLineMetrics metrics;
    metrics.unitsPerEm = be16(headBytes + 18);
    metrics.ascender = beS16(hheaBytes + 4);
    metrics.descender = beS16(hheaBytes + 6);
    // OS/2 is optional: if it is missing or unreadable, the values from hhea stand.
    const bool hasOs2 = os2 && readAt(os2, os2Bytes, sizeof os2Bytes);
    // OS/2's typographic values where the face asks for them (USE_TYPO_METRICS),
    // or where hhea gives none.
    if (hasOs2 && ((be16(os2Bytes + 62) & 0x80) || (metrics.ascender == 0 && metrics.descender == 0))) {
        // Typographic values that are both 0 count as not given, so usable hhea values survive
        // even when the face asks for OS/2's.
        if (beS16(os2Bytes + 68) != 0 || beS16(os2Bytes + 70) != 0) {
            metrics.ascender = beS16(os2Bytes + 68);
            metrics.descender = beS16(os2Bytes + 70);
        } else if (metrics.ascender == 0 && metrics.descender == 0) {
            metrics.ascender = static_cast<std::int16_t>(be16(os2Bytes + 74));
            // OS/2 stores this descent as a positive distance below the baseline, while descender
            // is negative there: 400 becomes -400.
            metrics.descender = -static_cast<std::int16_t>(be16(os2Bytes + 76));
        }
    }
    // Refuses an em size outside the format's range, 0 included, so the result can be used as a
    // divisor.
    if (metrics.unitsPerEm < 16 || metrics.unitsPerEm > 16384)
        return std::nullopt;
    return metrics;
}

std::optional<DeclaredNames> declaredNames(const FontFile& font, const std::vector<std::uint16_t>& nameIds)
{
    const auto tables = faceTables(font);
    constexpr std::uint32_t MaxNameTable = 1u << 20;
    // The whole table is read into memory, so its declared length is limited to 1 MB first.
    if (!tables || tables->name.length < 6 || tables->name.length > MaxNameTable)
        return std::nullopt;
    std::vector<unsigned char> table(tables->name.length);
    if (!tables->readAt(tables->name.at, table.data(), table.size()))
        return std::nullopt;
    const std::size_t count = be16(table.data() + 2);
    const std::size_t strings = be16(table.data() + 4);
    // The records, 12 bytes each after a 6-byte header, must fit before the loop reads them; each
    // string's own range is checked inside it.
    if (6 + 12 * count > table.size())
        return std::nullopt;
    DeclaredNames names;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* record = table.data() + 6 + 12 * i;
        const std::uint16_t platform = be16(record), encoding = be16(record + 2), nameId = be16(record + 6);
        const std::size_t length = be16(record + 8), offset = strings + be16(record + 10);
        // Windows' platform, in its Unicode encodings and the symbol one.
        if (platform != 3 || (encoding != 0 && encoding != 1 && encoding != 10)
            || std::find(nameIds.begin(), nameIds.end(), nameId) == nameIds.end() || offset + length > table.size())
            continue;
        // Bytes 4 and 5 are the language, so one name ID can yield several records, kept in the
        // file's order.
        DeclaredNames::Record entry{nameId, be16(record + 4), {}};
        // Strings are UTF-16, big-endian. The condition drops an odd last byte: a length of 5
        // gives two code units.
        for (std::size_t k = 0; k + 1 < length; k += 2)
            entry.text += static_cast<char16_t>(be16(table.data() + offset + k));
        names.records.push_back(std::move(entry));
    }
    unsigned char os2[64];
    // 64 bytes reach just past the style flags at 62. Without them the names are still returned,
    // with weight, width and upright left at their initial values.
    if (tables->os2.length >= sizeof os2 && tables->readAt(tables->os2.at, os2, sizeof os2)) {
        names.weight = be16(os2 + 4);
        names.width = be16(os2 + 6);
        names.upright = (be16(os2 + 62) & 0x201) == 0; // neither italic nor oblique
    }
    return names;
}

} // namespace glyphane::platform

// The compound file of the embedded template: its size, header, allocation
// table, directory tree, the streams as the engine's container reads them,
// and the two property sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "TemplateTestUtil.h"
#include "zozUBinary.h"

using namespace templatetest;
using zoz::GetByte;
using zoz::GetCardinal;
using zoz::GetUInt64;
using zoz::GetWord;

namespace {

// Sector numbers and these marks share the same 32-bit entries, so the marks sit at the very top
// of the range. kNoStream below equals kFreeSect in value but belongs to the links between
// directory entries, not to sector chains.
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
// Three streams of eight sectors each fill sectors 0 to 23, so the allocation table comes at 24
// and the directory at 25. Changing a stream's length moves both.
constexpr uint32_t kFatSector = 24;
constexpr uint32_t kDirectorySector = 25;

// Sector numbers don't count the header, which takes up the first block of the file, hence the +
// 1. With 512-byte sectors, sector 0 starts at byte 512 and sector 24 at byte 12800.
zoz::TByteSpan Sector(const std::vector<uint8_t>& file, uint32_t sector) {
    return zoz::TByteSpan(file).subspan(kSectorSize * (sector + 1), kSectorSize);
}

// ---- Directory entries ----

constexpr size_t kDirEntrySize = 128;
// The name field takes bytes 0 to 63 of an entry, and this word after it gives the used length in
// bytes, including the two-byte terminator.
constexpr size_t kDirNameLength = 64;
constexpr size_t kDirType = 66;
constexpr size_t kDirColour = 67;
constexpr size_t kDirLeft = 68;
constexpr size_t kDirRight = 72;
constexpr size_t kDirChild = 76;
// Sixteen bytes, 80 to 95. The four bytes between them and kDirCreated are not read by these
// tests.
constexpr size_t kDirClsid = 80;
constexpr size_t kDirCreated = 100;
constexpr size_t kDirModified = 108;
constexpr size_t kDirStart = 116;
constexpr size_t kDirSize = 120;

constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;
constexpr uint8_t kRed = 0;
constexpr uint8_t kBlack = 1;

struct DirEntry {
    std::u16string Name;
    uint8_t Type = 0;
    uint8_t Colour = 0;
    uint32_t Left = 0, Right = 0, Child = 0;
    zoz::TByteSpan Clsid;
    uint64_t Created = 0, Modified = 0;
    uint32_t Start = 0;
    uint64_t Size = 0;
};

// Splits the one directory sector into its 512 / 128 = 4 slots and decodes each. The root and
// three streams fill them exactly; a blank slot, with a name length of 0, would fail the length
// check.
std::vector<DirEntry> ReadDirectory(const std::vector<uint8_t>& file) {
    const zoz::TByteSpan sector = Sector(file, kDirectorySector);
    std::vector<DirEntry> entries;
    for (size_t at = 0; at < kSectorSize; at += kDirEntrySize) {
        const zoz::TByteSpan e = sector.subspan(at, kDirEntrySize);
        DirEntry d;
        // "Root Entry" has 10 characters, so its length is 22: the loop below takes the units at 0
        // to 18 and the terminator is checked at 20.
        const size_t nameBytes = GetWord(e, kDirNameLength);
        EXPECT_TRUE(nameBytes >= 2 && nameBytes <= 64 && nameBytes % 2 == 0) << nameBytes;
        for (size_t i = 0; i + 2 < nameBytes; i += 2) d.Name += static_cast<char16_t>(GetWord(e, i));
        EXPECT_EQ(GetWord(e, nameBytes - 2), 0) << "name terminator";
        d.Type = GetByte(e, kDirType);
        d.Colour = GetByte(e, kDirColour);
        d.Left = GetCardinal(e, kDirLeft);
        d.Right = GetCardinal(e, kDirRight);
        d.Child = GetCardinal(e, kDirChild);
        d.Clsid = e.subspan(kDirClsid, 16);
        d.Created = GetUInt64(e, kDirCreated);
        d.Modified = GetUInt64(e, kDirModified);
        d.Start = GetCardinal(e, kDirStart);
        d.Size = GetUInt64(e, kDirSize);
        entries.push_back(d);
    }
    return entries;
}

// Directory order: shorter names first, then by upper-cased characters.
bool NameLess(const std::u16string& a, const std::u16string& b) {
    // Length decides before any character is looked at, so "Workbook" (8) comes before the summary
    // stream (19) and the document summary stream (27), although their leading \x05 is the smaller
    // character.
    if (a.size() != b.size()) return a.size() < b.size();
    return zoz::UpperCase(a) < zoz::UpperCase(b);
}

// Checks the sibling tree below the root: binary-search order, a black tree
// root, no red entry with a red child and the same number of black entries
// on every path. Returns the entries reached, in order.
std::vector<uint32_t> CheckSiblingTree(const std::vector<DirEntry>& dir, uint32_t top) {
    std::vector<uint32_t> inOrder;
    // Empty until the walk meets its first missing link, whose count of black entries then becomes
    // the measure for the later ones.
    std::optional<int> blackHeight;
    // A std::function lets the lambda call itself by name. It must return void because ASSERT_LT
    // leaves through a plain return, which ends just the current call: the walk goes on with the
    // other branches.
    const std::function<void(uint32_t, int, bool)> walk = [&](uint32_t id, int blacks, bool parentRed) {
        if (id == kNoStream) {
            if (blackHeight) {
                EXPECT_EQ(*blackHeight, blacks) << "unequal black height";
            }
            blackHeight = blacks;
            return;
        }
        ASSERT_LT(id, dir.size());
        const DirEntry& e = dir[id];
        const bool red = e.Colour == kRed;
        EXPECT_TRUE(e.Colour == kRed || e.Colour == kBlack) << int(e.Colour);
        EXPECT_FALSE(red && parentRed) << "red entry " << id << " under a red parent";
        // The entry adds itself to the count before the descent. A black top with two red children
        // gives 1 at all four missing links; with two black children it gives 2. Both are valid
        // trees for three streams.
        walk(e.Left, blacks + (red ? 0 : 1), red);
        // Recording the entry between its left and right subtrees yields the sequence that the
        // neighbour comparison at the end relies on.
        inOrder.push_back(id);
        walk(e.Right, blacks + (red ? 0 : 1), red);
    };
    // kNoStream is larger than any entry number, so an empty tree also ends here, before dir[top]
    // is read. ASSERT macros can't be used directly in a function that returns a value, hence
    // ADD_FAILURE and an early return.
    if (top >= dir.size()) {
        ADD_FAILURE() << "the root has no stream tree";
        return inOrder;
    }
    EXPECT_EQ(dir[top].Colour, kBlack) << "the tree's root must be black";
    walk(top, 0, false);
    // NameLess is strict, so two equal names, or one entry reached twice in a row, fail as well as
    // a swapped pair. Comparing neighbours is enough because the order is transitive.
    for (size_t i = 1; i < inOrder.size(); ++i)
        EXPECT_TRUE(NameLess(dir[inOrder[i - 1]].Name, dir[inOrder[i]].Name))
            << "entries " << inOrder[i - 1] << " and " << inOrder[i] << " are out of order";
    return inOrder;
}

}  // namespace

// The sizes are checked apart from the contents so that a wrong length shows as numbers. The
// contents go through EXPECT_TRUE, which reports the message instead of printing two byte vectors.
TEST(TemplateFile, EmbeddedBytesAreTheCommittedResource) {
    const std::vector<uint8_t> embedded = EmbeddedBytes();
    EXPECT_EQ(embedded.size(), kTemplateSize);
    // With 512-byte sectors this is 27 * 512 = 13824 bytes: 24 stream sectors, the allocation
    // table, the directory and the header.
    EXPECT_EQ(embedded.size(), kSectorSize * 27) << "header plus 26 sectors";
    EXPECT_TRUE(embedded == ReadBytes(CommittedTemplatePath()))
        << "the build embeds a stale copy of resources/ZOZXLSEMPTYSHEET.xls";
}

TEST(TemplateFile, HeaderFields) {
    const std::vector<uint8_t> file = EmbeddedBytes();
    const zoz::TByteSpan h(file);
    const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), file.begin()));
    // The class id takes the 16 bytes after the signature. Bytes 24 to 33 hold the fields of the
    // table below, and the reserved bytes follow them.
    for (size_t i = 8; i < 24; ++i) EXPECT_EQ(file[i], 0) << "header class id byte " << i;
    for (size_t i = 34; i < 40; ++i) EXPECT_EQ(file[i], 0) << "reserved byte " << i;

    struct Field {
        const char* Name;
        size_t Offset;
        int Width;
        uint32_t Expected;
    };
    // The sector sizes are powers of two: 1 << 9 is 512 and 1 << 6 is 64. The streams are exactly
    // as long as the 4096 cut-off and so not below it, which is why they use ordinary sectors and
    // the mini FAT is absent.
    const Field fields[] = {
        {"minor version", 24, 2, 0x003E},
        {"major version", 26, 2, 3},
        {"byte order", 28, 2, 0xFFFE},
        {"sector shift (512)", 30, 2, 9},
        {"mini sector shift (64)", 32, 2, 6},
        {"directory sectors (0 in version 3)", 40, 4, 0},
        {"FAT sectors", 44, 4, 1},
        {"first directory sector", 48, 4, kDirectorySector},
        {"transaction signature", 52, 4, 0},
        {"mini stream cut-off", 56, 4, 4096},
        {"first mini FAT sector", 60, 4, kEndOfChain},
        {"mini FAT sectors", 64, 4, 0},
        {"first DIFAT sector", 68, 4, kEndOfChain},
        {"DIFAT sectors", 72, 4, 0},
        {"DIFAT[0]: the FAT sector", 76, 4, kFatSector},
    };
    for (const Field& f : fields) {
        // Width is 2 or 4 in this table; anything other than 2 is read as four bytes.
        const uint32_t value = f.Width == 2 ? GetWord(h, f.Offset) : GetCardinal(h, f.Offset);
        EXPECT_EQ(value, f.Expected) << f.Name;
    }
    // The list has 109 slots starting at byte 76. The last one is at 76 + 4 * 108 = 508, so it
    // ends exactly where the 512-byte header does.
    for (size_t i = 1; i < 109; ++i) EXPECT_EQ(GetCardinal(h, 76 + 4 * i), kFreeSect) << "DIFAT[" << i << "]";
}

TEST(TemplateFile, AllocationTableChainsEachStreamThroughEightSectors) {
    const std::vector<uint8_t> file = EmbeddedBytes();
    const zoz::TByteSpan fat = Sector(file, kFatSector);
    // Each entry names the sector that follows its own. For the chain from 8, entries 8 to 14 hold
    // 9 to 15, and entry 15 holds the end mark; 8 * 512 bytes make up the 4096 of a stream.
    for (uint32_t first : {0u, 8u, 16u}) {
        for (uint32_t s = first; s < first + 7; ++s) EXPECT_EQ(GetCardinal(fat, 4 * s), s + 1) << "sector " << s;
        EXPECT_EQ(GetCardinal(fat, 4 * (first + 7)), kEndOfChain) << "end of the chain from " << first;
    }
    // The table also has an entry for the sector it lies in, with a mark of its own instead of a
    // chain.
    EXPECT_EQ(GetCardinal(fat, 4 * kFatSector), kFatSect);
    EXPECT_EQ(GetCardinal(fat, 4 * kDirectorySector), kEndOfChain) << "the directory is one sector";
    // One 512-byte sector holds 128 four-byte entries. The file ends after sector 25, so the
    // remaining entries must be marked free.
    for (uint32_t s = 26; s < 128; ++s) EXPECT_EQ(GetCardinal(fat, 4 * s), kFreeSect) << "sector " << s;
}

TEST(TemplateFile, DirectoryHoldsTheRootAndThreeStreamsInAValidTree) {
    const std::vector<uint8_t> file = EmbeddedBytes();
    const std::vector<DirEntry> dir = ReadDirectory(file);
    // Fatal, because the code below indexes dir[0] and takes the root from there.
    ASSERT_EQ(dir.size(), 4u);

    const DirEntry& root = dir[0];
    EXPECT_EQ(root.Name, u"Root Entry");
    EXPECT_EQ(root.Type, kTypeRoot);
    EXPECT_EQ(root.Left, kNoStream);
    EXPECT_EQ(root.Right, kNoStream);
    // For the root entry, start and size describe the mini stream. It is empty here because no
    // stream is shorter than the cut-off.
    EXPECT_EQ(root.Start, kEndOfChain) << "no mini stream";
    EXPECT_EQ(root.Size, 0u);
    EXPECT_EQ(root.Created, 0u);
    // 00020820-0000-0000-C000-000000000046 in its stored form.
    const uint8_t excelClsid[16] = {0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    EXPECT_TRUE(std::equal(root.Clsid.begin(), root.Clsid.end(), std::begin(excelClsid)));

    // The document summary literal is split after \x05 because D is a hexadecimal digit and would
    // be taken into the escape. S is not one, so the other name needs no split.
    const std::map<std::u16string, uint32_t> expectedStart = {
        {u"Workbook", 0}, {u"\x05SummaryInformation", 8}, {u"\x05" u"DocumentSummaryInformation", 16}};
    const std::vector<uint32_t> reached = CheckSiblingTree(dir, root.Child);
    ASSERT_EQ(reached.size(), 3u) << "every stream hangs in the root's tree once";
    for (uint32_t id : reached) {
        const DirEntry& e = dir[id];
        SCOPED_TRACE(zoz::ToUtf8(e.Name));
        // Fatal, so that expectedStart.at below can't throw on an unknown name.
        ASSERT_TRUE(expectedStart.contains(e.Name));
        EXPECT_EQ(e.Type, kTypeStream);
        EXPECT_EQ(e.Child, kNoStream);
        EXPECT_EQ(e.Start, expectedStart.at(e.Name));
        EXPECT_EQ(e.Size, kStreamSize);
        EXPECT_EQ(e.Created, 0u);
        EXPECT_EQ(e.Modified, 0u);
        EXPECT_TRUE(std::all_of(e.Clsid.begin(), e.Clsid.end(), [](uint8_t b) { return b == 0; }));
    }
}

TEST(TemplateFile, EngineContainerReadsEveryStreamFromItsSectors) {
    const std::vector<uint8_t> file = EmbeddedBytes();
    const std::pair<std::u16string, uint32_t> streams[] = {
        {u"Workbook", 0}, {u"\x05SummaryInformation", 8}, {u"\x05" u"DocumentSummaryInformation", 16}};
    for (const auto& [name, firstSector] : streams) {
        SCOPED_TRACE(zoz::ToUtf8(name));
        const std::vector<uint8_t> bytes = ReadTemplateStream(name);
        ASSERT_EQ(bytes.size(), kStreamSize);
        // Each stream lies in consecutive sectors, so one comparison from its first sector covers
        // it. The last stream starts at 512 * 17 = 8704 and ends at 12800, where the allocation
        // table begins.
        const auto at = file.begin() + static_cast<ptrdiff_t>(kSectorSize * (firstSector + 1));
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), at));
    }
    // The container matches names in any case, as spreadsheets do.
    EXPECT_EQ(ReadTemplateStream(u"WORKBOOK").size(), kStreamSize);
}

// ---- Property sets ----

namespace {

constexpr uint16_t VT_I2 = 0x0002;
constexpr uint16_t VT_I4 = 0x0003;
constexpr uint16_t VT_LPSTR = 0x001E;
constexpr uint16_t VT_FILETIME = 0x0040;
constexpr uint16_t VT_VARIANT = 0x000C;
// A flag combined with the type of the elements: a vector of strings has the type 0x1000 | 0x001E
// = 0x101E.
constexpr uint16_t VT_VECTOR = 0x1000;

// The one property set of a property-set stream, with its properties by
// identifier (each the bytes from its type word to the end of the set).
struct PropertySet {
    zoz::TByteSpan Fmtid;
    std::map<uint32_t, zoz::TByteSpan> Values;
};

// Finds the set through the offset stored after its format identifier, then indexes its properties
// by id. Callers look up a value in Values and read it according to its type word.
PropertySet ReadPropertySet(zoz::TByteSpan stream) {
    EXPECT_EQ(GetWord(stream, 0), 0xFFFE) << "byte order";
    EXPECT_EQ(GetWord(stream, 2), 0) << "version";
    EXPECT_EQ(GetCardinal(stream, 24), 1u) << "one property set";
    PropertySet ps;
    ps.Fmtid = stream.subspan(28, 16);
    // This offset counts from the start of the stream. The set opens with its own size in bytes,
    // which bounds the span, and then the number of properties.
    const size_t at = GetCardinal(stream, 44);
    const zoz::TByteSpan set = stream.subspan(at, GetCardinal(stream, at));
    const uint32_t count = GetCardinal(set, 4);
    for (uint32_t i = 0; i < count; ++i) {
        // The table of properties starts at byte 8 of the set, with eight bytes for each: id, then
        // offset. These offsets count from the start of the set, not of the stream.
        const uint32_t id = GetCardinal(set, 8 + 8 * i);
        const uint32_t offset = GetCardinal(set, 12 + 8 * i);
        EXPECT_EQ(offset % 4, 0u) << "property " << id;
        EXPECT_LT(offset, set.size()) << "property " << id;
        // A repeated id is reported, and the later entry then replaces the earlier one in the map.
        EXPECT_FALSE(ps.Values.contains(id)) << "property " << id << " twice";
        ps.Values[id] = set.subspan(offset);
    }
    const auto rest = stream.subspan(at + set.size());
    EXPECT_TRUE(std::all_of(rest.begin(), rest.end(), [](uint8_t b) { return b == 0; })) << "zero padding";
    return ps;
}

// A code-page string at the offset; advances the offset past its padding.
std::string ReadCodePageString(zoz::TByteSpan d, size_t& off) {
    // The stored size counts the terminator but neither itself nor the padding. The range is
    // checked before the characters are touched.
    const size_t size = GetCardinal(d, off);
    zoz::CheckRange(d.size(), off + 4, size);
    EXPECT_GT(size, 0u);
    EXPECT_EQ(d[off + 4 + size - 1], 0) << "terminator";
    std::string text(d.begin() + static_cast<ptrdiff_t>(off + 4),
                     d.begin() + static_cast<ptrdiff_t>(off + 4 + size - 1));
    // The step rounds the characters up to a multiple of four. "Sheet1" has size 7, so the offset
    // moves by 4 + 8 = 12.
    off += 4 + (size + 3) / 4 * 4;
    return text;
}

// Values.at throws for a missing id, so the tests assert that the property is there before they
// call this.
std::string StringProperty(const PropertySet& ps, uint32_t id) {
    const zoz::TByteSpan v = ps.Values.at(id);
    EXPECT_EQ(GetWord(v, 0), VT_LPSTR) << "property " << id;
    // The value starts at byte 4, after the type word and two more bytes.
    size_t off = 4;
    return ReadCodePageString(v, off);
}

// Reads the first three groups as little-endian numbers and compares the last eight bytes as they
// stand, so callers can pass a GUID as it is usually written.
bool IsGuid(zoz::TByteSpan stored, uint32_t d1, uint16_t d2, uint16_t d3, std::array<uint8_t, 8> d4) {
    return GetCardinal(stored, 0) == d1 && GetWord(stored, 4) == d2 && GetWord(stored, 6) == d3 &&
           std::equal(d4.begin(), d4.end(), stored.begin() + 8);
}

}  // namespace

TEST(TemplatePropertySets, SummaryInformationInCodePage1252) {
    const std::vector<uint8_t> stream = ReadTemplateStream(u"\x05SummaryInformation");
    const PropertySet ps = ReadPropertySet(stream);
    EXPECT_TRUE(IsGuid(ps.Fmtid, 0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}));
    ASSERT_TRUE(ps.Values.contains(1));
    EXPECT_EQ(GetWord(ps.Values.at(1), 0), VT_I2);
    // The value is a two-byte integer, matching VT_I2, and is read at byte 4 like the other
    // values.
    EXPECT_EQ(GetWord(ps.Values.at(1), 4), 1252);
    for (uint32_t id : {4u /*author*/, 8u /*last author*/, 18u /*application*/}) {
        ASSERT_TRUE(ps.Values.contains(id)) << id;
        EXPECT_FALSE(StringProperty(ps, id).empty()) << id;
    }
    for (uint32_t id : {12u /*created*/, 13u /*saved*/}) {
        ASSERT_TRUE(ps.Values.contains(id)) << id;
        EXPECT_EQ(GetWord(ps.Values.at(id), 0), VT_FILETIME) << id;
        // A FILETIME is a 64-bit count from a fixed starting date, so zero would mean that no time
        // was set.
        EXPECT_GT(GetUInt64(ps.Values.at(id), 4), 0u) << id;
    }
}

TEST(TemplatePropertySets, DocumentSummaryNamesTheOneSheetAsItsPart) {
    const std::vector<uint8_t> stream = ReadTemplateStream(u"\x05" u"DocumentSummaryInformation");
    const PropertySet ps = ReadPropertySet(stream);
    EXPECT_TRUE(IsGuid(ps.Fmtid, 0xD5CDD502, 0x2E9C, 0x101B, {0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE}));
    ASSERT_TRUE(ps.Values.contains(1));
    EXPECT_EQ(GetWord(ps.Values.at(1), 4), 1252);
    ASSERT_TRUE(ps.Values.contains(15));
    EXPECT_FALSE(StringProperty(ps, 15).empty()) << "company";
    ASSERT_TRUE(ps.Values.contains(23));
    EXPECT_EQ(GetWord(ps.Values.at(23), 0), VT_I4) << "application version";

    // Titles of parts: the sheet names.
    ASSERT_TRUE(ps.Values.contains(13));
    // A vector has its type at byte 0, its element count at 4 and its first element at 8. Strings
    // in a vector of VT_LPSTR carry no type word of their own, so reading starts directly at the
    // size.
    const zoz::TByteSpan parts = ps.Values.at(13);
    EXPECT_EQ(GetWord(parts, 0), VT_VECTOR | VT_LPSTR);
    ASSERT_EQ(GetCardinal(parts, 4), 1u);
    size_t off = 8;
    EXPECT_EQ(ReadCodePageString(parts, off), "Sheet1");

    // Heading pairs: one heading whose count covers that one part.
    ASSERT_TRUE(ps.Values.contains(12));
    // Elements of a variant vector do carry their own type. The string's type is at 8 and its size
    // at 12; "Worksheets" has size 11, padded to 12, so the count's type is at 28 and its value at
    // 32.
    const zoz::TByteSpan pairs = ps.Values.at(12);
    EXPECT_EQ(GetWord(pairs, 0), VT_VECTOR | VT_VARIANT);
    // The heading and its count are separate elements, so one pair counts as 2.
    ASSERT_EQ(GetCardinal(pairs, 4), 2u);
    off = 8;
    EXPECT_EQ(GetWord(pairs, off), VT_LPSTR);
    off += 4;
    EXPECT_EQ(ReadCodePageString(pairs, off), "Worksheets");
    EXPECT_EQ(GetWord(pairs, off), VT_I4);
    EXPECT_EQ(GetCardinal(pairs, off + 4), 1u);
}

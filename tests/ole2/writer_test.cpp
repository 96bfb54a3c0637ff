// Writing a copy of a compound file with its workbook stream replaced: the
// layout of the copy, its allocation tables, and that both our reader and
// python3-olefile find every other stream unchanged.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Ole2Builder.h"
#include "Ole2TestUtil.h"
#include "Sha256.h"
#include "zozUOle2Impl.h"
#include "zozXlsBaseTemplateStore.h"

using namespace zoz;
using namespace testsupport;
using namespace ole2test;

namespace {

// Failures are compared as whole strings, so a change in the wording or punctuation of the
// engine's message breaks these tests.
const std::string InvalidOp = "Invalid OLE Stream operation on stream: \"\"";

// The program's embedded empty workbook: three 4096-byte streams in sectors
// 0-23 (Workbook, then the two property streams), the FAT in sector 24 and
// the directory in sector 25.
std::vector<uint8_t> Template() {
    const std::span<const uint8_t> bytes = EmbeddedEmptySheet();
    // 13824 is the 512-byte header plus 26 sectors of 512. The sector numbers expected further
    // down rest on this layout, so a different template shows up here first.
    EXPECT_EQ(bytes.size(), 13824u);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The three calls must come in this order: preparing copies everything but the workbook stream to
// the output, the data is then appended, and completing adds the allocation tables. Empty data is
// allowed and still yields a stream of 4096 zero bytes.
std::vector<uint8_t> WriteCopy(const std::vector<uint8_t>& source, const std::vector<uint8_t>& data) {
    TMemoryStream in(source);
    TOle2File file(in);
    TMemoryStream out;
    file.PrepareForWrite(out, u"Workbook");
    file.WriteMem(data.data(), data.size());
    file.Complete();
    return out.Data();
}

// Opens the bytes with a new TOle2File, so what comes back depends on the tables stored in them
// and not on anything the writer still holds.
std::vector<uint8_t> ReadNamed(const std::vector<uint8_t>& bytes, std::u16string_view name) {
    TMemoryStream s(bytes);
    TOle2File file(s);
    file.SelectStream(name);
    return ReadRest(file, 8224);
}

// Sector 0 begins right after the 512-byte header, so sector 16 is at 512 + 16 * 512 = 8704. It
// holds for 512-byte sectors only, and n is widened first so that the product cannot wrap at 32
// bits.
size_t Sector(uint32_t n) { return 512 + size_t{n} * 512; }

// The FAT of a file with 512-byte sectors, read through the header DIFAT and
// the DIF chain, independently of the engine.
std::vector<uint32_t> ParseFat(const std::vector<uint8_t>& b) {
    std::vector<uint32_t> fatSectors;
    // Header fields used here: 44 is the number of FAT sectors, 68 the first DIF sector, 72 the
    // number of DIF sectors, and 76 the start of the 109 FAT sector numbers kept in the header
    // itself.
    const uint32_t count = Get32(b, 44);
    for (uint32_t i = 0; i < count && i < 109; ++i) fatSectors.push_back(Get32(b, 76 + 4 * i));
    uint32_t dif = Get32(b, 68);
    for (uint32_t k = 0; k < Get32(b, 72); ++k) {
        // A DIF sector has 127 entries before its link. The test against count stops at the last
        // real one, so the free markers that pad the sector are not taken for sector numbers.
        for (uint32_t j = 0; j < 127 && fatSectors.size() < count; ++j) fatSectors.push_back(Get32(b, Sector(dif) + 4 * j));
        // The last word of a DIF sector, at 508, names the next one. The loop runs by the count at
        // 72, so the value read from the final DIF sector is never followed.
        dif = Get32(b, Sector(dif) + 508);
    }
    std::vector<uint32_t> fat;
    // Appending the FAT sectors in listed order makes the index into the result the sector number:
    // 128 entries per sector, so entry 130 is the third word of the second FAT sector.
    for (uint32_t s : fatSectors)
        for (uint32_t j = 0; j < 128; ++j) fat.push_back(Get32(b, Sector(s) + 4 * j));
    return fat;
}

// The range from + count must lie within b; nothing here checks it.
bool AllZero(const std::vector<uint8_t>& b, size_t from, size_t count) {
    return std::all_of(b.begin() + static_cast<ptrdiff_t>(from), b.begin() + static_cast<ptrdiff_t>(from + count),
                       [](uint8_t v) { return v == 0; });
}

// Every entry of the source but the workbook stream, as the peer sees it.
void ExpectOtherStreamsKept(const std::vector<uint8_t>& source, const std::vector<uint8_t>& copy,
                            const std::vector<uint8_t>& workbook) {
    // The ASSERT lines below leave only this helper, not the test that called it, so a caller
    // carries on after a failure.
    const PeerListing before = RunPeer(source);
    const PeerListing after = RunPeer(copy);
    ASSERT_TRUE(before.ok) << before.error;
    ASSERT_TRUE(after.ok) << after.error;
    // The map is taken by value, so erasing the workbook leaves after.entries whole for the checks
    // that follow.
    auto withoutWorkbook = [](std::map<std::string, PeerEntry> m) {
        m.erase("Workbook");
        return m;
    };
    EXPECT_EQ(withoutWorkbook(after.entries), withoutWorkbook(before.entries));
    ASSERT_TRUE(after.entries.count("Workbook"));
    // The workbook passed in must be the content as stored, including the zeros that pad a short
    // stream to 4096 bytes, because both size and digest are compared.
    EXPECT_EQ(after.entries.at("Workbook").size, workbook.size());
    EXPECT_EQ(after.entries.at("Workbook").sha256, Sha256Hex(workbook));
}

// Never shortens: 1704 bytes padded to 4096 gain 2392 zeros, while data already longer than size
// comes back as it was.
std::vector<uint8_t> PaddedTo(std::vector<uint8_t> data, size_t size) {
    data.resize(std::max(size, data.size()), 0);
    return data;
}

}  // namespace

TEST(Ole2Writer, EmptyCopyOfTheTemplateLayout) {
    const auto source = Template();
    const auto copy = WriteCopy(source, {});
    // The 27 sectors are 0-15 for the property streams, 16 for the directory, 17-24 for the new
    // stream, 25 reserved and 26 for the FAT.
    ASSERT_EQ(copy.size(), 512u + 27 * 512);

    const std::vector<uint32_t> fat = ParseFat(copy);
    ASSERT_EQ(fat.size(), 128u);
    for (uint32_t i = 0; i < 128; ++i) {
        uint32_t expected = kFreeSect;
        // Chain ends: 7 and 15 close the property streams, 16 is the one-sector directory, and 24
        // is the last of the new stream's eight sectors.
        if (i == 7 || i == 15 || i == 16 || i == 24) expected = kEndOfChain;
        else if (i < 24) expected = i + 1;  // the two property streams, then the new stream
        else if (i == 26) expected = kFatSect;  // sector 25, the reserved one, stays free
        EXPECT_EQ(fat[i], expected) << "sector " << i;
    }
    EXPECT_EQ(Get32(copy, 44), 1u);
    EXPECT_EQ(Get32(copy, 48), 16u);
    EXPECT_EQ(Get32(copy, 60), kEndOfChain);
    EXPECT_EQ(Get32(copy, 68), kEndOfChain);
    EXPECT_EQ(Get32(copy, 72), 0u);
    EXPECT_EQ(Get32(copy, 76), 26u);
    for (uint32_t i = 1; i < 109; ++i) EXPECT_EQ(Get32(copy, 76 + 4 * i), kFreeSect);
    // All other header fields are the source's.
    EXPECT_TRUE(std::equal(copy.begin(), copy.begin() + 48, source.begin()));
    // Bytes 48-51 are left out of the comparison because they hold the directory's first sector,
    // which moved from 25 to 16.
    EXPECT_TRUE(std::equal(copy.begin() + 52, copy.begin() + 76, source.begin() + 52));

    // Directory in sector 16: the property streams moved to 0 and 8, the new
    // stream starts at 17 with its 4096 zero bytes.
    const size_t dir = Sector(16);
    // Directory entries are 128 bytes long, with the start sector at 116 and the size at 120.
    // Entry 0 is the root, so 128 is the Workbook entry and 256 and 384 are the property streams.
    EXPECT_EQ(Get32(copy, dir + 128 + 116), 17u);
    EXPECT_EQ(Get32(copy, dir + 128 + 120), 4096u);
    EXPECT_EQ(Get32(copy, dir + 256 + 116), 0u);
    EXPECT_EQ(Get32(copy, dir + 384 + 116), 8u);
    EXPECT_TRUE(AllZero(copy, Sector(17), 9 * 512)) << "new stream and reserved sector";

    ExpectOtherStreamsKept(source, copy, std::vector<uint8_t>(4096, 0));
    EXPECT_EQ(ReadNamed(copy, u"\x05SummaryInformation"), ReadNamed(source, u"\x05SummaryInformation"));
    EXPECT_EQ(ReadNamed(copy, u"Workbook"), std::vector<uint8_t>(4096, 0));
}

TEST(Ole2Writer, ReplacingTheStreamOfTheEmptyCopy) {
    const auto empty = WriteCopy(Template(), {});
    // written is what the test hands over and recorded is the size expected in the directory. The
    // other two are sector numbers: the free one after the stream, and the FAT after that.
    struct Case {
        size_t written, recorded;
        uint32_t reserved, fatSector;
    };
    // The stream starts at sector 17. 5120 bytes fill ten sectors, 17-26, so 27 is reserved and 28
    // is the FAT. 1704 bytes are raised to 4096, since the format keeps smaller streams in the
    // mini stream. 4097 bytes need a ninth sector but keep their exact size.
    for (const Case c : {Case{5120, 5120, 27, 28}, Case{1704, 4096, 25, 26}, Case{4097, 4097, 26, 27}}) {
        SCOPED_TRACE(c.written);
        const auto data = Pattern(c.written, 9);
        const auto copy = WriteCopy(empty, data);
        EXPECT_EQ(copy.size(), 512 + (c.fatSector + 1) * 512u);
        EXPECT_EQ(Get32(copy, 76), c.fatSector);
        const std::vector<uint32_t> fat = ParseFat(copy);
        for (uint32_t s = 17; s + 1 < c.reserved; ++s) EXPECT_EQ(fat[s], s + 1);
        EXPECT_EQ(fat[c.reserved - 1], kEndOfChain) << "the chain ends with the stream's own sectors";
        EXPECT_EQ(fat[c.reserved], kFreeSect) << "the reserved sector is not part of the stream";
        EXPECT_EQ(fat[c.fatSector], kFatSect);
        EXPECT_EQ(Get32(copy, Sector(16) + 128 + 116), 17u);
        EXPECT_EQ(Get32(copy, Sector(16) + 128 + 120), c.recorded);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), copy.begin() + static_cast<ptrdiff_t>(Sector(17))));
        // Covers the unused end of the last sector and the reserved one: for 4097 bytes that is
        // 511 + 512 = 1023 zeros.
        EXPECT_TRUE(AllZero(copy, Sector(17) + data.size(), Sector(c.fatSector) - Sector(17) - data.size()));
        const auto stored = PaddedTo(data, c.recorded);
        EXPECT_EQ(ReadNamed(copy, u"Workbook"), stored);
        ExpectOtherStreamsKept(empty, copy, stored);
    }
}

TEST(Ole2Writer, LargeStreamsGetDifSectors) {
    // F = 17 copied sectors. 109 FAT sectors cover at most 13952 sectors;
    // one more data sector needs a 110th FAT sector and so a DIF sector; a
    // DIF sector lists 127 FAT sectors.
    const auto empty = WriteCopy(Template(), {});
    struct Case {
        uint32_t n, c, d;
    };
    // The total is 17 + n + 1 + d + c sectors, and c FAT sectors cover c * 128. For n = 13825 that
    // is 13952 = 109 * 128, an exact fit. For n = 29953 it is 30208 = 236 * 128, with 236 = 109 +
    // 127 filling the header and one DIF sector. One more data sector tips each of them over.
    for (const Case k : {Case{13825, 109, 0}, Case{13826, 110, 1}, Case{29953, 236, 1}, Case{29954, 237, 2}}) {
        SCOPED_TRACE(k.n);
        const uint32_t F = 17;
        const auto data = Pattern(size_t{k.n} * 512, k.n);
        const auto copy = WriteCopy(empty, data);
        // After the data and the reserved sector come the DIF sectors, then the FAT sectors. For n
        // = 13826 the DIF sector is 17 + 13826 + 1 = 13844 and the FAT begins at 13845.
        const uint32_t firstDif = F + k.n + 1, firstFat = firstDif + k.d;
        ASSERT_EQ(copy.size(), Sector(firstFat + k.c));
        EXPECT_EQ(Get32(copy, 44), k.c);
        EXPECT_EQ(Get32(copy, 72), k.d);
        EXPECT_EQ(Get32(copy, 68), k.d ? firstDif : kEndOfChain);
        for (uint32_t i = 0; i < 109; ++i) EXPECT_EQ(Get32(copy, 76 + 4 * i), i < k.c ? firstFat + i : kFreeSect);
        for (uint32_t j = 0; j < k.d; ++j) {
            const size_t dif = Sector(firstDif + j);
            for (uint32_t e = 0; e < 127; ++e) {
                // Entry numbers go on from the header's 109: with 237 FAT sectors, index 236 is
                // the first entry of the second DIF sector and the last one in use.
                const uint32_t index = 109 + j * 127 + e;
                ASSERT_EQ(Get32(copy, dif + 4 * e), index < k.c ? firstFat + index : kFreeSect) << j << "/" << e;
            }
            // The last DIF sector's link is a free marker, whereas the header field at 68 holds an
            // end-of-chain marker when there are no DIF sectors.
            EXPECT_EQ(Get32(copy, dif + 508), j + 1 < k.d ? firstDif + j + 1 : kFreeSect);
        }
        const std::vector<uint32_t> fat = ParseFat(copy);
        ASSERT_EQ(fat.size(), k.c * 128u);
        EXPECT_EQ(fat[F + k.n - 2], F + k.n - 1);
        EXPECT_EQ(fat[F + k.n - 1], kEndOfChain);
        EXPECT_EQ(fat[F + k.n], kFreeSect);
        for (uint32_t j = 0; j < k.d; ++j) EXPECT_EQ(fat[firstDif + j], kDifSect);
        for (uint32_t j = 0; j < k.c; ++j) EXPECT_EQ(fat[firstFat + j], kFatSect);
        // The FAT is written in whole sectors, so entries beyond the end of the file must be
        // marked free: with n = 13826 there are 14080 entries for 13955 sectors.
        for (size_t j = firstFat + k.c; j < fat.size(); ++j) ASSERT_EQ(fat[j], kFreeSect);
        EXPECT_TRUE(ReadNamed(copy, u"Workbook") == data);
        ExpectOtherStreamsKept(empty, copy, data);
    }
}

TEST(Ole2Writer, MiniStreamAndStoragesAreCarriedOver) {
    Ole2Builder b;
    b.AddStream(u"\x01CompObj", Pattern(100, 1));
    b.AddStream(u"Workbook", Pattern(9000, 2));
    b.AddStream(u"\x05SummaryInformation", Pattern(300, 3));
    const size_t vba = b.AddStorage(u"_VBA_PROJECT_CUR");
    const size_t sub = b.AddStorage(u"VBA", vba);
    b.AddStream(u"dir", Pattern(2000, 4), sub);
    b.AddStream(u"Module1", Pattern(7000, 5), sub);
    // 4095 bytes is the largest size that still belongs in the mini stream; the 7000-byte module
    // lies in ordinary sectors, so both kinds of storage are carried over.
    b.AddStream(u"PROJECT", Pattern(4095, 6), vba);
    b.AddStream(u"Empty", {});
    Ole2Layout lay;
    const auto source = b.Build(&lay);
    // Without a mini FAT in the source the test would pass without touching what it is about.
    ASSERT_FALSE(lay.miniFatSectors.empty());
    const auto data = Pattern(12345, 7);
    const auto copy = WriteCopy(source, data);
    ExpectOtherStreamsKept(source, copy, data);
    EXPECT_NE(Get32(copy, 60), Get32(source, 60)) << "the mini FAT moved";
    for (auto [name, seed, size] : {std::tuple{u"\x01CompObj", 1, 100}, {u"\x05SummaryInformation", 3, 300},
                                    {u"dir", 4, 2000}, {u"Module1", 5, 7000}, {u"PROJECT", 6, 4095}})
        EXPECT_EQ(ReadNamed(copy, name), Pattern(size, seed)) << ToUtf8(name);
    // A carried-over empty stream stays empty; the padding to 4096 bytes applies to the stream
    // being written.
    EXPECT_EQ(ReadNamed(copy, u"Empty"), std::vector<uint8_t>{});
}

TEST(Ole2Writer, FourKilobyteSectors) {
    // The argument is the sector size as a power of two: 2^12 = 4096.
    Ole2Builder b(12);
    b.AddStream(u"Workbook", Pattern(9000, 1));
    b.AddStream(u"Small", Pattern(3000, 2));
    b.AddStream(u"Big", Pattern(10000, 3));
    const auto source = b.Build();
    const auto data = Pattern(20000, 4);
    const auto copy = WriteCopy(source, data);
    // The header also takes up a full 4096-byte sector here, so the file size is a multiple of
    // 4096.
    EXPECT_EQ(copy.size() % 4096, 0u);
    ExpectOtherStreamsKept(source, copy, data);
    EXPECT_EQ(ReadNamed(copy, u"Small"), Pattern(3000, 2));
    EXPECT_EQ(ReadNamed(copy, u"Workbook"), data);
}

TEST(Ole2Writer, CorpusFilesSurviveTheRoundTrip) {
    // As the program does: a copy without the workbook stream is kept at
    // load, and the save writes the stream into a copy of that copy.
    std::ifstream digests(std::string(TEST_DATA_DIR) + "/ole2/workbook-streams.sha256");
    int files = 0;
    for (std::string line; std::getline(digests, line);) {
        // Lines starting with # are comments in the list.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string sha, name;
        size_t size;
        // The size is read only to get past it to the name, and a name ends at the first blank, so
        // paths in the list cannot contain spaces.
        fields >> sha >> size >> name;
        SCOPED_TRACE(name);
        const auto source = LoadFile(CorpusPath(name));
        const auto workbook = ReadNamed(source, u"Workbook");
        const auto kept = WriteCopy(source, {});
        const auto saved = WriteCopy(kept, workbook);
        // Compared with the original source, not with the intermediate copy, so a loss in either
        // of the two writes is caught.
        ExpectOtherStreamsKept(source, saved, workbook);
        EXPECT_EQ(Sha256Hex(ReadNamed(saved, u"Workbook")), sha);
        ++files;
    }
    // A list that cannot be opened gives no lines and the loop would pass without testing
    // anything; this count makes that a failure.
    EXPECT_GE(files, 15);
}

TEST(Ole2Writer, LastOfSeveralMatchingEntriesIsReplaced) {
    Ole2Builder b;
    b.AddStream(u"Workbook", Pattern(5000, 1));
    b.AddStream(u"Keep", Pattern(4500, 2));
    b.AddStream(u"WORKBOOK", Pattern(6000, 3));
    Ole2Layout lay;
    const auto source = b.Build(&lay);
    const auto copy = WriteCopy(source, Pattern(4200, 4));
    const uint32_t dir = Get32(copy, 48);
    // Names match without regard to case, so entries 1 and 3 both qualify. The earlier one is
    // emptied, with no chain and size 0, and the new data goes to the later one.
    EXPECT_EQ(Get32(copy, Sector(dir) + 128 + 116), kEndOfChain);
    EXPECT_EQ(Get32(copy, Sector(dir) + 128 + 120), 0u);
    EXPECT_EQ(Get32(copy, Sector(dir) + 384 + 120), 4200u);
    EXPECT_EQ(Get32(copy, Sector(dir) + 384 + 116), 10u) << "9 sectors of Keep, then the directory";
    EXPECT_EQ(ReadNamed(copy, u"Keep"), Pattern(4500, 2));
}

TEST(Ole2Writer, CopyInsideALargerOutput) {
    const auto source = Template();
    const std::vector<uint8_t> prefix = Pattern(1000, 5);
    TMemoryStream out(prefix);
    // The copy begins wherever the output stands. 1000 is not a multiple of 512, so an offset
    // counted from the start of the output instead would land in the wrong place.
    out.Seek(prefix.size());
    const auto data = Pattern(6000, 6);
    {
        TMemoryStream in(source);
        TOle2File file(in);
        file.PrepareForWrite(out, u"Workbook");
        file.WriteMem(data.data(), data.size());
        file.Complete();
    }
    EXPECT_EQ(out.Position(), out.Size()) << "left at the end of the written file";
    const auto& bytes = out.Data();
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), bytes.begin()));
    // Reading also takes the current position as the start of the compound file, so the stream
    // must be moved back to the header first.
    out.Seek(prefix.size());
    TOle2File copy(out);
    copy.SelectStream(u"Workbook");
    EXPECT_EQ(ReadRest(copy, 100), data);
    const PeerListing peer = RunPeer(bytes, prefix.size());
    ASSERT_TRUE(peer.ok) << peer.error;
    EXPECT_EQ(peer.entries.at("Workbook").sha256, Sha256Hex(data));
}

TEST(Ole2Writer, WriteModeCountsAndRefusesReading) {
    TMemoryStream in(Template());
    TOle2File file(in);
    file.SelectStream(u"Workbook");
    // Not yet in write mode.
    EXPECT_EQ(FailureOf([&] { file.WriteMem("x", 1); }), InvalidOp);
    EXPECT_EQ(FailureOf([&] { file.Write16(1); }), InvalidOp);

    TMemoryStream out;
    // The lower-case name still finds the Workbook entry.
    file.PrepareForWrite(out, u"workbook");
    EXPECT_TRUE(file.PreparedForWrite());
    EXPECT_EQ(file.Position(), 0);
    file.WriteMem("0123456789", 10);
    file.Write16(0x1234);
    EXPECT_EQ(file.Position(), 12);
    EXPECT_EQ(file.Length(), 12);

    uint8_t buf[4];
    EXPECT_EQ(FailureOf([&] { file.ReadMem(buf, 4); }), InvalidOp);
    EXPECT_EQ(FailureOf([&] { file.NextEof(3); }), InvalidOp);
    EXPECT_EQ(FailureOf([&] { file.SelectStream(u"Workbook"); }),
              "Invalid OLE Stream operation on stream: \"Workbook\"");
    // A second prepare is refused until the first file is complete.
    EXPECT_EQ(FailureOf([&] { file.PrepareForWrite(out, u"Workbook"); }), InvalidOp);
    file.Complete();
    EXPECT_EQ(FailureOf([&] { file.WriteMem("x", 1); }), InvalidOp) << "the file is complete";
    // Completing again has no effect and does not raise.
    file.Complete();

    const auto stream = ReadNamed(out.Data(), u"Workbook");
    ASSERT_EQ(stream.size(), 4096u);
    EXPECT_EQ(std::string(stream.begin(), stream.begin() + 10), "0123456789");
    // Write16 stores the low byte first, so 0x1234 follows the ten characters as 34 12.
    EXPECT_EQ(stream[10], 0x34);
    EXPECT_EQ(stream[11], 0x12);
}

TEST(Ole2Writer, WithoutAStreamSelectedWritingDoesNothing) {
    TMemoryStream in(Template());
    TOle2File file(in);
    // Unlike a write after SelectStream, this one raises nothing and leaves the position at 0.
    file.WriteMem("x", 1);
    EXPECT_EQ(file.Position(), 0);
}

TEST(Ole2Writer, SourceWithoutTheStreamFailsAfterAPartialCopy) {
    const auto source = LoadFile(CorpusPath("corpus/excel/AuthorK95.xls"));
    TMemoryStream in(source);
    TOle2File file(in);
    TMemoryStream out;
    // The missing stream is reported only after copying, so a caller that gets this failure is
    // left with an incomplete output to discard.
    EXPECT_EQ(FailureOf([&] { file.PrepareForWrite(out, u"Workbook"); }), InvalidOp);
    EXPECT_GT(out.Size(), 512u + 512u) << "the streams and the directory were copied";
    EXPECT_FALSE(file.PreparedForWrite());
}

TEST(Ole2Writer, DestructionCompletesAnUnfinishedFile) {
    TMemoryStream out;
    const auto data = Pattern(7000, 3);
    {
        TMemoryStream in(Template());
        TOle2File file(in);
        file.PrepareForWrite(out, u"Workbook");
        // There is no Complete here: file is destroyed at the end of the block and finishes the
        // output, so out has to be declared outside it.
        file.WriteMem(data.data(), data.size());
    }
    EXPECT_EQ(ReadNamed(out.Data(), u"Workbook"), data);
    const PeerListing peer = RunPeer(out.Data());
    EXPECT_TRUE(peer.ok) << peer.error;
}

namespace {

// An output that refuses to grow beyond a size, or that drops what it is given.
class TLimitedStream final : public TStream {
public:
    TLimitedStream(uint64_t limit, bool drop) : FLimit(limit), FDrop(drop) {}
    uint64_t Position() const override { return FInner.Position(); }
    void Seek(uint64_t p) override { FInner.Seek(p); }
    uint64_t Size() const override { return FInner.Size(); }
    size_t Read(void* b, size_t n) override { return FInner.Read(b, n); }
    void Write(const void* b, size_t n) override {
        // Returns without raising and without moving, so the caller can notice the loss only by
        // checking the position.
        if (FDrop) return;
        // The limit is tested before anything is stored, so a refused write leaves no partial
        // data; ending exactly at the limit is accepted.
        if (FInner.Position() + n > FLimit) throw Exception("disk full");
        FInner.Write(b, n);
    }

private:
    TMemoryStream FInner;
    uint64_t FLimit;
    bool FDrop;
};

}  // namespace

TEST(Ole2Writer, FailuresOfTheOutput) {
    TMemoryStream in(Template());
    {
        // Completion reports the output's failure when called; the
        // destructor does not try again.
        TLimitedStream out(20 * 512, false);
        TOle2File file(in);
        // The limit of 10240 bytes leaves room for the header and the 17 copied sectors, 9216
        // bytes, so preparing succeeds. The finished file would take 14336, so the failure comes
        // in completion.
        file.PrepareForWrite(out, u"Workbook");
        EXPECT_EQ(FailureOf([&] { file.Complete(); }), "disk full");
    }
    {
        // Left to the destructor, the same failure is swallowed.
        TLimitedStream out(20 * 512, false);
        // The previous block moved the shared input, and a TOle2File starts reading at the current
        // position.
        in.Seek(0);
        TOle2File file(in);
        // The destructor runs at the end of this block; an exception leaving it would end the
        // program, so the test passes simply by getting past it.
        file.PrepareForWrite(out, u"Workbook");
    }
    {
        // An output whose position does not follow the copied sectors.
        TLimitedStream out(0, true);
        in.Seek(0);
        TOle2File file(in);
        // The dropped writes leave the position at 0 while the copied sectors should have moved it
        // on, and that mismatch is what gets reported.
        EXPECT_EQ(FailureOf([&] { file.PrepareForWrite(out, u"Workbook"); }), "New Stream IO Error");
    }
}

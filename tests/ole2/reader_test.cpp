// Reading one stream of a compound file: real workbooks against the
// digests python3-olefile gives, and built containers for the edge cases.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Ole2Builder.h"
#include "Ole2TestUtil.h"
#include "Sha256.h"
#include "zozUOle2Impl.h"

using namespace zoz;
using namespace testsupport;
using namespace ole2test;

namespace {

// Tests how a selected stream is found, followed through its sectors and read. Most tests let
// Ole2Builder make a container, wrap it in a TMemoryStream and open a TOle2File at the stream's
// position; SelectStream then sets the length and rewinds, and ReadMem moves forward. The
// allocation table is also tested alone, either loaded after a TOle2Header or filled through
// Append. The last test takes a whole stream as an image, once from a source that fails partway.
struct RecordedStream {
    std::string sha256;
    int64_t size;
    std::string file;
};

// Each line holds digest, size and path separated by white space, so a path must not contain a
// space. A list that can't be opened comes back empty, which the caller has to check.
std::vector<RecordedStream> RecordedWorkbookStreams() {
    std::ifstream in(DataPath("ole2/workbook-streams.sha256"));
    std::vector<RecordedStream> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        RecordedStream r;
        fields >> r.sha256 >> r.size >> r.file;
        out.push_back(r);
    }
    return out;
}

// Reads the selected workbook stream the way the record reader does: a
// four-byte record header, then the record's data, while a header remains.
std::vector<uint8_t> ReadByRecords(TOle2File& file) {
    std::vector<uint8_t> out;
    uint8_t header[4];
    // NextEof(3) is true when three bytes or fewer remain, so the loop runs while a whole header
    // can still be read.
    while (!file.NextEof(3)) {
        file.ReadMem(header, 4);
        out.insert(out.end(), header, header + 4);
        // The size is in the last two header bytes, low byte first: 0x10 and 0x02 give 16 + 512 =
        // 528.
        const int32_t size = header[2] | (header[3] << 8);
        // Clips a record that claims more data than the stream has left, for which ReadMem would
        // raise an error.
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(size, file.Length() - file.Position()));
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(n));
        file.ReadMem(out.data() + at, n);
    }
    // Up to three bytes can remain after the last record; the recorded digest covers them too.
    const std::vector<uint8_t> rest = ReadRest(file, 4);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Opens the container at the start of the memory and reads one stream.
std::vector<uint8_t> ReadStream(TMemoryStream& s, std::u16string_view name, int32_t piece = 1000) {
    // A TOle2File begins where the stream stands, and an earlier read has moved it. The rewind
    // lets a test call this repeatedly on one stream.
    s.Seek(0);
    TOle2File file(s);
    file.SelectStream(name);
    return ReadRest(file, piece);
}

const std::string FileInvalid = "The file \"\" is invalid";

}  // namespace

TEST(Ole2Reader, CorpusWorkbookStreamsMatchOlefile) {
    const auto recorded = RecordedWorkbookStreams();
    // Without this an unreadable list would leave the loop empty and the test would pass.
    ASSERT_GE(recorded.size(), 15u);
    for (const auto& r : recorded) {
        SCOPED_TRACE(r.file);
        TFileStream stream(DataPath(r.file), TFileMode::OpenRead);
        TOle2File file(stream);
        file.SelectStream(u"Workbook");
        EXPECT_EQ(file.Length(), r.size);
        EXPECT_EQ(Sha256Hex(ReadByRecords(file)), r.sha256);
        // Again in pieces that straddle sector borders.
        file.SelectStream(u"Workbook");
        EXPECT_EQ(file.Position(), 0);
        // 509 is three short of a 512-byte sector, so the second piece covers bytes 509 to 1017
        // and crosses the border at 512.
        EXPECT_EQ(Sha256Hex(ReadRest(file, 509)), r.sha256);
    }
}

TEST(Ole2Reader, Biff5WorkbookStreamIsRefusedAtSelection) {
    TFileStream stream(DataPath("corpus/excel/AuthorK95.xls"), TFileMode::OpenRead);
    TOle2File file(stream);
    // The constructor accepts the file; it is the selection that fails, as no entry has this name.
    EXPECT_EQ(FailureOf([&] { file.SelectStream(u"Workbook"); }), FileInvalid);
    EXPECT_EQ(file.Length(), 0);
    // The stream is there under its old name.
    file.SelectStream(u"Book");
    EXPECT_EQ(file.Length(), 4096);
}

TEST(Ole2Reader, StreamsAtTheMiniStreamCutoff) {
    // 4096 bytes live in regular sectors, 4095 in the mini stream; the small
    // neighbours make the mini stream span several sectors.
    Ole2Builder b;
    const auto small1 = Pattern(700, 1), atCutoff = Pattern(4096, 2), below = Pattern(4095, 3), small2 = Pattern(64, 4);
    b.AddStream(u"Small1", small1);
    b.AddStream(u"AtCutoff", atCutoff);
    b.AddStream(u"Below", below);
    // Rounded up to 64 bytes, the three small streams take 704 + 4096 + 64 = 4864 bytes, so the
    // mini stream needs ten sectors.
    b.AddStream(u"Small2", small2);
    Ole2Layout lay;
    TMemoryStream s(b.Build(&lay));
    // Makes sure that the container has a mini stream at all, or the test would miss the cutoff.
    ASSERT_FALSE(lay.miniFatSectors.empty());
    // One below, at and one above the mini sector size of 64, then a full sector; 5000 exceeds all
    // four streams and reads them in one piece.
    for (int32_t piece : {1, 63, 64, 65, 512, 5000}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(ReadStream(s, u"AtCutoff", piece), atCutoff);
        EXPECT_EQ(ReadStream(s, u"Below", piece), below);
        EXPECT_EQ(ReadStream(s, u"Small1", piece), small1);
        EXPECT_EQ(ReadStream(s, u"Small2", piece), small2);
    }
}

TEST(Ole2Reader, SelectionIgnoresTheCaseOfAsciiLettersOnly) {
    Ole2Builder b;
    b.AddStream(u"Workbook", Pattern(5000, 1));
    b.AddStream(u"\u00c4rger", Pattern(10, 2));
    TMemoryStream s(b.Build());
    TOle2File file(s);
    for (std::u16string_view name : {u"WORKBOOK", u"workbook", u"wOrKbOoK"}) {
        file.SelectStream(name);
        EXPECT_EQ(file.Length(), 5000);
    }
    // The umlaut is the same character as in the stored name and the ASCII letters differ in case,
    // so this matches. The lower-case umlaut below does not.
    file.SelectStream(u"\u00c4RGER");
    EXPECT_EQ(file.Length(), 10);
    EXPECT_EQ(FailureOf([&] { file.SelectStream(u"\u00e4rger"); }), FileInvalid);
    // A longer name and a shorter one both fail, so the comparison covers the full length.
    EXPECT_EQ(FailureOf([&] { file.SelectStream(u"Workbook2"); }), FileInvalid);
    EXPECT_EQ(FailureOf([&] { file.SelectStream(u"Workboo"); }), FileInvalid);
    EXPECT_EQ(file.Length(), 0) << "a failed selection leaves none selected";
}

TEST(Ole2Reader, TheEarlierOfTwoEntriesWithTheNameIsSelected) {
    Ole2Builder b;
    const auto first = Pattern(6000, 1), second = Pattern(300, 2);
    b.AddStream(u"Other", Pattern(100, 3));
    b.AddStream(u"DATA", first);
    b.AddStream(u"data", second);
    TMemoryStream s(b.Build());
    // "Data" matches both entries. Their sizes differ, and the second is small enough for the mini
    // stream, so a wrong choice would show at once.
    EXPECT_EQ(ReadStream(s, u"Data"), first);
}

TEST(Ole2Reader, ReadingAtAndPastTheEnd) {
    Ole2Builder b;
    const auto data = Pattern(5000, 7);
    b.AddStream(u"Workbook", data);
    TMemoryStream s(b.Build());
    TOle2File file(s);
    // Nothing selected: nothing to read, and the end is already reached.
    EXPECT_EQ(file.Length(), 0);
    uint8_t buf[16] = {};
    // With no stream selected a read returns without an error and without moving, unlike a read
    // past the end of a selected stream.
    file.ReadMem(buf, 16);
    EXPECT_EQ(file.Position(), 0);
    EXPECT_TRUE(file.NextEof(0));

    file.SelectStream(u"Workbook");
    std::vector<uint8_t> head(4990);
    file.ReadMem(head.data(), 4990);
    // Ten bytes remain here, so the argument is the number of bytes that may be left for the end
    // to count as reached.
    EXPECT_FALSE(file.NextEof(9));
    EXPECT_TRUE(file.NextEof(10));
    // Asking for more than remains reads nothing and tells how much is missing.
    EXPECT_EQ(FailureOf([&] { file.ReadMem(buf, 16); }), "End of stream reached with 6 bytes left to read");
    // The failed read took none of the ten remaining bytes (16 - 10 = 6 were missing), so the next
    // call can still fetch them.
    EXPECT_EQ(file.Position(), 4990);
    file.ReadMem(buf, 10);
    EXPECT_TRUE(std::equal(buf, buf + 10, data.begin() + 4990));
    // A read of zero bytes is allowed even at the very end.
    file.ReadMem(buf, 0);
    EXPECT_EQ(file.Position(), 5000);
    EXPECT_EQ(FailureOf([&] { file.ReadMem(buf, 1); }), "End of stream reached with 1 bytes left to read");
    EXPECT_EQ(file.FileName(), u"");
    // Selecting again rewinds.
    file.SelectStream(u"Workbook");
    EXPECT_EQ(file.Position(), 0);
}

TEST(Ole2Reader, ContainerInsideALargerStream) {
    Ole2Builder b;
    const auto data = Pattern(9000, 5), small = Pattern(200, 6);
    b.AddStream(u"Workbook", data);
    b.AddStream(u"Small", small);
    // 1234 is no multiple of the sector size, so sector offsets must be counted from the start of
    // the container and not from the start of the stream.
    std::vector<uint8_t> bytes = Pattern(1234, 9);
    const auto container = b.Build();
    bytes.insert(bytes.end(), container.begin(), container.end());
    bytes.resize(bytes.size() + 3000, 0x55);  // and more after it
    TMemoryStream s(bytes);
    for (std::u16string_view name : {u"Workbook", u"Small"}) {
        // Has to come before the constructor, which takes the current position as the container's
        // start.
        s.Seek(1234);
        TOle2File file(s);
        file.SelectStream(name);
        EXPECT_EQ(ReadRest(file, 777), name == u"Small" ? small : data);
    }
}

TEST(Ole2Reader, MissingBytesOfTheLastSectorReadAsZeros) {
    Ole2Builder b;
    // Puts the stream's sectors at the end of the file, so that the cut below hits its data and
    // not a table.
    b.StreamsLast();
    std::vector<uint8_t> data = Pattern(6000, 8);  // 12 sectors, 144 bytes of padding in the last
    b.AddStream(u"Workbook", data);
    std::vector<uint8_t> bytes = b.Build();
    bytes.resize(bytes.size() - 512 + 100);  // the last sector keeps 100 bytes
    // Bytes 5632 to 5731 survive the cut; the 268 bytes from 5732 to 5999 are gone and are
    // expected as zeros.
    for (size_t i = 11 * 512 + 100; i < data.size(); ++i) data[i] = 0;
    TMemoryStream s(bytes);
    EXPECT_EQ(ReadStream(s, u"Workbook", 4000), data);
}

TEST(Ole2Reader, ScatteredChainsReadInAnyPieceSize) {
    // Two streams whose sectors are shuffled among each other: chains that
    // run through neighbours and jump forwards and backwards.
    Ole2Builder b;
    const auto first = Pattern(20 * 512 + 100, 1), second = Pattern(15 * 512, 2);
    b.AddStream(u"First", first);
    b.AddStream(u"Second", second);
    Ole2Layout lay;
    const std::vector<uint8_t> ordered = b.Build(&lay);
    const uint32_t count = 21 + 15;  // the streams' sectors, 0..35
    // Blocks of three sectors keep their inner order; the twelve blocks are
    // permuted (5 and 12 being coprime).
    std::vector<uint32_t> to(count);
    // Sector 4 is in block 1 at place 1: the block moves to (5 + 7) % 12 = 0, so the sector
    // becomes 1.
    for (uint32_t s = 0; s < count; ++s) to[s] = (s / 3 * 5 + 7) % 12 * 3 + s % 3;
    std::vector<uint8_t> bytes = ordered;
    // Copies out of the untouched original, since moving sectors within one buffer would overwrite
    // some that are still to be moved.
    for (uint32_t s = 0; s < count; ++s) {
        std::copy_n(ordered.begin() + static_cast<ptrdiff_t>(lay.SectorOffset(s)), 512,
                    bytes.begin() + static_cast<ptrdiff_t>(lay.SectorOffset(to[s])));
        // A link to another sector is renumbered; the end mark is larger than count and stays as
        // it is.
        const uint32_t next = lay.fat[s];
        Put32(bytes, lay.FatEntryOffset(to[s]), next < count ? to[next] : next);
    }
    // The chains have moved, so the start sector at offset 116 of both directory entries must
    // follow.
    Put32(bytes, lay.DirEntryOffset(1) + 116, to[lay.entryStart[1]]);
    Put32(bytes, lay.DirEntryOffset(2) + 116, to[lay.entryStart[2]]);
    TMemoryStream s(bytes);
    for (int32_t piece : {1, 511, 512, 1024, 1500, 8224, 20000}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(ReadStream(s, u"First", piece), first);
        EXPECT_EQ(ReadStream(s, u"Second", piece), second);
    }
}

TEST(Ole2Reader, FourKilobyteSectors) {
    // The argument is the sector shift: 2 to the power of 12 is 4096.
    Ole2Builder b(12);
    const auto data = Pattern(20000, 1), small = Pattern(3000, 2), nested = Pattern(5000, 3);
    b.AddStream(u"Workbook", data);
    b.AddStream(u"Small", small);
    // The returned index serves as the parent of the nested stream, so the storage must be added
    // first.
    const size_t storage = b.AddStorage(u"Sub");
    b.AddStream(u"Nested", nested, storage);
    const auto bytes = b.Build();
    TMemoryStream s(bytes);
    EXPECT_EQ(ReadStream(s, u"Workbook", 3000), data);
    EXPECT_EQ(ReadStream(s, u"Small", 100), small);
    EXPECT_EQ(ReadStream(s, u"Nested"), nested);
    const PeerListing peer = RunPeer(bytes);
    ASSERT_TRUE(peer.ok) << peer.error;
    // A missing name makes at() throw, which fails the test as well.
    EXPECT_EQ(peer.entries.at("Workbook").sha256, Sha256Hex(data));
}

TEST(Ole2Reader, BuiltContainersReadTheSameInOlefile) {
    // The test builder itself, checked once against the peer.
    Ole2Builder b;
    // 70000 bytes take 137 sectors, more than the 128 entries of one FAT sector, so the builder's
    // handling of several is covered. The 400 and 2000 byte streams go to the mini stream.
    const auto wb = Pattern(70000, 1), props = Pattern(400, 2), inner = Pattern(2000, 3), big = Pattern(4500, 4);
    b.AddStream(u"Workbook", wb);
    b.AddStream(u"\x05SummaryInformation", props);
    const size_t vba = b.AddStorage(u"_VBA_PROJECT_CUR");
    const size_t sub = b.AddStorage(u"VBA", vba);
    b.AddStream(u"dir", inner, sub);
    b.AddStream(u"PROJECT", big, vba);
    const auto bytes = b.Build();
    const PeerListing peer = RunPeer(bytes);
    ASSERT_TRUE(peer.ok) << peer.error;
    // The whole map is compared, so an extra entry fails as well as a missing one. Keys are full
    // paths, with the control character written out as text.
    const std::map<std::string, PeerEntry> expected = {
        {"Workbook", {"stream", wb.size(), Sha256Hex(wb)}},
        {"\\x05SummaryInformation", {"stream", props.size(), Sha256Hex(props)}},
        {"_VBA_PROJECT_CUR", {"storage", 0, ""}},
        {"_VBA_PROJECT_CUR/VBA", {"storage", 0, ""}},
        {"_VBA_PROJECT_CUR/VBA/dir", {"stream", inner.size(), Sha256Hex(inner)}},
        {"_VBA_PROJECT_CUR/PROJECT", {"stream", big.size(), Sha256Hex(big)}},
    };
    EXPECT_EQ(peer.entries, expected);
    // Our reader finds nested streams by the same linear scan.
    TMemoryStream s(bytes);
    EXPECT_EQ(ReadStream(s, u"DIR"), inner);
    EXPECT_EQ(ReadStream(s, u"project", 4096), big);
}

// ---- The allocation tables ----

TEST(Ole2Fat, HeaderDifatPadsEveryFreeSlot) {
    // One FAT sector followed by 108 free slots: 109 sectors' worth of
    // entries, of which only the first sector's mean anything.
    Ole2Builder b;
    b.AddStream(u"Workbook", Pattern(5000, 1));
    Ole2Layout lay;
    TMemoryStream s(b.Build(&lay));
    // The numbers below rest on a single FAT sector: 128 real entries, then 108 * 128 = 13824 that
    // must read as free.
    ASSERT_EQ(lay.fatSectors.size(), 1u);
    TOle2Header header(s);
    TOle2FAT fat(header, s);
    ASSERT_EQ(fat.Count(), 109u * 128);
    for (uint32_t i = 0; i < lay.fat.size(); ++i) EXPECT_EQ(fat.GetNextSector(i), lay.fat[i]);
    // Asserts instead of expecting, so that a fault stops at the first wrong entry and doesn't
    // report thousands.
    for (uint32_t i = 128; i < fat.Count(); ++i) ASSERT_EQ(fat.GetNextSector(i), FREESECT);
    // 109 * 128 is the count itself, the first index without an entry.
    EXPECT_EQ(FailureOf([&] { fat.GetNextSector(109 * 128); }), "Error reading Excel records. File invalid");
}

TEST(Ole2Fat, FreeSlotsKeepTheNumbersOfLaterFatSectors) {
    // Header DIFAT: sector 1, ENDOFCHAIN. DIF sector 3: FREESECT, sector 2,
    // ENDOFCHAIN (ending only this list), then noise.
    std::vector<uint8_t> bytes(512 + 4 * 512, 0);
    const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(sig, sig + 8, bytes.begin());
    // Shifts 9 and 6 stand for sectors of 512 bytes and mini sectors of 64.
    Put16(bytes, 30, 9);
    Put16(bytes, 32, 6);
    Put32(bytes, 44, 2);
    Put32(bytes, 56, 4096);
    Put32(bytes, 60, kEndOfChain);
    Put32(bytes, 68, 3);
    Put32(bytes, 72, 1);
    Put32(bytes, 76, 1);
    Put32(bytes, 80, kEndOfChain);
    Put32(bytes, 84, 7);  // after ENDOFCHAIN: never read
    for (uint32_t i = 0; i < 128; ++i) {
        // The two FAT sectors get different ranges of values, so a looked-up value tells which
        // sector and which entry it came from.
        Put32(bytes, 512 + 512 + 4 * i, 1000 + i);
        Put32(bytes, 512 + 1024 + 4 * i, 2000 + i);
        Put32(bytes, 512 + 1536 + 4 * i, 0x12345678);
    }
    // These three slots overwrite the start of the noise written above and so must follow the
    // loop.
    Put32(bytes, 512 + 1536, kFreeSect);
    Put32(bytes, 512 + 1536 + 4, 2);
    Put32(bytes, 512 + 1536 + 8, kEndOfChain);
    TMemoryStream s(bytes);
    TOle2Header header(s);
    TOle2FAT fat(header, s);
    // The slots that count are sector 1, free and sector 2; the end marks add none.
    ASSERT_EQ(fat.Count(), 3u * 128);
    EXPECT_EQ(fat.GetNextSector(5), 1005u);
    // Entries 128 to 255 belong to the free slot. If it were dropped, sector 2 would move down and
    // entry 128 would read 2000.
    EXPECT_EQ(fat.GetNextSector(128), FREESECT);
    EXPECT_EQ(fat.GetNextSector(255), FREESECT);
    EXPECT_EQ(fat.GetNextSector(256), 2000u);
    // 383 is 256 + 127, the last entry of the third slot, hence 2000 + 127.
    EXPECT_EQ(fat.GetNextSector(383), 2127u);
}

TEST(Ole2Fat, FindSectorAgreesWithAPlainWalkInAnyOrder) {
    // Two interleaved chains; lookups forwards, backwards and across chains.
    TOle2FAT fat;
    // Even numbers form one chain and odd numbers the other, 20 sectors each: 0, 2 and so on to
    // 38, and 1, 3 and so on to 39.
    for (uint32_t i = 0; i < 40; ++i) fat.Append(i + 2 < 40 ? i + 2 : ENDOFCHAIN);
    auto walk = [&](uint32_t start, uint32_t links) {
        for (; links > 0; --links) start = fat.GetNextSector(start);
        return start;
    };
    // Repeats, steps back and changes of chain are mixed, because a result must depend on its own
    // arguments and not on the lookup before it.
    const std::pair<uint32_t, uint32_t> lookups[] = {{0, 0}, {0, 1}, {0, 5}, {0, 5}, {0, 19}, {0, 3}, {1, 4},
                                                     {0, 6}, {1, 19}, {1, 0}, {0, 19}, {1, 7}, {1, 8}};
    for (auto [start, ofs] : lookups) EXPECT_EQ(fat.FindSector(start, ofs), walk(start, ofs)) << start << "+" << ofs;
    // 19 links lead from 0 to 38 and the twentieth yields the end mark. One more would have to
    // follow that mark, which raises an error.
    EXPECT_EQ(fat.FindSector(0, 20), ENDOFCHAIN);
    EXPECT_EQ(FailureOf([&] { fat.FindSector(0, 21); }), "Error reading Excel records. File invalid");
}

namespace {

// Memory with one unreadable byte, as a disk can have a bad spot.
class TFailingReadStream final : public TStream {
public:
    TFailingReadStream(std::vector<uint8_t> bytes, uint64_t failAt) : FInner(std::move(bytes)), FFailAt(failAt) {}
    uint64_t Position() const override { return FInner.Position(); }
    void Seek(uint64_t position) override { FInner.Seek(position); }
    uint64_t Size() const override { return FInner.Size(); }
    size_t Read(void* buffer, size_t count) override {
        // Fails when the bad byte lies in the requested range: from position 0, 512 bytes reach
        // byte 511 but not byte 512. The throw comes before the inner read, so the position does
        // not move.
        if (FInner.Position() <= FFailAt && FInner.Position() + count > FFailAt) throw std::runtime_error("disk gone");
        return FInner.Read(buffer, count);
    }
    void Write(const void* buffer, size_t count) override { FInner.Write(buffer, count); }

private:
    TMemoryStream FInner;
    uint64_t FFailAt;
};

// Catches whatever derives from std::exception, including the runtime_error of TFailingReadStream,
// and marks success with a text of its own, so that an empty message can't pass for it.
std::string FailureText(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

}  // namespace

TEST(Ole2Reader, AStreamImageHoldsTheStreamAndFailsWhereReadingFails) {
    Ole2Builder b;
    const auto data = Pattern(20 * 512 + 100, 1), small = Pattern(1000, 2);
    b.AddStream(u"Workbook", data);
    b.AddStream(u"Small", small);
    Ole2Layout lay;
    const std::vector<uint8_t> bytes = b.Build(&lay);
    for (const auto& [name, expected] : {std::pair{u"Workbook", data}, std::pair{u"Small", small}}) {
        TMemoryStream s(bytes);
        TOle2File file(s);
        file.SelectStream(name);
        TMemoryDataInput image = file.ReadStreamImage();
        EXPECT_EQ(*image.Image(), expected);
        EXPECT_EQ(image.Length(), static_cast<int64_t>(expected.size()));
        std::vector<uint8_t> head(10);
        image.ReadMem(head.data(), 10);
        EXPECT_TRUE(std::equal(head.begin(), head.end(), expected.begin()));
        EXPECT_EQ(image.Take(5).data(), image.Image()->data() + 10);  // a view, not a copy
        // ReadMem took 10 bytes and Take 5, so size - 15 remain: that argument counts as the end,
        // one less does not.
        EXPECT_TRUE(image.NextEof(static_cast<int32_t>(expected.size()) - 15));
        EXPECT_FALSE(image.NextEof(static_cast<int32_t>(expected.size()) - 16));
        // Asks for the full size from position 15, so 15 bytes are missing whatever the size.
        EXPECT_EQ(FailureText([&] { image.Take(static_cast<int32_t>(expected.size())); }),
                  "End of stream reached with 15 bytes left to read");
    }

    // The disk fails inside the stream's eighth sector: the image ends where
    // that sector starts, and reading into it raises what the disk raised.
    const uint64_t failAt = lay.SectorOffset(lay.entryStart[1] + 7) + 100;
    TFailingReadStream failing(bytes, failAt);
    TOle2File file(failing);
    file.SelectStream(u"Workbook");
    TMemoryDataInput image = file.ReadStreamImage();
    ASSERT_EQ(image.Image()->size(), 7u * 512);
    EXPECT_TRUE(std::equal(image.Image()->begin(), image.Image()->end(), data.begin()));
    // The length stays that of the whole stream although the image holds just 3584 bytes, so the
    // shortfall shows when reading gets there.
    EXPECT_EQ(image.Length(), static_cast<int64_t>(data.size()));
    std::vector<uint8_t> buffer(7 * 512);
    // Leaves a single byte of the image, so the next read of two starts within it and crosses its
    // end.
    image.ReadMem(buffer.data(), 7 * 512 - 1);
    EXPECT_EQ(FailureText([&] { image.ReadMem(buffer.data(), 2); }), "disk gone");
}

// Damaged compound files end in the engine's message, quickly, without
// reading out of bounds or building tables larger than the file.
#include <gtest/gtest.h>

#include "Ole2Builder.h"
#include "Ole2TestUtil.h"
#include "zozUOle2Impl.h"

using namespace zoz;
using namespace testsupport;
using namespace ole2test;

namespace {

// Damages a small container built in memory and checks at which stage the reader gives up and with
// which message. MakeSample returns the bytes with their layout, the setters use that layout to
// overwrite one link or field, and Attempt opens, reads or copies the result and returns the
// failure text, empty when nothing failed. The second test cuts and overwrites real files by a
// fixed pseudo-random sequence and accepts success or a known message.
const std::string FileInvalid = "The file \"\" is invalid";
// In the table below this message answers everything except a header cut to 50 bytes and a wrong
// signature byte, which give FileInvalid. A file cut to 300 bytes already gets this one.
const std::string ExcelInvalid = "Error reading Excel records. File invalid";

// What a caller does with the file, up to where the damage must show.
enum class Stage { Open, Select, Write };

// Opens; then selects the stream and reads it whole, or copies the file
// without its workbook stream and completes the copy.
std::string Attempt(const std::vector<uint8_t>& bytes, Stage stage, std::u16string_view name = u"Workbook") {
    return FailureOf([&] {
        TMemoryStream s(bytes);
        TOle2File file(s);
        if (stage == Stage::Select) {
            file.SelectStream(name);
            // Reading to the end matters, as damage can lie deep in the chain: the link of sector
            // wb + 10 is first needed at byte 11 * 512 = 5632.
            ReadRest(file, 4096);
        } else if (stage == Stage::Write) {
            TMemoryStream out;
            // Nothing is written between the two calls, so this stage exercises the copying of the
            // remaining streams and the directory.
            file.PrepareForWrite(out, u"Workbook");
            file.Complete();
        }
    });
}

struct Sample {
    std::vector<uint8_t> bytes;
    Ole2Layout lay;
    // Mini sectors are numbered within the mini stream, so small goes with SetMiniFat, wb and
    // other with SetFat.
    uint32_t wb = 0, small = 0, other = 0;  // first (mini) sectors
};

// The order of the AddStream calls fixes the entry numbers that SetEntry and entryStart use.
// "Small" is below the cutoff of 4096 bytes and so lives in the mini stream, which gives the mini
// FAT cases something to damage.
Sample MakeSample() {
    Ole2Builder b;
    b.AddStream(u"Workbook", Pattern(20000, 1));  // entry 1, 40 sectors
    b.AddStream(u"Small", Pattern(1000, 2));      // entry 2, 16 mini sectors
    b.AddStream(u"Other", Pattern(5000, 3));      // entry 3, 10 sectors
    Sample s;
    s.bytes = b.Build(&s.lay);
    s.wb = s.lay.entryStart[1];
    s.small = s.lay.entryStart[2];
    s.other = s.lay.entryStart[3];
    return s;
}

struct DamageCase {
    const char* what;
    std::function<void(Sample&)> damage;
    Stage stage;
    // Read at the Select stage alone; the other rows leave it empty.
    std::u16string_view name;
    const std::string& message;
};

void SetFat(Sample& s, uint32_t sect, uint32_t next) { Put32(s.bytes, s.lay.FatEntryOffset(sect), next); }
// Reaches the first mini FAT sector, which has 512 / 4 = 128 entries; the 16 mini sectors of
// "Small" fit in it.
void SetMiniFat(Sample& s, uint32_t mini, uint32_t next) {
    Put32(s.bytes, s.lay.SectorOffset(s.lay.miniFatSectors.at(0)) + 4 * mini, next);
}
// The field is a byte offset within the directory entry: 116 holds the start sector, 120 the size.
void SetEntry(Sample& s, size_t entry, size_t field, uint32_t v) { Put32(s.bytes, s.lay.DirEntryOffset(entry) + field, v); }
void SetHeader(Sample& s, size_t field, uint32_t v) { Put32(s.bytes, field, v); }
// Fills a sector of the "Other" stream with a DIF sector's content.
uint32_t PlantDifSector(Sample& s, uint32_t listed, uint32_t link) {
    const uint32_t sect = s.other + 2;
    const size_t at = s.lay.SectorOffset(sect);
    // 127 entries of four bytes fill the sector up to offset 508, where the link to the next DIF
    // sector stands.
    for (size_t j = 0; j < 127; ++j) Put32(s.bytes, at + 4 * j, listed);
    Put32(s.bytes, at + 508, link);
    return sect;
}

}  // namespace

TEST(Ole2Damage, EachDamageEndsInItsMessage) {
    // Neighbouring rows differ in what they break. Sector 120 still has an entry in the 128-entry
    // FAT but lies behind the end of the file, whereas 0xABCDEF has no entry at all. A size of
    // 20000 + 3 * 512 needs 43 sectors where the chain has 40.
    const DamageCase cases[] = {
        {"FAT cycle in the stream's chain", [](Sample& s) { SetFat(s, s.wb + 10, s.wb + 3); }, Stage::Select,
         u"Workbook", ExcelInvalid},
        {"stream chain ends before its size", [](Sample& s) { SetFat(s, s.wb + 10, kEndOfChain); }, Stage::Select,
         u"Workbook", ExcelInvalid},
        {"stream chain names a sector without FAT entry", [](Sample& s) { SetFat(s, s.wb + 10, 0xABCDEF); },
         Stage::Select, u"Workbook", ExcelInvalid},
        {"stream chain leaves the file", [](Sample& s) { SetFat(s, s.wb + 10, 120); }, Stage::Select, u"Workbook",
         ExcelInvalid},
        {"stream size beyond the file", [](Sample& s) { SetEntry(s, 1, 120, 0x7FFFFFF0); }, Stage::Select,
         u"Workbook", ExcelInvalid},
        {"stream size a little beyond its chain", [](Sample& s) { SetEntry(s, 1, 120, 20000 + 3 * 512); },
         Stage::Select, u"Workbook", ExcelInvalid},
        {"directory chain loops", [](Sample& s) { SetFat(s, s.lay.dirSectors[0], s.lay.dirSectors[0]); },
         Stage::Select, u"Missing", ExcelInvalid},
        {"directory starts outside the file", [](Sample& s) { SetHeader(s, 48, 0xFFFFFF); }, Stage::Select,
         u"Workbook", ExcelInvalid},
        {"DIF count far beyond the file", [](Sample& s) { SetHeader(s, 72, 0x7FFFFFFF); }, Stage::Open, u"",
         ExcelInvalid},
        {"DIF chain ends before its count", [](Sample& s) { SetHeader(s, 72, 1); }, Stage::Open, u"", ExcelInvalid},
        {"DIF chain loops",
         [](Sample& s) {
             // Must be the same sector that PlantDifSector picks, because the planted sector has
             // to link to itself.
             const uint32_t dif = s.other + 2;
             SetHeader(s, 68, PlantDifSector(s, kFreeSect, dif));
             // A count of two makes the reader follow the link, which leads back to the first
             // sector.
             SetHeader(s, 72, 2);
         },
         Stage::Open, u"", ExcelInvalid},
        {"more FAT sectors listed than the file holds",
         [](Sample& s) {
             // 109 header slots and 127 slots of the planted sector list 236 FAT sectors, far more
             // than the file has sectors of any kind.
             for (size_t i = 0; i < 109; ++i) SetHeader(s, 76 + 4 * i, 0);
             SetHeader(s, 68, PlantDifSector(s, 0, kEndOfChain));
             SetHeader(s, 72, 1);
         },
         Stage::Open, u"", ExcelInvalid},
        {"FAT count beyond the file", [](Sample& s) { SetHeader(s, 44, 0x1000000); }, Stage::Open, u"",
         ExcelInvalid},
        {"mini FAT count beyond the file", [](Sample& s) { SetHeader(s, 64, 0x10000000); }, Stage::Open, u"",
         ExcelInvalid},
        {"mini FAT chain ends before its count", [](Sample& s) { SetHeader(s, 64, 2); }, Stage::Open, u"",
         ExcelInvalid},
        {"mini FAT chain loops",
         [](Sample& s) {
             // With a count of two a second mini FAT sector is needed, and the self link offers
             // the first one again.
             SetHeader(s, 64, 2);
             SetFat(s, s.lay.miniFatSectors[0], s.lay.miniFatSectors[0]);
         },
         Stage::Open, u"", ExcelInvalid},
        {"small stream's chain loops", [](Sample& s) { SetMiniFat(s, s.small + 3, s.small + 1); }, Stage::Select,
         u"Small", ExcelInvalid},
        {"small stream larger than its chain", [](Sample& s) { SetEntry(s, 2, 120, 4000); }, Stage::Select,
         u"Small", ExcelInvalid},
        {"mini stream's chain loops", [](Sample& s) { SetFat(s, s.lay.miniStreamStart, s.lay.miniStreamStart); },
         Stage::Select, u"Small", ExcelInvalid},
        {"sector shift too large", [](Sample& s) { Put16(s.bytes, 30, 30); }, Stage::Open, u"", ExcelInvalid},
        {"sector shift zero", [](Sample& s) { Put16(s.bytes, 30, 0); }, Stage::Open, u"", ExcelInvalid},
        {"mini sectors larger than sectors", [](Sample& s) { Put16(s.bytes, 32, 10); }, Stage::Open, u"",
         ExcelInvalid},
        {"truncated header", [](Sample& s) { s.bytes.resize(50); }, Stage::Open, u"", FileInvalid},
        {"header without its sectors", [](Sample& s) { s.bytes.resize(300); }, Stage::Open, u"", ExcelInvalid},
        {"wrong signature", [](Sample& s) { s.bytes[7] ^= 1; }, Stage::Open, u"", FileInvalid},
        {"a stream shares its sectors with the mini stream",
         [](Sample& s) { SetEntry(s, 3, 116, s.lay.miniStreamStart); }, Stage::Write, u"", ExcelInvalid},
        {"directory chain loops while copying",
         [](Sample& s) { SetFat(s, s.lay.dirSectors[0], s.lay.dirSectors[0]); }, Stage::Write, u"", ExcelInvalid},
        {"copied stream's chain loops", [](Sample& s) { SetFat(s, s.other + 4, s.other); }, Stage::Write, u"",
         ExcelInvalid},
        {"mini stream cutoff far beyond the file", [](Sample& s) { SetHeader(s, 56, 0x7FFFFFFF); }, Stage::Write,
         u"", ExcelInvalid},
    };
    const Sample intact = MakeSample();
    // The undamaged sample must pass all the stages, or a failure further down would prove nothing
    // about the damage.
    ASSERT_EQ(Attempt(intact.bytes, Stage::Select), "");
    ASSERT_EQ(Attempt(intact.bytes, Stage::Select, u"Small"), "");
    ASSERT_EQ(Attempt(intact.bytes, Stage::Write), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row damages its own copy, so the damages don't add up.
        Sample s = intact;
        c.damage(s);
        EXPECT_EQ(Attempt(s.bytes, c.stage, c.name), c.message);
        // Pins the stage as well as the message: the same bytes must still open without an error.
        if (c.stage != Stage::Open) {
            EXPECT_EQ(Attempt(s.bytes, Stage::Open), "") << "fails later than opening";
        }
    }
}

TEST(Ole2Damage, DamagedRealFilesEndInAMessageOrRead) {
    // Every cut and many overwritten fields of real files: each attempt
    // either works or raises one of the container's messages, and a written
    // copy never grows beyond the size of its source by more than the new
    // stream's minimum.
    const std::string allowed[] = {FileInvalid, ExcelInvalid, "Invalid OLE Stream operation on stream: \"\""};
    uint32_t seed = 12345;
    // The comma first stores the new seed, then returns it without its low eight bits. Those
    // repeat quickly in such a generator; the lowest bit merely alternates, which would make
    // next() % 2 predictable.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    const uint32_t specials[] = {0, 1, 2, 7, 100, 0x7FFFFFFF, 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0x10000};
    int attempts = 0, refused = 0;
    for (const char* name : {"corpus/excel/Test97.xls", "corpus/writers/reactions-libreoffice.xls"}) {
        const std::vector<uint8_t> original = ReadBytes(DataPath(name));
        std::vector<std::vector<uint8_t>> inputs;
        // Starts with an empty file and stops short of the full length.
        for (size_t cut = 0; cut < original.size(); cut += 96)
            inputs.emplace_back(original.begin(), original.begin() + static_cast<ptrdiff_t>(cut));
        for (int i = 0; i < 1500; ++i) {
            std::vector<uint8_t> bytes = original;
            for (int k = 1 + next() % 3; k > 0; --k) {
                // Mostly the header and the tables that follow from it.
                const size_t range = next() % 2 ? 512 : bytes.size() - 4;
                // The remainder is taken before the mask, so 511 becomes 508. With the larger
                // range of size - 4, a four-byte write at the rounded offset still ends inside the
                // file.
                const size_t at = next() % range & ~size_t{3};
                if (next() % 2) Put32(bytes, at, specials[next() % std::size(specials)]);
                else bytes[at + next() % 4] = static_cast<uint8_t>(next());
            }
            inputs.push_back(std::move(bytes));
        }
        for (const auto& bytes : inputs) {
            ++attempts;
            // Declared outside the lambda because the checks after it compare the copy with what
            // was read.
            std::vector<uint8_t> data;
            TMemoryStream out;
            const std::string message = FailureOf([&] {
                TMemoryStream s(bytes);
                TOle2File file(s);
                file.SelectStream(u"Workbook");
                data = ReadRest(file, 1000);
                file.PrepareForWrite(out, u"Workbook");
                file.WriteMem(data.data(), data.size());
                file.Complete();
            });
            if (!message.empty()) {
                ++refused;
                // A refused input may leave a half-written copy, so after the message is checked
                // the rest is skipped.
                EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), message), std::end(allowed)) << message;
                continue;
            }
            // What was read, the copy holds (padded up to the cutoff).
            EXPECT_LE(out.Size(), 2 * bytes.size() + 8192);
            // TOle2File takes the container to start at the stream's position, which is somewhere
            // behind the start after writing.
            out.Seek(0);
            EXPECT_EQ(FailureOf([&] {
                          TOle2File copy(out);
                          copy.SelectStream(u"Workbook");
                          std::vector<uint8_t> back = ReadRest(copy, 4096);
                          // Cuts off the padding: 100 bytes written may come back as 4096, and
                          // just the first 100 are compared.
                          back.resize(data.size());
                          EXPECT_EQ(back, data);
                      }),
                      "");
        }
    }
    // Keeps the damage meaningful: more than a tenth of the inputs must be refused, yet at least
    // one must get through to the comparison of the copy.
    EXPECT_GT(refused, attempts / 10);
    EXPECT_LT(refused, attempts);
}

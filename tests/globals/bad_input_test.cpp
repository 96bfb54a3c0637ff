// Damaged globals: each fails with the engine's message, frees what it read
// and reads no byte outside its data.
#include <gtest/gtest.h>

#include "GlobalsTestSupport.h"
#include "RecordSizeCheck.h"

namespace zoz::test {
namespace {

constexpr uint16_t kBoundSheet = 0x0085, kSupBook = 0x01AE, kExternName = 0x0023, kExternSheet = 0x0017,
                   kContinue = 0x003C;

// Every call loads into fresh globals, so one damaged stream can't influence the next.
std::string LoadMessage(const Bytes& stream) {
    TWorkbookGlobals g;
    return FailureOf([&] { LoadGlobals(stream, g); });
}

const Bytes kExternNameData = {0, 0, 0, 0, 0, 0, 3, 0, 'F', 'o', 'o', 2, 0, 0x1C, 0x17};
const Bytes kSupBookData = {1, 0, 1, 4};
const Bytes kSheet1 = BoundSheetData(0, "Sheet1");

// The SUPBOOK does follow, but too late: an external name needs the book it belongs to already
// read.
TEST(BadGlobals, AnExternNameBeforeAnySupBookIsRefused) {
    EXPECT_EQ(LoadMessage(Cat({Bof(0x0005), Rec(kExternName, kExternNameData), Rec(kSupBook, kSupBookData),
                               Rec(kBoundSheet, kSheet1), Eof()})),
              "Error reading Excel records. File invalid");
}

TEST(BadGlobals, ReferenceRecordsAreWrittenAfterTheDirectoryWithTheSheetTableInOneRecord) {
    // Two entries, the second cut by a CONTINUE record after its first field.
    const Bytes externSheet = {2, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    // The table needs 2 + 2 * 6 = 14 bytes. The first record holds 10 of them and these are the
    // other 4.
    const Bytes rest = {0, 0, 0, 0};
    TWorkbookGlobals g;
    LoadGlobals(Cat({Bof(0x0005), Rec(kSupBook, kSupBookData), Rec(kExternName, kExternNameData),
                     Rec(0x0223, kExternNameData), Rec(kSupBook, kSupBookData), Rec(kExternSheet, externSheet),
                     Rec(kContinue, rest), Rec(kBoundSheet, kSheet1), Eof()}),
                g);
    const auto records = Split(SaveChecked(g));
    // The input has the reference records before BOUNDSHEET, and the save puts them behind it. The
    // string table records 0x00FC and 0x00FF are written although the input has none.
    EXPECT_EQ(Ids(records), (std::vector<uint16_t>{0x0809, kBoundSheet, kSupBook, kExternName, 0x0223, kSupBook,
                                                   kExternSheet, 0x00FC, 0x00FF, 0x000A}));
    EXPECT_EQ(records[3].Data, kExternNameData);
    // The CONTINUE record is gone: its bytes are joined to those of the sheet table.
    EXPECT_EQ(records[6].Data, Cat({externSheet, rest}));
}

TEST(BadGlobals, ASheetTableRunningPastItsRecordsIsRefused) {
    // Two entries need 14 bytes, but the record and its CONTINUE hold 8 + 4 = 12, so the second
    // entry lacks its last field.
    EXPECT_EQ(LoadMessage(Cat({Bof(0x0005), Rec(kSupBook, kSupBookData), Rec(kExternSheet, {2, 0, 0, 0, 0, 0, 0, 0}),
                               Rec(kContinue, {1, 0, 0, 0}), Rec(kBoundSheet, kSheet1), Eof()})),
              "Error reading record");
}

TEST(BadGlobals, ABOFInsideTheGlobalsIsRefused) {
    // The loading helper consumes the first BOF, so it is the section's own loop that meets the
    // second one.
    EXPECT_EQ(LoadMessage(Cat({Bof(0x0005), Rec(kBoundSheet, kSheet1), Bof(0x0005), Eof()})),
              "Error reading Excel records. File invalid");
}

TEST(BadGlobals, TwoSheetsOfOneNameAreRefused) {
    // The second sheet has other option flags, which doesn't make its name a different one.
    EXPECT_EQ(LoadMessage(Cat({Bof(0x0005), Rec(kBoundSheet, kSheet1), Rec(kBoundSheet, BoundSheetData(1, "Sheet1")),
                               Eof()})),
              "Sheet name already exists: Sheet1");
    // Names differing only in letter case are two names.
    TWorkbookGlobals g;
    LoadGlobals(Cat({Bof(0x0005), Rec(kBoundSheet, kSheet1), Rec(kBoundSheet, BoundSheetData(0, "SHEET1")), Eof()}),
                g);
    EXPECT_EQ(g.SheetCount(), 2);
}

TEST(BadGlobals, RecordsShorterThanTheirFieldsFailWithTheRecordMessage) {
    Bytes shortName = kSheet1;
    // The last two characters go while the length byte still says 6.
    shortName.resize(shortName.size() - 2);
    const Bytes cases[] = {
        Cat({Bof(0x0005), Rec(kBoundSheet, shortName), Eof()}),
        Cat({Bof(0x0005), Rec(kBoundSheet, {0, 0, 0, 0, 0}), Eof()}),
        // A string table that counts more strings than it holds.
        Cat({Bof(0x0005), Rec(0x00FC, {3, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 'a'}), Eof()}),
        // A code name whose characters run past the record.
        Cat({Bof(0x0005), Rec(0x01BA, {9, 0, 0, 'a', 'b'}), Eof()}),
    };
    for (const Bytes& c : cases) EXPECT_EQ(LoadMessage(c), "Error reading record");
}

TEST(BadGlobals, AShortNameRecordFailsWhenItIsLookedUp) {
    TWorkbookGlobals g;
    // The load itself must succeed: the nine-byte record is kept and counted, and its shortness
    // only shows once GetName has to examine it.
    LoadGlobals(Cat({Bof(0x0005), Rec(kBoundSheet, kSheet1), Rec(0x0018, {0, 0, 0, 5, 0, 0, 0, 0, 0}), Eof()}), g);
    EXPECT_EQ(g.Names().Count(), 1u);
    EXPECT_EQ(FailureOf([&] { g.GetName(-1, u"x"); }), "Error reading record");
}

TEST(BadGlobals, AStreamEndingInsideARecordFailsWithTheMissingByteCount) {
    const Bytes stream = WorkbookStream(DataPath("corpus/excel/Test97.xls"));
    // The first FONT record, cut after 5 of its data bytes.
    size_t pos = 0;
    while ((stream[pos] | (stream[pos + 1] << 8)) != 0x0031) pos += 4 + (stream[pos + 2] | (stream[pos + 3] << 8));
    const size_t size = static_cast<size_t>(stream[pos + 2] | (stream[pos + 3] << 8));
    // The cut keeps the 4-byte header and 5 data bytes, so a record of 30 bytes would be reported
    // with 25 left to read. The size in the header must be above 5.
    const Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(pos + 4 + 5));
    EXPECT_EQ(LoadMessage(cut), "End of stream reached with " + std::to_string(size - 5) + " bytes left to read");
}

TEST(BadGlobals, AStreamEndingBetweenRecordsEndsTheGlobals) {
    const Bytes stream = WorkbookStream(DataPath("corpus/excel/namesdemo.xls"));
    // Up to and including the BOUNDSHEET records.
    size_t pos = 0, end = 0;
    while (pos + 4 <= stream.size()) {
        const uint16_t id = static_cast<uint16_t>(stream[pos] | (stream[pos + 1] << 8));
        // The position moves past the record before the identifier is tested, so the end recorded
        // below is the first byte after the last BOUNDSHEET.
        pos += 4 + static_cast<size_t>(stream[pos + 2] | (stream[pos + 3] << 8));
        if (id == kBoundSheet) end = pos;
        if (id == 0x000A) break;
    }
    TWorkbookGlobals g;
    LoadGlobals(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(end)), g);
    EXPECT_EQ(g.SheetCount(), 4);
    const auto records = Split(SaveChecked(g));
    // The input stops without an EOF record, and the save supplies one.
    EXPECT_EQ(records.back(), (TRawRecord{0x000A, {}}));
}

TEST(BadGlobals, AnEncryptedWorkbookIsRefused) {
    // The FILEPASS record alone is enough for the refusal, whatever sheets follow it.
    EXPECT_EQ(LoadMessage(Cat({Bof(0x0005), Rec(0x002F, {0, 0}), Rec(kBoundSheet, kSheet1), Eof()})),
              "File is password protected");
}

}  // namespace
}  // namespace zoz::test

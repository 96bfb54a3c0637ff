// A worksheet's manual page breaks and conditional formats: loaded from the
// sheet's records, written back at their places, added through the
// workbook, moved by the workbook's row and column edits of their own sheet
// only, copied with the sheet, and a conditional format that lacks its
// conditions refused while loading.
#include <string>
#include <vector>

#include "RecordSizeCheck.h"
#include "WorkbookTestSupport.h"

namespace zoz::test {
namespace {

// Each test loads one stream holding two worksheets with identical records, edits sheet 0 or 1
// through the workbook, and then checks both the lists in memory and the records of a fresh save.
// The sheet that was not edited acts as the control. Expected bytes come from the constants that
// built the stream, so loading and saving are checked against the same source.
constexpr uint16_t kHPageBreaks = 0x001B;
constexpr uint16_t kVPageBreaks = 0x001A;
constexpr uint16_t kCondFmt = 0x01B0;
constexpr uint16_t kCF = 0x01B1;

// Breaks above rows 5 and 20 (columns 0 to 255); before column 3 (rows 0 to
// 65535).
const Bytes kRowBreaks = Rec(kHPageBreaks, W({2, 5, 0, 255, 20, 0, 255}));
const Bytes kColBreaks = Rec(kVPageBreaks, W({1, 3, 0, 65535}));
// A conditional format over B3:D6 (its count of conditions 1, flag 1, the
// enclosing range B3:D6, one range), and its condition: cell value greater
// than $A$10 (ptgRefV row 9, column 0), option flags without blocks.
const Bytes kCondFmtRecord = Rec(kCondFmt, W({1, 1, 2, 5, 1, 3, 1, 2, 5, 1, 3}));
// The length 3 + 2 counts the formula bytes at the end: the token 0x44, then row and column as two
// words. The 0 after it is the length of the absent second formula.
const Bytes kCFRecord = Rec(kCF, Cat({Bytes{1, 5}, W({3 + 2, 0}), W({0xFFFF, 0x003F, 0}), Bytes{0x44}, W({9, 0})}));

// The order here is also the order the save is expected to give. The cell at row 25 lies below
// both row breaks, so a row insertion above it that had begun would show there.
Bytes SheetRecords() {
    return Cat({Rec(0x0225, W({0, 255})), kRowBreaks, kColBreaks, Number(0, 0, 1), Number(25, 4, 2), Window2(),
                kCondFmtRecord, kCFRecord});
}

class BreaksAndFormats : public ::testing::Test {
protected:
    void SetUp() override {
        LoadStream(FBook, Cat({Globals({"One", "Two"}), Bof(0x0010), SheetRecords(), Eof(), Bof(0x0010),
                               SheetRecords(), Eof()}));
    }
    TWorkSheet& Sheet(int32_t index = 0) { return *FBook.WorkSheets(index); }

    // The records of the kind in the saved sheet, with their data.
    std::vector<Bytes> Saved(uint16_t id, int32_t sheet = 0) {
        // Saves the sheet anew on each call, so it reflects the edits made so far. An empty result
        // means that no such record was written.
        std::vector<Bytes> out;
        for (const TRawRecord& r : Split(SaveChecked(Sheet(sheet))))
            if (r.Id == id) out.push_back(r.Data);
        return out;
    }
    std::vector<uint16_t> RowBreaks(int32_t sheet = 0) { return Lines(Sheet(sheet).HPageBreaks()); }
    std::vector<uint16_t> ColBreaks(int32_t sheet = 0) { return Lines(Sheet(sheet).VPageBreaks()); }
    // Keeps the list's own order, so comparisons also check that breaks stay sorted. The span of a
    // break is dropped here and shows only in the saved bytes.
    static std::vector<uint16_t> Lines(const TPageBreakList& list) {
        std::vector<uint16_t> out;
        for (size_t i = 0; i < list.Count(); ++i) out.push_back(list[i].Line);
        return out;
    }
    // Ranges() holds entries of several kinds, hence the cast; the first conditional format is
    // returned. Throwing makes a missing format fail the test instead of dereferencing null.
    const TCondFmt& Format(int32_t sheet = 0) {
        for (const auto& entry : Sheet(sheet).Ranges())
            if (auto* format = dynamic_cast<const TCondFmt*>(entry.get())) return *format;
        throw std::runtime_error("no conditional format");
    }

    TWorkbook FBook;
};

TEST_F(BreaksAndFormats, AreWrittenBackAtTheirPlaces) {
    const std::vector<TRawRecord> saved = Split(SaveChecked(Sheet()));
    // The sheet writes its DIMENSIONS and ROW records before the cells.
    std::vector<uint16_t> ids;
    for (const TRawRecord& r : saved)
        if (r.Id != 0x0200 && r.Id != 0x0208) ids.push_back(r.Id);
    EXPECT_EQ(ids, (std::vector<uint16_t>{0x0809, 0x0225, kHPageBreaks, kVPageBreaks, 0x0203, 0x0203, 0x023E,
                                          kCondFmt, kCF, 0x000A}));
    // Comparing with a list of one also proves that the record is written exactly once.
    EXPECT_EQ(Saved(kHPageBreaks), (std::vector<Bytes>{Split(kRowBreaks)[0].Data}));
    EXPECT_EQ(Saved(kVPageBreaks), (std::vector<Bytes>{Split(kColBreaks)[0].Data}));
    EXPECT_EQ(Saved(kCondFmt), (std::vector<Bytes>{Split(kCondFmtRecord)[0].Data}));
    EXPECT_EQ(Saved(kCF), (std::vector<Bytes>{Split(kCFRecord)[0].Data}));
}

TEST_F(BreaksAndFormats, RowEditsOfTheSheetMoveItsBreaksAndFormatsOnly) {
    // Two rows inserted before row 3 (copies of the empty last row).
    FBook.InsertAndCopyRowsAndCols(0, 65535, 65535, 3, 2, 0, 0, 0, 0, true);
    EXPECT_EQ(RowBreaks(), (std::vector<uint16_t>{7, 22}));
    // The insertion point, row 3, lies inside rows 2 to 5, so the first row stays and only the
    // last moves: 5 + 2 = 7.
    EXPECT_EQ(Format().RangeValuesList()[0], (TExcelRange{2, 7, 1, 3})) << "B3:D6 grew into B3:D8";
    EXPECT_EQ(Saved(kCF).at(0), Cat({Bytes{1, 5}, W({5, 0}), W({0xFFFF, 0x003F, 0}), Bytes{0x44}, W({11, 0})}))
        << "$A$10 became $A$12";
    EXPECT_EQ(RowBreaks(1), (std::vector<uint16_t>{5, 20})) << "the other sheet keeps its breaks";
    EXPECT_EQ(Format(1).RangeValuesList()[0], (TExcelRange{2, 5, 1, 3})) << "and its format";

    // Six rows from row 2, that is 2 to 7; the break at 22 becomes 22 - 6 = 16.
    FBook.DeleteRowsAndCols(0, 2, 6, 0, 0);
    EXPECT_EQ(RowBreaks(), (std::vector<uint16_t>{16})) << "the break of row 7 went with its row";
    EXPECT_EQ(Format().RangeValuesList().Count(), 0u) << "rows 2 to 7 held the whole range";
    // The format object is still in the sheet, but without ranges neither it nor its condition is
    // written.
    EXPECT_TRUE(Saved(kCondFmt).empty());
    EXPECT_TRUE(Saved(kCF).empty());
}

TEST_F(BreaksAndFormats, ColumnEditsMoveTheColumnBreaksAndTheRanges) {
    // The row count is 0, so only columns move: two copies of column 255 go in before column 2,
    // taking the break from 3 to 5.
    FBook.InsertAndCopyRowsAndCols(0, 0, 0, 0, 0, 255, 255, 2, 2, true);
    EXPECT_EQ(ColBreaks(), (std::vector<uint16_t>{5}));
    EXPECT_EQ(Format().RangeValuesList()[0], (TExcelRange{2, 5, 1, 5}));
    FBook.DeleteRowsAndCols(0, 0, 0, 5, 1);
    EXPECT_TRUE(ColBreaks().empty());
    EXPECT_EQ(Format().RangeValuesList()[0], (TExcelRange{2, 5, 1, 4}));
    EXPECT_EQ(RowBreaks(), (std::vector<uint16_t>{5, 20})) << "row breaks stay";
}

TEST_F(BreaksAndFormats, ABreakAtTheLastRowStopsAnInsertionBeforeAnythingMoves) {
    FBook.InsertHPageBreak(0, 65535);
    // One more row would push the break from 65535 to 65536. The refusal must come before the
    // break at 20 or the cell at row 25 has moved, or the sheet would be left half edited.
    EXPECT_EQ(FailureOf([&] { FBook.InsertAndCopyRowsAndCols(0, 65535, 65535, 10, 1, 0, 0, 0, 0, true); }),
              "Too many entries for this kind of record (65536 out of a maximum of 65535)");
    EXPECT_EQ(Sheet().Cells().GetValue(25, 4).Value, TVariant::FromDouble(2)) << "the cells stay";
    EXPECT_EQ(RowBreaks(), (std::vector<uint16_t>{5, 20, 65535}));
}

TEST_F(BreaksAndFormats, TheWorkbookAddsBreaksToASheet) {
    FBook.InsertHPageBreak(1, 9);
    FBook.InsertVPageBreak(1, 0);
    EXPECT_EQ(RowBreaks(1), (std::vector<uint16_t>{5, 9, 20}));
    EXPECT_EQ(ColBreaks(1), (std::vector<uint16_t>{0, 3}));
    // The new break gets the full column span 0 to 255, and the leading count rises to 3.
    EXPECT_EQ(Saved(kHPageBreaks, 1), (std::vector<Bytes>{W({3, 5, 0, 255, 9, 0, 255, 20, 0, 255})}));
    EXPECT_EQ(FailureOf([&] { FBook.InsertHPageBreak(2, 1); }), "Sheet number \"2\" invalid. Must be between 0 and 1");
    // The message shows the number as passed: cut to 16 bits, 65536 would have turned into 0.
    EXPECT_EQ(FailureOf([&] { FBook.InsertHPageBreak(0, 65536); }), "Invalid Row (65536)");
    EXPECT_EQ(FailureOf([&] { FBook.InsertVPageBreak(0, -1); }), "Invalid Column (-1)");
    // The argument is the row of the break, not its index in the list.
    Sheet().DeleteHPageBreak(5);
    EXPECT_FALSE(Sheet().HasHPageBreak(5));
    EXPECT_TRUE(Sheet().HasHPageBreak(20));
}

TEST_F(BreaksAndFormats, ACopiedSheetHasItsOwnBreaksAndFormats) {
    FBook.InsertSheets(0, 2, 1);
    FBook.InsertHPageBreak(0, 30);
    // Inserting before row 0 shifts every break, range and reference of the original, so anything
    // the copy still shared with it would show up below.
    FBook.InsertAndCopyRowsAndCols(0, 65535, 65535, 0, 1, 0, 0, 0, 0, true);
    EXPECT_EQ(RowBreaks(2), (std::vector<uint16_t>{5, 20}));
    EXPECT_EQ(Saved(kCondFmt, 2), (std::vector<Bytes>{Split(kCondFmtRecord)[0].Data}));
    EXPECT_EQ(Saved(kCF, 2), (std::vector<Bytes>{Split(kCFRecord)[0].Data}));
}

TEST(CondFmtLoading, AFormatWithFewerConditionsThanItsCountFailsTheLoad) {
    TWorkbook book;
    // The count says 3, but only two conditions come before a record of another kind. Both are
    // well formed, which leaves the count as the only cause of the failure.
    const Bytes sheet = Cat({Window2(), Rec(kCondFmt, W({3, 1, 0, 9, 0, 0, 1, 0, 9, 0, 0})), kCFRecord, kCFRecord,
                             Rec(0x00E5, W({0}))});
    EXPECT_EQ(FailureOf([&] { LoadStream(book, OneSheetStream(sheet)); }), "Invalid conditional format record");
}

}  // namespace
}  // namespace zoz::test

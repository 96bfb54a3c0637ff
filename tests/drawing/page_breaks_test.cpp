// Manual page breaks: HORIZONTALPAGEBREAKS and VERTICALPAGEBREAKS records
// read into a sheet's sorted break lists, breaks added and removed with the
// limit of 1026 per direction, the moves of inserted and deleted rows and
// columns, and the one record a list writes back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FailureOf.h"
#include "RecordBytes.h"
#include "zozUDataStream.h"
#include "zozUXlsPageBreaks.h"

namespace zoz::drawingtest {
namespace {

using test::Bytes;
using test::Cat;
using test::Rec;
using test::W;
using testsupport::FailureOf;

const char kTooManyBreaks[] = "Too many manual Page breaks for this sheet";

// A page-break record's data: the count, then row (column), first and last
// column (row) of each break.
Bytes BreakData(std::initializer_list<TPageBreak> breaks) {
    // Each break adds three 16-bit words, so n breaks take 2 + 6n bytes. The same layout serves
    // both directions: Line is the row in a horizontal record and the column in a vertical one.
    Bytes data = W({static_cast<uint16_t>(breaks.size())});
    for (const TPageBreak& b : breaks) data = Cat({data, W({b.Line, b.First, b.Last})});
    return data;
}

// Copies the list out through Count and the index operator, so that one comparison covers the
// order and the first and last values as well as the lines.
std::vector<TPageBreak> Breaks(const TPageBreakList& list) {
    std::vector<TPageBreak> out;
    for (size_t i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

// For tests where only the position of a break matters; the spans are left out of the comparison.
std::vector<uint16_t> Lines(const TPageBreakList& list) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < list.Count(); ++i) out.push_back(list[i].Line);
    return out;
}

// Every save made through this helper also checks TotalSize against the bytes really written,
// including the extra header when a list runs on into a CONTINUE record.
Bytes Saved(const TPageBreakList& list) {
    TMemoryDataOutput out;
    list.SaveToStream(out);
    EXPECT_EQ(list.TotalSize(), static_cast<int64_t>(out.Bytes().size())) << "the size matches what is written";
    return out.Bytes();
}

// Goes through AddBreak, so the breaks get the default span and count towards the limit.
THPageBreakList RowBreaks(std::initializer_list<uint16_t> rows) {
    THPageBreakList list;
    for (uint16_t row : rows) list.AddBreak(row);
    return list;
}

// ---- Reading and writing ----

TEST(PageBreakRecords, LoadSortedWithoutRepeatsAndSaveAsOneRecord) {
    THPageBreakList list;
    // Breaks above rows 20, 5 and 20 again (first and last column 0, 255;
    // gnumeric writes 256), then a second record with 12 and 5.
    list.AddRecord(std::make_unique<THPageBreakRecord>(
        THPageBreakRecord::kId, BreakData({{20, 0, 255}, {5, 0, 256}, {20, 3, 4}})));
    // Row 5 is already held from the first record, so {5, 9, 9} is dropped and only row 12 is new.
    // It has to land between 5 and 20, which shows that a later record is merged into the order
    // and not appended.
    list.AddRecord(std::make_unique<THPageBreakRecord>(THPageBreakRecord::kId, BreakData({{12, 1, 2}, {5, 9, 9}})));
    const std::vector<TPageBreak> expected{{5, 0, 256}, {12, 1, 2}, {20, 0, 255}};
    EXPECT_EQ(Breaks(list), expected) << "the first break of each row is kept, in row order";
    EXPECT_EQ(Saved(list), Rec(0x001B, BreakData({{5, 0, 256}, {12, 1, 2}, {20, 0, 255}})));
}

TEST(PageBreakRecords, AVerticalListWritesItsOwnRecord) {
    TVPageBreakList list;
    list.AddRecord(std::make_unique<TVPageBreakRecord>(TVPageBreakRecord::kId, BreakData({{3, 0, 65535}})));
    list.AddBreak(7);
    EXPECT_EQ(Saved(list), Rec(0x001A, BreakData({{3, 0, 65535}, {7, 0, 65535}})))
        << "a new break before a column spans every row";
}

TEST(PageBreakRecords, AnEmptyListWritesNothing) {
    // Not even a record with a count of zero is written.
    EXPECT_TRUE(Saved(THPageBreakList()).empty());
    EXPECT_EQ(THPageBreakList().TotalSize(), 0);
}

TEST(PageBreakRecords, ACountPastTheDataFailsToLoad) {
    // Three breaks announced, one present.
    const Bytes data = Cat({W({3}), W({4, 0, 255})});
    // Three breaks need 2 + 18 = 20 bytes, but the data has 8, so reading stops at the second
    // break.
    THPageBreakList list;
    EXPECT_EQ(FailureOf([&] { list.AddRecord(std::make_unique<THPageBreakRecord>(THPageBreakRecord::kId, data)); }),
              "Error reading record");
}

TEST(PageBreakRecords, MoreBreaksThanOneRecordHoldsRunOnIntoContinueRecords) {
    // 1400 breaks, as only several loaded records can bring: 2 + 8400 bytes.
    THPageBreakList list;
    // AddBreak would stop at 1026, while loading records is not held to that limit. Two records of
    // 700 breaks bring rows 0 to 1399, each with 2 + 4200 = 4202 bytes, so that neither input
    // needs a CONTINUE record itself.
    for (uint16_t first = 0; first < 1400; first += 700) {
        Bytes data = W({700});
        for (uint16_t row = first; row < first + 700; ++row) data = Cat({data, W({row, 0, 255})});
        list.AddRecord(std::make_unique<THPageBreakRecord>(THPageBreakRecord::kId, data));
    }
    const Bytes saved = Saved(list);
    const std::vector<test::TRawRecord> records = test::Split(saved);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Id, 0x001B);
    // 8224 bytes is the most data one BIFF8 record holds. After the count there is room for 1370
    // whole breaks (8220 bytes) and 2 bytes more, so the cut falls inside the 1371st break: its
    // row ends this record and its columns begin the next.
    EXPECT_EQ(records[0].Data.size(), 8224u);
    EXPECT_EQ(records[1].Id, 0x003C);
    // 8402 - 8224 = 178 bytes, with no second count in front of them.
    EXPECT_EQ(records[1].Data.size(), 2u + 1400 * 6 - 8224);
    // Read back, the chain gives the same breaks.
    auto record = std::make_unique<THPageBreakRecord>(THPageBreakRecord::kId, records[0].Data);
    // The continuation has to be attached before the list takes the record, because the count of
    // 1400 covers both parts and one break is split between them.
    record->AddContinue(std::make_unique<TContinueRecord>(0x003C, records[1].Data));
    THPageBreakList again;
    again.AddRecord(std::move(record));
    EXPECT_EQ(Breaks(again), Breaks(list));
}

// ---- Adding and removing ----

TEST(PageBreaks, AddingABreakTwiceKeepsOne) {
    THPageBreakList list;
    list.AddBreak(10);
    list.AddBreak(10);
    // A new horizontal break spans columns 0 to 255.
    EXPECT_EQ(Breaks(list), (std::vector<TPageBreak>{{10, 0, 255}}));
    EXPECT_TRUE(list.HasPageBreak(10));
    EXPECT_FALSE(list.HasPageBreak(11));
}

TEST(PageBreaks, AtMost1026BreaksInOneDirection) {
    THPageBreakList list;
    for (uint16_t row = 1; row <= 1026; ++row) list.AddBreak(row);
    ASSERT_EQ(list.Count(), 1026u) << "the 1026th goes in while 1025 are held";
    EXPECT_EQ(FailureOf([&] { list.AddBreak(2000); }), kTooManyBreaks);
    // The limit is tested before the search for an existing break, so a full list refuses even an
    // addition that would change nothing.
    EXPECT_EQ(FailureOf([&] { list.AddBreak(5); }), kTooManyBreaks) << "also for a row that has a break";
    EXPECT_EQ(list.Count(), 1026u);
    list.DeleteBreak(5);
    list.AddBreak(2000);
    EXPECT_TRUE(list.HasPageBreak(2000)) << "room again after a deletion";
}

TEST(PageBreaks, DeletingRemovesOnlyThatBreak) {
    THPageBreakList list = RowBreaks({4, 9, 30});
    list.DeleteBreak(9);
    // Row 10 has no break; deleting it is silently ignored.
    list.DeleteBreak(10);
    EXPECT_EQ(Lines(list), (std::vector<uint16_t>{4, 30}));
}

TEST(PageBreaks, FindGivesTheInsertionPlace) {
    const THPageBreakList list = RowBreaks({4, 9, 30});
    // 99 is no possible place in a list of three, so a Find that left the argument unset would
    // show up.
    size_t at = 99;
    EXPECT_TRUE(list.Find(9, at));
    EXPECT_EQ(at, 1u);
    EXPECT_FALSE(list.Find(10, at));
    // Not found: 2 is the index of 30, the first break after row 10. Past the last break the place
    // equals Count.
    EXPECT_EQ(at, 2u);
    EXPECT_FALSE(list.Find(31, at));
    EXPECT_EQ(at, 3u);
}

// ---- Row and column edits ----

struct TBreakEdit {
    const char* What;
    bool Insert;
    // Insertion puts the new rows before row At; deletion takes rows At to At + Count - 1.
    int32_t At;
    int32_t Count;
    // The rows expected afterwards, starting from breaks at 4, 7, 20 and 30.
    std::vector<uint16_t> After;
};

TEST(PageBreakEdits, BreaksFollowInsertedAndDeletedRows) {
    const TBreakEdit cases[] = {
        {"rows inserted before a break push it down", true, 8, 3, {4, 7, 23, 33}},
        {"rows inserted at a break's row push it down", true, 7, 2, {4, 9, 22, 32}},
        {"rows inserted after every break move none", true, 31, 5, {4, 7, 20, 30}},
        {"deleting rows 5 to 9 removes the break at 7 and pulls 20 up to 15", false, 5, 5, {4, 15, 25}},
        {"a break right after the deleted rows moves to their first row", false, 16, 4, {4, 7, 16, 26}},
        {"a deletion reaching past the sheet removes every later break", false, 6, 65530, {4}},
    };
    for (const TBreakEdit& c : cases) {
        // A fresh list for each case, so that no edit builds on the one before.
        THPageBreakList list = RowBreaks({4, 7, 20, 30});
        if (c.Insert)
            list.InsertRows(c.At, c.Count);
        else
            list.DeleteRows(c.At, c.Count);
        EXPECT_EQ(Lines(list), c.After) << c.What;
    }
}

TEST(PageBreakEdits, ColumnsMoveTheVerticalBreaks) {
    TVPageBreakList list;
    list.AddBreak(3);
    list.AddBreak(10);
    // The break at column 3 itself moves: 3 becomes 5 and 10 becomes 12.
    list.InsertCols(3, 2);
    EXPECT_EQ(Lines(list), (std::vector<uint16_t>{5, 12}));
    // Columns 4 and 5 go, and with them the break at 5; 12 is pulled back to 10.
    list.DeleteCols(4, 2);
    EXPECT_EQ(Lines(list), (std::vector<uint16_t>{10}));
    // Column edits change the column of a break, not the rows it spans.
    EXPECT_EQ(list[0], (TPageBreak{10, 0, 65535}));
}

TEST(PageBreakEdits, ABreakPushedPastTheSheetFailsAndNothingMoves) {
    THPageBreakList rows = RowBreaks({100, 65000});
    // 65000 + 536 = 65536, one past the last row. The break at 100 would still fit at 636, so
    // finding it unmoved afterwards shows that a failed insertion leaves no list half shifted.
    EXPECT_EQ(FailureOf([&] { rows.InsertRows(50, 536); }),
              "Too many entries for this kind of record (65536 out of a maximum of 65535)");
    EXPECT_EQ(Lines(rows), (std::vector<uint16_t>{100, 65000}));
    rows.InsertRows(50, 535);
    EXPECT_EQ(Lines(rows), (std::vector<uint16_t>{635, 65535})) << "up to the last row it succeeds";

    TVPageBreakList cols;
    cols.AddBreak(250);
    // 250 + 6 = 256, one past the last column, 255.
    EXPECT_EQ(FailureOf([&] { cols.InsertCols(0, 6); }),
              "Too many entries for this kind of record (256 out of a maximum of 255)");
    EXPECT_EQ(Lines(cols), (std::vector<uint16_t>{250}));
}

}  // namespace
}  // namespace zoz::drawingtest

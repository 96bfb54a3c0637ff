// Reading and writing cell values through the cell list: the record chosen
// for each kind of value, the default format, ROW records kept in step, the
// trimming of trailing rows, SetFormat, and FixRows after a load.
#include <gtest/gtest.h>

#include "CellsTestSupport.h"

namespace zoz::test {
namespace {

// An xf of -1 means that no format is given, which leaves the choice to the cell list.
TXlsCellValue V(TVariant value, int32_t xf = -1) {
    TXlsCellValue v;
    v.Value = std::move(value);
    v.XF = xf;
    return v;
}

// Gives the tests one empty cell block and short ways to write a cell and look at the record
// stored for it. Writes go through the cell list, which also updates the ROW records and the SST
// of the same block, so a test can check all three.
class CellValues : public ::testing::Test {
protected:
    void Set(int32_t row, int32_t col, TVariant value, int32_t xf = -1, bool options1904 = false) {
        list.SetValueX2(row, col, V(std::move(value), xf), {}, options1904);
    }
    // Returns null both for a row without a list and for a column without a cell. The block owns
    // the record, so the pointer should not be kept across a later write to that cell.
    TCellRecord* Cell(int32_t row, int32_t col) {
        size_t index;
        TCellRecordList* rowList = list.RowList(static_cast<size_t>(row));
        // Find fills index only for use when it succeeds, so the order of this condition matters.
        return rowList != nullptr && rowList->Find(col, index) ? rowList->Items(index) : nullptr;
    }
    template <class T>
    bool Is(int32_t row, int32_t col) {
        // A missing cell gives false, since dynamic_cast of a null pointer is null.
        return dynamic_cast<T*>(Cell(row, col)) != nullptr;
    }
    size_t CellCount() {
        size_t n = 0;
        for (const auto& l : list) n += l->Count();
        return n;
    }

    // The references below point into this member, so it has to be declared before them.
    TCellBlock block;
    TCells& cells = block.Cells;
    TCellList& list = cells.CellList();
    TRowRecordList& rows = cells.RowList();
};

// Valid rows are 0 to 65535 and valid columns 0 to 255; reading, writing and formatting all raise
// the same messages.
TEST_F(CellValues, RowsAndColumnsOutsideTheSheetFail) {
    std::vector<TRTFRun> runs;
    EXPECT_EQ(FailureOf([&] { list.GetValueX2(-1, 0, runs); }), "Invalid Row (-1)");
    EXPECT_EQ(FailureOf([&] { list.GetValueX2(65536, 0, runs); }), "Invalid Row (65536)");
    EXPECT_EQ(FailureOf([&] { list.GetValueX2(0, -1, runs); }), "Invalid Column (-1)");
    EXPECT_EQ(FailureOf([&] { list.GetValueX2(0, 256, runs); }), "Invalid Column (256)");
    EXPECT_EQ(FailureOf([&] { Set(65536, 0, TVariant::FromDouble(1)); }), "Invalid Row (65536)");
    EXPECT_EQ(FailureOf([&] { Set(3, 256, TVariant::FromDouble(1)); }), "Invalid Column (256)");
    EXPECT_EQ(FailureOf([&] { list.SetFormat(3, -2, 20); }), "Invalid Column (-2)");
    // The failed writes to row 3 must not leave an empty row behind, so both indexes are checked
    // before a row is created.
    EXPECT_EQ(rows.Count(), 0u) << "nothing changes before the check";
    EXPECT_EQ(list.Count(), 0u);
    // The corners of the sheet are valid.
    Set(65535, 255, TVariant::FromDouble(1));
    EXPECT_EQ(list.GetValue(65535, 255).Value, TVariant::FromDouble(1));
}

TEST_F(CellValues, MissingCellsReadEmpty) {
    Set(2, 2, TVariant::FromDouble(1));
    // These cover a row before the first cell, the columns on either side of the cell, and a row
    // past the end of the list.
    for (auto [row, col] : {std::pair{0, 0}, {2, 1}, {2, 3}, {100, 0}}) {
        const TXlsCellValue v = list.GetValue(row, col);
        EXPECT_TRUE(v.Value.IsEmpty());
        // -1 tells a missing cell from one that has format 0.
        EXPECT_EQ(v.XF, -1);
        EXPECT_FALSE(v.IsFormula);
    }
}

// RK is chosen when its short form holds the value exactly, as a 30-bit signed integer, such an
// integer divided by 100, or a double with few significant bits. 1234.56 fits as 123456 / 100;
// values that do not fit become NUMBER records.
TEST_F(CellValues, EachKindOfValueGetsItsRecord) {
    Set(0, 0, TVariant::FromInteger(3));
    Set(0, 1, TVariant::FromDouble(1234.56));
    Set(0, 2, TVariant::FromDouble(1e10));
    // This is 2^29 + 1, just above the largest RK integer, 2^29 - 1, and it has too many
    // significant bits for the RK form of a double.
    Set(0, 3, TVariant::FromDouble(536870913));
    Set(0, 4, TVariant::FromCurrency(12.5));
    Set(0, 5, TVariant::FromString(u"text"));
    Set(0, 6, TVariant::FromBoolean(true));
    Set(0, 7, TVariant::Other());
    Set(0, 8, TVariant::FromDate(40000.25));
    EXPECT_TRUE(Is<TRKRecord>(0, 0));
    EXPECT_TRUE(Is<TRKRecord>(0, 1));
    EXPECT_TRUE(Is<TNumberRecord>(0, 2));
    EXPECT_TRUE(Is<TNumberRecord>(0, 3));
    EXPECT_TRUE(Is<TRKRecord>(0, 4));
    EXPECT_TRUE(Is<TLabelSSTRecord>(0, 5));
    EXPECT_TRUE(Is<TBoolErrRecord>(0, 6));
    EXPECT_EQ(Cell(0, 7), nullptr) << "other kinds store nothing";
    EXPECT_TRUE(Is<TRKRecord>(0, 8));

    // Numbers read back as doubles whatever kind was written: the integer, currency and date kinds
    // are not stored in the cell.
    EXPECT_EQ(list.GetValue(0, 0).Value, TVariant::FromDouble(3));
    EXPECT_EQ(list.GetValue(0, 1).Value, TVariant::FromDouble(1234.56));
    EXPECT_EQ(list.GetValue(0, 2).Value, TVariant::FromDouble(1e10));
    EXPECT_EQ(list.GetValue(0, 3).Value, TVariant::FromDouble(536870913));
    EXPECT_EQ(list.GetValue(0, 4).Value, TVariant::FromDouble(12.5));
    EXPECT_EQ(list.GetValue(0, 5).Value, TVariant::FromString(u"text"));
    EXPECT_EQ(list.GetValue(0, 6).Value, TVariant::FromBoolean(true));
    EXPECT_EQ(list.GetValue(0, 8).Value, TVariant::FromDouble(40000.25));
    // No format was given and neither row nor column has one, so the default of 15 applies.
    EXPECT_EQ(list.GetValue(0, 5).XF, 15);
}

// The 1904 system counts from 1462 days later, so 40000 is stored as 38538. Only values of the
// date kind move; a plain double of the same size stays, even with the flag set.
TEST_F(CellValues, DatesMoveToThe1904SystemOnlyWhenAsked) {
    Set(0, 0, TVariant::FromDate(40000), -1, true);
    Set(0, 1, TVariant::FromDouble(40000), -1, true);
    Set(0, 2, TVariant::FromDate(40000), -1, false);
    EXPECT_EQ(list.GetValue(0, 0).Value, TVariant::FromDouble(40000 - 1462));
    EXPECT_EQ(list.GetValue(0, 1).Value, TVariant::FromDouble(40000));
    EXPECT_EQ(list.GetValue(0, 2).Value, TVariant::FromDouble(40000));
}

TEST_F(CellValues, DefaultFormatComesFromRowThenColumnThen15) {
    block.Columns.SetColFormat(1, 40, 2930);
    block.Columns.SetColFormat(2, 41, 2930);
    // Row 3 gets a format before it has any cell, so the write below has to look it up in the ROW
    // record.
    rows.AddRow(3).SetXF(30);
    Set(3, 1, TVariant::FromDouble(1));  // formatted row beats the column
    Set(4, 1, TVariant::FromDouble(1));  // the column's format
    Set(4, 0, TVariant::FromDouble(1));  // neither
    EXPECT_EQ(list.GetValue(3, 1).XF, 30);
    EXPECT_EQ(list.GetValue(4, 1).XF, 40);
    EXPECT_EQ(list.GetValue(4, 0).XF, 15);
    // The default can be asked for a row that has no ROW record; the column then decides.
    EXPECT_EQ(list.DefaultXF(5, 2), 41);
}

TEST_F(CellValues, GivenFormatElseTheExistingCellsFormat) {
    Set(1, 1, TVariant::FromDouble(1), 22);
    EXPECT_EQ(list.GetValue(1, 1).XF, 22);
    Set(1, 1, TVariant::FromString(u"x"));  // keeps 22
    EXPECT_EQ(list.GetValue(1, 1).XF, 22);
    // Only -1 stands for "no format", so a test for zero would lose this one.
    Set(1, 1, TVariant::FromBoolean(false), 0);  // XF 0 is a format too
    EXPECT_EQ(list.GetValue(1, 1).XF, 0);
}

// An empty value ends up as a BLANK only if the cell's format differs from the default for its
// place; otherwise the cell is removed. The format is settled first, from the call or from the
// existing cell.
TEST_F(CellValues, EmptyValuesRemoveCellsOrLeaveFormattedBlanks) {
    Set(0, 0, TVariant::FromDouble(1));
    Set(0, 1, TVariant::FromDouble(2));
    Set(0, 0, TVariant());  // no format of its own: removed
    EXPECT_EQ(Cell(0, 0), nullptr);
    Set(0, 2, TVariant(), 20);  // a BLANK with XF 20
    ASSERT_TRUE(Is<TBlankRecord>(0, 2));
    EXPECT_EQ(list.GetValue(0, 2).XF, 20);
    Set(0, 3, TVariant::FromString(u""), 21);  // an empty string is an empty value
    EXPECT_TRUE(Is<TBlankRecord>(0, 3));
    Set(0, 3, TVariant::FromString(u""));  // keeps XF 21: stays a BLANK
    EXPECT_TRUE(Is<TBlankRecord>(0, 3));
    Set(0, 1, TVariant::Null());  // null removes too
    EXPECT_EQ(Cell(0, 1), nullptr);
    // The BLANK had XF 20; giving it 15 explicitly makes it equal to the default, so nothing is
    // left worth storing.
    Set(0, 2, TVariant(), 15);  // the default format: the BLANK goes
    EXPECT_EQ(Cell(0, 2), nullptr);
    // Only the BLANK in column 3 is left.
    EXPECT_EQ(CellCount(), 1u);
}

TEST_F(CellValues, RowRecordFollowsTheCells) {
    Set(2, 5, TVariant::FromDouble(1));
    ASSERT_TRUE(rows.HasRow(2));
    EXPECT_EQ(rows[2].MinCol(), 0) << "a standard ROW record starts at column 0";
    // MaxCol is one past the last cell, so column 5 gives 6.
    EXPECT_EQ(rows[2].MaxCol(), 6);
    Set(2, 9, TVariant::FromDouble(1));
    // A cell inside the span must not shrink it: MaxCol stays at 10, from column 9.
    Set(2, 7, TVariant::FromDouble(1));
    EXPECT_EQ(rows[2].MaxCol(), 10);
    // Removing a cell recomputes the span from the cells left.
    Set(2, 9, TVariant());
    // The remaining cells are in columns 5 and 7, so the span becomes 5 to 8. Adding cells only
    // widens a span, which is why MinCol was still 0 until now.
    EXPECT_EQ(rows[2].MinCol(), 5);
    EXPECT_EQ(rows[2].MaxCol(), 8);
    // A loaded ROW record is widened both ways.
    cells.AddRow(std::unique_ptr<TRowRecord>(static_cast<TRowRecord*>(
        CreateRecord(0x0208, W({4, 3, 5, 300, 0, 0, 0x0140, 15})).release())));
    // The loaded record spans 3 to 5; column 1 lowers MinCol and leaves MaxCol alone.
    Set(4, 1, TVariant::FromDouble(1));
    EXPECT_EQ(rows[4].MinCol(), 1);
    EXPECT_EQ(rows[4].MaxCol(), 5);
    Set(4, 7, TVariant::FromDouble(1));
    EXPECT_EQ(rows[4].MaxCol(), 8);
}

TEST_F(CellValues, EmptiedRowsLoseTheirRowRecordUnlessModified) {
    Set(1, 0, TVariant::FromDouble(1));
    Set(2, 0, TVariant::FromDouble(1));
    Set(5, 0, TVariant::FromDouble(1));
    // Setting a height marks the ROW record as modified, which is what keeps it once its last cell
    // is gone.
    rows.SetRowHeight(2, 600);
    Set(1, 0, TVariant());
    EXPECT_FALSE(rows.HasRow(1)) << "an unmodified ROW record goes with the last cell";
    Set(2, 0, TVariant());
    ASSERT_TRUE(rows.HasRow(2)) << "a modified one stays";
    // A kept record without cells has the empty span 0 to 0.
    EXPECT_EQ(rows[2].MinCol(), 0);
    EXPECT_EQ(rows[2].MaxCol(), 0);
    EXPECT_EQ(rows[2].Height(), 600);
    // Count is the last row's index plus one and includes gaps, so the cell in row 5 gives 6
    // although row 1 has no record.
    EXPECT_EQ(rows.Count(), 6u);
    // Indexing a gap raises an error, so callers need HasRow first.
    EXPECT_EQ(FailureOf([&] { rows[1]; }), "Missing ROW Record for row 1");
}

TEST_F(CellValues, RemovingTheLastCellTrimsTrailingRows) {
    Set(0, 0, TVariant::FromDouble(1));
    Set(3, 0, TVariant::FromDouble(1));
    Set(5, 0, TVariant::FromDouble(1));
    Set(9, 0, TVariant::FromDouble(1));
    // An unmodified record without cells does not stop the trimming.
    rows.AddRow(7);  // a standard ROW record without cells
    rows.SetRowHidden(3, true);
    // Trimming runs from the end upwards and stops at the first row that must stay. The ROW
    // records and the cell lists are cut to the same length.
    Set(9, 0, TVariant());
    EXPECT_EQ(rows.Count(), 6u) << "rows 9 down to 6 go; row 5 has cells";
    EXPECT_EQ(list.Count(), 6u);
    // Rows 5 and 4 go now. Row 3 still has its cell and its hidden flag, so four rows remain.
    Set(5, 0, TVariant());
    EXPECT_EQ(rows.Count(), 4u) << "row 3 has a modified ROW record";
    EXPECT_EQ(list.Count(), 4u);
    EXPECT_TRUE(rows.HasRow(3));
}

TEST_F(CellValues, AddingACellTrimsEmptyRowsBelowIt) {
    // A loaded sheet whose last ROW records describe rows without cells.
    block.Load(Cat({Rec(0x0208, W({0, 0, 1, 255, 0, 0, 0x0100, 15})), Rec(0x0203, Cat({W({0, 0, 15}), D(0), D(0)})),
                    Rec(0x0208, W({6, 0, 0, 255, 0, 0, 0x0100, 15})),
                    Rec(0x0208, W({8, 0, 0, 255, 0, 0, 0x0100, 15}))}));
    // Loading alone does not trim: the record for row 8 gives a count of 9 even though only row 0
    // has a cell.
    EXPECT_EQ(rows.Count(), 9u);
    // The write makes row 3 the last one with a cell, so the unmodified records of rows 6 and 8
    // below it are dropped.
    Set(3, 0, TVariant::FromDouble(2));
    EXPECT_EQ(rows.Count(), 4u);
    EXPECT_TRUE(rows.HasRow(3));
}

TEST_F(CellValues, WritingNothingToAMissingCellLeavesNoRow) {
    Set(0, 0, TVariant::FromDouble(1));
    // An empty value with the default format stores nothing, and the lists must not stay grown to
    // row 4 because of it.
    Set(4, 4, TVariant());
    EXPECT_EQ(rows.Count(), 1u);
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(CellValues, CellsStayInColumnOrder) {
    // The columns are written out of order on purpose, since Find and the saved records depend on
    // the row being sorted.
    for (int col : {5, 1, 3, 0, 4}) Set(0, col, TVariant::FromDouble(col));
    const TCellRecordList& row = *list.RowList(0);
    ASSERT_EQ(row.Count(), 5u);
    for (size_t i = 1; i < row.Count(); ++i) EXPECT_LT(row[i - 1]->Column(), row[i]->Column());
    Set(0, 3, TVariant::FromString(u"three"));
    EXPECT_EQ(list.GetValue(0, 3).Value, TVariant::FromString(u"three"));
    // Writing to an occupied column replaces the record, here a number by a text, and adds no
    // second one.
    EXPECT_EQ(row.Count(), 5u);
}

TEST_F(CellValues, TextWithRunsRoundTrips) {
    // Each run pairs a character position with a font index: from character 0 font 5, from
    // character 3 font 6.
    const std::vector<TRTFRun> runs{{0, 5}, {3, 6}};
    list.SetValueX2(1, 1, V(TVariant::FromString(u"abcdef")), runs, false);
    std::vector<TRTFRun> read;
    const TXlsCellValue v = list.GetValueX2(1, 1, read);
    EXPECT_EQ(v.Value, TVariant::FromString(u"abcdef"));
    EXPECT_EQ(read, runs);
    // The same vector is passed again while it still holds two runs, so this shows that the call
    // clears it.
    list.GetValueX2(1, 2, read);
    EXPECT_TRUE(read.empty()) << "runs are cleared for a cell without them";
}

TEST_F(CellValues, ReplacedTextsReleaseTheirStrings) {
    Set(0, 0, TVariant::FromString(u"shared"));
    Set(0, 1, TVariant::FromString(u"shared"));
    // Equal texts share one SST entry, and each cell that uses it counts as one reference.
    ASSERT_EQ(block.SST.Count(), 1);
    const uint32_t entry = block.SST[0];
    EXPECT_EQ(block.SST.Refs(entry), 2);
    // Replacing the text by a number must give its reference back; otherwise the entry would count
    // as used by a cell that no longer exists.
    Set(0, 0, TVariant::FromDouble(1));
    EXPECT_EQ(block.SST.Refs(entry), 1);
    // Removing the cell releases the last reference, and the entry can still be asked for its
    // count of 0.
    Set(0, 1, TVariant());
    EXPECT_EQ(block.SST.Refs(entry), 0);
}

TEST_F(CellValues, LoadedTextAndFormulaCellsRead) {
    // These record kinds come from loaded files. The two halves of the formula's result, 0 and
    // 0x40450000, form the double 42.
    block.Load(Cat({
        Rec(0x00D6, Cat({W({0, 0, 17, 3}), {0}, {'a', 'b', 'c'}, W({1, 1, 7})})),   // RSTRING with one run
        Rec(0x0204, Cat({W({0, 1, 18, 2}), {1}, W({0x3B1, 0x3B2})})),                // LABEL, 16-bit
        Rec(0x0006, Cat({W({0, 2, 19}), D(0), D(0x40450000), W({0}), D(0), W({0})})),  // FORMULA = 42
    }));
    std::vector<TRTFRun> runs;
    TXlsCellValue v = list.GetValueX2(0, 0, runs);
    EXPECT_EQ(v.Value, TVariant::FromString(u"abc"));
    EXPECT_EQ(v.XF, 17);
    EXPECT_EQ(runs, (std::vector<TRTFRun>{{1, 7}}));
    v = list.GetValueX2(0, 1, runs);
    EXPECT_EQ(v.Value, TVariant::FromString(u"\u03b1\u03b2"));
    // The LABEL has no runs, so the run left from the RSTRING before it must be gone.
    EXPECT_TRUE(runs.empty());
    EXPECT_FALSE(v.IsFormula);
    v = list.GetValueX2(0, 2, runs);
    EXPECT_EQ(v.Value, TVariant::FromDouble(42));
    // The value is the formula's stored result, and this flag is what tells it from a plain
    // number.
    EXPECT_TRUE(v.IsFormula);
}

TEST_F(CellValues, SetFormatChangesTheCellOrMakesABlank) {
    Set(0, 0, TVariant::FromDouble(7));
    // Only the format changes; the record and its value stay.
    list.SetFormat(0, 0, 25);
    EXPECT_EQ(list.GetValue(0, 0).XF, 25);
    EXPECT_EQ(list.GetValue(0, 0).Value, TVariant::FromDouble(7));
    list.SetFormat(0, 3, 26);
    EXPECT_TRUE(Is<TBlankRecord>(0, 3));
    EXPECT_EQ(list.GetValue(0, 3).XF, 26);
    // A default format on a missing cell adds nothing, so row 2 must not appear in the count
    // below.
    list.SetFormat(2, 0, 15);  // the default format: no BLANK, no row
    EXPECT_EQ(Cell(2, 0), nullptr);
    EXPECT_EQ(rows.Count(), 1u);
}

TEST_F(CellValues, RowAndColumnFormatsReachTheirCells) {
    Set(0, 0, TVariant::FromDouble(1));
    Set(0, 2, TVariant::FromDouble(1));
    Set(1, 2, TVariant::FromDouble(1));
    // The row's format is also written into the cells it already has; row 1 keeps its own.
    cells.SetRowFormat(0, 33);
    EXPECT_EQ(list.GetValue(0, 0).XF, 33);
    EXPECT_EQ(list.GetValue(0, 2).XF, 33);
    EXPECT_EQ(list.GetValue(1, 2).XF, 15);
    EXPECT_EQ(rows.GetRowFormat(0), 33);
    // The later call wins where row and column cross, so cell (0, 2) goes from 33 to 44 while (0,
    // 0) keeps 33.
    cells.SetColFormat(2, 44, 2930);
    EXPECT_EQ(list.GetValue(0, 0).XF, 33);
    EXPECT_EQ(list.GetValue(0, 2).XF, 44);
    EXPECT_EQ(list.GetValue(1, 2).XF, 44);
    EXPECT_EQ(block.Columns.GetColFormat(2), 44);
}

// ---- FixRows ----

TEST(FixRows, RowsWithCellsGetRowRecordsSpanningTheirCells) {
    TCellBlock block;
    // The stream has cells but no ROW records, so the ones checked below are made during the load.
    block.Load(Cat({Rec(0x0203, Cat({W({0, 2, 15}), D(0), D(0)})), Rec(0x0203, Cat({W({0, 4, 15}), D(0), D(0)})),
                    Rec(0x0201, W({2, 7, 20})), Rec(0x0201, W({4, 1, 20}))}));
    const TRowRecordList& rows = block.Cells.RowList();
    ASSERT_EQ(rows.Count(), 5u);
    EXPECT_FALSE(rows.HasRow(1));
    EXPECT_FALSE(rows.HasRow(3));
    // As elsewhere, maxCol is one past the last cell: row 0 has cells in columns 2 and 4, which
    // gives 2 to 5.
    struct {
        int32_t row;
        uint16_t minCol, maxCol;
    } const expected[] = {{0, 2, 5}, {2, 7, 8}, {4, 1, 2}};
    for (const auto& e : expected) {
        ASSERT_TRUE(rows.HasRow(e.row));
        const TRowRecord& r = rows[e.row];
        EXPECT_EQ(r.MinCol(), e.minCol);
        EXPECT_EQ(r.MaxCol(), e.maxCol);
        EXPECT_EQ(r.Height(), 255);
        EXPECT_EQ(r.XF(), 15);
        // A made-up record must count as unmodified, or it would outlive the row's last cell.
        EXPECT_FALSE(r.IsModified());
    }
    // Saved, every cell is there.
    const Bytes saved = SaveChecked(block.Cells);
    // With the 4-byte record headers this is one DIMENSIONS of 18 bytes, three ROW records of 20,
    // two NUMBER of 18 and two BLANK of 10, 134 in all.
    EXPECT_EQ(saved.size(), 18u + 3 * 20 + 2 * 18 + 2 * 10);
}

TEST(FixRows, RowsWithRecordsKeepThemAndOthersAreCompleted) {
    TCellBlock block;
    // The cell in row 1 comes before the first ROW record, which describes row 6.
    block.Load(Cat({Rec(0x0201, W({1, 3, 20})), Rec(0x0208, W({6, 0, 9, 500, 0, 0, 0x0140, 15}))}));
    const TRowRecordList& rows = block.Cells.RowList();
    ASSERT_EQ(rows.Count(), 7u);
    EXPECT_TRUE(rows.HasRow(1)) << "a row with cells before the first ROW record would not be saved";
    EXPECT_EQ(rows[6].Height(), 500);
    // The loaded span stays as read, although row 6 has no cells.
    EXPECT_EQ(rows[6].MaxCol(), 9);
}

TEST(FixRows, TheLastRowOfTheCellListGetsOneEvenWhenEmpty) {
    TCellBlock block;
    block.Cells.AddCell(TBlankRecord::CreateFromData(1, 0, 20), 1);
    // This grows the cell list to row 4 without adding a cell, so row 4 is the last row and empty.
    block.Cells.CellList().EnsureRow(4);
    // The cells were added directly and not through Load, so the test has to make this call
    // itself.
    block.Cells.FixRows();
    EXPECT_TRUE(block.Cells.RowList().HasRow(1));
    EXPECT_TRUE(block.Cells.RowList().HasRow(4));
    // Empty rows in the middle get no record; only the last one does.
    EXPECT_FALSE(block.Cells.RowList().HasRow(3));
}

TEST(FixRows, LoadedRowRecordsAreKeptFirstComeFirstServed) {
    TCellBlock block;
    // Both records are for row 2 and differ in height, which shows which one was kept.
    block.Load(Cat({Rec(0x0208, W({2, 0, 1, 300, 0x1234, 0, 0x0100, 15})),
                    Rec(0x0208, W({2, 0, 1, 400, 0, 0, 0x0100, 15}))}));
    EXPECT_EQ(block.Cells.RowList()[2].Height(), 300) << "the second ROW record for a row is discarded";
    EXPECT_EQ(GetWord(block.Cells.RowList()[2].Data(), TRowRecord::kOffReserved), 0) << "cleared on load";
}

// ---- Saving ----

TEST(TCellsSave, RowRecordsGoInBlocksOf32BeforeTheirCells) {
    TCellBlock block;
    for (int row = 0; row < 40; ++row)
        block.Cells.CellList().SetValueX2(row, 0, V(TVariant::FromDouble(row)), {}, false);
    // Forty rows with one cell each give 80 records after DIMENSIONS. The size check is an ASSERT
    // because the loops index up to 80.
    const auto records = SplitRecords(SaveChecked(block.Cells));
    ASSERT_EQ(records.size(), 1u + 80);
    EXPECT_EQ(RecordId(records[0]), 0x0200);
    for (size_t i = 1; i <= 32; ++i) EXPECT_EQ(RecordId(records[i]), 0x0208) << i;
    for (size_t i = 33; i <= 64; ++i) EXPECT_EQ(RecordId(records[i]), 0x027E) << i;
    // The second block holds the remaining 8 rows: their ROW records first, then their 8 RK cells.
    for (size_t i = 65; i <= 72; ++i) EXPECT_EQ(RecordId(records[i]), 0x0208) << i;
    for (size_t i = 73; i <= 80; ++i) EXPECT_EQ(RecordId(records[i]), 0x027E) << i;
    EXPECT_EQ(records[0], Rec(0x0200, Cat({D(0), D(40), W({0, 1, 0})})));
}

TEST(TCellsSave, DimensionsStartAtTheFirstRowRecord) {
    TCellBlock block;
    block.Cells.CellList().SetValueX2(3, 2, V(TVariant::FromDouble(1)), {}, false);
    block.Cells.CellList().SetValueX2(5, 7, V(TVariant::FromDouble(1)), {}, false);
    const auto records = SplitRecords(SaveChecked(block.Cells));
    // The rows run from 3 to 6, one past the last. The first column is 0 and not 2, because the
    // ROW records made for new cells start at column 0.
    EXPECT_EQ(records[0], Rec(0x0200, Cat({D(3), D(6), W({0, 8, 0})})));
}

TEST(TCellsCopy, CopiesAreDeepAndShareStrings) {
    TCellBlock source;
    source.Cells.CellList().SetValueX2(0, 0, V(TVariant::FromString(u"s")), {}, false);
    source.Cells.CellList().SetValueX2(2, 1, V(TVariant::FromDouble(2.5)), {}, false);
    source.Cells.RowList().SetRowHeight(2, 700);
    // The copy is built on the same SST and column list as its source, which is what allows it to
    // share strings.
    TCells copy(source.SST, source.Columns);
    copy.CopyFrom(source.Cells);
    // One entry serves both text cells, so the copy must add its own reference; without it,
    // clearing the source would leave the copy's text uncounted.
    EXPECT_EQ(source.SST.Refs(source.SST[0]), 2);
    EXPECT_EQ(copy.CellList().GetValue(0, 0).Value, TVariant::FromString(u"s"));
    EXPECT_EQ(copy.CellList().GetValue(2, 1).Value, TVariant::FromDouble(2.5));
    EXPECT_EQ(copy.RowList().RowHeight(2), 700);
    // Clearing the source releases only its own reference and leaves the copy's records alone.
    source.Cells.Clear();
    EXPECT_EQ(copy.CellList().GetValue(2, 1).Value, TVariant::FromDouble(2.5));
    EXPECT_EQ(source.SST.Refs(source.SST[0]), 1);
    // DIMENSIONS takes 18 bytes, the two ROW records 20 each, and the LABELSST and RK cells 14
    // each, 86 in all.
    EXPECT_EQ(SaveChecked(copy).size(), 18u + 2 * 20 + 14 + 14);
}

}  // namespace
}  // namespace zoz::test

// Merged ranges: MERGEDCELLS records read into entries, merging with the
// ranges a rectangle overlaps (in passes), unmerging, lookups, and records of
// at most 513 ranges on save.
#include <gtest/gtest.h>

#include "CellsTestSupport.h"

namespace zoz::test {
namespace {

// MERGEDCELLS data: count, then R1, R2, C1, C2 per range.
Bytes MergedData(std::initializer_list<TExcelRange> ranges) {
    // The leading word is the size of the list, so this helper can't build data whose count
    // disagrees with its ranges; tests of short data assemble the bytes by hand.
    Bytes data = W({static_cast<uint16_t>(ranges.size())});
    for (const auto& r : ranges) data = Cat({data, W({r.R1, r.R2, r.C1, r.C2})});
    return data;
}

// Ownership passes from the record CreateRecord made to a pointer of the concrete type. The cast
// is unchecked and relies on kId selecting a TCellMergingRecord.
std::unique_ptr<TCellMergingRecord> Merged(const Bytes& data) {
    auto r = CreateRecord(TCellMergingRecord::kId, data);
    return std::unique_ptr<TCellMergingRecord>(static_cast<TCellMergingRecord*>(r.release()));
}

// Flattens the ranges of all entries into one vector in position order. Entry boundaries are lost
// here, so tests that care about them also check Count().
std::vector<TXlsCellRange> All(const TRangeList& list) {
    std::vector<TXlsCellRange> out;
    for (int32_t i = 0; i < list.CellMergedListCount(); ++i) out.push_back(list.CellMergedList(i));
    return out;
}

// Left, Top, Right, Bottom.
TXlsCellRange R(int32_t left, int32_t top, int32_t right, int32_t bottom) { return {left, top, right, bottom}; }

TEST(MergedCells, RecordsAreReadInFileOrderIntoOneEntryEach) {
    TRangeList list;
    // File order is R1, R2, C1, C2, while R() takes left, top, right, bottom: {0, 1, 0, 7} is rows
    // 0 to 1 and columns 0 to 7, read back as R(0, 0, 7, 1).
    list.AddMergedCells(*Merged(MergedData({{0, 1, 0, 7}, {5, 5, 2, 3}})));
    list.AddMergedCells(*Merged(MergedData({{9, 12, 1, 1}})));
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(All(list), (std::vector{R(0, 0, 7, 1), R(2, 5, 3, 5), R(1, 9, 1, 12)}));
}

TEST(MergedCells, RangesRunOnIntoContinueRecords) {
    // The count, the first range and one byte of the second; the rest follows.
    auto record = Merged(Cat({W({3, 0, 1, 0, 0}), {2}}));
    // The split falls inside a word. The 2 that ends the first part is the low byte of the second
    // range's R1 and the 0 that opens the continuation is its high byte, so R1 is 2 and the range
    // reads as R(0, 2, 0, 2).
    record->AddContinue(std::make_unique<TContinueRecord>(0x003C, Cat({{0}, W({2, 0, 0}), W({4, 4, 1, 1})})));
    TRangeList list;
    list.AddMergedCells(*record);
    EXPECT_EQ(All(list), (std::vector{R(0, 0, 0, 1), R(0, 2, 0, 2), R(1, 4, 1, 4)}));
}

TEST(MergedCells, ShortRecordsFail) {
    TRangeList list;
    // The count promises two ranges but only one follows; the next line lacks even the count.
    // Neither failure may leave an entry in the list.
    EXPECT_EQ(FailureOf([&] { list.AddMergedCells(*Merged(Cat({W({2}), W({0, 1, 0, 1})}))); }), "Error reading record");
    EXPECT_EQ(FailureOf([&] { list.AddMergedCells(*Merged({})); }), "Error reading record");
    EXPECT_EQ(list.Count(), 0u);
}

// Arguments are row, column, row, column. The two ranges share only B2, and the result is their
// bounding rectangle, rows and columns 0 to 2. The later, separate range joins the existing entry,
// so Count() stays 1.
TEST(MergeCells, OverlappingRangesBecomeOne) {
    TRangeList list;
    list.MergeCells(0, 0, 1, 1);  // A1:B2
    list.MergeCells(1, 1, 2, 2);  // B2:C3
    EXPECT_EQ(All(list), (std::vector{R(0, 0, 2, 2)}));
    list.MergeCells(5, 5, 4, 4);  // corners in any order
    EXPECT_EQ(All(list), (std::vector{R(0, 0, 2, 2), R(4, 4, 5, 5)}));
    EXPECT_EQ(list.Count(), 1u);
}

TEST(MergeCells, SingleCellsAndRangesOutsideTheSheetAreIgnored) {
    TRangeList list;
    // In turn: a single cell, a row past 65535, a negative column and a column past 255. None may
    // even create an entry.
    list.MergeCells(3, 3, 3, 3);
    list.MergeCells(0, 0, 65536, 1);
    list.MergeCells(0, -1, 1, 1);
    list.MergeCells(0, 0, 1, 256);
    EXPECT_EQ(list.Count(), 0u);
    list.MergeCells(0, 0, 0, 1);
    list.MergeCells(0, 1, 0, 1);  // a single cell inside it changes nothing
    EXPECT_EQ(All(list), (std::vector{R(0, 0, 1, 0)}));
    // The last row and the last column are still inside the sheet, so the limits are inclusive.
    list.MergeCells(65534, 254, 65535, 255);
    EXPECT_EQ(list.CellMergedListCount(), 2);
}

TEST(MergeCells, PassesRepeatUntilTheRectangleStopsGrowing) {
    TRangeList list;
    // Walked from the last range: C3:E4 does not touch A1:B1, B1:C3 does, and
    // the grown rectangle then reaches C3:E4 in the next pass.
    list.AddMergedCells(*Merged(MergedData({{0, 2, 1, 2}, {2, 3, 2, 4}, {10, 11, 0, 0}})));
    // A1:B1 grows to A1:C3 through B1:C3 and then to A1:E4 through C3:E4. A11:A12 is never touched
    // and keeps its place, with the result added after it.
    list.MergeCells(0, 0, 0, 1);
    EXPECT_EQ(All(list), (std::vector{R(0, 10, 0, 11), R(0, 0, 4, 3)}));
}

TEST(MergeCells, TheResultGoesToTheLastMergedEntry) {
    TRangeList list;
    list.AddMergedCells(*Merged(MergedData({{0, 1, 0, 1}})));
    list.AddMergedCells(*Merged(MergedData({{20, 21, 0, 1}})));
    // B2:D4 overlaps only the range of the first entry, at B2. That range is absorbed into rows
    // and columns 0 to 3, yet the union is stored in the second entry, leaving the first one empty
    // but still in the list.
    list.MergeCells(1, 1, 3, 3);
    ASSERT_EQ(list.Count(), 2u);
    const auto& first = static_cast<const TMergedCells&>(*list[0]).Ranges();
    const auto& last = static_cast<const TMergedCells&>(*list[1]).Ranges();
    EXPECT_EQ(first.Count(), 0u);
    ASSERT_EQ(last.Count(), 2u);
    EXPECT_EQ(last[1], (TExcelRange{0, 3, 0, 3}));
    // The emptied entry writes nothing.
    EXPECT_EQ(SaveChecked(list), Rec(0x00E5, MergedData({{20, 21, 0, 1}, {0, 3, 0, 3}})));
}

TEST(UnMergeCells, RemovesOnlyEqualRanges) {
    TRangeList list;
    list.AddMergedCells(*Merged(MergedData({{0, 1, 0, 1}, {4, 5, 4, 5}})));
    list.AddMergedCells(*Merged(MergedData({{0, 1, 0, 1}, {8, 9, 0, 0}})));
    // The equal range is removed from both entries, not just from the first that holds it. The
    // next call covers E5:F6 and one column more, so it equals no range and removes nothing.
    list.UnMergeCells(1, 1, 0, 0);  // corners in any order
    list.UnMergeCells(4, 4, 5, 6);  // overlaps only
    EXPECT_EQ(All(list), (std::vector{R(4, 4, 5, 5), R(0, 8, 0, 9)}));
}

TEST(CellMergedBounds, TheFirstRangeHoldingTheCell) {
    TRangeList list;
    list.AddMergedCells(*Merged(MergedData({{2, 4, 2, 4}})));
    list.AddMergedCells(*Merged(MergedData({{0, 9, 0, 9}})));
    // Arguments are row, then column. Cell (3, 3) lies in both ranges and the earlier entry wins,
    // although the later range is larger. The next line hits a corner, so the edges count as
    // inside.
    EXPECT_EQ(list.CellMergedBounds(3, 3), R(2, 2, 4, 4));
    EXPECT_EQ(list.CellMergedBounds(4, 2), R(2, 2, 4, 4));
    EXPECT_EQ(list.CellMergedBounds(0, 5), R(0, 0, 9, 9));
    EXPECT_EQ(list.CellMergedBounds(10, 3), R(3, 10, 3, 10)) << "outside every range: the cell itself";
}

TEST(CellMergedList, PositionsRunOverAllEntries) {
    TRangeList list;
    list.AddMergedCells(*Merged(MergedData({{1, 2, 3, 4}})));
    // An entry without ranges takes up no position, so position 2 is the second range of the third
    // entry. Positions outside 0 to 2 give an all-zero range instead of failing.
    list.AddMergedCells(*Merged(MergedData({})));
    list.AddMergedCells(*Merged(MergedData({{5, 6, 7, 8}, {9, 10, 11, 12}})));
    EXPECT_EQ(list.CellMergedListCount(), 3);
    EXPECT_EQ(list.CellMergedList(0), R(3, 1, 4, 2));
    EXPECT_EQ(list.CellMergedList(2), R(11, 9, 12, 10));
    EXPECT_EQ(list.CellMergedList(-1), R(0, 0, 0, 0));
    EXPECT_EQ(list.CellMergedList(3), R(0, 0, 0, 0));
}

TEST(MergedCellsSave, AtMost513RangesPerRecord) {
    TRangeList list;
    // 600 separate two-cell ranges, on even rows only, split into 513 and 87. Each record costs a
    // 4-byte header, a 2-byte count and 8 bytes per range. Range 513 opens the second record at
    // row 2 * 513 = 1026.
    for (int i = 0; i < 600; ++i) list.MergeCells(2 * i, 0, 2 * i, 1);
    ASSERT_EQ(list.CellMergedListCount(), 600);
    const auto records = SplitRecords(SaveChecked(list));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].size(), 4u + 2 + 8 * 513);
    EXPECT_EQ(records[1].size(), 4u + 2 + 8 * 87);
    EXPECT_EQ(Bytes(records[0].begin(), records[0].begin() + 14),
              Cat({W({0x00E5, 2 + 8 * 513, 513}), W({0, 0, 0, 1})}));
    EXPECT_EQ(Bytes(records[1].begin(), records[1].begin() + 14),
              Cat({W({0x00E5, 2 + 8 * 87, 87}), W({1026, 1026, 0, 1})}));
    EXPECT_EQ(list.TotalSize(), 2 * 6 + 600 * 8);

    TRangeList exact;
    // Exactly 513 ranges fill one record, and no empty second record may follow.
    for (int i = 0; i < 513; ++i) exact.MergeCells(i, 0, i, 1);
    EXPECT_EQ(SplitRecords(SaveChecked(exact)).size(), 1u);
}

TEST(MergedCellsSave, CopiesAreIndependent) {
    TRangeList list;
    list.MergeCells(0, 0, 1, 1);
    TRangeList copy;
    copy.CopyFrom(list);
    list.UnMergeCells(0, 0, 1, 1);
    EXPECT_EQ(All(copy), (std::vector{R(0, 0, 1, 1)}));
    EXPECT_TRUE(SaveChecked(list).empty());
}

}  // namespace
}  // namespace zoz::test

// Record lists: the running byte total, copying, writing, typed lists, and
// the column search of row/column lists.
#include <gtest/gtest.h>

#include "RecordsTestSupport.h"
#include "RecordSizeCheck.h"
#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsCellRecords.h"
#include "zozUXlsOtherRecords.h"
#include "zozUXlsSections.h"

namespace zoz::test {
namespace {

// The total size of a record is its data plus a 4-byte header, so Plain(10) counts as 14 and
// Plain(0) as 4.
std::unique_ptr<TBaseRecord> Plain(size_t size, uint16_t id = 0x0863) {
    return std::make_unique<TBaseRecord>(id, Filled(size));
}

// Row, column and XF make 6 bytes of data, so each of these records counts as 10. The XF is fixed
// at 15; a test that looks at it calls CreateFromData itself.
std::unique_ptr<TBlankRecord> Blank(uint16_t row, uint16_t col) {
    return TBlankRecord::CreateFromData(row, col, 15);
}

// Sum of the sizes, walked the slow way.
int64_t Walked(const TBaseRecordList& list) {
    int64_t size = 0;
    for (const auto& r : list) size += r->TotalSize();
    return size;
}

TEST(RecordList, RunningTotalFollowsEveryChange) {
    TBaseRecordList list;
    EXPECT_EQ(list.TotalSize(), 0);
    list.Add(Plain(10));                                   // 14
    auto continued = Plain(3);
    continued->AddContinue(std::make_unique<TContinueRecord>(0x003C, Filled(6)));
    list.Add(std::move(continued));                        // 7 + 10
    list.Insert(0, Plain(0));                              // 4
    list.Add(std::make_unique<TIgnoreRecord>(0x00D7, Filled(8)));  // 0
    EXPECT_EQ(list.TotalSize(), 14 + 17 + 4);
    EXPECT_EQ(list.TotalSize(), Walked(list));

    // After the insert at the front the sizes are 4, 14, 17, 0, so index 1 is the 14-byte record.
    list.Delete(1);
    EXPECT_EQ(list.TotalSize(), 17 + 4);
    auto taken = list.Extract(0);
    EXPECT_EQ(taken->DataSize(), 0);
    EXPECT_EQ(list.TotalSize(), 17);
    list.SetItem(0, Plain(100));
    EXPECT_EQ(list.TotalSize(), 104);
    EXPECT_EQ(list.TotalSize(), Walked(list));
    SaveChecked(list);

    list.Clear();
    EXPECT_EQ(list.TotalSize(), 0);
    EXPECT_EQ(list.Count(), 0u);
}

TEST(RecordList, AdaptSizeTracksARecordThatGrowsInPlace) {
    TBaseRecordList list;
    list.Add(Plain(4));
    TBaseRecord* r = list[0];
    // The list is not told when a record it holds grows, so the old size has to be read before the
    // CONTINUE is added. The difference, 32 - 8 = 24, is what AdaptSize needs.
    const int64_t before = r->TotalSize();
    r->AddContinue(std::make_unique<TContinueRecord>(0x003C, Filled(20)));
    list.AdaptSize(r->TotalSize() - before);
    EXPECT_EQ(list.TotalSize(), Walked(list));
    EXPECT_EQ(list.TotalSize(), 8 + 24);
    // Removing it afterwards takes away its size as it is now.
    list.Delete(0);
    // Without the AdaptSize call the total would end at 8 - 32 = -24.
    EXPECT_EQ(list.TotalSize(), 0);
}

TEST(RecordList, SaveWritesRecordsInOrderAndCopyFromAppendsDeepCopies) {
    TBaseRecordList list;
    list.Add(Plain(2, 0x0863));
    list.Add(std::make_unique<TIgnoreRecord>(0x020B, Filled(4)));
    list.Add(Plain(1, 0x0864));
    const Bytes saved = SaveChecked(list);
    EXPECT_EQ(saved, Cat({Rec(0x0863, Filled(2)), Rec(0x0864, Filled(1))}));

    TBaseRecordList copy;
    copy.Add(Plain(0, 0x0001));
    copy.CopyFrom(list);
    ASSERT_EQ(copy.Count(), 4u);
    // 4 + 6 + 5 = 15: the ignored record is copied and included in Count(), but adds no bytes.
    EXPECT_EQ(copy.TotalSize(), 4 + list.TotalSize());
    EXPECT_NE(copy[1], list[0]);
    EXPECT_NE(dynamic_cast<TIgnoreRecord*>(copy[2]), nullptr);
    EXPECT_EQ(SaveChecked(copy), Cat({Rec(0x0001, {}), saved}));
}

TEST(RecordList, SubListRecordWritesTheListInPlace) {
    TBaseRecordList cells;
    cells.Add(Blank(1, 2));
    TBaseRecordList sheet;
    sheet.Add(Plain(1, 0x0001));
    // The record only points to cells and does not own it, so cells must outlive it. Here it does,
    // being declared before sheet.
    sheet.Add(TSubListRecord::CreateAndAssign(&cells));
    sheet.Add(Plain(1, 0x0002));
    // The cells are counted by their own list.
    EXPECT_EQ(sheet.TotalSize(), 10);
    // Writing gives 5 + 10 + 5 = 20 bytes although the total of sheet is 10: whoever needs the
    // full size has to add that of cells.
    TMemoryDataOutput out;
    sheet.SaveToStream(out);
    EXPECT_EQ(out.Bytes(), Cat({Rec(0x0001, Filled(1)), Rec(0x0201, W({1, 2, 15})), Rec(0x0002, Filled(1))}));

    // A copy refers to no list until it is pointed at one.
    auto copy = sheet[1]->CopyTo();
    auto* sub = dynamic_cast<TSubListRecord*>(copy.get());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->SubList(), nullptr);
    EXPECT_EQ(SaveChecked(*copy), Bytes());
}

TEST(RecordList, TypedListRefusesOtherClasses) {
    TRecordList<TBOFRecord> list;
    list.Add(std::make_unique<TBOFRecord>(0x0809, W({0x0600, 0x0005})));
    TBOFRecord* bof = list[0];
    EXPECT_EQ(bof->BOFType(), TBOFRecord::kGlobals);
    for (TBOFRecord* r : list) EXPECT_EQ(r, bof);

    // Through the untyped face, a record of another class is refused and the
    // list stays as it was.
    TBaseRecordList& untyped = list;
    // A TBaseRecordList reference takes any record at compile time, so the class can only be
    // checked when the record is added.
    EXPECT_EQ(FailureOf([&] { untyped.Add(Plain(3)); }), "Assertion failure");
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.TotalSize(), 8);
}

TEST(RowColRecordList, FindSortsFirstAndGivesTheInsertionPoint) {
    TRowColRecordList<TBlankRecord> row;
    for (uint16_t col : {7, 2, 9, 4}) row.Add(Blank(3, col));
    EXPECT_FALSE(row.Sorted());

    struct Case {
        int32_t column;
        bool found;
        size_t index;
    };
    // Sorted, the columns are 2, 4, 7, 9. A missing column gives the index of the first larger
    // one, so 8 gives 3; 10 is larger than all of them and gives 4, the count.
    const Case cases[] = {{2, true, 0}, {4, true, 1}, {7, true, 2}, {9, true, 3},
                          {0, false, 0}, {3, false, 1}, {8, false, 3}, {10, false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // 99 is no possible result, so a miss that leaves the index unset is noticed.
        size_t index = 99;
        EXPECT_EQ(row.Find(c.column, index), c.found);
        EXPECT_EQ(index, c.index);
    }
    // Find has sorted the list itself, so an index taken before the first search may now mean
    // another record.
    EXPECT_TRUE(row.Sorted());
    for (size_t i = 1; i < row.Count(); ++i) EXPECT_LT(row[i - 1]->Column(), row[i]->Column());

    // Inserting at the insertion point keeps the order; adding at the end does not.
    size_t at = 0;
    EXPECT_FALSE(row.Find(5, at));
    row.Insert(at, Blank(3, 5));
    EXPECT_TRUE(row.Sorted());
    row.Add(Blank(3, 1));
    EXPECT_FALSE(row.Sorted());
    EXPECT_TRUE(row.Find(1, at));
    EXPECT_EQ(at, 0u);
}

TEST(RowColRecordList, RecordsAppendedInColumnOrderStayInOrder) {
    // Cells load left to right: such a row needs no sorting before a search.
    TRowColRecordList<TBlankRecord> row;
    EXPECT_TRUE(row.Sorted());
    for (uint16_t col : {1, 4, 5}) row.Add(Blank(0, col));
    EXPECT_TRUE(row.Sorted());
    row.Add(Blank(0, 5));  // an equal column breaks the order
    EXPECT_FALSE(row.Sorted());

    TRowColRecordList<TBlankRecord> replaced;
    for (uint16_t col : {1, 4, 5}) replaced.Add(Blank(0, col));
    // The columns are now 9, 4, 5. Find sorts them to 4, 5, 9, which puts 9 at index 2; the delete
    // after it leaves 5, 9, still in order.
    replaced.SetItem(0, Blank(0, 9));  // not at the end: order unknown
    EXPECT_FALSE(replaced.Sorted());
    size_t at = 0;
    EXPECT_TRUE(replaced.Find(9, at));
    EXPECT_EQ(at, 2u);
    replaced.Delete(0);
    EXPECT_TRUE(replaced.Sorted());
    replaced.Clear();
    replaced.Add(Blank(0, 2));
    EXPECT_TRUE(replaced.Sorted());
}

TEST(RowColRecordList, SortKeepsTheOrderOfEqualColumns) {
    TBaseRowColRecordList list;
    list.Add(TBlankRecord::CreateFromData(0, 3, 20));
    list.Add(TBlankRecord::CreateFromData(0, 1, 21));
    list.Add(TBlankRecord::CreateFromData(0, 3, 22));
    list.Sort();
    // Index 0 holds column 1. The two records of column 3 compare equal and XF 20 was added before
    // 22, so a sort that is not stable could swap them.
    EXPECT_EQ(static_cast<TCellRecord*>(list[1])->XF(), 20);
    EXPECT_EQ(static_cast<TCellRecord*>(list[2])->XF(), 22);
}

TEST(RowColRecordList, RangeSavesOnlyRecordsInside) {
    TBaseRowColRecordList list;
    list.Add(Blank(0, 0));
    list.Add(Blank(1, 1));
    list.Add(Blank(1, 3));
    list.Add(Blank(2, 1));
    list.Add(Blank(5, 2));
    const TXlsCellRange range{1, 1, 2, 2};  // left, top, right, bottom
    TMemoryDataOutput out;
    // The edges belong to the range: (1, 1) and (2, 1) are written, while (1, 3) is out by its
    // column and (5, 2) by its row.
    list.SaveRangeToStream(out, range);
    EXPECT_EQ(out.Bytes(), Cat({Rec(0x0201, W({1, 1, 15})), Rec(0x0201, W({2, 1, 15}))}));
    EXPECT_EQ(list.TotalRangeSize(range), static_cast<int64_t>(out.Bytes().size()));
}

TEST(RowColRecordList, ArrangeMovesEveryRecord) {
    TBaseRowColRecordList list;
    list.Add(Blank(0, 0));
    list.Add(Blank(4, 6));
    list.ArrangeCopyRowsAndCols(10, 1);
    EXPECT_EQ(list[0]->Row(), 10);
    EXPECT_EQ(list[1]->Column(), 7);

    TSheetInfo info;
    // Both fields must name the same sheet for an insert to move records; the second insert below
    // changes FormulaSheet alone, and nothing moves.
    info.InsSheet = 2;
    info.FormulaSheet = 2;
    // Inserts 3 rows at row 12 and 2 columns at column 7. The first record, at (10, 1), lies
    // before both and stays. The second, at (14, 7), is past the row and exactly on the column,
    // and goes to (17, 9).
    list.ArrangeInsertRowsAndCols(12, 3, 7, 2, info);
    EXPECT_EQ(list[0]->Row(), 10);
    EXPECT_EQ(list[0]->Column(), 1);
    EXPECT_EQ(list[1]->Row(), 17);
    EXPECT_EQ(list[1]->Column(), 9);

    // Another sheet changed: nothing moves.
    info.FormulaSheet = 1;
    list.ArrangeInsertRowsAndCols(0, 5, 0, 5, info);
    EXPECT_EQ(list[1]->Row(), 17);

    // The first record, at row 10, already fails: 10 + 65535 = 65545.
    EXPECT_EQ(FailureOf([&] { list.ArrangeCopyRowsAndCols(65535, 0); }),
              "Too many entries for this kind of record (65545 out of a maximum of 65535)");
}

// A section that holds nothing but its frame.
class TFrameOnly final : public TBaseSection {
public:
    void Load(std::unique_ptr<TBOFRecord> bof, std::unique_ptr<TEOFRecord> eof) {
        FBOF = std::move(bof);
        FEOF = std::move(eof);
    }
    void LoadFromStream(TDataInput&, TRecordHeader&, std::unique_ptr<TBOFRecord>, TSST&) override {}
    void SaveToStream(TDataOutput&) override {}
    void SaveRangeToStream(TDataOutput&, const TXlsCellRange&) override {}
};

TEST(BaseSection, SizeIsThatOfItsFrame) {
    TFrameOnly section;
    EXPECT_EQ(section.TotalSize(), 0);
    section.Load(std::make_unique<TBOFRecord>(0x0809, W({0x0600, 0x0010, 0, 0, 0, 0, 0, 0})),
                 std::make_unique<TEOFRecord>(0x000A, Bytes()));
    // 16 bytes of BOF data and none of EOF, each with a 4-byte header.
    EXPECT_EQ(section.TotalSize(), 20 + 4);
    EXPECT_EQ(section.TotalRangeSize(TXlsCellRange{}), 20 + 4);
    EXPECT_EQ(section.BOF()->BOFType(), TBOFRecord::kWorksheet);
    section.Clear();
    EXPECT_EQ(section.TotalSize(), 0);
    EXPECT_EQ(section.BOF(), nullptr);
}

}  // namespace
}  // namespace zoz::test

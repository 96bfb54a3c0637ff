// Column descriptions: COLINFO records expanded per column on load, joined
// into runs of equal neighbours on save, and the column properties.
#include <gtest/gtest.h>

#include "CellsTestSupport.h"

namespace zoz::test {
namespace {

// Unlike any width the tests set themselves, so a 2930 read back can only be the default passed
// in.
constexpr int32_t kDefColWidth = 2930;

// Packs the six words into record data and has CreateRecord build the record. The downcast is
// unchecked and relies on kId yielding a TColInfoRecord; release() hands ownership to the new
// pointer.
std::unique_ptr<TColInfoRecord> ColInfo(uint16_t first, uint16_t last, uint16_t width, uint16_t xf,
                                        uint16_t options, uint16_t reserved = 0) {
    auto r = CreateRecord(TColInfoRecord::kId, W({first, last, width, xf, options, reserved}));
    return std::unique_ptr<TColInfoRecord>(static_cast<TColInfoRecord*>(r.release()));
}

// The reserved word is fixed at 0 here, so a list loaded with another value must still save it as
// 0.
Bytes ColInfoBytes(uint16_t first, uint16_t last, uint16_t width, uint16_t xf, uint16_t options) {
    return Rec(0x007D, W({first, last, width, xf, options, 0}));
}

TEST(ColInfoList, ARecordBecomesOneEntryPerColumn) {
    TColInfoList list;
    // Both ends are inclusive: columns 2 to 5 give 5 - 2 + 1 = 4 entries.
    list.AddRecord(*ColInfo(2, 5, 3000, 17, 0x0001));
    ASSERT_EQ(list.Count(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i]->Column, 2 + i);
        EXPECT_EQ(list[i]->Width, 3000);
        EXPECT_EQ(list[i]->XF, 17);
        EXPECT_EQ(list[i]->Options, 0x0001);
    }
}

TEST(ColInfoList, EqualNeighboursAreSavedAsRuns) {
    TColInfoList list;
    list.AddRecord(*ColInfo(2, 5, 3000, 15, 0));
    EXPECT_EQ(SaveChecked(list), ColInfoBytes(2, 5, 3000, 15, 0));
    // Changing a column inside a run splits it in three: 2-2, 3-3 and 4-5. Columns 2 and 4 are
    // alike but no longer adjacent, so they stay apart.
    list.SetColWidth(3, 4000);
    EXPECT_EQ(SaveChecked(list), Cat({ColInfoBytes(2, 2, 3000, 15, 0), ColInfoBytes(3, 3, 4000, 15, 0),
                                      ColInfoBytes(4, 5, 3000, 15, 0)}));
}

TEST(ColInfoList, RunsNeedConsecutiveColumnsAndEqualWidthFormatAndOptions) {
    TColInfoList list;
    list.AddRecord(*ColInfo(10, 11, 3000, 15, 0, 0x7777));  // loaded out of order, with a reserved word
    list.AddRecord(*ColInfo(0, 1, 3000, 15, 0));
    list.AddRecord(*ColInfo(3, 3, 3000, 15, 0));  // a gap at column 2
    list.AddRecord(*ColInfo(4, 4, 3000, 16, 0));  // another XF
    list.AddRecord(*ColInfo(5, 5, 3000, 16, 0x0100));  // other options
    // The entries still stand in load order, with 10 and 11 first. Saving has to put them in
    // column order before it looks for runs.
    EXPECT_FALSE(list.Sorted());
    EXPECT_EQ(SaveChecked(list), Cat({ColInfoBytes(0, 1, 3000, 15, 0), ColInfoBytes(3, 3, 3000, 15, 0),
                                      ColInfoBytes(4, 4, 3000, 16, 0), ColInfoBytes(5, 5, 3000, 16, 0x0100),
                                      ColInfoBytes(10, 11, 3000, 15, 0)}));
}

TEST(ColInfoList, ColumnsFrom256OnAreNotWritten) {
    TColInfoList list;
    list.AddRecord(*ColInfo(250, 300, 3000, 15, 0));
    // 250 to 256 makes 7 entries: 256 itself is kept, 257 to 300 are dropped.
    EXPECT_EQ(list.Count(), 7u) << "columns past 256 are never written and not kept";
    EXPECT_EQ(SaveChecked(list), ColInfoBytes(250, 256, 3000, 15, 0));

    // Column 256 is written only as the tail of a run that starts earlier. Here its width differs
    // from that of 255, so it would need a run of its own and is left out.
    TColInfoList apart;
    apart.AddRecord(*ColInfo(256, 256, 3000, 15, 0));
    apart.AddRecord(*ColInfo(255, 255, 1000, 15, 0));
    EXPECT_EQ(SaveChecked(apart), ColInfoBytes(255, 255, 1000, 15, 0));

    TColInfoList damaged;
    damaged.AddRecord(*ColInfo(0, 0xFFFF, 3000, 15, 0));
    EXPECT_EQ(damaged.Count(), 257u);
    EXPECT_EQ(SaveChecked(damaged), ColInfoBytes(0, 256, 3000, 15, 0));
}

TEST(ColInfoList, EmptyListWritesNothing) {
    TColInfoList list;
    EXPECT_TRUE(SaveChecked(list).empty());
    EXPECT_EQ(list.CalcGuts(), 0);
}

TEST(ColumnProperties, Widths) {
    TColInfoList list;
    EXPECT_EQ(list.GetColWidth(4, kDefColWidth), kDefColWidth);
    // Setting a width on an undescribed column creates its entry, with 15 as the XF.
    list.SetColWidth(4, 5000);
    EXPECT_EQ(list.GetColWidth(4, kDefColWidth), 5000);
    EXPECT_EQ(list.GetColFormat(4), 15);
    list.SetColHidden(4, true, kDefColWidth);
    EXPECT_EQ(list.GetColWidth(4, kDefColWidth), 5000);
    // The last argument makes a hidden column count as 0 wide. The stored 5000 survives hiding,
    // and column 5, which has no entry, still gives the default.
    EXPECT_EQ(list.GetColWidth(4, kDefColWidth, true), 0);
    EXPECT_EQ(list.GetColWidth(5, kDefColWidth, true), kDefColWidth);
}

TEST(ColumnProperties, Hidden) {
    TColInfoList list;
    list.SetColHidden(7, false, kDefColWidth);
    EXPECT_EQ(list.Count(), 0u) << "un-hiding an undescribed column does nothing";
    // Hiding has to be stored somewhere, so an entry is created with the default width, XF 15 and
    // only the hidden bit, 1, set.
    list.SetColHidden(7, true, kDefColWidth);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list[0]->Width, kDefColWidth);
    EXPECT_EQ(list[0]->XF, 15);
    EXPECT_EQ(list[0]->Options, 1);
    EXPECT_TRUE(list.GetColHidden(7));
    list.SetColWidth(7, 0);
    list.SetColHidden(7, false, kDefColWidth);
    EXPECT_FALSE(list.GetColHidden(7));
    EXPECT_EQ(list.GetColWidth(7, kDefColWidth), kDefColWidth) << "a zero width comes back as the default";
    // Other option bits are carried.
    list.AddRecord(*ColInfo(9, 9, 100, 15, 0x0302));
    list.SetColHidden(9, true, kDefColWidth);
    EXPECT_EQ(list.FindColumn(9)->Options, 0x0303);
}

TEST(ColumnProperties, FormatsAndOutlineLevels) {
    TColInfoList list;
    EXPECT_EQ(list.GetColFormat(3), -1);
    list.SetColFormat(3, 30, kDefColWidth);
    EXPECT_EQ(list.GetColFormat(3), 30);
    // Asking with a default of 1 shows that 2930 was stored in the entry when SetColFormat created
    // it.
    EXPECT_EQ(list.GetColWidth(3, 1), kDefColWidth);
    EXPECT_EQ(list.GetColOutlineLevel(3), 0);
    list.SetColOutlineLevel(3, 5, kDefColWidth);
    list.SetColOutlineLevel(8, 2, kDefColWidth);
    EXPECT_EQ(list.GetColOutlineLevel(3), 5);
    // The level sits in the option word from bit 8 up: 5 gives 0x0500.
    EXPECT_EQ(list.FindColumn(3)->Options, 0x0500);
    EXPECT_EQ(list.FindColumn(8)->XF, 15);
    // The result is the highest level in the list, max(5, 2) = 5. After column 3 drops to 1 it is
    // max(1, 2) = 2, so it has to follow reductions too.
    EXPECT_EQ(list.CalcGuts(), 5);
    list.SetColOutlineLevel(3, 1, kDefColWidth);
    EXPECT_EQ(list.CalcGuts(), 2);
}

TEST(ColumnProperties, ColumnsOutsideTheSheetAreRefused) {
    TColInfoList list;
    // The setters stop at 255, although loading keeps column 256. The check comes before an entry
    // is made, so the list stays empty.
    EXPECT_EQ(FailureOf([&] { list.SetColWidth(256, 100); }), "Invalid Column (256)");
    EXPECT_EQ(FailureOf([&] { list.SetColHidden(-1, true, kDefColWidth); }), "Invalid Column (-1)");
    EXPECT_EQ(list.Count(), 0u);
}

TEST(ColInfoList, CopiesAreIndependent) {
    TColInfoList list;
    list.AddRecord(*ColInfo(1, 2, 3000, 15, 0));
    TColInfoList copy;
    copy.CopyFrom(list);
    // If the copy shared its entries with the source, this 10 would show up in it.
    list.SetColWidth(1, 10);
    EXPECT_EQ(copy.GetColWidth(1, 0), 3000);
    EXPECT_EQ(SaveChecked(copy), ColInfoBytes(1, 2, 3000, 15, 0));
}

}  // namespace
}  // namespace zoz::test

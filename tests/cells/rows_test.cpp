// ROW records: the standard record, the "modified" rule, the row's format,
// and the row properties of the row list.
#include <gtest/gtest.h>

#include "CellsTestSupport.h"

namespace zoz::test {
namespace {

std::unique_ptr<TRowRecord> Row(const Bytes& data) {
    auto r = CreateRecord(TRowRecord::kId, data);
    return std::unique_ptr<TRowRecord>(static_cast<TRowRecord*>(r.release()));
}

// The words hold the row, two span words, the height (0x00FF = 255), two zero words, the options
// and the XF. These 16 bytes plus the 4-byte header give the total of 20.
TEST(RowRecord, StandardRecordBytes) {
    auto r = TRowRecord::CreateStandard(300);
    EXPECT_EQ(Bytes(r->Data().begin(), r->Data().end()), W({300, 0, 0, 0x00FF, 0, 0, 0x0100, 15}));
    EXPECT_EQ(r->Row(), 300);
    EXPECT_FALSE(r->IsModified());
    EXPECT_FALSE(r->IsFormatted());
    EXPECT_TRUE(r->IsAutoHeight());
    EXPECT_EQ(r->TotalSize(), 20);
}

// Only an options word of exactly 0x0100 counts as unmodified, so clearing bit 8 is as much a
// change as setting another bit.
TEST(RowRecord, ModifiedWhenTheOptionsDifferFromStandard) {
    struct {
        uint16_t options;
        bool modified;
    } const cases[] = {
        {0x0100, false}, {0x0000, true}, {0x0101, true}, {0x0120, true},
        {0x0140, true},  {0x0180, true}, {0x0300, true}, {0x0200, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Row(W({0, 0, 0, 255, 0, 0, c.options, 15}))->IsModified(), c.modified) << c.options;
    // Height, span and XF words do not count.
    EXPECT_FALSE(Row(W({0, 4, 9, 600, 0, 0, 0x0100, 0x1234}))->IsModified());
}

TEST(RowRecord, FormatReadsTwelveBitsOnlyWhenFormatted) {
    EXPECT_EQ(Row(W({0, 0, 0, 255, 0, 0, 0x0100, 0x0020}))->XF(), 15) << "no format: 15";
    // Bit 0x0080 marks the row as formatted, and the XF is then the low twelve bits: 0xF021 gives
    // 0x021. Without that bit the stored 0x0020 above is ignored.
    EXPECT_EQ(Row(W({0, 0, 0, 255, 0, 0, 0x0180, 0xF021}))->XF(), 0x021);
    auto r = Row(W({0, 0, 0, 255, 0, 0, 0x0007, 0}));
    r->SetXF(0x4025);
    // 0x0007 | 0x0080 | 0x0100 = 0x0187.
    EXPECT_EQ(r->Options(), 0x0187) << "formatted, bit 8 set, outline level carried";
    EXPECT_EQ(GetWord(r->Data(), TRowRecord::kOffXF), 0x4025) << "the whole word is stored";
    EXPECT_EQ(r->XF(), 0x025);
}

TEST(RowRecord, ShortRecordsFail) {
    // Data of a single word is rejected as an invalid record, while three words get as far as a
    // read error, so the two lengths fail with different messages.
    EXPECT_EQ(FailureOf([] { CreateRecord(TRowRecord::kId, W({1})); }), "Record with ID 0x208 is invalid");
    EXPECT_EQ(FailureOf([] { CreateRecord(TRowRecord::kId, W({1, 2, 3})); }), "Error reading record");
}

TEST(RowRecordList, MissingRowsFailWhenAsked) {
    TRowRecordList rows;
    rows.AddRow(3);
    EXPECT_TRUE(rows.HasRow(3));
    EXPECT_FALSE(rows.HasRow(2));
    EXPECT_FALSE(rows.HasRow(4));
    EXPECT_FALSE(rows.HasRow(-1));
    // Row 2 is a gap below the highest row and row 9 lies past the end; both must fail alike.
    EXPECT_EQ(FailureOf([&] { rows[2]; }), "Missing ROW Record for row 2");
    EXPECT_EQ(FailureOf([&] { rows[9]; }), "Missing ROW Record for row 9");
    EXPECT_EQ(FailureOf([&] { rows.AddRow(65536); }), "Invalid Row (65536)");
    EXPECT_EQ(rows.TotalSize(), 20);
    rows.AddRow(1);
    // Removing the last row leaves its slot behind: Count() stays 4, for rows 0 to 3, while
    // TotalSize() counts only the one record left, row 1.
    rows.RemoveRow(3);
    EXPECT_EQ(rows.TotalSize(), 20);
    EXPECT_EQ(rows.Count(), 4u);
}

TEST(RowProperties, Heights) {
    TRowRecordList rows;
    EXPECT_EQ(rows.RowHeight(5), 0);
    EXPECT_EQ(rows.GetRowHeight(5, 255), 255);
    EXPECT_TRUE(rows.IsAutoRowHeight(5));
    rows.AutoRowHeight(5, false);
    EXPECT_FALSE(rows.HasRow(5)) << "only rows with a ROW record";
    // Setting a height creates the missing record and turns automatic height off: 0x0100 | 0x0040
    // = 0x0140. Turning it on again keeps the height of 600.
    rows.SetRowHeight(5, 600);
    EXPECT_EQ(rows.RowHeight(5), 600);
    EXPECT_FALSE(rows.IsAutoRowHeight(5));
    EXPECT_EQ(rows[5].Options(), 0x0140);
    rows.AutoRowHeight(5, true);
    EXPECT_TRUE(rows.IsAutoRowHeight(5));
    EXPECT_EQ(rows.RowHeight(5), 600);
    rows.SetRowHidden(5, true);
    // A hidden row still reports its stored height unless the third argument asks for hidden rows
    // to count as 0.
    EXPECT_EQ(rows.GetRowHeight(5, 255), 600);
    EXPECT_EQ(rows.GetRowHeight(5, 255, true), 0);
}

TEST(RowProperties, HiddenFormatsAndOutlineLevels) {
    TRowRecordList rows;
    EXPECT_FALSE(rows.GetRowHidden(2));
    EXPECT_EQ(rows.GetRowFormat(2), -1);
    EXPECT_EQ(rows.GetRowOutlineLevel(2), 0);
    rows.SetRowHidden(2, true);
    EXPECT_TRUE(rows.GetRowHidden(2));
    EXPECT_EQ(rows.GetRowFormat(2), -1) << "a ROW record without format";
    rows.SetRowHidden(2, false);
    EXPECT_FALSE(rows.GetRowHidden(2));
    rows.SetRowOutlineLevel(2, 3);
    rows.SetRowOutlineLevel(7, 6);
    EXPECT_EQ(rows.GetRowOutlineLevel(2), 3);
    // CalcGuts gives the highest outline level of the rows, so it falls from 6 to 3 once row 7 is
    // reset. The level sits in the low bits of the options, hence 0x0106.
    EXPECT_EQ(rows.CalcGuts(), 6);
    EXPECT_EQ(rows[7].Options(), 0x0106);
    rows.SetRowOutlineLevel(7, 0);
    EXPECT_EQ(rows.CalcGuts(), 3);
}

}  // namespace
}  // namespace zoz::test

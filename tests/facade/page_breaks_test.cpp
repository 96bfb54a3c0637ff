// The workbook file's page-break operations and its reading of conditional
// formats: breaks above rows and before columns added, found and removed
// with 1-based numbers, MakePageBreaks turning marked rows into breaks, the
// breaks following the file's row and column edits and its save (read back
// by python3-xlrd), sheets other than worksheets left alone, and the
// conditional formats of a corpus workbook with their ranges.
#include <string>
#include <vector>

#include "FacadeTestSupport.h"
#include "MiniJson.h"

namespace zoz::facadetest {
namespace {

// Sets, removes and moves page breaks and compares the resulting lists, gathered by asking for a
// break at each row from 1 to 65536 or each column from 1 to 256. Such lists are ascending and
// free of duplicates, whatever the order of insertion. The calls act on the active sheet, so tests
// switch sheets before asking about another one. After a save the breaks are read back by xlrd,
// through a script that answers in JSON, and by a second file object. The last test reads
// conditional formats and deletes their cells.
std::vector<int32_t> RowBreaks(TXLSFile& file) {
    std::vector<int32_t> rows;
    for (int32_t row = 1; row <= 65536; ++row)
        if (file.HasHPageBreak(row)) rows.push_back(row);
    return rows;
}

// Asks column by column up to 256, the full width of an xls sheet, so a break in an unexpected
// place shows up as well.
std::vector<int32_t> ColBreaks(TXLSFile& file) {
    std::vector<int32_t> cols;
    for (int32_t col = 1; col <= 256; ++col)
        if (file.HasVPageBreak(col)) cols.push_back(col);
    return cols;
}

// The breaks python3-xlrd reads from a file, 0-based as stored, by sheet.
minijson::Value XlrdBreaks(const fs::path& file) {
    // The answer is keyed by sheet name, then by "rows" and "cols", each a list of numbers.
    const TCommandResult run = RunPeerScript("tests/facade/xlrd_page_breaks.py", {file.string()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    return minijson::Parse(run.Out);
}

// Turns a JSON list into a vector that can be compared in one step; an empty list gives an empty
// vector.
std::vector<int32_t> Ints(const minijson::Value& list) {
    std::vector<int32_t> out;
    for (const minijson::Value& v : list.Items) out.push_back(v.Int());
    return out;
}

// Each test starts from its own new workbook. The second sheet is there to show that breaks belong
// to one sheet and not to the whole file.
class PageBreaksOfANewFile : public ::testing::Test {
protected:
    void SetUp() override {
        F.Connect();
        F.NewFile(2);
    }
    TXLSFile F;
};

TEST_F(PageBreaksOfANewFile, AreAddedFoundAndRemovedByTheirRowOrColumn) {
    F.InsertHPageBreak(10);
    F.InsertHPageBreak(3);
    // A repeated insert is accepted without an error, and row 10 is still listed once.
    F.InsertHPageBreak(10);
    F.InsertVPageBreak(5);
    EXPECT_EQ(RowBreaks(F), (std::vector<int32_t>{3, 10}));
    EXPECT_EQ(ColBreaks(F), (std::vector<int32_t>{5}));
    F.DeleteHPageBreak(3);
    // Row 4 has no break, so this delete must pass quietly and leave row 10 alone.
    F.DeleteHPageBreak(4);
    F.DeleteVPageBreak(5);
    EXPECT_EQ(RowBreaks(F), (std::vector<int32_t>{10}));
    EXPECT_TRUE(ColBreaks(F).empty());
    F.SetActiveSheet(2);
    EXPECT_TRUE(RowBreaks(F).empty()) << "each sheet has its own breaks";
}

TEST_F(PageBreaksOfANewFile, RowsAndColumnsOutsideTheSheetAreRefused) {
    // Messages carry the 0-based number, one less than the argument: 0 is reported as -1, 65537 as
    // 65536 and column 257 as 256.
    EXPECT_EQ(FailureOf([&] { F.InsertHPageBreak(0); }), "Invalid Row (-1)");
    EXPECT_EQ(FailureOf([&] { F.InsertHPageBreak(65537); }), "Invalid Row (65536)");
    EXPECT_EQ(FailureOf([&] { F.InsertVPageBreak(257); }), "Invalid Column (256)");
    // Outside the sheet only inserting fails; asking gives false and deleting does nothing.
    EXPECT_FALSE(F.HasHPageBreak(0));
    EXPECT_FALSE(F.HasVPageBreak(70000));
    F.DeleteHPageBreak(-5);
    EXPECT_TRUE(RowBreaks(F).empty());
}

TEST_F(PageBreaksOfANewFile, NoMoreThan1026InOneDirection) {
    // From 2 to 1027 makes 1027 - 2 + 1 = 1026 breaks, which fills the limit exactly.
    for (int32_t row = 2; row <= 1027; ++row) F.InsertHPageBreak(row);
    EXPECT_EQ(RowBreaks(F).size(), 1026u);
    EXPECT_EQ(FailureOf([&] { F.InsertHPageBreak(5000); }), "Too many manual Page breaks for this sheet");
    // Row 2 already has a break and would add nothing, yet it is refused: the limit comes before
    // the check for a duplicate.
    EXPECT_EQ(FailureOf([&] { F.InsertHPageBreak(2); }), "Too many manual Page breaks for this sheet");
    F.InsertVPageBreak(2);
    EXPECT_TRUE(F.HasVPageBreak(2)) << "the columns count apart";
}

TEST_F(PageBreaksOfANewFile, MarkedRowsBecomeBreaksAndLoseTheirMark) {
    F.SetCellString(1, 1, u"Node", u"", u"");
    F.SetCellString(4, 1, u"|-", u"", u"");
    F.SetCellString(4, 2, u"kept", u"", u"");
    F.SetCellString(9, 1, u"|-", u"", u"");
    // This text is only the beginning of the mark, so row 12 must get no break and keep its text.
    F.SetCellString(12, 1, u"|", u"", u"");
    F.MakePageBreaks(u"|-");
    EXPECT_EQ(RowBreaks(F), (std::vector<int32_t>{4, 9}));
    // Only the marked cell is emptied. The row itself stays, with the text in its second column.
    EXPECT_TRUE(F.GetCellValue(4, 1).IsEmpty());
    EXPECT_TRUE(F.GetCellValue(9, 1).IsEmpty());
    EXPECT_EQ(F.GetCellValue(4, 2), TVariant::FromString(u"kept"));
    EXPECT_EQ(F.GetCellValue(12, 1), TVariant::FromString(u"|"));
    EXPECT_EQ(F.GetCellValue(1, 1), TVariant::FromString(u"Node"));
    EXPECT_TRUE(F.IsFileModified());
}

TEST_F(PageBreaksOfANewFile, FollowTheFilesRowAndColumnEdits) {
    F.InsertHPageBreak(5);
    F.InsertHPageBreak(12);
    F.InsertVPageBreak(3);
    F.InsertAndCopyRows(1, 2, 4, 1, false);  // rows 1..2 copied before row 4
    // Two rows inserted before row 4 push both breaks down by two: 5 becomes 7 and 12 becomes 14.
    EXPECT_EQ(RowBreaks(F), (std::vector<int32_t>{7, 14}));
    F.DeleteRows(6, 2);  // rows 6 and 7
    // The break at 7 lies within the deleted rows, while the one at 14 moves up by two to 12.
    EXPECT_EQ(RowBreaks(F), (std::vector<int32_t>{12})) << "the break above row 7 went with it";
    F.InsertAndCopyCols(1, 1, 1, 2, false);  // column A copied twice before A
    // One column copied twice makes two new columns in front, so the break moves from 3 to 5.
    EXPECT_EQ(ColBreaks(F), (std::vector<int32_t>{5}));
    F.DeleteCols(2, 3);
    // Columns 2 to 4 are deleted. The break at 5 stands just behind them, so it survives and moves
    // left by three to 2.
    EXPECT_EQ(ColBreaks(F), (std::vector<int32_t>{2}));
}

TEST_F(PageBreaksOfANewFile, AreSavedAsXlrdAndTheFileReadThemBack) {
    F.SetActiveSheetName(u"Loads");
    // Inserted with the larger row first; both readers below get the rows in ascending order.
    F.InsertHPageBreak(20);
    F.InsertHPageBreak(7);
    F.InsertVPageBreak(4);
    F.SetActiveSheet(2);
    F.SetActiveSheetName(u"Notes");
    F.InsertVPageBreak(9);
    TTempFolder folder;
    F.Save(true, W(folder / "breaks.xls"));

    const minijson::Value peer = XlrdBreaks(folder / "breaks.xls");
    // The stored numbers are one less than those inserted: rows 7 and 20 appear as 6 and 19,
    // column 4 as 3.
    EXPECT_EQ(Ints(peer["Loads"]["rows"]), (std::vector<int32_t>{6, 19}));
    EXPECT_EQ(Ints(peer["Loads"]["cols"]), (std::vector<int32_t>{3}));
    EXPECT_TRUE(peer["Notes"]["rows"].Items.empty());
    EXPECT_EQ(Ints(peer["Notes"]["cols"]), (std::vector<int32_t>{8}));

    TXLSFile again;
    again.Connect();
    again.OpenFile(W(folder / "breaks.xls"));
    again.SetActiveSheet(1);
    // The workbook's own reader counts from 1 again, so these are the numbers that were inserted.
    EXPECT_EQ(RowBreaks(again), (std::vector<int32_t>{7, 20}));
    EXPECT_EQ(ColBreaks(again), (std::vector<int32_t>{4}));
}

TEST(PageBreaksOfAChartSheet, AreNoneAndChangeNothing) {
    // Two sheets without content: the second is a chart sheet by its type in the globals and in
    // its BOF record.
    const Bytes stream = Cat({Globals({{"Data", 0}, {"Chart", 0x0200}}), Bof(0x0010), Eof(), Bof(0x0020), Eof()});
    TXLSFile file;
    LoadBytes(file, CompoundFileWith(stream));
    file.SetActiveSheet(2);
    // On a chart sheet the insert returns without an error and without effect, unlike a row
    // outside a worksheet, which is refused.
    file.InsertHPageBreak(3);
    file.InsertVPageBreak(3);
    file.MakePageBreaks(u"");
    EXPECT_FALSE(file.HasHPageBreak(3));
    EXPECT_FALSE(file.HasVPageBreak(3));
    EXPECT_EQ(file.ConditionalFormatCount(), 0);
    EXPECT_FALSE(file.IsFileModified());
    file.SetActiveSheet(1);
    EXPECT_TRUE(RowBreaks(file).empty()) << "the worksheet got none either";
}

// ---- Conditional formats ----

TEST(ConditionalFormats, AreReadWithTheirRangesAndConditions) {
    TXLSFile file;
    file.Connect();
    file.OpenFile(FromUtf8(DataPath("corpus/objects/objects-libreoffice.xls")));
    file.SetActiveSheet(1);
    ASSERT_EQ(file.ConditionalFormatCount(), 1);
    // Formats are numbered from 1, so with a single format index 2 is already out of range.
    const TXlsConditionalFormat format = file.GetConditionalFormat(1);
    // A1:C15, B16:C17, A18:C30 as LibreOffice wrote them, within A1:C30.
    const std::vector<TXlsCellRange> ranges{{1, 1, 3, 15}, {2, 16, 3, 17}, {1, 18, 3, 30}};
    EXPECT_EQ(format.Ranges, ranges);
    // The numbers run column, row, column, row: {2, 16, 3, 17} is B16:C17. The bounds are the
    // smallest rectangle around all three ranges, here A1:C30.
    EXPECT_EQ(format.Bounds, (TXlsCellRange{1, 1, 3, 30}));
    EXPECT_EQ(format.ConditionCount, 2);
    EXPECT_EQ(FailureOf([&] { file.GetConditionalFormat(2); }),
              "The index \"2\" of the property \"ConditionalFormat\" is not in the range 1-1");

    // Thirty rows from row 1 cover the bounds exactly, so no cell of the format is left.
    file.DeleteRows(1, 30);
    EXPECT_EQ(file.ConditionalFormatCount(), 0) << "a format whose cells are all deleted is gone";
    file.SetActiveSheet(2);
    EXPECT_EQ(file.ConditionalFormatCount(), 0);
}

}  // namespace
}  // namespace zoz::facadetest

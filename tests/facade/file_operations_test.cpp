// The operations of the workbook file on sheets, cells, formats, sizes,
// merged ranges and page settings, with 1-based sheets, rows and columns.
#include <gtest/gtest.h>

#include "FacadeTestSupport.h"
#include "zozUXlsWorkbook.h"

namespace zoz::facadetest {
namespace {

// GoogleTest builds a new fixture for each test, so formats, fonts or sheets added by one test do
// not shift the indexes another expects.
class FileOperations : public ::testing::Test {
protected:
    void SetUp() override {
        F.Connect();
        F.NewFile(1);
    }
    // Saves F into memory and opens the saved bytes in again.
    void SaveAndReopen(TXLSFile& again) {
        // The workbook travels through memory into a separate object, so a setting kept just in F
        // and not written out is noticed.
        TMemoryStream out;
        F.Save(true, u"unused.xls", {}, {}, &out);
        LoadBytes(again, out.Data());
    }
    TXLSFile F;
};

// ---- Formats, fonts, palette ----

TEST_F(FileOperations, FormatListOutsideTheListReadsAndReplacesFormat0) {
    // With 21 formats the valid indexes are 0 to 20, so count itself is the first index outside
    // the list.
    const int32_t count = F.FormatListCount();
    EXPECT_EQ(count, 21) << "the template's cell formats";
    EXPECT_EQ(F.GetFormatList(-1), F.GetFormatList(0));
    EXPECT_EQ(F.GetFormatList(count), F.GetFormatList(0));
    EXPECT_NE(F.GetFormatList(15), F.GetFormatList(0)) << "a cell format is not the Normal style";

    TCellFormat changed = F.GetFormatList(15);
    changed.Format = u"0.0";
    // Writing at index 21 changes format 0 and does not lengthen the list; new formats come from
    // AddFormat.
    F.SetFormatList(count, changed);
    EXPECT_EQ(F.GetFormatList(0).Format, u"0.0");
    EXPECT_EQ(F.FormatListCount(), count);
    F.SetFormatList(16, changed);
    EXPECT_EQ(F.GetFormatList(16).Format, u"0.0");
}

TEST_F(FileOperations, AddFormatTwiceGivesOneNewFormat) {
    const int32_t count = F.FormatListCount();
    TCellFormat f = F.GetFormatList(15);
    f.Format = u"0.000";
    f.Font.Style.Include(TCellFontStyle::flsItalic);
    // A format not yet in the list goes to its end, at index 21. Adding an equal one again returns
    // that index and leaves the list alone.
    const int32_t first = F.AddFormat(f);
    EXPECT_EQ(first, count);
    EXPECT_EQ(F.AddFormat(f), first);
    EXPECT_EQ(F.FormatListCount(), count + 1);
    EXPECT_EQ(F.DefaultFormatId(), 15);
}

TEST_F(FileOperations, FontIndexFourIsNeverUsed) {
    // The count includes the unused index: the records are fonts 0 to 3, and the next font added
    // gets 5, not 4.
    EXPECT_EQ(F.FontListCount(), 5) << "four FONT records and the unused index 4";
    EXPECT_EQ(F.GetFontList(4), F.GetFontList(0));
    EXPECT_EQ(F.GetFontList(99), F.GetFontList(0));
    TCellFont courier = F.GetFontList(0);
    courier.Name = u"Courier New";
    const int32_t index = F.AddFont(courier);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(F.GetFontList(5), courier);
    // Reading font 4 gives font 0, but writing it must not reach font 0. Formats behave
    // differently: there a write outside the list does replace format 0.
    F.SetFontList(4, courier);
    EXPECT_EQ(F.GetFontList(0).Name, u"Arial") << "replacing font 4 does nothing";
    F.SetFontList(1, courier);
    EXPECT_EQ(F.GetFontList(1).Name, u"Courier New");
}

TEST_F(FileOperations, PaletteAndTheColoursInUse) {
    EXPECT_EQ(F.GetColorPalette(1), 0x000000u);
    EXPECT_EQ(F.GetColorPalette(2), 0xFFFFFFu);
    F.SetColorPalette(10, 0x123456);
    EXPECT_EQ(F.GetColorPalette(10), 0x123456u);

    // Colour 12 is checked before and after, so the later result is known to come from the format
    // added here.
    const TUsedColors before = F.GetUsedPaletteColors();
    EXPECT_FALSE(before[12]);
    TCellFormat f = F.GetFormatList(15);
    // Border and fill colours both count as used. Colour 13, which the new format does not
    // mention, stays unused.
    f.Borders.Bottom = {TCellBorderStyle::fbs_Thin, 12};
    f.FillPattern = {fps_Solid, 20, ColorIndexAutomaticBackground};
    F.SetCellFormat(1, 1, F.AddFormat(f));
    const TUsedColors after = F.GetUsedPaletteColors();
    EXPECT_TRUE(after[12]);
    EXPECT_TRUE(after[20]);
    EXPECT_FALSE(after[13]);
}

// ---- Cells ----

TEST_F(FileOperations, CellValuesAndFormats) {
    // An absent cell has format -1, since 0 is the index of a real format. Reading it neither
    // creates the cell nor marks the file as changed.
    EXPECT_EQ(F.GetCellFormat(3, 3), -1);
    EXPECT_TRUE(F.GetCellValue(3, 3).IsEmpty());
    EXPECT_FALSE(F.IsFileModified());

    F.SetCellValue(3, 3, TVariant::FromString(u"text"));
    EXPECT_TRUE(F.IsFileModified());
    EXPECT_EQ(F.GetCellValue(3, 3), TVariant::FromString(u"text"));
    // A cell created without a format, in a row and column that have none, gets the default format
    // 15.
    EXPECT_EQ(F.GetCellFormat(3, 3), 15);
    // For a cell without a formula GetCellFormula gives the value as text, so TRUE comes back for
    // the boolean further down.
    EXPECT_EQ(F.GetCellFormula(3, 3), u"text");

    TCellFormat f = F.GetFormatList(15);
    f.Format = u"0.00";
    const int32_t xf = F.AddFormat(f);
    F.SetCellValueX(4, 2, TXlsCellValue{TVariant::FromDouble(1.5), xf, false});
    EXPECT_EQ(F.GetCellFormat(4, 2), xf);
    F.SetCellValue(4, 2, TVariant::FromBoolean(true));
    EXPECT_EQ(F.GetCellFormat(4, 2), xf) << "a new value keeps the cell's format";
    EXPECT_EQ(F.GetCellFormula(4, 2), u"TRUE");

    // Giving a format to an absent cell creates an empty cell that carries it.
    F.SetCellFormat(6, 1, xf);
    EXPECT_EQ(F.GetCellFormat(6, 1), xf);
    EXPECT_TRUE(F.GetCellValue(6, 1).IsEmpty());

    int32_t color = 0;
    EXPECT_EQ(F.FormatValue1904(TVariant::FromDouble(2.5), u"0.00", color), u"2.50");
}

TEST_F(FileOperations, FormatValue1904FollowsTheWorkbooksDateSystem) {
    int32_t color = 0;
    // The same serial number 0 is 1899-12-30 or 1904-01-01 depending on the workbook's date
    // system, so formatting has to ask the workbook.
    EXPECT_EQ(F.FormatValue1904(TVariant::FromDouble(0), u"yyyy-mm-dd", color), u"1899-12-30");
    F.SetOptions1904Dates(true);
    EXPECT_TRUE(F.Options1904Dates());
    EXPECT_EQ(F.FormatValue1904(TVariant::FromDouble(0), u"yyyy-mm-dd", color), u"1904-01-01");
    // Reset so that the red found below can come from this call alone. The value -1 takes the
    // second section of the format, and red sits in the low byte of the colour.
    color = 0;
    F.FormatValue1904(TVariant::FromDouble(-1), u"0;[Red]0", color);
    EXPECT_EQ(color, 0x0000FF);
}

TEST_F(FileOperations, UsedAreaOfASheet) {
    EXPECT_EQ(F.MaxRow(), 0);
    EXPECT_EQ(F.MaxCol(), 0);
    // The last row and the last column come from different cells: row 5 from the first cell,
    // column 7 from the second.
    F.SetCellValue(5, 3, TVariant::FromDouble(1));
    F.SetCellValue(2, 7, TVariant::FromDouble(1));
    EXPECT_EQ(F.MaxRow(), 5);
    EXPECT_EQ(F.MaxCol(), 7);
    F.SetRowHeight(9, 600);
    EXPECT_EQ(F.MaxRow(), 9) << "a row with settings counts";
    EXPECT_EQ(F.MaxCol(), 7);
}

TEST_F(FileOperations, CellsOfARowByPositionAndByOffset) {
    // The cells are written out of order; positions still follow the columns, so 2, 4 and 9 are at
    // positions 1, 2 and 3.
    F.SetCellValue(2, 4, TVariant::FromDouble(4));
    F.SetCellValue(2, 2, TVariant::FromDouble(2));
    F.SetCellValue(2, 9, TVariant::FromDouble(9));
    EXPECT_EQ(F.CellCount(2), 3);
    EXPECT_EQ(F.ColIndexCount(2), 3);
    EXPECT_EQ(F.CellCount(3), 0);
    EXPECT_TRUE(F.IsEmptyRow(3));
    EXPECT_FALSE(F.IsEmptyRow(2));
    EXPECT_EQ(F.ColByIndex(2, 1), 2);
    EXPECT_EQ(F.ColByIndex(2, 2), 4);
    EXPECT_EQ(F.ColByIndex(2, 3), 9);
    // Positions start at 1, so 0 can mean that there is no such position, or for ColIndex that the
    // column has no cell.
    EXPECT_EQ(F.ColByIndex(2, 4), 0);
    EXPECT_EQ(F.ColIndex(2, 4), 2);
    EXPECT_EQ(F.ColIndex(2, 5), 0);

    // Sets the first column for the offset-based calls that follow. Offset 0 is then column 2,
    // offset 2 is column 4 and offset 7 is column 9.
    F.SetBounds(2);
    EXPECT_EQ(F.GetFirstColumn(), 2);
    // LastColumn is one less than the 1-based column: 8 for the cell in column 9, whose offset
    // from column 2 is 7.
    EXPECT_EQ(F.LastColumn(), 8);
    EXPECT_EQ(F.GetCellData(2, 0), TVariant::FromDouble(2));
    EXPECT_EQ(F.GetCellData(2, 2), TVariant::FromDouble(4));
    EXPECT_EQ(F.GetCellDataX(2, 7).Value, TVariant::FromDouble(9));
    // Offset 1 falls in the gap between the cells of columns 2 and 4, so a new cell appears in
    // column 3.
    F.AssignCellData(2, 1, TVariant::FromString(u"between"));
    EXPECT_EQ(F.GetCellValue(2, 3), TVariant::FromString(u"between"));
    F.AssignBlockData(2, 3, TVariant::FromDouble(5));
    EXPECT_EQ(F.GetCellValue(2, 5), TVariant::FromDouble(5));

    TXlsCellValue v;
    TRichString rtf;
    F.GetCellDataX2(2, 1, v, rtf);
    // A plain text also arrives in the rich string, whose Value can then be used without looking
    // at the cell value.
    EXPECT_EQ(rtf.Value, u"between");
    F.AssignCellDataX(2, 0, TXlsCellValue{TVariant::FromDouble(7), 15, false});
    EXPECT_EQ(F.GetCellValue(2, 2), TVariant::FromDouble(7));

    // For a row without cells the first column is 1 and the last is -1, so a loop from first to
    // last does not run.
    F.SetBounds(3);
    EXPECT_EQ(F.GetFirstColumn(), 1);
    EXPECT_EQ(F.LastColumn(), -1);
}

TEST_F(FileOperations, RichTextRunsGoInAndComeOut) {
    const TCellFont bold{u"Arial", 200, 0, {TCellFontStyle::flsBold}, TCellUnderline::fu_None, 0, 0};
    const int32_t font = F.AddFont(bold);
    // The run starts at character 6, counted from 0. "plain " takes up 0 to 5, so the bold font
    // begins at the "b".
    const TRichString rich{u"plain bold", {{6, static_cast<uint16_t>(font)}}};
    F.AssignCellValueX2(1, 1, TXlsCellValue{TVariant::FromString(rich.Value), -1, false}, rich);
    TXlsCellValue v;
    TRichString back;
    F.GetCellValueX2(1, 1, v, back);
    EXPECT_EQ(back.Value, rich.Value);
    EXPECT_EQ(back.RTFRuns, rich.RTFRuns);
}

// ---- Sizes, hidden state, outline ----

TEST_F(FileOperations, RowHeightsAndColumnWidths) {
    EXPECT_EQ(F.DefaultRowHeight(), 255);
    EXPECT_EQ(F.DefaultColWidth(), 8 * 293);
    // A row or column without settings of its own reports the default of the sheet.
    EXPECT_EQ(F.GetRowHeight(7), 255);
    EXPECT_EQ(F.GetColumnWidth(3), 8 * 293);

    F.SetRowHeight(7, 300);
    F.SetColumnWidth(3, 2267);
    EXPECT_EQ(F.GetRowHeight(7), 300);
    EXPECT_FALSE(F.GetAutoRowHeight(7)) << "a height set by hand";
    EXPECT_EQ(F.GetColumnWidth(3), 2267);
    EXPECT_TRUE(F.IsFileModified());

    F.SetRowHidden(7, true);
    F.SetColumnHidden(3, true);
    EXPECT_TRUE(F.GetRowHidden(7));
    EXPECT_TRUE(F.GetColumnHidden(3));
    // Hiding keeps the stored size. The two HiddenIsZero calls report 0 while GetRowHeight still
    // gives 300, which is the height that returns on unhiding.
    EXPECT_EQ(F.RowHeightHiddenIsZero(7), 0);
    EXPECT_EQ(F.GetColumnWidthHiddenIsZero(3), 0);
    EXPECT_EQ(F.GetRowHeight(7), 300);
    F.SetRowHidden(7, false);
    EXPECT_EQ(F.RowHeightHiddenIsZero(7), 300);

    // Columns outside 1 to 256 are ignored.
    F.SetColumnWidth(257, 1000);
    F.SetColumnWidth(0, 1000);
    F.SetColumnHidden(300, true);
    EXPECT_EQ(F.GetColumnWidth(257), 0);
    EXPECT_EQ(F.GetColumnWidth(0), 0);
    EXPECT_FALSE(F.GetColumnHidden(300));
    // Column 256 is the last one allowed, and the ignored writes to 257 and 300 must not have
    // landed on it.
    EXPECT_EQ(F.GetColumnWidth(256), 8 * 293);
}

TEST_F(FileOperations, RowAndColumnFormatsAndOutlineLevels) {
    // -1 stands for a row or column without a format of its own.
    EXPECT_EQ(F.GetRowFormat(2), -1);
    EXPECT_EQ(F.GetColumnFormat(2), -1);
    TCellFormat f = F.GetFormatList(15);
    f.HAlignment = THCellAlignment::fha_center;
    const int32_t xf = F.AddFormat(f);
    F.SetRowFormat(2, xf);
    F.SetColumnFormat(4, xf);
    EXPECT_EQ(F.GetRowFormat(2), xf);
    EXPECT_EQ(F.GetColumnFormat(4), xf);

    // The arguments are first row, last row and level, both ends included: rows 3 to 5 get level 2
    // and row 2 stays at 0.
    F.SetRowOutlineLevel(3, 5, 2);
    EXPECT_EQ(F.GetRowOutlineLevel(2), 0);
    EXPECT_EQ(F.GetRowOutlineLevel(4), 2);
    EXPECT_EQ(F.GetRowOutlineLevel(5), 2);
    F.SetColOutlineLevel(1, 2, 1);
    EXPECT_EQ(F.GetColOutlineLevel(2), 1);
    EXPECT_EQ(F.GetColOutlineLevel(3), 0);
}

// ---- Merged ranges ----

TEST_F(FileOperations, MergedRangesInOneBasedBounds) {
    EXPECT_EQ(F.GetCellMergedBounds(2, 3), (TXlsCellRange{3, 2, 3, 2}));
    F.MergeCells(2, 3, 4, 6);
    // MergeCells takes row before column, whereas the range is Left, Top, Right, Bottom. Rows 2 to
    // 4 and columns 3 to 6 therefore read 3, 2, 6, 4.
    const TXlsCellRange merged{3, 2, 6, 4};
    EXPECT_EQ(F.GetCellMergedBounds(2, 3), merged);
    EXPECT_EQ(F.GetCellMergedBounds(4, 6), merged);
    EXPECT_EQ(F.GetCellMergedBounds(5, 6), (TXlsCellRange{6, 5, 6, 5}));
    EXPECT_EQ(F.CellMergedListCount(), 1);
    EXPECT_EQ(F.GetCellMergedList(1), merged);
    // An index past the end of the list gives a default range and no error.
    EXPECT_EQ(F.GetCellMergedList(2), TXlsCellRange{});
    F.UnMergeCells(2, 3, 4, 6);
    EXPECT_EQ(F.CellMergedListCount(), 0);
}

// ---- Page and window settings ----

TEST_F(FileOperations, PageAndWindowSettingsOfTheActiveSheet) {
    EXPECT_EQ(F.SheetZoom(), 100);
    const uint8_t options = F.PrintOptions();
    EXPECT_EQ(options & 0x04, 0x04) << "the template's printer settings are not valid";
    // Clears one bit and sets another, and the whole byte must come back, so a setter that touches
    // other bits fails.
    F.SetPrintOptions(static_cast<uint8_t>((options & ~0x04) | 0x02));
    EXPECT_EQ(F.PrintOptions(), (options & ~0x04) | 0x02);
    F.SetPrintScale(85);
    EXPECT_EQ(F.PrintScale(), 85);
    // The value does not fit in 16 bits and is refused, not cut down. The 85 set before survives,
    // as the reopened file shows.
    EXPECT_EQ(FailureOf([&] { F.SetPrintScale(70000); }),
              "The index \"70000\" of the property \"PrintScale\" is not in the range 0-65535");
    F.SetPageHeader(u"&LLeft");
    F.SetPageFooter(u"&CPage &P");
    EXPECT_EQ(F.PageHeader(), u"&LLeft");
    EXPECT_EQ(F.PageFooter(), u"&CPage &P");
    EXPECT_TRUE(F.ShowGridLines());
    F.SetShowGridLines(false);
    EXPECT_FALSE(F.ShowGridLines());
    F.SetOutlineSummaryRowsBelowDetail(false);
    F.SetOutlineSummaryColsRightOfDetail(false);
    EXPECT_FALSE(F.OutlineSummaryRowsBelowDetail());
    EXPECT_FALSE(F.OutlineSummaryColsRightOfDetail());

    // They survive a save.
    TXLSFile again;
    SaveAndReopen(again);
    EXPECT_EQ(again.PrintScale(), 85);
    EXPECT_EQ(again.PageHeader(), u"&LLeft");
    EXPECT_FALSE(again.ShowGridLines());
    EXPECT_FALSE(again.OutlineSummaryRowsBelowDetail());
}

// ---- Sheets ----

TEST_F(FileOperations, SheetsInsertedCopiedRenamedDeleted) {
    F.SetCellValue(1, 1, TVariant::FromString(u"first"));
    // The arguments are the sheet to copy, the position to insert at and the number of copies: one
    // copy of sheet 1 becomes sheet 2.
    F.InsertAndCopySheets(1, 2, 1);
    ASSERT_EQ(F.SheetCount(), 2);
    F.SetActiveSheet(2);
    EXPECT_EQ(F.GetCellValue(1, 1), TVariant::FromString(u"first")) << "a copy of sheet 1";
    F.SetActiveSheetName(u"Loads");
    EXPECT_EQ(F.ActiveSheetName(), u"Loads");
    F.SetActiveSheet(1);
    EXPECT_EQ(FailureOf([&] { F.SetActiveSheetName(u"Loads"); }), "Sheet name already exists: Loads");

    // Source 0 copies nothing, so two empty sheets go in at position 1 and push "Sheet1" and
    // "Loads" to positions 3 and 4.
    F.InsertAndCopySheets(0, 1, 2);
    ASSERT_EQ(F.SheetCount(), 4);
    F.SetActiveSheet(1);
    EXPECT_EQ(F.MaxRow(), 0) << "empty sheets in front";

    F.SetActiveSheet(1);
    // The argument is a number of sheets, counted from the active one. Sheets 1 and 2, the empty
    // ones, go, and "Sheet1" is first again.
    F.DeleteSheet(2);
    ASSERT_EQ(F.SheetCount(), 2);
    EXPECT_EQ(F.ActiveSheetName(), u"Sheet1");
    F.ClearSheet();
    EXPECT_EQ(F.MaxRow(), 0);
    F.SetActiveSheet(2);
    EXPECT_EQ(F.ActiveSheetName(), u"Loads");
}

TEST_F(FileOperations, CodeNamesMustDiffer) {
    // In a workbook of one sheet, position 2 is just past the end, so the new sheet is appended.
    F.InsertAndCopySheets(-1, 2, 1);
    F.SetActiveSheetCodeName(u"Alpha");
    EXPECT_EQ(F.ActiveSheetCodeName(), u"Alpha");
    F.SetActiveSheet(2);
    // Code names are compared without regard to case, so ALPHA clashes with Alpha.
    EXPECT_EQ(FailureOf([&] { F.SetActiveSheetCodeName(u"ALPHA"); }), "Sheet name already exists: ALPHA");
    F.SetActiveSheetCodeName(u"Beta");
    EXPECT_EQ(F.ActiveSheetCodeName(), u"Beta");
}

TEST_F(FileOperations, TheSelectedSheetIsTheOneTheSavedFileOpensOn) {
    F.InsertAndCopySheets(-1, 2, 2);
    F.SelectSheet(3);
    TXLSFile again;
    SaveAndReopen(again);
    EXPECT_EQ(again.ActiveSheet(), 3);
}

TEST_F(FileOperations, AnActiveSheetOutsideTheWorkbookIsAnIndexError) {
    // The setter accepts any number. The check comes with the first call that needs the sheet, and
    // the message names the valid range, 1-1 for one sheet.
    F.SetActiveSheet(5);
    EXPECT_EQ(F.ActiveSheet(), 5) << "setting does not check";
    const std::string expected = "The index \"5\" of the property \"ActiveSheet\" is not in the range 1-1";
    EXPECT_EQ(FailureOf([&] { F.GetCellValue(1, 1); }), expected);
    EXPECT_EQ(FailureOf([&] { F.ActiveSheetName(); }), expected);
}

TEST(FileWithoutWorkbook, HasNoOpenFile) {
    TXLSFile file;
    EXPECT_EQ(FailureOf([&] { file.GetCellValue(1, 1); }), "There is no open file");
    EXPECT_EQ(FailureOf([&] { file.SheetCount(); }), "There is no open file");
    file.Connect();
    // After Disconnect the object answers as one that was not connected at all.
    file.Disconnect();
    EXPECT_EQ(FailureOf([&] { file.MaxRow(); }), "There is no open file");
}

// ---- A chart sheet ----

class ChartSheetActive : public ::testing::Test {
protected:
    void SetUp() override {
        // Builds a stream with a worksheet and a chart sheet. The worksheet holds one number
        // record at row 0, column 0 with format 15 and eight zero bytes, so A1 reads as 0.
        const Bytes stream = Cat({Globals({{"Data", 0}, {"Chart", 0x0200}}), Bof(0x0010),
                                  Rec(0x0203, Cat({test::W({0, 0, 15}), Bytes(8, 0)})), Eof(), Bof(0x0020), Eof()});
        LoadBytes(F, CompoundFileWith(stream));
        // Fatal checks in SetUp keep the test body from running, so the tests can rely on sheet 2
        // being the active chart.
        ASSERT_EQ(F.SheetCount(), 2);
        ASSERT_FALSE(F.IsWorksheet(2));
        F.SetActiveSheet(2);
    }
    TXLSFile F;
};

TEST_F(ChartSheetActive, QueriesGiveNeutralValues) {
    EXPECT_TRUE(F.GetCellValue(1, 1).IsEmpty());
    EXPECT_EQ(F.GetCellValueX(1, 1).XF, -1);
    EXPECT_EQ(F.GetCellFormula(1, 1), u"");
    EXPECT_EQ(F.GetCellFormat(1, 1), -1);
    EXPECT_EQ(F.GetColumnFormat(1), -1);
    // The neutral values differ between calls: a row reports format 0 here, where a column reports
    // -1.
    EXPECT_EQ(F.GetRowFormat(1), 0);
    EXPECT_EQ(F.MaxRow(), 0);
    EXPECT_EQ(F.MaxCol(), 0);
    EXPECT_EQ(F.CellCount(1), 0);
    EXPECT_EQ(F.GetRowHeight(1), 0);
    EXPECT_EQ(F.GetColumnWidth(1), 0);
    EXPECT_EQ(F.DefaultColWidth(), 10);
    EXPECT_EQ(F.DefaultRowHeight(), 255);
    EXPECT_EQ(F.PrintScale(), 100);
    EXPECT_TRUE(F.ShowGridLines());
    EXPECT_TRUE(F.ShowGridHeaders());
    EXPECT_TRUE(F.PrintGridLines());
    // On a worksheet an unmerged cell reports itself; here the range is the default one.
    EXPECT_EQ(F.GetCellMergedBounds(1, 1), TXlsCellRange{});
    EXPECT_EQ(F.GetCommentsCount(1), 0);
    EXPECT_EQ(F.GetPicturesCount(-1), 0);
    EXPECT_EQ(F.PageHeader(), u"");
    EXPECT_EQ(F.ActiveSheetName(), u"Chart");
}

TEST_F(ChartSheetActive, ChangesDoNothing) {
    F.SetCellValue(1, 1, TVariant::FromDouble(1));
    F.SetCellString(1, 1, u"12", u"", u"");
    F.SetRowHeight(1, 500);
    F.SetColumnWidth(1, 500);
    F.MergeCells(1, 1, 2, 2);
    F.SetCellFormat(1, 1, 15);
    F.InsertAndCopyRows(1, 1, 2, 3, false);
    F.InsertAndCopyCols(1, 1, 2, 3, false);
    F.DeleteRows(1, 1);
    F.DeleteCols(1, 1);
    F.DeleteMarkedRows(u"");
    // The calls raise no error and must not mark the file as changed either.
    EXPECT_FALSE(F.IsFileModified());
    F.SetActiveSheet(1);
    // The worksheet's single cell still holds its 0, not the 1 written above, so no change fell
    // through to another sheet.
    EXPECT_EQ(F.GetCellValue(1, 1), TVariant::FromDouble(0)) << "the worksheet is untouched";
    EXPECT_EQ(F.MaxRow(), 1);
}

}  // namespace
}  // namespace zoz::facadetest

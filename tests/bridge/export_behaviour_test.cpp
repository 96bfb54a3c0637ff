// The export's choice of file and sheet, the overwrite question, and the
// options that shape what a table becomes in a sheet.
#include "BridgeTestSupport.h"
#include "SpreadsheetPeers.h"
#include "zozGridColorMatch.h"

using namespace bridge_test;
using tower2pad::TCellTable;

namespace {

// Each test starts with its own empty Table and its own Scratch folder. It sets up the table,
// binds it through TBoundBridge, exports into Scratch, and checks the saved file with an
// independent reader, not with the exporting object. SetUp leaves Table unfilled because several
// tests need special texts, styles or sizes in it.
class ExportTest : public testing::Test {
protected:
    // The format settings are set by a free function, not on the fixture's objects, so they are
    // set again before each test. Texts such as "10" or "3/15/2024" are typed by these settings,
    // and the expected values below depend on that.
    void SetUp() override { zoz::SetUserFormatSettings(zoz::InvariantFormatSettings()); }

    // A small output table: 4 columns, 6 rows, 1 header row and column.
    static void Fill(TCellTable& table, const std::u16string& tag) {
        // SetCells takes the column first, then the row, both from 0. The readers Text and
        // XlrdCell take the row first, so the indices swap between filling a table and checking
        // it.
        table.SetCells(0, 0, u"Node");
        table.SetCells(1, 0, u"N");
        for (int r = 1; r < 6; ++r) {
            // With the tag "n", row 1 gets "n1" and "10", and row 5 gets "n5" and "50". Columns 2
            // and 3 stay empty, free for the texts a test adds itself.
            table.SetCells(0, r, tag + zoz::FromUtf8(std::to_string(r)));
            table.SetCells(1, r, zoz::FromUtf8(std::to_string(r * 10)));
        }
    }

    // A workbook of two sheets, "First" with "old" texts in A1:E8 and "Second".
    void MakeOldWorkbook(const std::string& path) {
        MakeWorkbook(path, [](zoz::TXLSFile& f) {
            f.SetActiveSheetName(u"First");
            for (int r = 1; r <= 8; ++r)
                for (int c = 1; c <= 5; ++c) f.SetCellValue(r, c, zoz::TVariant::FromString(u"old"));
            // The sheet has to exist before it can be selected and named. The naming and cell
            // calls act on the active sheet, so without the SetActiveSheet(2) that follows,
            // "Second" would rename the first sheet.
            f.InsertAndCopySheets(-1, 2, 1);
            f.SetActiveSheet(2);
            f.SetActiveSheetName(u"Second");
            f.SetCellValue(1, 1, zoz::TVariant::FromString(u"second sheet"));
        });
    }

    // The names come in workbook order, so comparing the list also checks where a sheet was put.
    static std::vector<std::u16string> SheetNames(const minijson::Value& book) {
        std::vector<std::u16string> names;
        for (const minijson::Value& s : book["sheets"].Items) names.push_back(s["name"].Text);
        return names;
    }

    static std::u16string Text(const minijson::Value& sheet, int row, int col) {
        const minijson::Value* cell = XlrdCell(sheet, row, col);
        // A cell is an array with the type at index 2, the value at 3 and the index of its format
        // at 4. The two texts in brackets let a failed comparison tell an absent cell from one
        // that holds a number, a blank or an error.
        return cell == nullptr ? u"(none)" : (*cell)[2].Number == kXlText ? (*cell)[3].Text : u"(not text)";
    }

    TScratch Scratch;
    // The column count comes first in the shape, then the row count.
    TCellTable Table{tower2pad::TTableShape{4, 6, 1, 1}};
};

}  // namespace

TEST_F(ExportTest, FormulaTextsBecomeFormulasThatASpreadsheetComputes) {
    Fill(Table, u"n");  // A2:A6 n1 to n5, B2:B6 10 to 50
    // Column 2, row 1 of the table is C2 in the sheet, as the export starts at A1 by default. The
    // references inside the formulas are therefore sheet addresses of the cells Fill wrote.
    Table.SetCells(2, 1, u"=B2*2");
    Table.SetCells(2, 2, u"=SUM(B2:B6)");
    Table.SetCells(2, 3, u"=IF(B4>25,\"big\",\"small\")");
    Table.SetCells(2, 4, u"=A5&\" kN\"");
    Table.SetCells(3, 1, u"=ROUND(B6/3, 2)");
    TBoundBridge bridge(Table);
    ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("formulas.xls")));
    const std::string file = Scratch.Path("formulas.xls");

    const std::map<std::string, std::string> xlrd = FormulasReadByXlrd(file);
    // The keys are sheet, row and column from 0, so "0 1 2" is C2. The script prints number
    // constants as floats, which is why the 2 of "=B2*2" reads as 2.0.
    EXPECT_EQ(xlrd, (std::map<std::string, std::string>{{"0 1 2", "B2*2.0"},
                                                        {"0 2 2", "SUM(B2:B6)"},
                                                        {"0 3 2", "IF(B4>25.0,\"big\",\"small\")"},
                                                        {"0 4 2", "A5&\" kN\""},
                                                        {"0 1 3", "ROUND(B6/3.0,2.0)"}}));
    // With the format the table gives the cell, like any other cell.
    const minijson::Value book = ReadWithXlrd(file);
    const minijson::Value& formula = *XlrdCell(book["sheets"][0], 1, 2);
    // B2 is a plain number in the same body row as the formula in C2. Neither has a style of its
    // own, so both should point to the same format index.
    const minijson::Value& number = *XlrdCell(book["sheets"][0], 1, 1);
    EXPECT_EQ(formula[2].Number, kXlError) << "no result until the file is computed";
    EXPECT_EQ(formula[4].Number, number[4].Number);

    // The saved file carries no computed results, so another spreadsheet program has to calculate
    // them. With B2:B6 holding 10 to 50, B2*2 is 20, the sum is 150, B4 is 30 and so "big", and
    // 50/3 rounds to 16.67.
    const testsupport::TShownGrid computed = testsupport::RecalculatedByGnumeric(file).at("Sheet1");
    EXPECT_EQ(testsupport::Shown(computed, 1, 2), "20");
    EXPECT_EQ(testsupport::Shown(computed, 2, 2), "150");
    EXPECT_EQ(testsupport::Shown(computed, 3, 2), "big");
    EXPECT_EQ(testsupport::Shown(computed, 4, 2), "n4 kN");
    EXPECT_EQ(testsupport::Shown(computed, 1, 3), "16.67");
}

TEST_F(ExportTest, AFormulaThatDoesNotParseFailsTheExportAndLeavesTheOldFile) {
    const std::string path = Scratch.Path("old.xls");
    MakeOldWorkbook(path);
    // The whole file is kept as bytes, so that even a rewrite with equal contents but different
    // bytes would be noticed.
    const std::string before = ReadBytes(path);
    Fill(Table, u"n");
    // The closing bracket is left out on purpose, so the parser runs into the end of the text.
    Table.SetCells(2, 3, u"=SUM(B2:B6");
    TBoundBridge bridge(Table);
    // The answer is yes, so a file left untouched can only be due to the formula error and not to
    // a refusal.
    bridge.IO.OnOverwriteQuestion = [](const std::u16string&) { return true; };
    std::string failure;
    // If nothing is raised, failure stays empty and the comparison after the block reports it.
    try {
        bridge.IO.XLSExport(zoz::FromUtf8(path));
    } catch (const zoz::Exception& e) {
        failure = e.Message();
    }
    EXPECT_EQ(failure, "Unexpected end of formula: \"=SUM(B2:B6\"");
    EXPECT_EQ(ReadBytes(path), before);
    // "=" alone goes to the parser too.
    Table.SetCells(2, 3, u"=");
    try {
        bridge.IO.XLSExport(zoz::FromUtf8(path));
        // Reached only when no exception came. It clears the message of the first attempt, so that
        // a missing error shows as an empty text.
        failure.clear();
    } catch (const zoz::Exception& e) {
        failure = e.Message();
    }
    EXPECT_EQ(failure, "Unexpected end of formula: \"=\"");
    EXPECT_EQ(ReadBytes(path), before);
    // Without formulas in the export, the same text is a text.
    bridge.IO.Options.ExportFormulas = false;
    ASSERT_TRUE(bridge.IO.XLSExport(zoz::FromUtf8(path)));
    // The book is a temporary that lives until the end of this statement. That is enough here
    // because Text returns a copy of the string, not a reference into the book.
    EXPECT_EQ(Text(ReadWithXlrd(path)["sheets"][0], 3, 2), u"=");
}

TEST_F(ExportTest, RefusingTheOverwriteQuestionLeavesTheFile) {
    const std::string path = Scratch.Path("old.xls");
    MakeOldWorkbook(path);
    const std::string before = ReadBytes(path);
    Fill(Table, u"n");
    TBoundBridge bridge(Table);
    std::vector<std::u16string> questions;
    // The handler records each question and then refuses, so the test can check both the wording
    // and that it was asked once.
    bridge.IO.OnOverwriteQuestion = [&](const std::u16string& q) {
        questions.push_back(q);
        return false;
    };
    EXPECT_FALSE(bridge.IO.XLSExport(zoz::FromUtf8(path)));
    // This is an assertion that stops the test, because the next line reads questions[0].
    ASSERT_EQ(questions.size(), 1u);
    // The two lines of the question are parted by a lone carriage return, without a line feed.
    EXPECT_EQ(questions[0], u"File " + zoz::FromUtf8(path) + u" already exists\rOk to overwrite ?");
    EXPECT_EQ(ReadBytes(path), before);
    // Nobody to ask: the file is kept as well.
    bridge.IO.OnOverwriteQuestion = nullptr;
    EXPECT_FALSE(bridge.IO.XLSExport(zoz::FromUtf8(path)));
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(ExportTest, AgreeingToOverwriteWritesANewWorkbookFromTheTemplate) {
    const std::string path = Scratch.Path("old.xls");
    MakeOldWorkbook(path);
    Fill(Table, u"n");
    TBoundBridge bridge(Table);
    int asked = 0;
    // Only the first question gets a yes. A second one would be refused, and the count below would
    // show it.
    bridge.IO.OnOverwriteQuestion = [&](const std::u16string&) { return ++asked == 1; };
    EXPECT_TRUE(bridge.IO.XLSExport(zoz::FromUtf8(path)));
    EXPECT_EQ(asked, 1);
    const minijson::Value book = ReadWithXlrd(path);
    EXPECT_EQ(SheetNames(book), std::vector<std::u16string>{u"Sheet1"});
    EXPECT_EQ(Text(book["sheets"][0], 1, 0), u"n1");
    // Row 7, column 4 is E8, the far corner of the old A1:E8 block and outside the 4 by 6 table. A
    // text there could only have come from the old workbook.
    EXPECT_EQ(Text(book["sheets"][0], 7, 4), u"(none)");  // nothing of the old sheet
    // No leftovers beside the file.
    int files = 0;
    // The folder of the path is the test's scratch folder, so the single regular file expected is
    // the workbook itself. A temporary or backup file left by the save would raise the count.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(ExportTest, AlwaysOverwritesWithoutAsking) {
    const std::string path = Scratch.Path("old.xls");
    MakeOldWorkbook(path);
    Fill(Table, u"n");
    TBoundBridge bridge(Table);
    bridge.IO.Options.ExportOverwrite = zoz::TExportOverwrite::omAlways;
    // Throwing makes the test fail at once if the question is asked, whatever answer the export
    // would have acted on.
    bridge.IO.OnOverwriteQuestion = [](const std::u16string&) -> bool { throw std::logic_error("asked"); };
    EXPECT_TRUE(bridge.IO.XLSExport(zoz::FromUtf8(path)));
    EXPECT_EQ(SheetNames(ReadWithXlrd(path)), std::vector<std::u16string>{u"Sheet1"});
}

TEST_F(ExportTest, NeverOverwritingAddsOrReusesASheetOfTheExistingFile) {
    const std::string path = Scratch.Path("old.xls");
    Fill(Table, u"n");
    TBoundBridge bridge(Table);
    // Here the existing file is opened and extended, not replaced. Each block below builds the old
    // workbook again, since the export before it changed the file at the same path.
    bridge.IO.Options.ExportOverwrite = zoz::TExportOverwrite::omNever;
    {
        // No sheet of that name: a new one at the end, named by the argument.
        MakeOldWorkbook(path);
        // The sheet name is the second argument. The position is left at its default, which puts a
        // new sheet last.
        EXPECT_TRUE(bridge.IO.XLSExport(zoz::FromUtf8(path), u"Loads"));
        const minijson::Value book = ReadWithXlrd(path);
        EXPECT_EQ(SheetNames(book), (std::vector<std::u16string>{u"First", u"Second", u"Loads"}));
        EXPECT_EQ(Text(book["sheets"][0], 7, 4), u"old");
        EXPECT_EQ(Text(book["sheets"][2], 1, 0), u"n1");
    }
    {
        // A position inside the workbook puts the new sheet there.
        MakeOldWorkbook(path);
        // Positions count from 1, so 1 places the new sheet before "First".
        EXPECT_TRUE(bridge.IO.XLSExport(zoz::FromUtf8(path), u"Loads", 1));
        EXPECT_EQ(SheetNames(ReadWithXlrd(path)), (std::vector<std::u16string>{u"Loads", u"First", u"Second"}));
    }
    {
        // An existing sheet, found without regard to case, is cleared first.
        MakeOldWorkbook(path);
        EXPECT_TRUE(bridge.IO.XLSExport(zoz::FromUtf8(path), u"FIRST"));
        const minijson::Value book = ReadWithXlrd(path);
        // The sheet found takes the spelling of the argument, so "First" becomes "FIRST", and it
        // keeps its place in the workbook.
        EXPECT_EQ(SheetNames(book), (std::vector<std::u16string>{u"FIRST", u"Second"}));
        EXPECT_EQ(Text(book["sheets"][0], 1, 0), u"n1");
        EXPECT_EQ(Text(book["sheets"][0], 7, 4), u"(none)");
        EXPECT_EQ(Text(book["sheets"][1], 0, 0), u"second sheet");
    }
    {
        // Or written over, keeping the cells the table does not cover.
        MakeOldWorkbook(path);
        // The position -1 asks for no particular place, and the sheet is found by its name. The
        // last argument picks overwriting cells instead of clearing the sheet first.
        EXPECT_TRUE(bridge.IO.XLSExport(zoz::FromUtf8(path), u"First", -1, 1,
                                        zoz::TInsertInSheet::InsertInSheet_OverwriteCells));
        const minijson::Value book = ReadWithXlrd(path);
        EXPECT_EQ(Text(book["sheets"][0], 1, 0), u"n1");
        EXPECT_EQ(Text(book["sheets"][0], 7, 4), u"old");
        EXPECT_EQ(Text(book["sheets"][0], 3, 4), u"old");  // column E lies right of the 4 table columns
    }
}

TEST_F(ExportTest, TheSheetNameRenamesTheWrittenSheet) {
    Fill(Table, u"n");
    TBoundBridge bridge(Table);
    // The file does not exist yet, so the sheet comes from the template, where it would otherwise
    // be called "Sheet1".
    EXPECT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("named.xls"), u"Reactions"));
    EXPECT_EQ(SheetNames(ReadWithXlrd(Scratch.Path("named.xls"))), std::vector<std::u16string>{u"Reactions"});
}

TEST_F(ExportTest, AFailedSaveRaisesAndWritesNothing) {
    Fill(Table, u"n");
    TBoundBridge bridge(Table);
    const std::u16string target = Scratch.WidePath("missing folder/out.xls");
    EXPECT_NE(MessageOf([&] { bridge.IO.XLSExport(target); }), "");
    // The save must not create the missing folder on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(Scratch.Path("missing folder")));
}

TEST_F(ExportTest, MergedRangesAreMergedWithOneFormat) {
    Fill(Table, u"n");
    Table.SetCells(1, 2, u"merged");
    // The arguments are column, row, number of columns and number of rows: columns 1 to 3 and rows
    // 2 to 3.
    Table.Merge(1, 2, 3, 2);
    TBoundBridge bridge(Table);
    ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("merged.xls")));
    const minijson::Value book = ReadWithXlrd(Scratch.Path("merged.xls"));
    const minijson::Value& sheet = book["sheets"][0];
    ASSERT_EQ(sheet["merged"].Items.size(), 1u);
    const minijson::Value& m = sheet["merged"][0];
    // xlrd gives a merged range as first row, end row, first column, end column, with the ends
    // exclusive. Rows 2 to 3 and columns 1 to 3 therefore read as 2, 4, 1, 4.
    EXPECT_EQ((std::vector<double>{m[0].Number, m[1].Number, m[2].Number, m[3].Number}),
              (std::vector<double>{2, 4, 1, 4}));
    EXPECT_EQ(Text(sheet, 2, 1), u"merged");
    // All six cells of the range, covered ones included, must carry the format index of the top
    // left cell, otherwise the merged area could show mixed borders or fills.
    const double xf = (*XlrdCell(sheet, 2, 1))[4].Number;
    for (int r = 2; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ((*XlrdCell(sheet, r, c))[4].Number, xf) << r << "," << c;
}

TEST_F(ExportTest, SizesFollowTheMarginAndSizeOptions) {
    // Sizes in the table are pixels. Column 2 and row 4 get sizes of their own, and column 0 and
    // row 0 keep the defaults of 64 and 22.
    Table.SetColWidths(2, 100);
    Table.SetRowHeights(4, 40);
    {
        TBoundBridge bridge(Table);
        bridge.IO.Options.ExportCellMargins = true;  // the margin stays in the size
        ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("margins.xls")));
        const minijson::Value sheetBook = ReadWithXlrd(Scratch.Path("margins.xls"));
    const minijson::Value& sheet = sheetBook["sheets"][0];
        EXPECT_EQ(sheet["colwidths"]["0"].Number, 2341);  // 64 * 256/7
        EXPECT_EQ(sheet["colwidths"]["2"].Number, 3657);  // 3657.14
        // A pixel is 15 twips at 96 per inch, so 40 pixels give 600 and the default 22 give 330.
        EXPECT_EQ(sheet["rowheights"]["4"].Number, 600);
        EXPECT_EQ(sheet["rowheights"]["0"].Number, 330);
    }
    {
        TBoundBridge bridge(Table);
        ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("plain.xls")));
        // The book is kept in a variable because the sheet is a reference into it. Binding the
        // reference straight to the result of ReadWithXlrd would leave it dangling after the
        // statement.
        const minijson::Value sheetBook = ReadWithXlrd(Scratch.Path("plain.xls"));
    const minijson::Value& sheet = sheetBook["sheets"][0];
        EXPECT_EQ(sheet["colwidths"]["2"].Number, 3584);  // 98 * 256/7
        // Without the margin option, 2 pixels come off each size: 40 becomes 38, and 38 * 15 is
        // 570. The width goes from 100 to 98 in the same way.
        EXPECT_EQ(sheet["rowheights"]["4"].Number, 570);
    }
    {
        TBoundBridge bridge(Table);
        bridge.IO.Options.ExportCellSizes = false;
        ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("nosizes.xls")));
        const minijson::Value sheetBook = ReadWithXlrd(Scratch.Path("nosizes.xls"));
    const minijson::Value& sheet = sheetBook["sheets"][0];
        // A missing entry passes as well as a different size. Has is asked first, so an absent key
        // is not looked up.
        EXPECT_FALSE(sheet["colwidths"].Has("2") && sheet["colwidths"]["2"].Number == 3584);
        EXPECT_FALSE(sheet["rowheights"].Has("4") && sheet["rowheights"]["4"].Number == 570);
    }
}

TEST_F(ExportTest, StartRowsAndColumnsShiftTheTableInTheSheet) {
    Fill(Table, u"n");
    TBoundBridge bridge(Table);
    bridge.IO.SetGridStartRow(1);   // leave the header row out
    // The start row of the table counts from 0, but the sheet's start row and column count from 1.
    // Table row 1 thus lands in sheet row 3, which xlrd calls row 2, and table column 0 lands in
    // column B.
    bridge.IO.SetXlsStartRow(3);
    bridge.IO.SetXlsStartCol(2);
    ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("shifted.xls")));
    const minijson::Value sheetBook = ReadWithXlrd(Scratch.Path("shifted.xls"));
    const minijson::Value& sheet = sheetBook["sheets"][0];
    EXPECT_EQ(Text(sheet, 2, 1), u"n1");
    EXPECT_EQ(Text(sheet, 6, 1), u"n5");
    EXPECT_EQ(XlrdCell(sheet, 0, 0), nullptr);
    // The five remaining rows fill sheet rows 3 to 7, and the four columns fill B to E, so the
    // used area ends at row 7 and column 5.
    EXPECT_EQ(sheet["nrows"].Number, 7);
    EXPECT_EQ(sheet["ncols"].Number, 5);
}

TEST_F(ExportTest, WithoutTypedExportTextsStayTexts) {
    Fill(Table, u"n");
    TBoundBridge bridge(Table);
    // Turning off the formats also turns off typing, so the "30" that would become a number is
    // stored as a text.
    bridge.IO.Options.ExportCellFormats = false;
    ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("texts.xls")));
    const minijson::Value sheetBook = ReadWithXlrd(Scratch.Path("texts.xls"));
    const minijson::Value& sheet = sheetBook["sheets"][0];
    EXPECT_EQ(Text(sheet, 3, 1), u"30");
    // A hook can switch single cells back to typed values.
    bridge.IO.OnExportColumnFormat = [](zoz::TGridExcelIO&, int col, int, bool& typed) { typed = col == 1; };
    ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("mixed.xls")));
    const minijson::Value mixedBook = ReadWithXlrd(Scratch.Path("mixed.xls"));
    const minijson::Value& mixed = mixedBook["sheets"][0];
    // This is the cell that was the text "30" in the first file. The hook is called with the typed
    // flag by reference and can override the option for each cell.
    EXPECT_EQ((*XlrdCell(mixed, 3, 1))[2].Number, kXlNumber);
    EXPECT_EQ(Text(mixed, 3, 0), u"n3");
}

TEST_F(ExportTest, WithoutCellPropertiesTheSheetsOwnFormatsStay) {
    Fill(Table, u"n");
    TBoundBridge bridge(Table);
    bridge.IO.Options.ExportCellProperties = false;
    ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("bare.xls")));
    const minijson::Value book = ReadWithXlrd(Scratch.Path("bare.xls"));
    const minijson::Value& header = *XlrdCell(book["sheets"][0], 0, 0);
    // The lookup takes two steps: the cell holds an index into xfs, and that format holds an index
    // into fonts.
    const minijson::Value& font = book["fonts"][static_cast<size_t>(
        book["xfs"][static_cast<size_t>(header[4].Number)]["font"].Number)];
    EXPECT_EQ(font["weight"].Number, 400);  // not the table's bold header font
    // Pattern 0 is no fill, although the table gives its header cells a background colour.
    EXPECT_EQ(book["xfs"][static_cast<size_t>(header[4].Number)]["pattern"].Number, 0);
}

TEST_F(ExportTest, HtmlAndRichTextBecomePlainText) {
    Table.SetCells(1, 1, u"<b>bold</b> &amp; more");
    Table.SetCells(1, 2, u"one<br>two");
    Table.SetCells(1, 3, u"{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0 plain \\b text\\b0}");
    TBoundBridge bridge(Table);
    ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("html.xls")));
    const minijson::Value keptBook = ReadWithXlrd(Scratch.Path("html.xls"));
    const minijson::Value& kept = keptBook["sheets"][0];
    EXPECT_EQ(Text(kept, 1, 1), u"<b>bold</b> &amp; more");  // HTML tags are exported as they are
    // Rich text is reduced to its plain text by default, independently of the option that keeps
    // HTML tags.
    EXPECT_EQ(Text(kept, 3, 1), u"plain text");
    bridge.IO.Options.ExportHTMLTags = false;
    ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("plain.xls")));
    const minijson::Value book = ReadWithXlrd(Scratch.Path("plain.xls"));
    const minijson::Value& sheet = book["sheets"][0];
    EXPECT_EQ(Text(sheet, 1, 1), u"bold & more");
    EXPECT_EQ(Text(sheet, 2, 1), u"one\ntwo");
    // The line feed made from <br> shows as a second line only when the cell's format has word
    // wrap.
    EXPECT_TRUE(book["xfs"][static_cast<size_t>((*XlrdCell(sheet, 2, 1))[4].Number)]["wrap"].Number != 0);
    bridge.IO.Options.ExportRawRTF = true;
    ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("rtf.xls")));
    // Only the first five characters are compared, which is enough to tell raw RTF from the
    // extracted text.
    EXPECT_EQ(Text(ReadWithXlrd(Scratch.Path("rtf.xls"))["sheets"][0], 3, 1).substr(0, 5), u"{\\rtf");
}

TEST_F(ExportTest, AppearanceGoesIntoTheCellFormat) {
    Table.SetCells(1, 1, u"red on yellow");
    Table.ChangeCellStyle(1, 1, [](tower2pad::TCellStyle& s) {
        // The table's styles put red in the high byte, while the palette matcher tested below
        // takes red in the low byte. The export has to swap the bytes, or red would come out as
        // blue.
        s.FontColor = 0xFF0000;  // red, as 0xRRGGBB
        s.Color = 0xFFFF00;      // yellow
        s.Alignment = tower2pad::THorzAlign::Right;
        s.VertAlignment = tower2pad::TVertAlign::Top;
        s.FontStyle = tower2pad::TFontStyles{.Italic = true, .Underline = true};
        s.FontName = u"Arial";
        s.FontHeight = -16;
    });
    Table.SetCells(2, 1, u"centred");
    // Only the horizontal alignment is changed, so the other properties of this cell still come
    // from the table's defaults.
    Table.ChangeCellStyle(2, 1, [](tower2pad::TCellStyle& s) { s.Alignment = tower2pad::THorzAlign::Center; });
    TBoundBridge bridge(Table);
    ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("look.xls")));
    const minijson::Value book = ReadWithXlrd(Scratch.Path("look.xls"));
    const minijson::Value& sheet = book["sheets"][0];
    const minijson::Value& xf = book["xfs"][static_cast<size_t>((*XlrdCell(sheet, 1, 1))[4].Number)];
    const minijson::Value& font = book["fonts"][static_cast<size_t>(xf["font"].Number)];
    EXPECT_EQ(font["name"].Text, u"Arial");
    EXPECT_EQ(font["height"].Number, 240);  // 16 pixels at 96 per inch: 12 points
    EXPECT_EQ(font["italic"].Number, 1);
    EXPECT_EQ(font["underline"].Number, 1);
    // xlrd's colour indices are 7 above the palette entries, which count from 1: entry 3 reads as
    // 10 and entry 6 as 13.
    EXPECT_EQ(font["colour"].Number, 10);  // palette entry 3, red
    EXPECT_EQ(xf["pattern"].Number, 1);
    EXPECT_EQ(xf["pattern_colour"].Number, 13);  // palette entry 6, yellow
    // In the file format, horizontal 3 is right and 2 is centred, and vertical 0 is top and 1 is
    // centred.
    EXPECT_EQ(xf["hor"].Number, 3);
    EXPECT_EQ(xf["vert"].Number, 0);
    const minijson::Value& centred = book["xfs"][static_cast<size_t>((*XlrdCell(sheet, 1, 2))[4].Number)];
    EXPECT_EQ(centred["hor"].Number, 2);
    EXPECT_EQ(centred["vert"].Number, 1);  // the table's own vertical alignment
}

TEST_F(ExportTest, PageSetupFollowsTheTable) {
    TCellTable table(OutputShape());
    // The exporter is given a pointer to this grid, which in turn works on the table. Declaring
    // table, grid and io in this order destroys the exporter first.
    tower2pad::TCellTableGrid grid(table);
    grid.Printing.Portrait = false;
    grid.Printing.PageNumberPosition = zoz::TGridPrintPosition::BottomRight;
    grid.Printing.PagePrefix = u"Page";
    grid.Printing.FooterFont = {u"Tahoma", 11, {.Bold = true}, zoz::GridColorBlack};
    zoz::TGridExcelIO io;
    tower2pad::ApplyProgramSettings(io);
    io.SetCellGrid(&grid);
    ASSERT_TRUE(io.XLSExport(Scratch.WidePath("page.xls")));
    zoz::TXLSFile file;
    file.Connect();
    file.OpenFile(Scratch.WidePath("page.xls"));
    // Both bits under the mask must be clear. The other print option bits are left unchecked.
    EXPECT_EQ(file.PrintOptions() & 0x06, 0);  // landscape, printer settings valid
    EXPECT_EQ(file.PrintScale(), 100);
    EXPECT_EQ(file.PageHeader(), u"");
    // The code &R puts the text into the right section, as BottomRight asks, and the quoted part
    // names the font and its style.
    EXPECT_EQ(file.PageFooter(), u"&R&8&\"Tahoma,Bold\"Page &P&N ");
    EXPECT_TRUE(file.ShowGridLines());
    file.Disconnect();
}

TEST_F(ExportTest, RepeatedHeaderRowsAndColumnsBecomeThePrintTitlesOfTheSheet) {
    TCellTable table(OutputShape());  // 3 header rows, 1 header column
    tower2pad::TCellTableGrid grid(table);
    grid.Printing.RepeatFixedRows = true;
    grid.Printing.RepeatFixedCols = true;
    zoz::TGridExcelIO io;
    tower2pad::ApplyProgramSettings(io);
    io.SetCellGrid(&grid);
    ASSERT_TRUE(io.XLSExport(Scratch.WidePath("titles.xls")));
    const std::string script = std::string(TEST_DATA_DIR) + "/../formulas/xlrd_references.py";
    // The paths are put in single quotes so that spaces in them do not split the command.
    const TCommandResult run =
        RunCommand(std::string(PEER_PYTHON) + " '" + script + "' '" + Scratch.Path("titles.xls") + "'");
    // The test stops here if the script failed, since its output would then say nothing about the
    // names.
    ASSERT_EQ(run.Status, 0);
    // The name of the first sheet (scope 0), with every reference on it.
    EXPECT_NE(run.Output.find("name 0 Print_Titles Sheet1!$A$1:$IV$3,Sheet1!$A$1:$A$65536\n"), std::string::npos)
        << run.Output;
}

TEST(PaletteMatcher, MatchesExactlyOrNearestAndNeverTheLastEntry) {
    zoz::TXLSFile file;
    file.Connect();
    file.NewFile(1);
    // With false the matcher only chooses among the entries the palette already has. Entries count
    // from 1.
    zoz::TPaletteMatcher match(file, false);
    EXPECT_EQ(match.Match(0x000000), 1);
    EXPECT_EQ(match.Match(0xFFFFFF), 2);
    EXPECT_EQ(match.Match(0x0000FF), 3);   // red as 0x00BBGGRR
    EXPECT_EQ(match.Match(0xF0F0F0), 2);   // the header colour: nearest is white
    EXPECT_EQ(match.Match(0x0000FE), 3);
    const uint32_t last = file.GetColorPalette(56);
    // Even the exact colour of entry 56 has to be answered with some other entry.
    EXPECT_NE(match.Match(last), 56);
    file.Disconnect();
}

TEST(PaletteMatcher, RedefinesFreeEntriesToExactColoursOnce) {
    zoz::TXLSFile file;
    file.Connect();
    file.NewFile(1);
    // This has to be taken before the matcher redefines anything, so that it shows which entries
    // were in use at the start. It is indexed by entry number.
    const zoz::TUsedColors used = file.GetUsedPaletteColors();
    zoz::TPaletteMatcher match(file, true);
    const int first = match.Match(0x123456);
    // Entries 1 and 2 hold black and white and are kept, so the first one that may be redefined is
    // 3. The result is used as an index next, hence the assertion.
    ASSERT_GE(first, 3);
    EXPECT_FALSE(used[static_cast<size_t>(first)]);
    EXPECT_EQ(file.GetColorPalette(first), 0x123456u);
    const int second = match.Match(0x654321);
    EXPECT_NE(second, first);  // the entry the first colour took is not taken again
    EXPECT_EQ(file.GetColorPalette(first), 0x123456u);
    EXPECT_EQ(file.GetColorPalette(second), 0x654321u);
    // Asking again finds the colour now in the palette and uses up no further entry.
    EXPECT_EQ(match.Match(0x123456), first);
    // Black and white stay.
    EXPECT_EQ(file.GetColorPalette(1), 0x000000u);
    EXPECT_EQ(file.GetColorPalette(2), 0xFFFFFFu);
    file.Disconnect();
}

TEST(PaletteMatcher, AnEntryACellShowsIsNeverRedefinedLater) {
    zoz::TXLSFile file;
    file.Connect();
    file.NewFile(1);
    zoz::TPaletteMatcher match(file, true);
    // Red matches entry 3 exactly; the template's cells use no entry, so
    // entry 3 is also the nearest free one for an almost-red colour.
    EXPECT_EQ(match.Match(0x0000FF), 3);
    const int almostRed = match.Match(0x0000FE);
    // Entry 3 was only matched, not redefined, yet it must count as taken. If it were changed to
    // 0x0000FE, cells already given red would change colour with it.
    EXPECT_NE(almostRed, 3);
    EXPECT_EQ(file.GetColorPalette(3), 0x0000FFu);
    // Nor is an entry redefined once for one colour taken again for the next.
    const int nextRed = match.Match(0x0000FD);
    EXPECT_NE(nextRed, almostRed);
    // Both redefined entries are read back at the end, which shows that the later request did not
    // alter the earlier one.
    EXPECT_EQ(file.GetColorPalette(static_cast<int32_t>(almostRed)), 0x0000FEu);
    EXPECT_EQ(file.GetColorPalette(static_cast<int32_t>(nextRed)), 0x0000FDu);
    file.Disconnect();
}

TEST_F(ExportTest, ExportsWriteThroughAFileAllowedToReplaceImportsNot) {
    Fill(Table, u"n");
    TBoundBridge bridge(Table);
    std::vector<bool> made;
    // The factory stands in for the exporter's own way of making files and notes the flag of each
    // request. It still returns a working file, because the import reads what the export saved.
    bridge.IO.SetFileFactory([&](bool allowOverwriting) -> std::unique_ptr<zoz::TExcelFile> {
        made.push_back(allowOverwriting);
        return std::make_unique<zoz::TXLSFile>(nullptr, allowOverwriting);
    });
    ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("a.xls")));
    bridge.IO.XLSImport(Scratch.WidePath("a.xls"));
    bridge.IO.LoadSheetNames(Scratch.WidePath("a.xls"));
    // One file is made per operation, in the order of the calls: the export may replace a file,
    // while the import and the reading of sheet names may not.
    EXPECT_EQ(made, (std::vector<bool>{true, false, false}));
}

TEST_F(ExportTest, HooksChangeFormulaTextFormatsAndDateFormats) {
    // Under the invariant settings this text is read as month, day and year, so the cell becomes a
    // date and the date format hook applies to it.
    Table.SetCells(1, 1, u"3/15/2024");
    Table.SetCells(2, 1, u"raw");
    TBoundBridge bridge(Table);
    bridge.IO.OnGetCellFormula = [](zoz::TGridExcelIO&, int col, int row, std::u16string& text) {
        if (col == 2 && row == 1) text = u"cooked";
    };
    bridge.IO.OnCellFormat = [](zoz::TGridExcelIO&, int col, int row, zoz::TCellFormat& format) {
        // Include adds italic to the styles the format already has, so the rest of the cell's font
        // stays as the table gave it.
        if (col == 2 && row == 1) format.Font.Style.Include(zoz::TCellFontStyle::flsItalic);
    };
    bridge.IO.OnDateTimeFormat = [](zoz::TGridExcelIO&, int, int, std::u16string& date, std::u16string&) {
        date = u"yyyy-mm-dd";
    };
    std::vector<std::u16string> shown;
    bridge.IO.Options.ExportShowInExcel = true;
    // The handler only records the name, which shows that it is called once, with the full path,
    // after ExportShowInExcel is set.
    bridge.IO.OnShowFile = [&](const std::u16string& name) { shown.push_back(name); };
    ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("hooks.xls")));
    EXPECT_EQ(shown, std::vector<std::u16string>{Scratch.WidePath("hooks.xls")});
    const minijson::Value book = ReadWithXlrd(Scratch.Path("hooks.xls"));
    const minijson::Value& sheet = book["sheets"][0];
    const minijson::Value& date = *XlrdCell(sheet, 1, 1);
    // Dates are stored as plain numbers, and xlrd calls a cell a date because of its number
    // format. The format set by the hook must therefore reach the file for this to hold.
    EXPECT_EQ(date[2].Number, kXlDate);
    EXPECT_EQ(date[3].Number, 45366);  // 2024-03-15
    EXPECT_EQ(book["xfs"][static_cast<size_t>(date[4].Number)]["format"].Text, u"yyyy-mm-dd");
    const minijson::Value& cooked = *XlrdCell(sheet, 1, 2);
    EXPECT_EQ(cooked[3].Text, u"cooked");
    const minijson::Value& xf = book["xfs"][static_cast<size_t>(cooked[4].Number)];
    EXPECT_EQ(book["fonts"][static_cast<size_t>(xf["font"].Number)]["italic"].Number, 1);
}

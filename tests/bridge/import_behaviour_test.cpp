// The import's entry checks, sheet choice, messages and the settings that
// shape what a sheet becomes in a table.
#include "BridgeTestSupport.h"

using namespace bridge_test;
using tower2pad::TCellTable;
using tower2pad::TMergedRange;

namespace {

// Runs sheet imports through TGridExcelIO into tables and checks what the table holds afterwards,
// both when an import succeeds and when it is refused or fails halfway. The cases share one
// pattern: build a table of the input shape, bind a component to it, adjust options, import a
// corpus workbook, then compare cells, counts, merges, messages or notifications. Options and
// start positions must be set before the import call, since it is that call they shape. The later
// cases compare the banded import of a large sheet with the cell-by-cell one, and use a table that
// throws after a set number of texts to see what a broken import leaves behind.
class ImportTest : public testing::Test {
protected:
    // Number and date texts depend on these settings, which are held outside the fixture, so they
    // are set again before each test. Expected texts such as "31.65" need the point as decimal
    // separator.
    void SetUp() override { zoz::SetUserFormatSettings(zoz::InvariantFormatSettings()); }

    // A table that holds something, to see that a refused import leaves it.
    static void Fill(TCellTable& table) {
        // Cells are addressed column first, then row. Row 150 is the last of the 151 rows that the
        // first datasets sheet brings, so an import that went ahead by mistake would overwrite or
        // clear both texts.
        table.SetCells(0, 0, u"kept");
        table.SetCells(4, 150, u"kept too");
    }
    static void ExpectUntouched(const TCellTable& table) {
        EXPECT_EQ(table.Cells(0, 0), u"kept");
        EXPECT_EQ(table.Cells(4, 150), u"kept too");
        // 200 rows and 10 columns are the counts of the input shape. They are checked beside the
        // texts because a successful import may resize the table.
        EXPECT_EQ(table.RowCount(), 200);
        EXPECT_EQ(table.ColCount(), 10);
    }

    // GoogleTest builds a new fixture object for each test, so each one gets its own TScratch.
    TScratch Scratch;
};

// The sheet order matters: tests rely on iris being sheet 1 and chickwts sheet 3.
const char kDatasets[] = "corpus/excel/datasets.xls";  // iris, mtcars, chickwts, quakes

}  // namespace

// The three import forms (default sheet, by number, by name) and the export must give the same
// message when SetCellGrid was not called.
TEST_F(ImportTest, EveryFormNeedsABoundTable) {
    zoz::TGridExcelIO io;
    // This is a workbook other tests import successfully, so the message can only come from the
    // missing table.
    const std::u16string file = WideDataPath(kDatasets);
    const std::string message = "There is no CellGrid assigned to this component";
    EXPECT_EQ(MessageOf([&] { io.XLSImport(file); }), message);
    EXPECT_EQ(MessageOf([&] { io.XLSImport(file, 2); }), message);
    EXPECT_EQ(MessageOf([&] { io.XLSImport(file, u"iris"); }), message);
    EXPECT_EQ(MessageOf([&] { io.XLSExport(Scratch.WidePath("out.xls")); }), message);
    // The binding is checked before the output file is created, so a refused export leaves no file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(Scratch.Path("out.xls")));
}

TEST_F(ImportTest, AnEmptySheetNameIsRefusedBeforeTheFileIsOpened) {
    TCellTable table(InputShape());
    Fill(table);
    TBoundBridge bridge(table);
    // The file does not exist either. Getting the message about the name proves that the name is
    // checked first.
    EXPECT_EQ(MessageOf([&] { bridge.IO.XLSImport(Scratch.WidePath("no such file.xls"), u""); }),
              "Invalid sheet name: \"\"");
    ExpectUntouched(table);
}

TEST_F(ImportTest, ASheetNameNoSheetHasIsRefusedAndTheTableKept) {
    TCellTable table(InputShape());
    Fill(table);
    TBoundBridge bridge(table);
    // "irises" begins with the existing name "iris", so a match on the beginning of a name would
    // wrongly succeed here.
    EXPECT_EQ(MessageOf([&] { bridge.IO.XLSImport(WideDataPath(kDatasets), u"irises"); }),
              "Invalid sheet name: \"irises\"");
    ExpectUntouched(table);
    // The names were read on the way.
    EXPECT_EQ(bridge.IO.SheetNames(), (std::vector<std::u16string>{u"iris", u"mtcars", u"chickwts", u"quakes"}));
}

// Each sheet is imported twice, by its name in capitals and by its number, into separate tables
// that must agree.
TEST_F(ImportTest, SheetsAreFoundByNameWithoutRegardToCaseAndByNumber) {
    const minijson::Value book = minijson::ReadFile(DataPath("corpus/excel/datasets.json"));
    for (int sheet = 1; sheet <= 4; ++sheet) {
        // Sheet numbers start at 1 but the JSON array at 0: sheet 3 is described by entry 2.
        const minijson::Value& expected = book["sheets"][static_cast<size_t>(sheet - 1)];
        TCellTable byName(InputShape());
        TBoundBridge named(byName);
        named.IO.XLSImport(WideDataPath(kDatasets), zoz::UpperCase(expected["name"].Text));
        TCellTable byNumber(InputShape());
        TBoundBridge numbered(byNumber);
        numbered.IO.XLSImport(WideDataPath(kDatasets), sheet);
        EXPECT_EQ(byName.RowCount(), static_cast<int>(expected["nrows"].Number)) << sheet;
        const int ncols = static_cast<int>(expected["ncols"].Number);
        // A column count is taken over only if it exceeds the two header columns. A sheet of two
        // columns therefore leaves the table at its 10, while one of five gives 5.
        EXPECT_EQ(byName.ColCount(), ncols > 2 ? ncols : 10) << sheet;
        EXPECT_EQ(byNumber.RowCount(), byName.RowCount()) << sheet;
        // Rows 0, 7, 14 and so on are enough as a sample, and ASSERT stops at the first mismatch
        // instead of reporting one for each cell.
        for (int r = 0; r < byName.RowCount(); r += 7)
            for (int c = 0; c < byName.ColCount(); ++c) ASSERT_EQ(byName.Cells(c, r), byNumber.Cells(c, r));
        // The first row of each sheet holds its column names.
        const minijson::Value& first = expected["cells"][0];
        // A JSON cell is an array that starts with row, column and type; its value is at index 3.
        EXPECT_EQ(byName.Cells(0, 0), first[3].Text) << sheet;
    }
}

TEST_F(ImportTest, SheetNumbersBelowOneMeanTheFirstSheet) {
    TCellTable first(InputShape()), zero(InputShape()), minusOne(InputShape());
    TBoundBridge a(first), b(zero), c(minusOne);
    // The form without a number is the reference: it reads sheet 1, and 0 and -1 must end up there
    // too.
    a.IO.XLSImport(WideDataPath(kDatasets));
    b.IO.XLSImport(WideDataPath(kDatasets), 0);
    c.IO.XLSImport(WideDataPath(kDatasets), -1);
    EXPECT_EQ(first.RowCount(), 151);
    EXPECT_EQ(zero.RowCount(), 151);
    EXPECT_EQ(minusOne.RowCount(), 151);
    EXPECT_EQ(zero.Cells(0, 1), first.Cells(0, 1));
    EXPECT_EQ(minusOne.Cells(4, 150), first.Cells(4, 150));
}

// Unlike numbers below one, a number above the count is not moved into range. The sheet is chosen
// before the table is cleared, so the old contents survive.
TEST_F(ImportTest, ASheetNumberAboveTheCountGivesTheIndexMessage) {
    TCellTable table(InputShape());
    Fill(table);
    TBoundBridge bridge(table);
    EXPECT_EQ(MessageOf([&] { bridge.IO.XLSImport(WideDataPath(kDatasets), 5); }),
              "The index \"5\" of the property \"ActiveSheet\" is not in the range 1-4");
    ExpectUntouched(table);
}

TEST_F(ImportTest, TextFilesAreNotReadAndFailWithTheIndexMessage) {
    // The two names differ in the case of the extension as well, and both must be treated alike.
    for (const char* name : {"data.csv", "DATA.TXT"}) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the import looks at the file.
        std::ofstream(Scratch.Path(name)) << "a,b\n1,2\n";
        TCellTable table(InputShape());
        Fill(table);
        TBoundBridge bridge(table);
        // No sheet is loaded, so the count is 0 and the allowed range reads "1-0". The index 1 is
        // the default sheet of the form without a number.
        EXPECT_EQ(MessageOf([&] { bridge.IO.XLSImport(Scratch.WidePath(name)); }),
                  "The index \"1\" of the property \"ActiveSheet\" is not in the range 1-0")
            << name;
        ExpectUntouched(table);
        EXPECT_TRUE(bridge.IO.SheetNames().empty());
    }
}

TEST_F(ImportTest, FilesTheEngineCannotReadFailAndLeaveTheTable) {
    TCellTable table(InputShape());
    Fill(table);
    TBoundBridge bridge(table);
    // Only the presence of a message is required for a missing file; its wording is left open.
    EXPECT_NE(MessageOf([&] { bridge.IO.XLSImport(Scratch.WidePath("missing.xls")); }), "");
    ExpectUntouched(table);
    // An Excel 95 workbook: its stream is "Book", not "Workbook".
    EXPECT_EQ(MessageOf([&] { bridge.IO.XLSImport(WideDataPath("corpus/excel/AuthorK95.xls")); }),
              "The file \"\" is invalid");
    ExpectUntouched(table);
}

TEST_F(ImportTest, LoadSheetNamesReadsNamesOnly) {
    TCellTable table(InputShape());
    Fill(table);
    TBoundBridge bridge(table);
    bridge.IO.LoadSheetNames(WideDataPath("corpus/excel/deaths.xls"));
    EXPECT_EQ(bridge.IO.SheetNamesCount(), 2);
    EXPECT_EQ(bridge.IO.SheetNames()[0], u"arts");
    ExpectUntouched(table);
    // Reading names needs no table, so an unbound component can do it, in contrast to XLSImport.
    zoz::TGridExcelIO unbound;
    unbound.LoadSheetNames(WideDataPath(kDatasets));
    EXPECT_EQ(unbound.SheetNamesCount(), 4);
}

TEST_F(ImportTest, ImportClearsTheTableAndItsMergesFirst) {
    TCellTable table(InputShape());
    TBoundBridge bridge(table);
    bridge.IO.XLSImport(WideDataPath("corpus/excel/deaths.xls"));
    // This is a precondition: without a merge left by the first import, the check for empty merges
    // below would prove nothing.
    ASSERT_EQ(table.Merges().size(), 1u);
    // Column 9, row 100 is outside the area these sheets fill, so the text can only disappear by
    // clearing, not by being overwritten.
    table.SetCells(9, 100, u"left over");
    bridge.IO.XLSImport(WideDataPath("corpus/excel/clippy.xls"));
    EXPECT_TRUE(table.Merges().empty());
    EXPECT_EQ(table.Cells(9, 100), u"");

    // With clearing off, the same text in the same place must outlast the import.
    bridge.IO.Options.ImportClearCells = false;
    table.SetCells(9, 100, u"left over");
    bridge.IO.XLSImport(WideDataPath("corpus/excel/deaths.xls"));
    EXPECT_EQ(table.Cells(9, 100), u"left over");
}

// Covers a sheet large enough to set the counts, one too small to do so, and the case where
// resizing is switched off.
TEST_F(ImportTest, TheSheetSizeSetsTheCountsUnlessTooSmallForTheHeaders) {
    {
        TCellTable table(InputShape());
        TBoundBridge bridge(table);
        bridge.IO.XLSImport(WideDataPath("corpus/writers/reactions-gnumeric.xls"));
        EXPECT_EQ(table.RowCount(), 192);
        EXPECT_EQ(table.ColCount(), 8);
        EXPECT_EQ(table.Cells(0, 0), u"Реакции в опорите / Support reactions");
    }
    {
        // Three used rows and one column: not more than the header rows and
        // columns, so the counts stay.
        TCellTable table(InputShape());
        TBoundBridge bridge(table);
        bridge.IO.XLSImport(WideDataPath("bridge/Rich.xls"));
        EXPECT_EQ(table.RowCount(), 200);
        EXPECT_EQ(table.ColCount(), 10);
    }
    {
        TCellTable table(InputShape());
        TBoundBridge bridge(table);
        // Without automatic resizing the counts stay at 200 and 10, although this same sheet gave
        // 192 and 8 above.
        bridge.IO.AutoResizeGrid = false;
        bridge.IO.XLSImport(WideDataPath("corpus/writers/reactions-gnumeric.xls"));
        EXPECT_EQ(table.RowCount(), 200);
        EXPECT_EQ(table.ColCount(), 10);
        // Only the columns and rows the table holds are read.
        table.SetColCount(3);
        // Three columns and ten rows make (2, 9) the last cell that is read; (3, 9) and (2, 10)
        // are the first ones beyond it in each direction. The full import before this one had the
        // whole sheet to read, so the empty cells also show that nothing old remains.
        table.SetRowCount(10);
        bridge.IO.XLSImport(WideDataPath("corpus/writers/reactions-gnumeric.xls"));
        EXPECT_EQ(table.Cells(2, 9), u"-1.24");
        EXPECT_EQ(table.Cells(3, 9), u"");
        EXPECT_EQ(table.Cells(2, 10), u"");
    }
}

TEST_F(ImportTest, StartRowsAndColumnsShiftTheSheetInTheTable) {
    TCellTable table(InputShape());
    tower2pad::TCellTableGrid grid(table);
    // The component is bound by hand and ApplyProgramSettings is not called, so its own start
    // positions stay in force. It is declared after the table and the grid, and is therefore
    // destroyed before them.
    zoz::TGridExcelIO io;
    io.SetCellGrid(&grid);
    // The component's own defaults: sheet row 1 lands in table row 1.
    EXPECT_EQ(io.GridStartRow(), 1);
    EXPECT_EQ(io.GridStartCol(), 1);
    io.XLSImport(WideDataPath("corpus/excel/deaths.xls"));
    EXPECT_EQ(table.Cells(1, 1), u"Lots of people");
    EXPECT_EQ(table.Cells(0, 0), u"");
    // The sheet's 19 rows and 6 columns are moved by one, which gives 20 and 7.
    EXPECT_EQ(table.RowCount(), 20);
    EXPECT_EQ(table.ColCount(), 7);
    // The range is column, row, columns, rows. It moves with the cells: sheet column 1, row 3
    // counted from 0 becomes table column 2, row 4.
    EXPECT_EQ(table.MergedRange(2, 4), (TMergedRange{2, 4, 4, 1}));

    // Sheet starts count from 1 and table starts from 0 here, so sheet row 5, column 2 lands in
    // cell (0, 0). Of 19 rows the first 4 are skipped and 15 remain; of 6 columns one is skipped
    // and 5 remain.
    io.SetXlsStartRow(5);  // skip the four rows of notes
    io.SetXlsStartCol(2);
    io.SetGridStartRow(0);
    io.SetGridStartCol(0);
    io.XLSImport(WideDataPath("corpus/excel/deaths.xls"));
    EXPECT_EQ(table.Cells(0, 0), u"Profession");
    EXPECT_EQ(table.Cells(1, 1), u"69");
    EXPECT_EQ(table.RowCount(), 15);
    EXPECT_EQ(table.ColCount(), 5);
}

// Start positions below their lower limit read back as 1, and the zoom is held between 10 and 400.
TEST_F(ImportTest, PropertiesKeepTheirBounds) {
    zoz::TGridExcelIO io;
    io.SetGridStartRow(-3);
    io.SetGridStartCol(-1);
    io.SetXlsStartRow(0);
    io.SetXlsStartCol(-7);
    EXPECT_EQ(io.GridStartRow(), 1);
    EXPECT_EQ(io.GridStartCol(), 1);
    EXPECT_EQ(io.XlsStartRow(), 1);
    EXPECT_EQ(io.XlsStartCol(), 1);
    // Table starts accept 0, the first table row, whereas the sheet starts above turn 0 into 1.
    io.SetGridStartRow(0);
    EXPECT_EQ(io.GridStartRow(), 0);
    io.SetZoom(5);
    EXPECT_EQ(io.Zoom(), 10);
    io.SetZoom(1000);
    EXPECT_EQ(io.Zoom(), 400);
    io.SetZoom(150);
    EXPECT_EQ(io.Zoom(), 150);
    EXPECT_EQ(io.Version(), u"3.13");
    EXPECT_TRUE(io.AutoResizeGrid);
    EXPECT_FALSE(io.UseUnicode);
    EXPECT_TRUE(io.ZoomSaved);
}

TEST_F(ImportTest, OptionDefaultsAndAssign) {
    // Untouched options serve as the reference for the defaults, and later for what Assign must
    // leave alone.
    const zoz::TGridIOOptions d;
    EXPECT_TRUE(d.ImportFormulas && d.ImportCellFormats && d.ImportCellSizes && d.ImportClearCells && d.ImportImages &&
                d.ImportPrintOptions);
    EXPECT_FALSE(d.ImportCellProperties || d.ImportActiveSheet || d.ImportLockedCellsAsReadonly);
    EXPECT_TRUE(d.ExportFormulas && d.ExportCellFormats && d.ExportCellProperties && d.ExportCellSizes &&
                d.ExportImages && d.ExportHTMLTags && d.ExportShowGridLines && d.ExportPrintOptions &&
                d.UseExcelStandardColorPalette);
    EXPECT_FALSE(d.ExportWordWrapped || d.ExportHiddenColumns || d.ExportHiddenRows || d.ExportShowInExcel ||
                 d.ExportHardBorders || d.ExportReadonlyCellsAsLocked || d.ExportSummaryRowsBelowDetail ||
                 d.ExportCellMargins || d.ExportRawRTF);
    EXPECT_EQ(d.ExportOverwrite, zoz::TExportOverwrite::omNever);
    EXPECT_EQ(d.ExportOverwriteMessage, u"File %s already exists\rOk to overwrite ?");

    // Each option set here gets the opposite or another value than its default, so a copied field
    // can be told from one that kept its own.
    zoz::TGridIOOptions source;
    source.ImportCellProperties = true;
    source.ImportCellFormats = false;
    source.ImportCellSizes = false;
    source.ImportImages = false;
    source.ImportClearCells = false;
    source.ImportPrintOptions = false;
    source.ImportActiveSheet = true;
    source.ImportFormulas = false;
    source.ImportLockedCellsAsReadonly = true;
    source.ExportCellSizes = false;
    source.ExportOverwrite = zoz::TExportOverwrite::omAlways;
    source.ExportOverwriteMessage = u"other";
    zoz::TGridIOOptions target;
    // Assign takes over seven of the import options. ImportFormulas, ImportLockedCellsAsReadonly
    // and the export settings changed above are not among them, so code that needs those has to
    // set them itself.
    target.Assign(source);
    EXPECT_TRUE(target.ImportCellProperties);
    EXPECT_FALSE(target.ImportCellFormats);
    EXPECT_FALSE(target.ImportCellSizes);
    EXPECT_FALSE(target.ImportImages);
    EXPECT_FALSE(target.ImportClearCells);
    EXPECT_FALSE(target.ImportPrintOptions);
    EXPECT_TRUE(target.ImportActiveSheet);
    // Everything else keeps its value.
    EXPECT_TRUE(target.ImportFormulas);
    EXPECT_FALSE(target.ImportLockedCellsAsReadonly);
    EXPECT_TRUE(target.ExportCellSizes);
    EXPECT_EQ(target.ExportOverwrite, zoz::TExportOverwrite::omNever);
    EXPECT_EQ(target.ExportOverwriteMessage, d.ExportOverwriteMessage);
}

TEST_F(ImportTest, ProgressIsReportedAfterEveryRow) {
    TCellTable table(InputShape());
    TBoundBridge bridge(table);
    std::vector<std::array<int, 4>> calls;
    bridge.IO.OnProgress = [&](zoz::TGridExcelIO& sender, int sheet, int rowCount, int currentRow, int sheetCount) {
        EXPECT_EQ(&sender, &bridge.IO);
        calls.push_back({sheet, rowCount, currentRow, sheetCount});
    };
    // The sheet is chosen by name, yet the callback must report its position in the workbook,
    // which is 3.
    bridge.IO.XLSImport(WideDataPath(kDatasets), u"chickwts");
    ASSERT_EQ(calls.size(), 72u);  // 71 chicks and the header row
    // The reported row count is 71 for 72 rows, so it equals the last index: the current row runs
    // from 0 to 71. The sheet count is 1 because a single sheet is imported, although the workbook
    // has four.
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], (std::array<int, 4>{3, 71, static_cast<int>(i), 1}));
}

namespace {

// Both tables hold the same texts; the first few cells that differ are named.
void ExpectSameTexts(const TCellTable& a, const TCellTable& b) {
    // A failed ASSERT leaves only this helper; the calling test goes on. It also keeps the loop
    // below from comparing tables of different size.
    ASSERT_EQ(a.RowCount(), b.RowCount());
    ASSERT_EQ(a.ColCount(), b.ColCount());
    // All differing cells are counted but only the first four are named, as a large sheet here has
    // 65536 * 8 = 524288 cells.
    size_t differences = 0;
    for (int r = 0; r < a.RowCount(); ++r)
        for (int c = 0; c < a.ColCount(); ++c)
            if (a.Cells(c, r) != b.Cells(c, r) && ++differences < 5) ADD_FAILURE() << "cell " << c << "," << r;
    EXPECT_EQ(differences, 0u);
}

}  // namespace

TEST_F(ImportTest, ALargeSheetImportsOnSeveralThreadsAsCellByCell) {
    // Without cell properties the rows are rendered in bands, on several
    // threads for a sheet this size; locked cells as read-only make the
    // import go cell by cell. Texts and progress must not differ.
    const auto import = [&](bool cellByCell, std::vector<int>& progress) {
        // The table is on the heap because it is returned, while the bridge bound to it ends with
        // this lambda.
        auto table = std::make_unique<TCellTable>(InputShape());
        TBoundBridge bridge(*table);
        // This option alone selects the path, so any difference between the two tables comes from
        // the way the rows were processed.
        bridge.IO.Options.ImportLockedCellsAsReadonly = cellByCell;
        bridge.IO.OnProgress = [&](zoz::TGridExcelIO&, int, int, int currentRow, int) {
            progress.push_back(currentRow);
        };
        bridge.IO.XLSImport(WideDataPath("corpus/perf/big65535-xlwt.xls"));
        return table;
    };
    std::vector<int> bandProgress;
    std::vector<int> cellProgress;
    const auto inBands = import(false, bandProgress);
    const auto byCell = import(true, cellProgress);
    ASSERT_EQ(inBands->RowCount(), 65536);
    ASSERT_EQ(inBands->ColCount(), 8);
    ExpectSameTexts(*inBands, *byCell);
    // Sizes are compared too, since they must not depend on the path taken either.
    for (int r = 0; r < inBands->RowCount(); ++r) ASSERT_EQ(inBands->RowHeights(r), byCell->RowHeights(r)) << r;
    for (int c = 0; c < inBands->ColCount(); ++c) EXPECT_EQ(inBands->ColWidths(c), byCell->ColWidths(c)) << c;
    EXPECT_EQ(inBands->Cells(0, 5), u"N83744");
    EXPECT_EQ(inBands->Cells(2, 5), u"-127.60");
    // The whole sequences are compared, so rows rendered on several threads must still be reported
    // in the same order as cell by cell.
    EXPECT_EQ(bandProgress, cellProgress);
    ASSERT_EQ(bandProgress.size(), 65536u);
    EXPECT_EQ(bandProgress.back(), 65535);
}

TEST_F(ImportTest, TheWholeTableEndsBottomAligned) {
    TCellTable table(InputShape());
    // The table must start with another alignment, otherwise the check after the import would pass
    // without any effect.
    ASSERT_NE(table.Appearance().VertAlignment, tower2pad::TVertAlign::Bottom);
    TBoundBridge bridge(table);
    bridge.IO.XLSImport(WideDataPath(kDatasets));
    EXPECT_EQ(table.Appearance().VertAlignment, tower2pad::TVertAlign::Bottom);
}

namespace {

// A table that refuses texts after a number of them.
class TFailingGrid final : public TForwardingGrid {
public:
    // The argument is the number of texts that still succeed: with 20, calls 1 to 20 pass and call
    // 21 throws.
    TFailingGrid(TCellTable& table, int textsBeforeFailure) : TForwardingGrid(table), FLeft(textsBeforeFailure) {}

    void SetCell(int c, int r, zoz::WideString text) override {
        // The count is tested before it is lowered, and the throw comes before the text is handed
        // on, so the refused cell stays unwritten. Afterwards the count is negative, so later
        // calls would pass again.
        if (FLeft-- == 0) throw std::runtime_error("table full");
        FInner.SetCell(c, r, std::move(text));
    }

private:
    int FLeft;
};

}  // namespace

TEST_F(ImportTest, TheTableIsUpdatedInOneBracketThatAFailureClosesToo) {
    TCellTable table(InputShape());
    int notifications = 0;
    // The handler counts change notifications. One bracket around many cell writes must add just
    // one.
    table.SetOnChange([&](tower2pad::TTableChanges) { ++notifications; });
    TBoundBridge bridge(table);
    // The sheet in one bracket, then the table's alignment.
    bridge.IO.XLSImport(WideDataPath("corpus/writers/reactions-xlwt.xls"));
    EXPECT_EQ(notifications, 2);
    notifications = 0;
    bridge.IO.XLSImport(WideDataPath("corpus/writers/reactions-gnumeric.xls"));
    // The table is already bottom aligned from the import before, so only the bracket notifies
    // this time.
    EXPECT_EQ(notifications, 1);

    // A failure after 20 texts (the merged title, rows 1 and 2, and three
    // cells of row 3): the bracket is closed and the table holds what was
    // written.
    notifications = 0;
    // The title is 1 text, rows 1 and 2 hold 8 each and row 3 gives 3 more: 1 + 8 + 8 + 3 = 20.
    // Text 21 would go to cell (3, 3), which therefore stays empty below.
    TFailingGrid failing(table, 20);
    zoz::TGridExcelIO io;
    tower2pad::ApplyProgramSettings(io);
    io.SetCellGrid(&failing);
    EXPECT_EQ(MessageOf([&] { io.XLSImport(WideDataPath("corpus/writers/reactions-gnumeric.xls")); }), "table full");
    // The single notification shows that the bracket was closed while the exception passed
    // through.
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(table.Cells(0, 1), u"Възел");
    EXPECT_EQ(table.Cells(2, 3), u"31.65");
    EXPECT_EQ(table.Cells(3, 3), u"");
    EXPECT_TRUE(table.Merges().size() == 1);
}

TEST_F(ImportTest, ATableThatFailsInALargeImportHoldsWhatTheCellByCellImportGaveIt) {
    // The failure comes in the second run of rows rendered together, while
    // the third renders.
    const auto import = [&](bool cellByCell, std::string& failure) {
        auto table = std::make_unique<TCellTable>(InputShape());
        // 20000 * 8 + 3 = 160003 texts fill rows 0 to 19999 and columns 0 to 2 of row 20000. The
        // next text, for cell (3, 20000), is refused.
        TFailingGrid failing(*table, 20000 * 8 + 3);
        zoz::TGridExcelIO io;
        tower2pad::ApplyProgramSettings(io);
        io.Options.ImportLockedCellsAsReadonly = cellByCell;
        io.SetCellGrid(&failing);
        // MessageOf turns the exception into a text, so the half-filled table can still be
        // returned and compared.
        failure = MessageOf([&] { io.XLSImport(WideDataPath("corpus/perf/big65535-xlwt.xls")); });
        return table;
    };
    std::string bandFailure;
    std::string cellFailure;
    const auto inBands = import(false, bandFailure);
    const auto byCell = import(true, cellFailure);
    EXPECT_EQ(bandFailure, "table full");
    EXPECT_EQ(cellFailure, "table full");
    // Rows that were rendered ahead but not yet written when the table failed must not show up, or
    // the two tables would differ.
    ExpectSameTexts(*inBands, *byCell);
    EXPECT_NE(inBands->Cells(2, 20000), u"");
    EXPECT_EQ(inBands->Cells(3, 20000), u"");
}

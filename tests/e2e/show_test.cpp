// tower2pad-cli show: the table a workbook loads as, in the Copy command's
// text format.
#include "E2eSupport.h"
#include "FormulaSpelling.h"
#include "ShownTsv.h"
#include "TBridgeWorkbookIO.h"
#include "TClipboardText.h"
#include "TConversion.h"

using namespace e2e;
using namespace tower2pad;

namespace {

// The parts of a text between the separators.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    parts.push_back(text.substr(from));
    return parts;
}

class ShowCorpus : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ShowCorpus, PrintsTheImportedTableWithEveryRowEndedByCrLf) {
    const std::string in = CorpusFile(GetParam(), ".xls");
    TCellTable table(InputTableShape);
    TBridgeWorkbookIO().Import(Wide(in), table, {});
    ASSERT_GT(table.RowCount(), 1);
    const std::string expected = Narrow(RangeText(table, {0, 0, table.ColCount() - 1, table.RowCount() - 1}));

    const TRun run = RunCli({"show", in});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, expected);
    EXPECT_EQ(RunCli({"show", "--sheet", "1", in}).Out, expected);

    // Every row, headers included, all columns of the used range.
    ASSERT_TRUE(run.Out.ends_with("\r\n"));
    std::vector<std::string> lines = Split(run.Out.substr(0, run.Out.size() - 2), "\r\n");
    const TCorpusSheet sheet(GetParam());
    ASSERT_EQ(static_cast<int>(lines.size()), sheet.RowCount);

    // Spot checks against LibreOffice's display: the header rows, the first
    // data rows and the last row. Row 0 is merged across the table: LibreOffice
    // shows its text once, the table in every cell of the range.
    const testsupport::TShownGrid shown = testsupport::ReadShownTsv(CorpusFile(GetParam(), ".shown.tsv"));
    const std::vector<std::string> title = Split(lines[0], "\t");
    ASSERT_EQ(static_cast<int>(title.size()), sheet.ColCount);
    for (const std::string& cell : title) EXPECT_EQ(cell, testsupport::Shown(shown, 0, 0));
    for (const int row : {1, 2, 3, 4, 5, 6, 10, sheet.RowCount - 1}) {
        const std::vector<std::string> cells = Split(lines[static_cast<size_t>(row)], "\t");
        ASSERT_EQ(static_cast<int>(cells.size()), sheet.ColCount);
        for (size_t col = 0; col < cells.size(); ++col)
            EXPECT_EQ(cells[col], testsupport::Shown(shown, static_cast<size_t>(row), col)) << row << ", " << col;
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, ShowCorpus, ::testing::ValuesIn(CorpusWriters), testsupport::TFixtureTestName());

// Workbooks with pictures, comments, hyperlinks, page breaks and conditional
// formats show the cells of their first sheet as LibreOffice shows them; the
// table's columns beyond the sheet's stay empty.
TEST(ShowCommand, AWorkbookWithSheetObjectsShowsItsCells) {
    for (const char* name : {"objects-libreoffice", "objects-libreoffice-gnumeric", "objects-writeexcel",
                             "objects-writeexcel-gnumeric", "objects-writeexcel-libreoffice"}) {
        const std::string base = DataPath(std::string("corpus/objects/") + name);
        const TRun run = RunCli({"show", base + ".xls"});
        ASSERT_EQ(run.Status, 0) << name << ": " << run.Err;
        EXPECT_EQ(run.Err, "");
        ASSERT_TRUE(run.Out.ends_with("\r\n")) << name;
        const std::vector<std::string> lines = Split(run.Out.substr(0, run.Out.size() - 2), "\r\n");
        const testsupport::TShownGrid shown = testsupport::ReadShownTsv(base + ".shown.tsv");
        ASSERT_GE(lines.size(), shown.size()) << name;
        for (size_t row = 0; row < lines.size(); ++row) {
            const std::vector<std::string> cells = Split(lines[row], "\t");
            for (size_t col = 0; col < cells.size(); ++col)
                EXPECT_EQ(cells[col], testsupport::Shown(shown, row, col)) << name << " " << row << ", " << col;
        }
    }
}

TEST(ShowCommand, ShowsTheLoadTableThatConvertSaved) {
    TScratch scratch;
    const std::string out = scratch.Path("pad.xls");
    ASSERT_EQ(RunCli({"convert", CorpusFile("sheetjs", ".xls"), out, "--clean"}).Status, 0);
    const TRun run = RunCli({"show", out});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> lines = Split(run.Out, "\r\n");
    ASSERT_GT(lines.size(), 5u);
    // Input columns 0, R3, M3, M2, R2, R1 of row 3: 138, 121.27, -8.07, *, -0.55, 31.65; the
    // saved numbers show in the General format. The table keeps its ten columns.
    EXPECT_EQ(lines[1], "Възел\tR3\tM3\tM2\tR2\tR1\t\t\t\t");
    EXPECT_EQ(lines[3], "138\t121.27\t-8.07\t0\t-0.55\t31.65\t\t\t\t");
}

TEST(ShowCommand, ASheetBeyondTheLastIsAnEngineError) {
    const std::string in = CorpusFile("xlwt", ".xls");
    std::string message;
    try {
        TCellTable table(InputTableShape);
        TBridgeWorkbookIO().ImportSheet(Wide(in), 2, table, {});
    } catch (const std::exception& e) {
        message = e.what();
    }
    ASSERT_EQ(message, "The index \"2\" of the property \"ActiveSheet\" is not in the range 1-1");
    const TRun run = RunCli({"show", in, "--sheet=2"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "tower2pad-cli: " + in + ": " + message + "\n");
}

TEST(ShowCommand, TheSheetOptionPicksASheetByItsNumber) {
    const std::string in = DataPath("corpus/excel/datasets.xls");  // iris, mtcars, chickwts, quakes
    TCellTable table(InputTableShape);
    TBridgeWorkbookIO().ImportSheet(Wide(in), 2, table, {});
    ASSERT_EQ(table.RowCount(), 33);
    ASSERT_EQ(table.ColCount(), 11);
    const TRun second = RunCli({"show", "--sheet", "2", in});
    ASSERT_EQ(second.Status, 0) << second.Err;
    EXPECT_EQ(second.Out, Narrow(RangeText(table, {0, 0, 10, 32})));
    EXPECT_EQ(Split(second.Out, "\r\n").size(), 34u);
    const TRun first = RunCli({"show", in});
    ASSERT_EQ(first.Status, 0) << first.Err;
    EXPECT_EQ(Split(first.Out, "\r\n").size(), 152u);  // iris: 151 rows
}

TEST(ShowCommand, CellsWithLineEndsTabsOrQuotesArePrintedQuotedAsTheCopyCommandWritesThem) {
    struct Case {
        std::u16string cell;
        std::string shown;
    };
    const Case cases[] = {
        {u"KA\r\nBA", "\"KA\nBA\""}, {u"a\tb", "\"a\tb\""}, {u"say \"hi\"", "\"say \"\"hi\"\"\""},
        {u"up\ndown", "\"up\ndown\""}, {u"up\rdown", "\"up\ndown\""}, {u"plain text", "plain text"},
    };
    TCellTable table({2, static_cast<int>(std::size(cases)), 0, 0});
    for (int row = 0; row < table.RowCount(); ++row) {
        table.SetCells(0, row, cases[row].cell);
        table.SetCells(1, row, u"next");
    }
    TScratch scratch;
    const std::string file = scratch.Path("texts.xls");
    ASSERT_TRUE(TBridgeWorkbookIO().Export(table, Wide(file), [](const std::u16string&) { return false; }));

    const TRun run = RunCli({"show", file});
    ASSERT_EQ(run.Status, 0) << run.Err;
    ASSERT_TRUE(run.Out.ends_with("\r\n"));
    const std::vector<std::string> lines = Split(run.Out.substr(0, run.Out.size() - 2), "\r\n");
    ASSERT_EQ(lines.size(), std::size(cases));  // a quoted line end never ends a row
    // The table keeps its ten columns.
    for (size_t row = 0; row < lines.size(); ++row)
        EXPECT_EQ(lines[row], cases[row].shown + "\tnext" + std::string(8, '\t')) << row;
}

// With --formulas the formula cells show their formula texts, as the import
// with formulas and cell properties gives them; every other cell shows what
// it shows without.
TEST(ShowCommand, FormulasShowTheirTextsInPlaceOfTheirResults) {
    const std::string in = DataPath("corpus/formulas/formulas-xlwt.xls");
    TCellTable texts(InputTableShape), results(InputTableShape);
    TBridgeWorkbookIO().ImportSheet(Wide(in), 1, texts, {}, TSheetTexts::Formulas);
    TBridgeWorkbookIO().ImportSheet(Wide(in), 1, results, {});
    const auto all = [](const TCellTable& t) {
        return Narrow(RangeText(t, {0, 0, t.ColCount() - 1, t.RowCount() - 1}));
    };

    const TRun formulas = RunCli({"show", "--formulas", in});
    ASSERT_EQ(formulas.Status, 0) << formulas.Err;
    EXPECT_EQ(formulas.Err, "");
    EXPECT_EQ(formulas.Out, all(texts));
    EXPECT_EQ(RunCli({"show", in, "--sheet=1", "--formulas"}).Out, formulas.Out);
    EXPECT_EQ(RunCli({"show", in}).Out, all(results));

    std::map<std::pair<int, int>, std::u16string> manifest;  // (row, col) of the sheet Data
    for (const minijson::Value& f : minijson::ReadFile(DataPath("corpus/formulas/formulas-xlwt.formulas.json")).Items)
        if (f["sheet"].Text == u"Data") manifest[{f["row"].Int(), f["col"].Int()}] = f["formula"].Text;
    ASSERT_GT(manifest.size(), 40u);
    ASSERT_EQ(texts.RowCount(), results.RowCount());
    for (int row = 0; row < texts.RowCount(); ++row) {
        for (int col = 0; col < texts.ColCount(); ++col) {
            const auto formula = manifest.find({row, col});
            if (formula == manifest.end())
                EXPECT_EQ(texts.Cells(col, row), results.Cells(col, row)) << row << ", " << col;
            else
                EXPECT_EQ(testsupport::Respelled(texts.Cells(col, row)), testsupport::Respelled(formula->second))
                    << row << ", " << col;
        }
    }
}

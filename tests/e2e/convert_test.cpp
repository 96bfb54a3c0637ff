// The whole job, from a Radimpex Tower workbook to a saved Pad Expert load
// table: Load, Convert in either layout, the three Remove presets, Save; in
// the program's own libraries and through tower2pad-cli convert.
#include <algorithm>

#include "E2eSupport.h"
#include "TBridgeWorkbookIO.h"
#include "TConversion.h"
#include "TRowSort.h"
#include "TTextReplace.h"
#include "TUserLocale.h"

using namespace e2e;
using namespace tower2pad;

namespace {

// One layout in the forms the tests need: the index for ConvertTables, the value for --layout, and
// the input column that each of the six output columns is taken from. Columns is a reference, so
// the array must outlive the case.
struct TLayoutCase {
    int Index;
    const char* Option;
    const int (&Columns)[6];
};

const TLayoutCase Layouts[] = {{0, "Y", LayoutY}, {1, "X", LayoutX}};

// What the window does: Load, (Sort,) Convert, Remove *, Remove |-, Remove |, Save.
void ConvertInProcess(const std::string& in, const std::string& out, int layout, bool sort) {
    TBridgeWorkbookIO workbooks;
    TCellTable input(InputTableShape);
    workbooks.Import(Wide(in), input, {});
    // Sorting works on the input table, so it has to come before the conversion reads it.
    if (sort) SortByColumn(input, 0, UserSortSettings());
    TCellTable output(OutputTableShape);
    ConvertTables(TLayoutIndex(layout), input, output);
    // The order matters: "|" is also the first character of "|-". Wherever a match may be part of
    // a cell's text, removing "|" first would leave a "-" that no later step takes away.
    for (const std::u16string_view find : {u"*", u"|-", u"|"}) {
        // A "*" becomes "0", which is saved as a number; the two other markers are replaced by
        // nothing.
        const std::u16string replacement = find == u"*" ? u"0" : u"";
        ReplaceAll(output, {std::u16string(find), replacement, {}});
    }
    // The callback is asked before a file is replaced, so callers must pass a path that does not
    // exist yet. A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(workbooks.Export(output, Wide(out), [](const std::u16string&) {
        ADD_FAILURE() << "a new file needs no question";
        return false;
    }));
}

class ConvertCorpus : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ConvertCorpus, BothLayoutsSaveTheMappedCleanedColumnsAsNumbers) {
    const TCorpusSheet input(GetParam());
    ASSERT_EQ(input.Cell(1, R3)->Text, u"R3");  // the corpus table is the one the layouts are for
    ASSERT_EQ(input.Cell(1, M2)->Text, u"M2");
    TScratch scratch;
    for (const TLayoutCase& layout : Layouts) {
        SCOPED_TRACE(layout.Option);
        const std::string out = scratch.Path(std::string("pad-") + layout.Option + ".xls");
        ConvertInProcess(CorpusFile(GetParam(), ".xls"), out, layout.Index, false);
        // The result is read back with xlrd rather than the program's own reader, so an error
        // shared by its reading and writing cannot hide.
        ExpectConvertedAndCleaned(ReadWithXlrd(out), input, layout.Columns);
    }
}

TEST_P(ConvertCorpus, TheCommandLineWritesWhatTheWindowsCommandsWrite) {
    TScratch scratch;
    const std::string in = CorpusFile(GetParam(), ".xls");
    for (const TLayoutCase& layout : Layouts) {
        SCOPED_TRACE(layout.Option);
        const std::string window = scratch.Path(std::string("window-") + layout.Option + ".xls");
        const std::string cli = scratch.Path(std::string("cli-") + layout.Option + ".xls");
        ConvertInProcess(in, window, layout.Index, false);
        const TRun run = RunCli({"convert", in, cli, "--layout", layout.Option, "--clean"});
        ASSERT_EQ(run.Status, 0) << run.Err;
        // A conversion that succeeds prints nothing on either stream.
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "");
        ExpectConvertedAndCleaned(ReadWithXlrd(cli), TCorpusSheet(GetParam()), layout.Columns);
        // Stricter than the cell check above: the files must agree in every byte, so nothing
        // written may depend on the output's path or on which of the two ways made it.
        EXPECT_EQ(ReadBytes(cli), ReadBytes(window));
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, ConvertCorpus, ::testing::ValuesIn(CorpusWriters), testsupport::TFixtureTestName());

TEST(ConvertCommand, TheDefaultLayoutIsYAndWithoutCleaningTheMarkersStay) {
    TScratch scratch;
    const std::string in = CorpusFile("xlwt", ".xls");
    // No --layout is given here; the comparison with layout index 0 below is what shows that Y is
    // the default.
    const TRun y = RunCli({"convert", in, scratch.Path("y.xls"), "--clean"});
    const TRun plain = RunCli({"convert", in, scratch.Path("plain.xls")});
    ASSERT_EQ(y.Status, 0) << y.Err;
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    ConvertInProcess(in, scratch.Path("window-y.xls"), 0, false);
    EXPECT_EQ(ReadBytes(scratch.Path("y.xls")), ReadBytes(scratch.Path("window-y.xls")));

    const TSavedSheet saved = ReadWithXlrd(scratch.Path("plain.xls"));
    const TCorpusSheet input("xlwt");
    int texts = 0;
    for (int row = HeaderRows; row < input.RowCount; ++row)
        for (int col = 1; col < 6; ++col) {
            const std::optional<TXlrdCell> expected = SavedFrom(input.Cell(row, LayoutY[col]), false);
            const std::optional<TXlrdCell> actual = SavedCell(saved, row, col);
            ASSERT_EQ(Describe(actual), Describe(expected)) << "row " << row << " col " << col;
            // Counts the cells expected as texts, so the test cannot pass on a table that has no
            // markers to keep.
            texts += expected && expected->Type == XlText;
        }
    EXPECT_GT(texts, 0);  // "*", "|" and "|-" saved as texts
}

TEST(ConvertCommand, ReplacementsRunInTheOrderGiven) {
    TScratch scratch;
    const std::string in = CorpusFile("libreoffice", ".xls");
    // "*" taken by the first replacement is no longer there for --clean.
    ASSERT_EQ(RunCli({"convert", in, scratch.Path("first.xls"), "--replace", "*=n/a", "--clean"}).Status, 0);
    // The option's value may follow an "=" of its own: the first one ends the option name, the
    // next separates "*" from "n/a". By then --clean has made each "*" a 0, so this replacement
    // finds none.
    ASSERT_EQ(RunCli({"convert", in, scratch.Path("second.xls"), "--clean", "--replace=*=n/a"}).Status, 0);
    const TSavedSheet first = ReadWithXlrd(scratch.Path("first.xls"));
    const TSavedSheet second = ReadWithXlrd(scratch.Path("second.xls"));
    const TCorpusSheet input("libreoffice");
    int stars = 0;
    for (int row = HeaderRows; row < input.RowCount; ++row)
        for (int col = 1; col < 6; ++col) {
            // Places are chosen by the unconverted input, looked up through the layout, because
            // the outputs no longer show where a "*" was.
            const std::optional<TXlrdCell> source = input.Cell(row, LayoutY[col]);
            if (!source || source->Text != u"*") continue;
            ++stars;
            EXPECT_EQ(Describe(SavedCell(first, row, col)), "type 1 'n/a'");
            EXPECT_EQ(Describe(SavedCell(second, row, col)), Describe(TXlrdCell{XlNumber, 0, {}}));
        }
    EXPECT_GT(stars, 0);
    // Replacing ignores case and leaves the header rows and column alone.
    ASSERT_EQ(RunCli({"convert", in, scratch.Path("case.xls"), "--replace", "r3=N", "--replace", "|-=X"}).Status, 0);
    const TSavedSheet renamed = ReadWithXlrd(scratch.Path("case.xls"));
    // Row 1 is a header row whose "R3" matches "r3" when case is ignored, so it would read "N" if
    // headers were replaced.
    EXPECT_EQ(Describe(SavedCell(renamed, 1, 1)), "type 1 'R3'");
    // Row 4 lies below the headers, so this "\|-" is kept by the rule for the first column alone.
    EXPECT_EQ(Describe(SavedCell(renamed, 4, 0)), "type 1 '|-'");
}

TEST(ConvertCommand, SortOrdersTheInputRowsByTheirFirstColumnBeforeConverting) {
    TScratch scratch;
    const std::string in = CorpusFile("gnumeric", ".xls");
    const TRun sorted = RunCli({"convert", in, scratch.Path("sorted.xls"), "--sort", "--clean"});
    ASSERT_EQ(sorted.Status, 0) << sorted.Err;
    ConvertInProcess(in, scratch.Path("window.xls"), 0, true);
    EXPECT_EQ(ReadBytes(scratch.Path("sorted.xls")), ReadBytes(scratch.Path("window.xls")));

    // The same rows as without sorting, the header rows in place, the body in another order.
    ASSERT_EQ(RunCli({"convert", in, scratch.Path("unsorted.xls"), "--clean"}).Status, 0);
    const TSavedSheet a = ReadWithXlrd(scratch.Path("sorted.xls"));
    const TSavedSheet b = ReadWithXlrd(scratch.Path("unsorted.xls"));
    // The loop below reads both sheets up to one row count, so they must agree first.
    ASSERT_EQ(a.RowCount, b.RowCount);
    std::vector<std::string> rowsA, rowsB;
    for (int row = 0; row < a.RowCount; ++row) {
        std::string ra, rb;
        for (int col = 0; col < 6; ++col) {
            ra += Describe(SavedCell(a, row, col)) + ";";
            rb += Describe(SavedCell(b, row, col)) + ";";
        }
        if (row < HeaderRows) {
            EXPECT_EQ(ra, rb) << "header row " << row;
        }
        rowsA.push_back(ra);
        rowsB.push_back(rb);
    }
    // Different before sorting the row texts and equal after it: the order changed, while no row
    // was lost, doubled or altered. Each text joins a whole row, so cells that parted from their
    // row would show.
    EXPECT_NE(rowsA, rowsB);
    std::sort(rowsA.begin(), rowsA.end());
    std::sort(rowsB.begin(), rowsB.end());
    EXPECT_EQ(rowsA, rowsB);
    // Nodes compare as numbers: 6 before 15 before 138, where the unsorted
    // table starts with 138.
    const auto rowOfNode = [](const TSavedSheet& s, double node) {
        // Looks in the body only and skips first-column cells that are texts, such as "|-"; -1
        // means the node was not found.
        for (int row = HeaderRows; row < s.RowCount; ++row) {
            const std::optional<TXlrdCell> c = SavedCell(s, row, 0);
            if (c && c->Type == XlNumber && c->Number == node) return row;
        }
        return -1;
    };
    // Fixes the starting order, 138 first and 6 somewhere below it, so the order checked in the
    // sorted file cannot be there by chance.
    ASSERT_EQ(rowOfNode(b, 138), HeaderRows);
    ASSERT_GT(rowOfNode(b, 6), HeaderRows);
    // Rules out -1 for node 6, and the two comparisons after it then rule it out for 15 and 138 as
    // well. Sorted as texts, the three would come in the opposite order: "138", "15", "6".
    EXPECT_GE(rowOfNode(a, 6), HeaderRows);
    EXPECT_LT(rowOfNode(a, 6), rowOfNode(a, 15));
    EXPECT_LT(rowOfNode(a, 15), rowOfNode(a, 138));
}

namespace {

// A reactions table of many rows saved as a workbook: the corpus table's
// header rows, then its body rows over and over, the nodes of round k
// numbered from 1000 * k on.
void WriteLongReactionsTable(const std::string& file, int rows) {
    TBridgeWorkbookIO workbooks;
    TCellTable corpus(InputTableShape);
    workbooks.Import(Wide(CorpusFile("libreoffice", ".xls")), corpus, {});
    const int body = corpus.RowCount() - HeaderRows;
    TCellTable table({corpus.ColCount(), rows, 0, 0});
    for (int row = 0; row < rows; ++row) {
        // With 3 header rows and 189 body rows, row 759 is in round 756 / 189 = 4 and copies
        // source row 3 + 756 % 189 = 3. Header rows are copied from themselves.
        const int round = row < HeaderRows ? 0 : (row - HeaderRows) / body;
        const int source = row < HeaderRows ? row : HeaderRows + (row - HeaderRows) % body;
        for (int col = 0; col < corpus.ColCount(); ++col) {
            std::u16string text(corpus.Cells(col, source));
            // Only numbers in the first column below the headers are renumbered; a marker there is
            // copied as it is. Node 138 becomes 4138 in round 4. Rounds stay apart as long as the
            // corpus nodes are below 1000.
            const std::optional<double> node = col == 0 && row >= HeaderRows ? PlainNumber(text) : std::nullopt;
            if (node) text = Wide(std::to_string(1000 * round + static_cast<int>(*node)));
            table.SetCells(col, row, text);
        }
    }
    ASSERT_TRUE(workbooks.Export(table, Wide(file), [](const std::u16string&) { return false; }));
}

}  // namespace

TEST(ConvertCommand, EveryRowOfATableLongerThanTheOutputTableIsSaved) {
    TScratch scratch;
    const std::string in = scratch.Path("reactions-912.xls");
    const std::string out = scratch.Path("pad-912.xls");
    WriteLongReactionsTable(in, 912);
    const TSavedSheet input = ReadWithXlrd(in);
    // Confirms the generated input before converting it, since a failed ASSERT inside the helper
    // does not end this test.
    ASSERT_EQ(input.RowCount, 912);
    ASSERT_EQ(input.ColCount, 8);

    const TRun run = RunCli({"convert", in, out});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const TSavedSheet saved = ReadWithXlrd(out);
    EXPECT_EQ(saved.RowCount, 912);
    // An upper bound only, as trailing columns without cells need not be counted; the loop below
    // checks that columns 6 to 9 are empty.
    EXPECT_LE(saved.ColCount, 10);
    int cells = 0;
    for (int row = 0; row < 912; ++row)
        for (int col = 0; col < 10; ++col) {
            // LayoutY has six entries, so the test on col also keeps the index in range.
            const std::optional<TXlrdCell> expected =
                col < 6 ? SavedFrom(SavedCell(input, row, LayoutY[col]), false) : std::nullopt;
            const std::optional<TXlrdCell> actual = SavedCell(saved, row, col);
            ASSERT_EQ(Describe(actual), Describe(expected)) << "row " << row << " col " << col;
            cells += actual.has_value();
        }
    // 912 rows of 6 columns make 5472 cells, so at most 71 may be empty. This keeps the comparison
    // from passing on two nearly empty sheets.
    EXPECT_GT(cells, 6 * 900);
    // The last rows hold the fifth round of nodes.
    EXPECT_EQ(Describe(SavedCell(saved, 3 + 4 * 189, 0)), Describe(TXlrdCell{XlNumber, 4138, {}}));
}

// The text tower2pad-cli show prints of a table, written straight as UTF-8
// (AppendTableText), against the Copy command's text of each row
// (RangeText) with CR LF after it, turned into UTF-8: on the table of every
// corpus workbook and on tables made for the cases the corpus lacks.
#include "E2eSupport.h"
#include "TBatchJobs.h"
#include "TBridgeWorkbookIO.h"
#include "TClipboardText.h"
#include "TConversion.h"
#include "TestFiles.h"

using namespace e2e;
using namespace tower2pad;

namespace {

// The expected side: each row is read as a range one row high, from column 0 to ColCount() - 1,
// and CR LF follows it even when the row is empty. The rows are joined as UTF-16 and turned into
// UTF-8 in one go at the end. With no columns the range ends at column -1.
std::string RowByRowText(const TCellTable& table) {
    std::u16string text;
    for (int row = 0; row < table.RowCount(); ++row) {
        text += RangeText(table, {0, row, table.ColCount() - 1, row});
        text += u"\r\n";
    }
    return Narrow(text);
}

// The four characters put in front are cut off again by substr(4). If AppendTableText replaced the
// string, the cut would take the first four bytes of the table's own text and the comparison would
// fail; a result shorter than four bytes would make substr throw.
std::string DirectText(const TCellTable& table) {
    std::string text = "kept";  // appended to, not replaced
    cli::AppendTableText(text, table);
    return text.substr(4);
}

class TableTextOfCorpus : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(TableTextOfCorpus, IsTheUtf8OfEachRowsCopyText) {
    TCellTable table(InputTableShape);
    try {
        TBridgeWorkbookIO().Import(Wide(DataPath("corpus/" + GetParam())), table, {});
    } catch (const std::exception&) {
        // What a failing import left in the table is compared all the same.
    }
    EXPECT_EQ(DirectText(table), RowByRowText(table));
}

INSTANTIATE_TEST_SUITE_P(Corpus, TableTextOfCorpus, ::testing::ValuesIn(testsupport::CorpusWorkbooks(true)),
                         testsupport::TFixtureTestName());

// One hand-made case. The first two numbers of Shape are columns and rows: {4, 3, 0, 0} has
// columns 0 to 3 and rows 0 to 2, and Cells may lie outside them. Name becomes part of the
// GoogleTest name, so it must be unique and hold only letters, digits and underscores.
struct TMadeTable {
    const char* Name;
    TTableShape Shape;
    std::vector<std::tuple<int, int, std::u16string>> Cells;  // column, row, text
    std::vector<TMergedRange> Merges;
};

class TableTextOfMadeTable : public ::testing::TestWithParam<TMadeTable> {};

TEST_P(TableTextOfMadeTable, IsTheUtf8OfEachRowsCopyText) {
    const TMadeTable& made = GetParam();
    TCellTable table(made.Shape);
    // Texts go in before the merges, so a cell such as (1, 0) under the range {0, 0, 2, 1} has a
    // text of its own when the range comes to cover it.
    for (const auto& [col, row, text] : made.Cells) table.SetCells(col, row, text);
    for (const TMergedRange& m : made.Merges) table.Merge(m.Col, m.Row, m.ColSpan, m.RowSpan);
    EXPECT_EQ(DirectText(table), RowByRowText(table));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableTextOfMadeTable,
    ::testing::Values(
        TMadeTable{"gaps_and_texts_outside_the_bounds",
                   {4, 3, 0, 0},
                   {{1, 0, u"b"}, {3, 0, u"d"}, {4, 0, u"past the last column"}, {-1, 1, u"before column 0"},
                    {0, 2, u"a"}, {0, 5, u"below the last row"}},
                   {}},
        TMadeTable{"no_columns", {0, 2, 0, 0}, {{0, 0, u"hidden"}}, {}},
        TMadeTable{"quoted_and_rich_texts",
                   {3, 2, 0, 0},
                   {{0, 0, u"tab\there"}, {1, 0, u"say \"so\""}, {2, 0, u"two\r\nlines"}, {0, 1, u"lone\rcr"},
                    {1, 1, u"{\\rtf1\\ansi plain}"}, {2, 1, u"brace { alone"}},
                   {}},
        TMadeTable{"non_ascii_and_surrogates",
                   {3, 1, 0, 0},
                   {{0, 0, u"\u041d\u043e\u0434"}, {1, 0, u"\U0001F600 pair"}, {2, 0, std::u16string(1, u'\xD800') + u"x"}},
                   {}},
        TMadeTable{"cells_longer_than_a_written_piece",
                   {3, 2, 0, 0},
                   {{0, 0, std::u16string(70000, u'a')}, {1, 0, u"after"}, {2, 0, std::u16string(40000, u'\u0416')},
                    {0, 1, std::u16string(30000, u'b') + u"\t" + std::u16string(50000, u'c')}},
                   {}},
        TMadeTable{"merged_ranges_in_some_rows_only",
                   {4, 5, 0, 0},
                   {{0, 0, u"base"}, {1, 0, u"covered"}, {0, 2, u"free"}, {3, 2, u"row"}, {2, 4, u"last"},
                    {5, 4, u"beyond the columns"}},
                   {{0, 0, 2, 1}, {1, 3, 1, 2}}},
        TMadeTable{"merged_ranges",
                   {4, 4, 0, 0},
                   {{0, 0, u"base"}, {1, 0, u"covered"}, {2, 1, u"other"}, {3, 3, u"last"}},
                   {{0, 0, 2, 2}, {2, 1, 2, 3}}}),
    [](const ::testing::TestParamInfo<TMadeTable>& info) { return std::string(info.param.Name); });

// What show writes to a file is the text AppendTableText gives, for a table
// whose text takes many written pieces.
TEST(TableTextWritten, ToAFileIsTheAppendedText) {
    TCellTable table({5, 30000, 0, 0});
    // Two cells in three get a text: row 0 leaves columns 0 and 3 empty, row 1 column 2, row 2
    // columns 1 and 4, so gaps fall at the start, inside and at the end of rows.
    for (int row = 0; row < table.RowCount(); ++row)
        for (int col = 0; col < 5; ++col)
            if ((row + col) % 3 != 0)
                table.SetCells(col, row, Wide("r" + std::to_string(row) + "c" + std::to_string(col)));
    table.SetCells(2, 777, u"\u041d\u043e\u0434 \"q\"");
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(cli::WriteTableText(file, table));
    // A stream open for update must be repositioned between writing and reading; this also goes
    // back to the first byte.
    std::rewind(file);
    std::string written;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) written.append(buffer, n);
    std::fclose(file);
    EXPECT_GT(written.size(), size_t{1} << 17);
    EXPECT_EQ(written, DirectText(table));
}

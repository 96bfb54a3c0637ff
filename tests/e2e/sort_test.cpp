// The Sort command on a real reactions table, loaded as the window loads
// it: node numbers mixed with "|" and "|-" markers in column 0.
#include <algorithm>

#include "E2eSupport.h"
#include "TBridgeWorkbookIO.h"
#include "TConversion.h"
#include "TRowSort.h"
#include "TUserLocale.h"

using namespace e2e;
using namespace tower2pad;

namespace {

std::vector<std::u16string> Rows(const TCellTable& table) {
    std::vector<std::u16string> rows;
    for (int row = 0; row < table.RowCount(); ++row) {
        std::u16string texts;
        for (int col = 0; col < table.ColCount(); ++col) (texts += table.Cells(col, row)) += u'\t';
        rows.push_back(texts);
    }
    return rows;
}

// Rows a and b compared as the Sort command compares them: column 0, then
// the others from the first on.
int CompareRows(const TCellTable& table, int a, int b, const TSortSettings& settings) {
    if (const int c = CompareCellTexts(table.Cells(0, a), table.Cells(0, b), settings); c != 0) return c;
    for (int col = 1; col < table.ColCount(); ++col)
        if (const int c = CompareCellTexts(table.Cells(col, a), table.Cells(col, b), settings); c != 0) return c;
    return 0;
}

class SortCorpus : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(SortCorpus, NodesComeFirstInAscendingOrderThenTheMarkersAndASecondSortChangesNothing) {
    const TSortSettings settings = UserSortSettings();
    TCellTable table(InputTableShape);
    TBridgeWorkbookIO().Import(Wide(CorpusFile(GetParam(), ".xls")), table, {});
    const TCorpusSheet sheet(GetParam());
    ASSERT_EQ(table.RowCount(), sheet.RowCount);
    const std::vector<std::u16string> loaded = Rows(table);

    // Column 0 of the body as python3-xlrd reads it: node numbers (stored as
    // numbers or as texts of digits) and marker texts.
    std::vector<double> nodes;
    std::vector<std::u16string> markers;
    for (int row = HeaderRows; row < sheet.RowCount; ++row) {
        const std::optional<TXlrdCell> cell = sheet.Cell(row, 0);
        ASSERT_TRUE(cell.has_value()) << row;
        const std::optional<double> node = cell->Type == XlNumber ? cell->Number : PlainNumber(cell->Text);
        if (node) nodes.push_back(*node);
        else markers.push_back(cell->Text);
    }
    ASSERT_GT(nodes.size(), 10u);
    ASSERT_GT(std::count(markers.begin(), markers.end(), u"|"), 0);
    ASSERT_GT(std::count(markers.begin(), markers.end(), u"|-"), 0);
    std::sort(nodes.begin(), nodes.end());
    std::sort(markers.begin(), markers.end());

    SortByColumn(table, 0, settings);
    const std::vector<std::u16string> sorted = Rows(table);
    for (int row = 0; row < HeaderRows; ++row) EXPECT_EQ(sorted[row], loaded[row]) << "header row " << row;
    for (int row = HeaderRows + 1; row < table.RowCount(); ++row)
        ASSERT_LE(CompareRows(table, row - 1, row, settings), 0) << "rows " << row - 1 << " and " << row;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TSortKey key = SortKeyOf(table.Cells(0, HeaderRows + static_cast<int>(i)), settings);
        ASSERT_EQ(key.Kind, TSortKind::Number) << i;
        EXPECT_EQ(key.Value, nodes[i]) << i;
    }
    for (size_t i = 0; i < markers.size(); ++i)
        ASSERT_EQ(table.Cells(0, HeaderRows + static_cast<int>(nodes.size() + i)), markers[i]) << i;
    std::vector<std::u16string> before = loaded, after = sorted;
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);  // the same rows, moved whole

    SortByColumn(table, 0, settings);
    EXPECT_EQ(Rows(table), sorted);
}

INSTANTIATE_TEST_SUITE_P(Writers, SortCorpus, ::testing::ValuesIn(CorpusWriters), testsupport::TFixtureTestName());

// The merged ranges the import looks up a row at a time give every cell the
// range the workbook gives it (GetCellMergedBounds): on every sheet of every
// corpus workbook, and on made sheets whose ranges overlap or are visited
// out of row order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "zozGridMergedRanges.h"
#include "zozXLSAdapter.h"

namespace {

// Compares every cell of rows 1..rows and columns 1..cols, visiting the
// rows in the given order.
void ExpectSameRanges(zoz::TXLSFile& file, const std::vector<int32_t>& rows, int32_t cols) {
    zoz::TGridMergedRanges ranges(file);
    EXPECT_EQ(ranges.Any(), file.CellMergedListCount() > 0);
    for (const int32_t r : rows) {
        bool crossed = false;
        for (int32_t c = 1; c <= cols; ++c) {
            const zoz::TXlsCellRange expected = file.GetCellMergedBounds(r, c);
            crossed = crossed || expected != zoz::TXlsCellRange{c, r, c, r};
            ASSERT_EQ(ranges.At(r, c), expected) << "row " << r << " column " << c;
        }
        // A crossed row has a cell in a range; an uncrossed one may still
        // lie beside one, so only the first is sure.
        if (crossed) {
            EXPECT_TRUE(ranges.CrossRow(r)) << r;
        }
    }
}

std::vector<int32_t> Ascending(int32_t count) {
    std::vector<int32_t> rows(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) rows[static_cast<size_t>(i)] = i + 1;
    return rows;
}

class MergedRangesOfCorpus : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(MergedRangesOfCorpus, GiveEachCellTheWorkbooksRange) {
    zoz::TXLSFile file;
    file.Connect();
    try {
        file.OpenFile(zoz::FromUtf8(testsupport::DataPath("corpus/" + GetParam())));
    } catch (const std::exception&) {
        GTEST_SKIP() << "refused by the engine";
    }
    for (int32_t sheet = 1; sheet <= file.SheetCount(); ++sheet) {
        file.SetActiveSheet(sheet);
        // Without ranges the import asks nothing (a chart sheet, which has
        // no cells, answers a range of zeros).
        if (file.CellMergedListCount() == 0) continue;
        int32_t bottom = 0;
        int32_t right = 0;
        for (int32_t i = 1; i <= file.CellMergedListCount(); ++i) {
            const zoz::TXlsCellRange m = file.GetCellMergedList(i);
            bottom = std::max(bottom, m.Bottom);
            right = std::max(right, m.Right);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameRanges(file, Ascending(std::min(bottom + 2, 3000)), std::min(right + 2, 64)))
            << "sheet " << sheet;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, MergedRangesOfCorpus, ::testing::ValuesIn(testsupport::CorpusWorkbooks(false)),
                         testsupport::TFixtureTestName());

TEST(MergedRanges, RangesOfManyRowsInAnyOrderOfVisit) {
    zoz::TXLSFile file;
    file.Connect();
    file.NewFile(1);
    file.MergeCells(2, 2, 9, 3);    // rows 2-9, columns B-C
    file.MergeCells(4, 5, 5, 8);    // inside the rows of the first, other columns
    file.MergeCells(12, 1, 12, 4);  // one row
    file.MergeCells(1, 10, 30, 10); // a tall one that starts first
    ASSERT_EQ(file.CellMergedListCount(), 4);
    ExpectSameRanges(file, Ascending(32), 12);
    ExpectSameRanges(file, {30, 12, 5, 4, 9, 2, 1, 13, 3}, 12);  // backwards and forwards
    zoz::TGridMergedRanges ranges(file);
    EXPECT_FALSE(ranges.CrossRow(31));
    EXPECT_TRUE(ranges.CrossRow(11));  // only the tall range
    EXPECT_EQ(ranges.At(11, 10), (zoz::TXlsCellRange{10, 1, 10, 30}));
    EXPECT_EQ(ranges.At(11, 9), (zoz::TXlsCellRange{9, 11, 9, 11}));
    file.Disconnect();
}

TEST(MergedRanges, ASheetWithoutRangesHasNone) {
    zoz::TXLSFile file;
    file.Connect();
    file.NewFile(1);
    zoz::TGridMergedRanges ranges(file);
    EXPECT_FALSE(ranges.Any());
    EXPECT_FALSE(ranges.CrossRow(1));
    EXPECT_EQ(ranges.At(3, 4), (zoz::TXlsCellRange{4, 3, 4, 3}));
    file.Disconnect();
}

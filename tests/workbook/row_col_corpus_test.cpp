// Row and column edits on real workbooks, judged by independent readers:
// gnumeric recalculates every formula of a workbook with rows or columns
// inserted and finds every result where the edit moved it, and python3-xlrd
// reads a workbook with rows inserted and deleted again as the original.

#include <set>

#include "SpreadsheetPeers.h"
#include "WorkbookTestSupport.h"

namespace zoz::test {
namespace {

using testsupport::RecalculatedByGnumeric;
using testsupport::TPeerBook;
using testsupport::TShownGrid;

constexpr int32_t kLastRow = 65535;
constexpr int32_t kLastCol = 255;
constexpr int32_t kInserted = 2;

// A workbook of formulas and where rows and columns go in: after the cells
// that positional lookups (MATCH, INDEX) read, or before the array formulas
// (which then move whole with their ARRAY records), though never before the
// first row or column: the peer's text output starts at the first one used.
struct TFormulaFile {
    const char* Xls;
    int32_t RowAt;
    int32_t ColAt;
};

const TFormulaFile kFormulaFiles[] = {
    {"corpus/formulas/formulas-gnumeric.xls", 6, 2},
    {"corpus/formulas/formulas-libreoffice.xls", 6, 2},
    {"corpus/formulas/formulas-xlwt.xls", 6, 2},
    {"corpus/formulas/names-arrays-gnumeric.xls", 6, 7},
    {"corpus/formulas/names-arrays-libreoffice.xls", 6, 7},
    {"corpus/formulas/names-arrays-gnumeric.xls", 6, 1},
    {"corpus/formulas/names-arrays-libreoffice.xls", 6, 1},
};

void PrintTo(const TFormulaFile& f, std::ostream* os) { *os << f.Xls; }

std::string FormulaFileName(const ::testing::TestParamInfo<TFormulaFile>& info) {
    return testsupport::TestNameOf(std::filesystem::path(info.param.Xls).stem().string() + "_at_" +
                                   std::to_string(info.param.RowAt) + "_" + std::to_string(info.param.ColAt));
}

size_t FilledCells(const TShownGrid& grid) {
    size_t count = 0;
    for (const auto& row : grid)
        for (const std::string& cell : row) count += cell.empty() ? 0 : 1;
    return count;
}

// Where a cell of the original is after the edit: rows (or columns) from
// aAt on of the edited sheet moved by kInserted.
struct TMove {
    std::string Sheet;
    bool Cols;
    int32_t At;
    std::pair<size_t, size_t> operator()(const std::string& sheet, size_t row, size_t col) const {
        if (sheet != Sheet) return {row, col};
        if (Cols) return {row, col >= static_cast<size_t>(At) ? col + kInserted : col};
        return {row >= static_cast<size_t>(At) ? row + kInserted : row, col};
    }
};

// Every shown result of the original, at its moved place in the edited book.
void ExpectMovedResults(const TPeerBook& original, const TPeerBook& edited, const TMove& move) {
    ASSERT_EQ(original.size(), edited.size());
    for (const auto& [sheet, grid] : original) {
        const auto found = edited.find(sheet);
        ASSERT_NE(found, edited.end()) << sheet;
        EXPECT_EQ(FilledCells(grid), FilledCells(found->second)) << sheet << ": nothing new, nothing lost";
        for (size_t r = 0; r < grid.size(); ++r)
            for (size_t c = 0; c < grid[r].size(); ++c) {
                const auto [row, col] = move(sheet, r, c);
                EXPECT_EQ(grid[r][c], testsupport::Shown(found->second, row, col))
                    << sheet << " row " << r + 1 << " column " << c + 1 << ", now row " << row + 1 << " column "
                    << col + 1;
            }
    }
}

class FormulaCorpusEdit : public ::testing::TestWithParam<TFormulaFile> {};

TEST_P(FormulaCorpusEdit, InsertedRowsAndColumnsKeepEveryResultAtItsMovedCell) {
    const std::string path = DataPath(GetParam().Xls);
    const Bytes file = ReadBytes(path);
    const TPeerBook original = RecalculatedByGnumeric(path);
    TWorkbook probe;
    LoadXls(probe, file);
    for (int32_t sheet = 0; sheet < probe.SheetCount(); ++sheet) {
        if (!probe.IsWorksheet(sheet)) continue;
        const std::string name = ToUtf8(probe.Globals().GetSheetName(sheet));
        for (const bool cols : {false, true}) {
            SCOPED_TRACE(name + (cols ? ": columns" : ": rows"));
            TWorkbook book;
            LoadXls(book, file);
            const int32_t at = cols ? GetParam().ColAt : GetParam().RowAt;
            // Copies of the last row (column), formulas only: empty rows.
            if (cols)
                book.InsertAndCopyRowsAndCols(sheet, 0, 0, 0, 0, kLastCol, kLastCol, at, kInserted, true);
            else
                book.InsertAndCopyRowsAndCols(sheet, kLastRow, kLastRow, at, kInserted, 0, 0, 0, 0, true);
            const std::string edited = TempPath("edited.xls");
            WriteBytes(edited, SaveXls(book, file));
            ExpectMovedResults(original, RecalculatedByGnumeric(edited), TMove{name, cols, at});
            std::filesystem::remove(edited);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formulas, FormulaCorpusEdit, ::testing::ValuesIn(kFormulaFiles), FormulaFileName);

// ---- Inserted and deleted again ----

// Its formulas hold memory tokens (ptgMemFunc in the value class) that no
// move of references takes.
constexpr char kMemoryTokens[] = "corpus/excel/namesdemo.xls";

// The corpus and the formula files, but for kMemoryTokens.
std::vector<TCorpusFile> RoundTripFiles() {
    std::vector<TCorpusFile> files;
    for (const TCorpusFile& f : kCorpusFiles)
        if (std::string(f.Xls) != kMemoryTokens) files.push_back(f);
    for (const TFormulaFile& f : kFormulaFiles)
        if (std::none_of(files.begin(), files.end(), [&](const TCorpusFile& c) { return std::string(c.Xls) == f.Xls; }))
            files.push_back({f.Xls, ""});
    return files;
}

TEST(RowColEditRefused, AFormulaWithATokenTheMoveCannotTakeStopsTheEdit) {
    TWorkbook book;
    LoadXls(book, ReadBytes(DataPath(kMemoryTokens)));
    EXPECT_EQ("Formula at Row 6, column 1 is not supported. Token Id: 0x49",
              FailureOf([&] { book.InsertAndCopyRowsAndCols(0, kLastRow, kLastRow, 1, 3, 0, 0, 0, 0, true); }));
}

class RowsInsertedAndDeleted : public ::testing::TestWithParam<TCorpusFile> {};

TEST_P(RowsInsertedAndDeleted, PeerReadsTheWorkbookAsTheOriginal) {
    const std::string original = DataPath(GetParam().Xls);
    const Bytes file = ReadBytes(original);
    TWorkbook book;
    LoadXls(book, file);
    for (int32_t sheet = 0; sheet < book.SheetCount(); ++sheet) {
        if (!book.IsWorksheet(sheet)) continue;
        // Empty rows before the second row, a copied block before the fourth.
        book.InsertAndCopyRowsAndCols(sheet, kLastRow, kLastRow, 1, 3, 0, 0, 0, 0, true);
        book.InsertAndCopyRowsAndCols(sheet, 0, 1, 6, 2, 0, 0, 0, 0, false);
        book.DeleteRowsAndCols(sheet, 6, 4, 0, 0);
        book.DeleteRowsAndCols(sheet, 1, 3, 0, 0);
    }
    const std::string path = TempPath("reinserted.xls");
    WriteBytes(path, SaveXls(book, file));
    const TCommandResult r = RunPeer("xlrd_compare.py", "'" + path + "' '" + original + "' --rows-added-height 255");
    std::filesystem::remove(path);
    EXPECT_EQ(r.Status, 0) << r.Out;
}

INSTANTIATE_TEST_SUITE_P(Corpus, RowsInsertedAndDeleted, ::testing::ValuesIn(RoundTripFiles()), CorpusName);

}  // namespace
}  // namespace zoz::test

// Shared formulas are made every cell's own when a sheet loads: each FORMULA
// that only points at a SHRFMLA receives the shared tokens, moved to its own
// cell, and the SHRFMLA records are gone; a saved sheet writes every formula
// with its own tokens, in the sizes it counts. Overwriting a block's first
// cell leaves the other cells their formulas. Array formulas keep their
// ptgExp, and TABLE records are marked to be calculated. On real files,
// python3-xlrd's formula decompiler reads each cell of a saved file as it
// reads the shared formula of that cell in the original, and xlrd reads the
// same cached values.

#include <ostream>
#include <sstream>
#include <string>

#include "PeerScript.h"
#include "RecordSizeCheck.h"
#include "WorkbookTestSupport.h"
#include "zozUXlsFormula.h"

namespace zoz::test {
namespace {

constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kShrFmla = 0x04BC;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kArray = 0x0221;
constexpr uint16_t kTable = 0x0236;

// ---- Hand-made records ----

constexpr uint16_t kCalcOnLoad = 0x0002;
constexpr uint16_t kSharedFlag = 0x0008;
constexpr uint16_t kRel = 0xC000;

// A FORMULA at (row, col) with these tokens; its cached result is 7 or,
// with textResult, text held by a STRING.
Bytes Formula(uint16_t row, uint16_t col, const Bytes& tokens, bool textResult = false,
              uint16_t options = kCalcOnLoad) {
    const Bytes result = textResult ? W({0, 0, 0, 0xFFFF}) : W({0, 0, 0, 0x401C});
    return Rec(kFormula, Cat({W({row, col, 15}), result, W({options, 0, 0}),
                              W({static_cast<uint16_t>(tokens.size())}), tokens}));
}

// The only token of a cell of a shared or array formula: ptgExp naming a cell.
Bytes Exp(uint16_t row, uint16_t col) { return Cat({Bytes{0x01}, W({row, col})}); }

Bytes ExpFormula(uint16_t row, uint16_t col, uint16_t expRow, uint16_t expCol, bool textResult = false) {
    return Formula(row, col, Exp(expRow, expCol), textResult, kCalcOnLoad | kSharedFlag);
}

// ptgRef (value class) of a relative cell, and the ptgRefN of an offset.
Bytes RefV(uint16_t row, uint8_t col) { return Cat({Bytes{0x44}, W({row, static_cast<uint16_t>(kRel | col)})}); }
Bytes RefNV(int16_t rowOffset, int8_t colOffset) {
    return Cat({Bytes{0x4C}, W({static_cast<uint16_t>(rowOffset),
                                static_cast<uint16_t>(kRel | static_cast<uint8_t>(colOffset))})});
}

// A SHRFMLA for rows first..last of column col holding these tokens.
Bytes ShrFmla(uint16_t first, uint16_t last, uint8_t col, const Bytes& tokens) {
    return Rec(kShrFmla, Cat({W({first, last}), Bytes{col, col, 0, static_cast<uint8_t>(last - first + 1)},
                              W({static_cast<uint16_t>(tokens.size())}), tokens}));
}

// =the cell above, shared by rows first..last of column col.
Bytes CellAbove(uint16_t first, uint16_t last, uint8_t col) { return ShrFmla(first, last, col, RefNV(-1, 0)); }

Bytes StringRecord(const std::string& s) {
    Bytes data = W({static_cast<uint16_t>(s.size())});
    data.push_back(0);
    data.insert(data.end(), s.begin(), s.end());
    return Rec(kString, data);
}

std::vector<Bytes> Split(const Bytes& records) {
    std::vector<Bytes> out;
    for (const TStreamRecord& r : Records(records)) out.push_back(Rec(r.Id, r.Data));
    return out;
}

// The saved records of the first sheet from its first FORMULA on, up to EOF.
std::vector<Bytes> FromFirstFormula(const Bytes& stream) {
    const auto sections = Sections(stream);
    std::vector<Bytes> out;
    bool found = false;
    for (const TStreamRecord& r : sections.at(1)) {
        found = found || r.Id == kFormula;
        if (found && r.Id != kEOF) out.push_back(Rec(r.Id, r.Data));
    }
    return out;
}

size_t CountOf(const Bytes& stream, uint16_t id) {
    size_t n = 0;
    for (const TStreamRecord& r : Records(stream)) n += r.Id == id ? 1 : 0;
    return n;
}

std::string FormulaText(TWorkSheet& sheet, int32_t row, int32_t col) {
    return ToUtf8(sheet.Cells().CellList().GetFormula(row, col));
}

// ---- Blocks of cells ----

struct TCellGroup {
    const char* Name;
    Bytes Records;   // the cell block as loaded
    Bytes Expected;  // as written back
};

void PrintTo(const TCellGroup& group, std::ostream* os) { *os << group.Name; }

// The first formula of a shared block at row 3, column 2 (=C3 once its own),
// the next one pointing at it (=C4); with text results, with CONTINUE
// records on either record.
std::vector<TCellGroup> Groups() {
    const Bytes second = ExpFormula(4, 2, 3, 2);
    const Bytes secondOwn = Formula(4, 2, RefV(3, 2));
    const auto first = [](bool text) { return ExpFormula(3, 2, 3, 2, text); };
    const auto firstOwn = [](bool text) { return Formula(3, 2, RefV(2, 2), text); };
    return {
        {"number_result", Cat({first(false), CellAbove(3, 4, 2), second}), Cat({firstOwn(false), secondOwn})},
        {"text_result", Cat({first(true), CellAbove(3, 4, 2), StringRecord("abc"), second}),
         Cat({firstOwn(true), StringRecord("abc"), secondOwn})},
        {"continued_shared_formula",
         Cat({first(true), CellAbove(3, 4, 2), Rec(kContinue, Bytes{9, 8, 7}), StringRecord("x"), second}),
         Cat({firstOwn(true), StringRecord("x"), secondOwn})},
        {"continued_formula",
         Cat({first(true), Rec(kContinue, Bytes{1, 2}), CellAbove(3, 4, 2), StringRecord("y"), second}),
         Cat({firstOwn(true), Rec(kContinue, Bytes{1, 2}), StringRecord("y"), secondOwn})},
    };
}

class SharedFormulaGroup : public ::testing::TestWithParam<TCellGroup> {
protected:
    void SetUp() override { LoadStream(FBook, OneSheetStream(GetParam().Records)); }
    TWorkSheet& Sheet() { return *FBook.WorkSheets(0); }
    TWorkbook FBook;
};

TEST_P(SharedFormulaGroup, EveryCellIsWrittenWithItsOwnTokens) {
    const Bytes saved = SaveStream(FBook);
    EXPECT_EQ(Split(GetParam().Expected), FromFirstFormula(saved));
    EXPECT_EQ(0u, CountOf(saved, kShrFmla));
    TWorkbook again;
    LoadStream(again, saved);
    EXPECT_TRUE(SaveStream(again) == saved) << "a second save differs";
}

TEST_P(SharedFormulaGroup, EveryCellReadsAsItsOwnFormula) {
    EXPECT_EQ("=C3", FormulaText(Sheet(), 3, 2));
    EXPECT_EQ("=C4", FormulaText(Sheet(), 4, 2));
}

TEST_P(SharedFormulaGroup, SizesAreThoseOfTheBytesWritten) {
    SaveChecked(Sheet());
    const int64_t recalculated = Sheet().FixTotalSize(true);
    TCountingDataOutput counting;
    Sheet().SaveToStream(counting);
    EXPECT_EQ(recalculated, counting.Position());
}

TEST_P(SharedFormulaGroup, OverwritingTheFirstCellKeepsTheOthersFormulas) {
    TCellList& cells = Sheet().Cells().CellList();
    cells.SetValueX2(3, 2, {TVariant::FromDouble(5), -1, false}, {}, false);
    EXPECT_EQ("", FormulaText(Sheet(), 3, 2));
    EXPECT_EQ("=C4", FormulaText(Sheet(), 4, 2));
    EXPECT_TRUE(cells.GetValue(4, 2).IsFormula);
}

INSTANTIATE_TEST_SUITE_P(Cells, SharedFormulaGroup, ::testing::ValuesIn(Groups()),
                         [](const ::testing::TestParamInfo<TCellGroup>& info) { return std::string(info.param.Name); });

TEST(SharedFormula, ACellBelowTheFirstGetsTheTokensMovedToItself) {
    // The block starts at row 4, column 2; the cell at row 5 points at it:
    // the ptgRefN one row up becomes ptgRef row 4, column 2.
    TWorkbook book;
    LoadStream(book, OneSheetStream(Cat({ExpFormula(4, 2, 4, 2), CellAbove(4, 5, 2), ExpFormula(5, 2, 4, 2)})));
    const auto records = FromFirstFormula(SaveStream(book));
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(Formula(5, 2, RefV(4, 2)), records[1]);
    EXPECT_EQ("=C5", FormulaText(*book.WorkSheets(0), 5, 2));
}

TEST(SharedFormula, ColumnOffsetsWrapWithinTheColumns) {
    // =the cell to the left, shared by columns 200..201 of row 0.
    const Bytes left = Rec(kShrFmla, Cat({W({0, 0}), Bytes{200, 201, 0, 2}, W({5}), RefNV(0, -1)}));
    TWorkbook book;
    LoadStream(book, OneSheetStream(Cat({ExpFormula(0, 200, 0, 200), left, ExpFormula(0, 201, 0, 200)})));
    const auto records = FromFirstFormula(SaveStream(book));
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(Formula(0, 200, RefV(0, 199)), records[0]);
    EXPECT_EQ(Formula(0, 201, RefV(0, 200)), records[1]);
}

TEST(SharedFormula, APtgExpWithoutSharedFormulaStaysAsItIs) {
    // An array formula at row 0 and a ptgExp naming a cell that has nothing.
    const Bytes array = Rec(kArray, Cat({W({0, 1}), Bytes{0, 0}, W({0, 0, 0}), W({3}), Bytes{0x1E, 0x07, 0x00}}));
    const Bytes block = Cat({ExpFormula(0, 0, 0, 0), array, ExpFormula(1, 0, 0, 0), ExpFormula(2, 0, 9, 9),
                             ExpFormula(3, 0, 3, 0), CellAbove(3, 4, 0)});
    TWorkbook book;
    LoadStream(book, OneSheetStream(block));
    const auto records = FromFirstFormula(SaveStream(book));
    ASSERT_EQ(5u, records.size());
    EXPECT_EQ(ExpFormula(0, 0, 0, 0), records[0]);
    EXPECT_EQ(array, records[1]);
    EXPECT_EQ(ExpFormula(1, 0, 0, 0), records[2]);
    EXPECT_EQ(ExpFormula(2, 0, 9, 9), records[3]);
    EXPECT_EQ(Formula(3, 0, RefV(2, 0)), records[4]);
    EXPECT_EQ("{=7}", FormulaText(*book.WorkSheets(0), 1, 0));
}

TEST(SharedFormula, CellsReadInRunsAndOneByOneGetTheSameFormulas) {
    // Value cells kept as bytes before and after the block, in a run and
    // one record at a time.
    Bytes before;
    for (uint16_t col = 0; col < 40; ++col) before = Cat({before, RK(0, col, 0x3FF00000)});
    const Bytes block = Cat({before, ExpFormula(3, 2, 3, 2), CellAbove(3, 6, 2), ExpFormula(4, 2, 3, 2),
                             ExpFormula(5, 2, 3, 2), RK(5, 3, 0x40000000), ExpFormula(6, 2, 3, 2),
                             Number(7, 0, 2.5)});
    Bytes expected;
    for (const bool borrowed : {false, true}) {
        TWorkbook book;
        if (borrowed)
            LoadBorrowedStream(book, OneSheetStream(block));
        else
            LoadStream(book, OneSheetStream(block));
        TWorkSheet& sheet = *book.WorkSheets(0);
        SCOPED_TRACE(borrowed ? "one by one" : "in runs");
        EXPECT_EQ("=C6", FormulaText(sheet, 6, 2));
        EXPECT_EQ(TVariant::FromDouble(1), sheet.Cells().GetValue(0, 39).Value);
        EXPECT_EQ(TVariant::FromDouble(2), sheet.Cells().GetValue(5, 3).Value);
        EXPECT_EQ(TVariant::FromDouble(2.5), sheet.Cells().GetValue(7, 0).Value);
        const Bytes saved = SaveStream(book);
        EXPECT_EQ(0u, CountOf(saved, kShrFmla));
        if (expected.empty()) expected = saved;
        EXPECT_TRUE(saved == expected) << "both loads save the same bytes";
    }
}

TEST(TableFormula, IsMarkedToBeCalculatedOnLoad) {
    const Bytes table = [](uint16_t options) {
        return Rec(kTable, Cat({W({1, 3}), Bytes{1, 2}, W({options, 0, 0, 0, 1})}));
    }(0x0008);
    TWorkbook book;
    LoadStream(book, OneSheetStream(Cat({Formula(1, 1, Cat({Bytes{0x02}, W({1, 1})})), table})));
    const auto records = FromFirstFormula(SaveStream(book));
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(Rec(kTable, Cat({W({1, 3}), Bytes{1, 2}, W({0x000B, 0, 0, 0, 1})})), records[1]);
}

// ---- Real files ----

using testsupport::RunPeerScript;

// What python3-xlrd's formula decompiler reads of every formula of a file,
// one line per cell, and the number of cells it read through a SHRFMLA.
struct TPeerFormulas {
    int Status = -1;  // 2: xlrd refused the file
    std::string Refusal;
    std::vector<std::string> Lines;
    int Shared = -1;
};

TPeerFormulas PeerFormulas(const Bytes& xlsFile) {
    const std::string path = TempPath("formulas.xls");
    WriteBytes(path, xlsFile);
    const testsupport::TCommandResult r = RunPeerScript("tests/workbook/xlrd_formulas.py", {path});
    std::filesystem::remove(path);
    TPeerFormulas out;
    out.Status = r.Status;
    out.Refusal = r.Out + r.Err;
    std::istringstream lines(r.Out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("shared\t"))
            out.Shared = std::stoi(line.substr(7));
        else
            out.Lines.push_back(line);
    }
    return out;
}

// deaths.xls: two worksheets, each with one block of ten formulas sharing
// the formula after C6. names-arrays-libreoffice.xls: two blocks of twenty
// and an array formula. The POI files that hold SHRFMLA records.
const std::vector<std::string> kFilesWithSharedFormulas = {
    "corpus/excel/deaths.xls",           "corpus/formulas/names-arrays-libreoffice.xls",
    "corpus/poi/15375.xls",              "corpus/poi/27272_2.xls",
    "corpus/poi/39634.xls",              "corpus/poi/44010-SingleChart.xls",
    "corpus/poi/45672.xls",              "corpus/poi/52527.xls",
    "corpus/poi/57925.xls",              "corpus/poi/60460.xls",
    "corpus/poi/AbnormalSharedFormulaFlag.xls", "corpus/poi/FormatKM.xls",
    "corpus/poi/IfNaTestCaseData.xls",   "corpus/poi/SharedFormulaTest.xls",
    "corpus/poi/WithThreeCharts.xls",    "corpus/poi/ex44921-21902.xls",
    "corpus/poi/ex45046-21984.xls",      "corpus/poi/rank.xls",
    "corpus/poi/shared_formulas.xls",
};

class SharedFormulasOfAFile : public ::testing::TestWithParam<std::string> {};

TEST_P(SharedFormulasOfAFile, PeerReadsEachSavedCellAsItsSharedFormulaAndItsCachedValue) {
    const Bytes original = ReadBytes(DataPath(GetParam()));
    ASSERT_GT(CountOf(WorkbookStream(original), kShrFmla), 0u) << "the file holds shared formulas";
    TWorkbook book;
    LoadXls(book, original);
    const Bytes saved = SaveXls(book, original);
    EXPECT_EQ(0u, CountOf(WorkbookStream(saved), kShrFmla));
    const TPeerFormulas before = PeerFormulas(original);
    if (before.Status == 2) GTEST_SKIP() << before.Refusal;
    ASSERT_EQ(0, before.Status) << before.Refusal;
    const TPeerFormulas after = PeerFormulas(saved);
    ASSERT_EQ(0, after.Status) << after.Refusal;
    EXPECT_GT(before.Shared, 0);
    EXPECT_EQ(0, after.Shared);
    EXPECT_EQ(before.Lines, after.Lines);
    EXPECT_EQ("", XlrdDifferences(saved, DataPath(GetParam()))) << "the cached values";
    TWorkbook again;
    LoadXls(again, saved);
    EXPECT_TRUE(SaveXls(again, saved) == saved) << "a second save differs";
}

INSTANTIATE_TEST_SUITE_P(Files, SharedFormulasOfAFile, ::testing::ValuesIn(kFilesWithSharedFormulas),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return testsupport::TestNameOf(std::filesystem::path(info.param).stem().string());
                         });

TEST(SharedFormulasOfDeaths, EveryCellOfABlockReadsAsItsOwnFormula) {
    TWorkbook book;
    LoadXls(book, ReadBytes(DataPath("corpus/excel/deaths.xls")));
    for (int32_t s = 0; s < 2; ++s) {
        TWorkSheet& sheet = *book.WorkSheets(s);
        for (int32_t row = 5; row <= 14; ++row) {
            const std::string r = std::to_string(row + 1);
            EXPECT_EQ("=DATEDIF(E" + r + ",F" + r + ",\"y\")", FormulaText(sheet, row, 2)) << "sheet " << s;
        }
    }
}

}  // namespace
}  // namespace zoz::test

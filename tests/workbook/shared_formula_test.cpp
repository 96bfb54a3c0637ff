// Shared formulas survive loading and saving: each SHRFMLA record stays with
// the FORMULA it follows, is written right after it (before the STRING of a
// text result), counts in the sheet's size, is copied with its formula and
// keeps the key of its formula's cell; every ptgExp of a saved file still
// names a cell whose formula carries a shared formula covering it.

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "RecordSizeCheck.h"
#include "WorkbookTestSupport.h"
#include "zozUXlsFormula.h"

namespace zoz::test {
namespace {

constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kShrFmla = 0x04BC;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kWorksheet = 0x0010;

// ---- Hand-made records ----

constexpr uint16_t kOptions = 0x000A;  // calculate on load, part of a shared formula
constexpr uint8_t kPtgExp = 0x01;

// A FORMULA at (row, col) whose only token is ptgExp naming (expRow, expCol);
// its cached result is 7 or, with textResult, text held by a STRING.
Bytes ExpFormula(uint16_t row, uint16_t col, uint16_t expRow, uint16_t expCol, bool textResult) {
    const Bytes result = textResult ? W({0, 0, 0, 0xFFFF}) : W({0, 0, 0, 0x401C});
    return Rec(kFormula, Cat({W({row, col, 15}), result, W({kOptions, 0, 0, 5}), Bytes{kPtgExp},
                              W({expRow, expCol})}));
}

// A SHRFMLA for rows first..last of column col: =the cell above (ptgRefN).
Bytes ShrFmla(uint16_t first, uint16_t last, uint8_t col) {
    return Rec(kShrFmla, Cat({W({first, last}), Bytes{col, col, 0, static_cast<uint8_t>(last - first + 1)}, W({5}),
                              Bytes{0x4C}, W({0xFFFF, 0xC000})}));
}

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

TFormulaRecord* FormulaAt(TWorkSheet& sheet, int32_t row, int32_t col) {
    const TCellRecordList* list = sheet.Cells().CellList().RowList(static_cast<size_t>(row));
    if (list == nullptr) return nullptr;
    for (TCellRecord* cell : *list)
        if (cell->Column() == col) return dynamic_cast<TFormulaRecord*>(cell);
    return nullptr;
}

struct TCellGroup {
    const char* Name;
    Bytes Records;  // the cell block of a sheet, as loaded and as written back
};

void PrintTo(const TCellGroup& group, std::ostream* os) { *os << group.Name; }

// The first formula of a shared block at row 3, column 2, the next one
// pointing at it; with text results, with CONTINUE records on either record.
std::vector<TCellGroup> Groups() {
    const Bytes second = ExpFormula(4, 2, 3, 2, false);
    return {
        {"number result", Cat({ExpFormula(3, 2, 3, 2, false), ShrFmla(3, 4, 2), second})},
        {"text result", Cat({ExpFormula(3, 2, 3, 2, true), ShrFmla(3, 4, 2), StringRecord("abc"), second})},
        {"continued shared formula",
         Cat({ExpFormula(3, 2, 3, 2, true), ShrFmla(3, 4, 2), Rec(kContinue, Bytes{9, 8, 7}), StringRecord("x"),
              second})},
        {"continued formula",
         Cat({ExpFormula(3, 2, 3, 2, true), Rec(kContinue, Bytes{1, 2}), ShrFmla(3, 4, 2), StringRecord("y"),
              second})},
    };
}

class SharedFormulaGroup : public ::testing::TestWithParam<TCellGroup> {
protected:
    void SetUp() override { LoadStream(FBook, OneSheetStream(GetParam().Records)); }
    TWorkSheet& Sheet() { return *FBook.WorkSheets(0); }
    TWorkbook FBook;
};

TEST_P(SharedFormulaGroup, IsWrittenBackRecordForRecordAfterItsFormula) {
    const Bytes saved = SaveStream(FBook);
    EXPECT_EQ(Split(GetParam().Records), FromFirstFormula(saved));
    TWorkbook again;
    LoadStream(again, saved);
    EXPECT_TRUE(SaveStream(again) == saved) << "a second save differs";
}

TEST_P(SharedFormulaGroup, CountsInTheSizesOfFormulaAndSheet) {
    TFormulaRecord* formula = FormulaAt(Sheet(), 3, 2);
    ASSERT_NE(nullptr, formula);
    ASSERT_NE(nullptr, formula->ShrFmlaRecord());
    SaveChecked(*formula);
    SaveChecked(Sheet());
    const int64_t recalculated = Sheet().FixTotalSize(true);
    TCountingDataOutput counting;
    Sheet().SaveToStream(counting);
    EXPECT_EQ(recalculated, counting.Position());
}

TEST_P(SharedFormulaGroup, BelongsToItsFormulaUnderThatCellsKey) {
    TFormulaRecord* formula = FormulaAt(Sheet(), 3, 2);
    ASSERT_NE(nullptr, formula);
    ASSERT_NE(nullptr, formula->ShrFmlaRecord());
    EXPECT_EQ(2u * 65536u + 3u, formula->ShrFmlaRecord()->Key());
    TFormulaRecord* second = FormulaAt(Sheet(), 4, 2);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(nullptr, second->ShrFmlaRecord());
}

TEST_P(SharedFormulaGroup, TravelsWithACopyOfItsFormulaOrSheet) {
    TFormulaRecord* formula = FormulaAt(Sheet(), 3, 2);
    ASSERT_NE(nullptr, formula);
    std::unique_ptr<TBaseRecord> copy = formula->CopyTo();
    auto* copied = dynamic_cast<TFormulaRecord*>(copy.get());
    ASSERT_NE(nullptr, copied);
    ASSERT_NE(nullptr, copied->ShrFmlaRecord());
    EXPECT_NE(formula->ShrFmlaRecord(), copied->ShrFmlaRecord());
    EXPECT_EQ(formula->ShrFmlaRecord()->Key(), copied->ShrFmlaRecord()->Key());
    EXPECT_EQ(SaveChecked(*formula), SaveChecked(*copied));

    std::unique_ptr<TSheet> sheetCopy = Sheet().CopyTo();
    TMemoryDataOutput original;
    Sheet().SaveToStream(original);
    EXPECT_EQ(original.Bytes(), SaveChecked(*sheetCopy));
}

INSTANTIATE_TEST_SUITE_P(Cells, SharedFormulaGroup, ::testing::ValuesIn(Groups()),
                         [](const ::testing::TestParamInfo<TCellGroup>& info) {
                             std::string name = info.param.Name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

// ---- A real file ----

// deaths.xls: two worksheets, each with one block of ten formulas sharing
// the formula after C6.
const char* const kDeaths = "corpus/excel/deaths.xls";

using TCell = std::pair<uint16_t, uint16_t>;  // row, column

bool IsWorksheetSection(const std::vector<TStreamRecord>& section) { return Word(section.front().Data, 2) == kWorksheet; }

TCell CellOf(const TStreamRecord& formula) { return {Word(formula.Data, 0), Word(formula.Data, 2)}; }

// Each SHRFMLA of a section with its CONTINUE records, by the cell of the
// FORMULA right before it.
std::vector<std::pair<TCell, std::vector<Bytes>>> SharedAfterFormulas(const std::vector<TStreamRecord>& section) {
    std::vector<std::pair<TCell, std::vector<Bytes>>> out;
    for (size_t i = 0; i < section.size(); ++i) {
        if (section[i].Id != kShrFmla) continue;
        if (i == 0 || section[i - 1].Id != kFormula) {
            ADD_FAILURE() << "SHRFMLA at record " << i << " does not follow a FORMULA";
            continue;
        }
        std::vector<Bytes> records{Rec(kShrFmla, section[i].Data)};
        for (size_t j = i + 1; j < section.size() && section[j].Id == kContinue; ++j)
            records.push_back(Rec(kContinue, section[j].Data));
        out.emplace_back(CellOf(section[i - 1]), records);
    }
    return out;
}

// The cell a FORMULA's only token, a ptgExp, names, when it has that form.
std::optional<TCell> ExpTarget(const TStreamRecord& formula) {
    constexpr size_t kExpFormulaSize = 27;
    constexpr size_t kOffCce = 20;
    constexpr size_t kOffToken = 22;
    if (formula.Data.size() != kExpFormulaSize || Word(formula.Data, kOffCce) != 5 ||
        formula.Data[kOffToken] != kPtgExp)
        return std::nullopt;
    return TCell{Word(formula.Data, kOffToken + 1), Word(formula.Data, kOffToken + 3)};
}

// Every ptgExp of a worksheet section that does not name a FORMULA followed
// by a SHRFMLA whose range holds the cell of the ptgExp; empty when all do.
std::vector<std::string> DanglingExps(const std::vector<TStreamRecord>& section) {
    std::map<TCell, const TStreamRecord*> sharedOf;  // the SHRFMLA after the formula of a cell
    for (size_t i = 1; i < section.size(); ++i)
        if (section[i].Id == kShrFmla && section[i - 1].Id == kFormula) sharedOf[CellOf(section[i - 1])] = &section[i];
    std::vector<std::string> out;
    for (const TStreamRecord& r : section) {
        if (r.Id != kFormula) continue;
        const std::optional<TCell> target = ExpTarget(r);
        if (!target) continue;
        const auto [row, col] = CellOf(r);
        const auto it = sharedOf.find(*target);
        const bool covered = it != sharedOf.end() && Word(it->second->Data, 0) <= row &&
                             row <= Word(it->second->Data, 2) && it->second->Data.at(4) <= col &&
                             col <= it->second->Data.at(5);
        if (!covered)
            out.push_back("formula at row " + std::to_string(row) + ", column " + std::to_string(col) +
                          " points at a missing shared formula");
    }
    return out;
}

TEST(SharedFormulasOfAFile, EachStaysRightAfterItsFormulaByteForByte) {
    const Bytes original = ReadBytes(DataPath(kDeaths));
    TWorkbook first;
    LoadXls(first, original);
    const Bytes saved = SaveXls(first, original);
    TWorkbook second;
    LoadXls(second, saved);
    const Bytes savedAgain = SaveXls(second, saved);
    EXPECT_TRUE(savedAgain == saved) << "a second save differs";

    const auto before = Sections(WorkbookStream(original));
    const auto after = Sections(WorkbookStream(saved));
    ASSERT_EQ(before.size(), after.size());
    size_t worksheetsWithShared = 0;
    for (size_t s = 1; s < before.size(); ++s) {
        SCOPED_TRACE("sheet " + std::to_string(s));
        ASSERT_TRUE(IsWorksheetSection(before[s]));
        const auto wanted = SharedAfterFormulas(before[s]);
        worksheetsWithShared += wanted.empty() ? 0 : 1;
        EXPECT_EQ(wanted, SharedAfterFormulas(after[s]));
    }
    EXPECT_EQ(2u, worksheetsWithShared) << "the file's two shared formulas";
}

TEST(SharedFormulasOfAFile, EveryPtgExpStillNamesItsSharedFormula) {
    const Bytes original = ReadBytes(DataPath(kDeaths));
    TWorkbook book;
    LoadXls(book, original);
    struct TStage {
        const char* Name;
        Bytes Stream;
    };
    const TStage stages[] = {
        {"original", WorkbookStream(original)},
        {"saved", SaveStream(book)},
        {"saved with recalculation", SaveStream(book, true)},
    };
    for (const TStage& stage : stages) {
        SCOPED_TRACE(stage.Name);
        const auto sections = Sections(stage.Stream);
        size_t exps = 0;
        for (size_t s = 1; s < sections.size(); ++s) {
            for (const TStreamRecord& r : sections[s]) exps += r.Id == kFormula && ExpTarget(r) ? 1 : 0;
            EXPECT_EQ(std::vector<std::string>{}, DanglingExps(sections[s]));
        }
        EXPECT_EQ(20u, exps) << "ten ptgExp formulas on each sheet";
    }
}

TEST(SharedFormulasOfAFile, KeysAreTheCellsThePtgExpTokensName) {
    TWorkbook book;
    LoadXls(book, ReadBytes(DataPath(kDeaths)));
    for (int32_t s = 0; s < book.SheetCount(); ++s) {
        SCOPED_TRACE("sheet " + std::to_string(s));
        TWorkSheet* sheet = book.WorkSheets(s);
        ASSERT_NE(nullptr, sheet);
        std::set<uint32_t> keys;
        std::set<uint32_t> named;
        const TCellList& cells = sheet->Cells().CellList();
        for (size_t row = 0; row < cells.Count(); ++row) {
            if (cells.RowList(row) == nullptr) continue;
            for (const TCellRecord* cell : *cells.RowList(row)) {
                const auto* formula = dynamic_cast<const TFormulaRecord*>(cell);
                if (formula == nullptr) continue;
                if (const TShrFmlaRecord* shared = formula->ShrFmlaRecord()) {
                    EXPECT_EQ(uint32_t{formula->Column()} * 65536u + formula->Row(), shared->Key());
                    keys.insert(shared->Key());
                }
                const Bytes data(formula->Data().begin(), formula->Data().end());
                if (const auto target = ExpTarget({kFormula, 0, data}))
                    named.insert(uint32_t{target->second} * 65536u + target->first);
            }
        }
        EXPECT_EQ((std::set<uint32_t>{2u * 65536u + 5u}), keys);
        EXPECT_EQ(keys, named);
    }
}

TEST(SharedFormulasOfAFile, ACopiedSheetCarriesThemToo) {
    const Bytes original = ReadBytes(DataPath(kDeaths));
    TWorkbook book;
    LoadXls(book, original);
    book.InsertSheets(0, book.SheetCount(), 1);
    SaveChecked(*book.Sheets()[2]);
    const auto sections = Sections(WorkbookStream(SaveXls(book, original)));
    ASSERT_EQ(4u, sections.size());
    EXPECT_FALSE(SharedAfterFormulas(sections[1]).empty());
    EXPECT_EQ(SharedAfterFormulas(sections[1]), SharedAfterFormulas(sections[3]));
    EXPECT_EQ(std::vector<std::string>{}, DanglingExps(sections[3]));
}

}  // namespace
}  // namespace zoz::test

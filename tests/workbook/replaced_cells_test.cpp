// A cell that a file describes with two records, as real writers make them
// (a MULBLANK over a run of cells, then a LABELSST for one of them): the
// record read later is the cell, as LibreOffice and python3-xlrd read it,
// whether the cells are read in a run from the stream image, one at a time,
// kept as bytes or as records; saving writes the cell once.
#include <functional>
#include <set>

#include "ShownTsv.h"
#include "WorkbookTestSupport.h"

namespace zoz::test {
namespace {

constexpr uint16_t kBlank = 0x0201;
constexpr uint16_t kMulRK = 0x00BD;
constexpr uint16_t kMulBlank = 0x00BE;

Bytes Blank(uint16_t row, uint16_t col, uint16_t xf) { return Rec(kBlank, W({row, col, xf})); }
Bytes BoolErr(uint16_t row, uint16_t col, uint8_t value, uint8_t isError) {
    return Rec(0x0205, Cat({W({row, col, 15}), Bytes{value, isError}}));
}
// RK values of whole numbers.
uint32_t RKOf(int32_t v) { return (static_cast<uint32_t>(v) << 2) | 2; }
Bytes MulRK(uint16_t row, uint16_t firstCol, std::initializer_list<int32_t> values) {
    Bytes data = W({row, firstCol});
    for (const int32_t v : values) data = Cat({data, W({15}), D(RKOf(v))});
    return Rec(kMulRK, Cat({data, W({static_cast<uint16_t>(firstCol + values.size() - 1)})}));
}
Bytes MulBlank(uint16_t row, uint16_t firstCol, std::initializer_list<uint16_t> xfs) {
    Bytes data = W({row, firstCol});
    for (const uint16_t xf : xfs) data = Cat({data, W({xf})});
    return Rec(kMulBlank, Cat({data, W({static_cast<uint16_t>(firstCol + xfs.size() - 1)})}));
}
// A FORMULA "=1" whose cached result is the number v.
Bytes NumberFormula(uint16_t row, uint16_t col, double v) {
    Bytes data = W({row, col, 15});
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return Rec(0x0006, Cat({data, W({0x0002}), D(0), W({3}), Bytes{0x1E, 0x01, 0x00}}));
}

// Kind, XF and value of a cell as one text; "-" for no cell.
std::string Describe(const TXlsCellValue& v) {
    if (v.XF < 0) return "-";
    std::string text = std::to_string(v.XF) + (v.IsFormula ? " formula " : " ");
    if (v.Value.IsString()) return text + "'" + ToUtf8(v.Value.AsString()) + "'";
    if (v.Value.IsBoolean()) return text + (v.Value.AsBoolean() ? "TRUE" : "FALSE");
    if (v.Value.IsNumber()) return text + std::to_string(v.Value.AsDouble());
    return text + "blank";
}

// Columns 0-2 of row 0, one by one and as a row.
std::vector<std::string> RowZero(TCells& cells) {
    std::vector<std::string> out;
    for (int32_t col = 0; col < 3; ++col) out.push_back(Describe(cells.GetValue(0, col)));
    std::vector<TXlsCellValue> row(3);
    cells.GetRowValues(0, 0, row);
    for (const TXlsCellValue& v : row) out.push_back(Describe(v));
    return out;
}

// A workbook whose SST holds "early" (0) and "late" (1) and whose sheet
// holds these records.
Bytes Book(const Bytes& sheetRecords) { return StreamWithTexts({"early", "late"}, sheetRecords); }

// The ways a sheet's cells are loaded and read.
struct TWay {
    const char* Name;
    std::function<void(TWorkbook&, const Bytes&)> Load;  // from the sheet's records
    bool AddsAFormula;                                   // in row 9
};

const TWay kWays[] = {
    {"in a run from the stream image", [](TWorkbook& b, const Bytes& sheet) { LoadStream(b, Book(sheet)); }, false},
    {"one record at a time", [](TWorkbook& b, const Bytes& sheet) { LoadBorrowedStream(b, Book(sheet)); }, false},
    {"kept, then made records",
     [](TWorkbook& b, const Bytes& sheet) {
         LoadStream(b, Book(sheet));
         b.WorkSheets(0)->Cells().CellList();
     },
     false},
    // Every cell after a formula comes to the sheet as a record.
    {"as records after a formula",
     [](TWorkbook& b, const Bytes& sheet) { LoadStream(b, Book(Cat({NumberFormula(9, 0, 1), sheet}))); }, true},
};

// The columns of row 0 that the cell records of a saved sheet describe, in
// the order written.
std::vector<uint16_t> SavedColumnsOfRowZero(const Bytes& stream) {
    std::vector<uint16_t> columns;
    const auto sections = Sections(stream);
    for (const TStreamRecord& r : sections.at(1)) {
        const bool multi = r.Id == kMulRK || r.Id == kMulBlank;
        const bool single = r.Id == kBlank || r.Id == 0x0203 || r.Id == 0x027E || r.Id == 0x0205 ||
                            r.Id == 0x00FD || r.Id == 0x0006;
        if (!(multi || single) || Word(r.Data, 0) != 0) continue;
        const size_t count = multi ? (r.Data.size() - 6) / (r.Id == kMulRK ? 6 : 2) : 1;
        for (size_t i = 0; i < count; ++i) columns.push_back(static_cast<uint16_t>(Word(r.Data, 2) + i));
    }
    return columns;
}

TEST(ReplacedCells, ATextAfterAMulBlankOverItsCellIsTheCellAndIsSavedOnce) {
    const Bytes sheet = Cat({MulBlank(0, 0, {20, 21, 22}),  // A1:C1, XF 20 to 22
                             LabelSST(0, 1, 1, 23)});      // B1: "late", XF 23
    const std::vector<std::string> expected = {"20 blank", "23 'late'", "22 blank",
                                               "20 blank", "23 'late'", "22 blank"};
    for (const TWay& way : kWays) {
        SCOPED_TRACE(way.Name);
        TWorkbook book;
        way.Load(book, sheet);
        EXPECT_EQ(RowZero(book.WorkSheets(0)->Cells()), expected);

        // Row 0 of the saved sheet: its ROW record, the two blanks and the
        // text once, which is now the first string of the SST (the other
        // one no cell uses any more is not saved).
        const Bytes saved = SaveStream(book);
        const auto sections = Sections(saved);
        std::vector<Bytes> rowZero;
        bool inCellBlock = false;
        for (const TStreamRecord& r : sections.at(1)) {
            if (r.Id == kEOF) break;
            if (inCellBlock && Word(r.Data, 0) == 0) rowZero.push_back(Rec(r.Id, r.Data));
            inCellBlock = inCellBlock || r.Id == 0x0200;
        }
        EXPECT_EQ(rowZero, (std::vector<Bytes>{Rec(0x0208, W({0, 0, 3, 255, 0, 0, 0x0100, 15})), Blank(0, 0, 20),
                                               LabelSST(0, 1, 0, 23), Blank(0, 2, 22)}));
        TWorkbook reloaded;
        LoadStream(reloaded, saved);
        EXPECT_EQ(reloaded.Globals().SST().Count(), 1);
        EXPECT_EQ(RowZero(reloaded.WorkSheets(0)->Cells()), expected);
    }
}

TEST(ReplacedCells, TheLaterOfTwoRecordsOfACellWinsForEveryPairOfKinds) {
    struct TCase {
        const char* Name;
        Bytes Records;
        std::vector<std::string> Cells;  // A1, B1, C1
    };
    const TCase cases[] = {
        {"NUMBER, then RK", Cat({Number(0, 1, 1.5), RK(0, 1, RKOf(9))}), {"-", "15 9.000000", "-"}},
        {"RK, then NUMBER", Cat({RK(0, 1, RKOf(9)), Number(0, 1, 1.5)}), {"-", "15 1.500000", "-"}},
        {"MULRK, then NUMBER", Cat({MulRK(0, 0, {1, 2, 3}), Number(0, 1, 4.5)}),
         {"15 1.000000", "15 4.500000", "15 3.000000"}},
        {"LABELSST, then BLANK", Cat({LabelSST(0, 1, 0), Blank(0, 1, 24)}), {"-", "24 blank", "-"}},
        {"BLANK, then BOOLERR", Cat({Blank(0, 1, 24), BoolErr(0, 1, 1, 0)}), {"-", "15 TRUE", "-"}},
        {"BOOLERR, then LABELSST", Cat({BoolErr(0, 1, 7, 1), LabelSST(0, 1, 1)}), {"-", "15 'late'", "-"}},
        {"LABELSST, then LABELSST", Cat({LabelSST(0, 1, 0), LabelSST(0, 1, 1)}), {"-", "15 'late'", "-"}},
        {"NUMBER, then MULBLANK", Cat({Number(0, 1, 1.5), MulBlank(0, 0, {20, 21, 22})}),
         {"20 blank", "21 blank", "22 blank"}},
        {"MULRK, then MULBLANK", Cat({MulRK(0, 0, {1, 2}), MulBlank(0, 1, {21, 22})}),
         {"15 1.000000", "21 blank", "22 blank"}},
        {"FORMULA, then NUMBER", Cat({NumberFormula(0, 1, 1), Number(0, 1, 1.5)}), {"-", "15 1.500000", "-"}},
        {"NUMBER, then FORMULA", Cat({Number(0, 1, 1.5), NumberFormula(0, 1, 1)}),
         {"-", "15 formula 1.000000", "-"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> expected = c.Cells;
        expected.insert(expected.end(), c.Cells.begin(), c.Cells.end());
        std::set<uint16_t> columns;
        for (uint16_t col = 0; col < 3; ++col)
            if (c.Cells[col] != "-") columns.insert(col);

        Bytes firstSaved;
        for (const TWay& way : kWays) {
            SCOPED_TRACE(way.Name);
            TWorkbook book;
            way.Load(book, c.Records);
            EXPECT_EQ(RowZero(book.WorkSheets(0)->Cells()), expected);
            const Bytes saved = SaveStream(book);
            const std::vector<uint16_t> written = SavedColumnsOfRowZero(saved);
            EXPECT_EQ(std::set<uint16_t>(written.begin(), written.end()), columns);
            EXPECT_EQ(written.size(), columns.size()) << "a cell written twice";
            if (way.AddsAFormula) continue;
            if (firstSaved.empty()) firstSaved = saved;
            EXPECT_TRUE(saved == firstSaved) << "saved unlike the first way";
        }
    }
}

TEST(ReplacedCells, AWorkbookWithTextsOverMulBlankRunsShowsTheTexts) {
    const Bytes file = ReadBytes(DataPath("workbook/52447.xls"));
    // Row 12 of the first sheet: a MULBLANK from column 1 on, then the
    // header texts of its cells.
    const auto sections = Sections(WorkbookStream(file));
    const auto& sheet = sections.at(1);
    const auto mulblank = std::find_if(sheet.begin(), sheet.end(), [](const TStreamRecord& r) {
        return r.Id == kMulBlank && Word(r.Data, 0) == 12 && Word(r.Data, 2) == 1;
    });
    ASSERT_NE(mulblank, sheet.end());
    ASSERT_TRUE(std::any_of(mulblank, sheet.end(), [](const TStreamRecord& r) {
        return r.Id == 0x00FD && Word(r.Data, 0) == 12 && Word(r.Data, 2) == 1;
    }));

    const minijson::Value json = minijson::ReadFile(DataPath("workbook/52447.json"));
    const testsupport::TShownGrid shown = testsupport::ReadShownTsv(DataPath("workbook/52447.shown.tsv"));
    TWorkbook book;
    LoadXls(book, file);
    TCells& first = book.WorkSheets(0)->Cells();
    EXPECT_EQ(first.GetValue(12, 1).Value, TVariant::FromString(u"ENERGY STAR Partner"));
    // Every text of the first sheet as LibreOffice shows it.
    size_t texts = 0;
    for (const minijson::Value& c : json["sheets"][0]["cells"].Items) {
        if (c[2].Text != u"text") continue;
        const TXlsCellValue v = first.GetValue(c[0].Int(), c[1].Int());
        ASSERT_TRUE(v.Value.IsString()) << c[0].Int() << "," << c[1].Int();
        EXPECT_EQ(ToUtf8(v.Value.AsString()), testsupport::Shown(shown, c[0].Int(), c[1].Int()))
            << c[0].Int() << "," << c[1].Int();
        ++texts;
    }
    EXPECT_GT(texts, 1000u);
    for (int32_t i = 0; i < book.SheetCount(); ++i)
        ExpectSheetAsXlrdReadIt(*book.WorkSheets(i), json["sheets"][static_cast<size_t>(i)],
                                "sheet " + std::to_string(i));
}

}  // namespace
}  // namespace zoz::test

// The auto-filter of a worksheet through row and column edits: its range
// (the _FilterDatabase name) moves with the cells, its drop-downs sit one on
// each column of the header row, AUTOFILTERINFO counts them, the criteria of
// the AUTOFILTER records keep naming their columns, and a filter whose rows
// are all deleted goes.

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WorkbookTestSupport.h"
#include "zozUXlsAutoFilter.h"

namespace zoz::test {
namespace {

constexpr uint16_t kAutoFilterInfo = 0x009D;
constexpr uint16_t kAutoFilter = 0x009E;
constexpr uint16_t kFilterMode = 0x009B;

// An AUTOFILTER record: the column within the range, flags, and two empty
// criteria of 10 bytes each.
Bytes AutoFilter(uint16_t entry) { return Rec(kAutoFilter, Cat({W({entry, 0}), Bytes(20, 0)})); }

// One sheet filtered over B2:D10, criteria on its second and third columns
// (C and D), as a spreadsheet in use writes it, without drop-down objects.
Bytes FilteredStream() {
    const Bytes name = Cat({W({0x0021}), Bytes{0x00, 0x01},  // hidden built-in name, one character
                            W({11, 0, 1}),                   // 11 formula bytes; sheet 1
                            Bytes{0, 0, 0, 0},               // no menu, description, help or status texts
                            Bytes{0x00, 0x0D},               // _FilterDatabase
                            Bytes{0x3B}, W({0, 1, 9, 1, 3})});  // ptgArea3d: EXTERNSHEET 0, rows 1-9, cols 1-3
    const Bytes globals = Cat({Bof(0x0005), Rec(0x003D, W({0, 0, 100, 100, 0x38, 0, 0, 1, 600})),
                               BoundSheet("Sheet1"),
                               Rec(0x01AE, W({1, 0x0401})),   // SUPBOOK of this workbook's one sheet
                               Rec(0x0017, W({1, 0, 0, 0})),  // EXTERNSHEET: sheet 0 of it
                               Rec(0x0018, name), Eof()});
    return Cat({globals, Bof(0x0010), Rec(0x0055, W({8})), Rec(kFilterMode), Rec(kAutoFilterInfo, W({3})),
                AutoFilter(1), AutoFilter(2), Number(1, 1, 1), Window2(), Eof()});
}

struct TFilterState {
    std::optional<TXlsCellRange> Range;
    int DropDownCount = -1;  // -1: no AUTOFILTERINFO
    std::vector<uint16_t> Criteria;
    bool FilterMode = false;
    std::vector<std::pair<int32_t, int32_t>> DropDowns;

    bool operator==(const TFilterState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TFilterState& s) {
    if (s.Range)
        out << "range " << s.Range->Left << "," << s.Range->Top << ":" << s.Range->Right << "," << s.Range->Bottom;
    else
        out << "no range";
    out << ", count " << s.DropDownCount << ", criteria";
    for (uint16_t c : s.Criteria) out << " " << c;
    out << (s.FilterMode ? ", filter mode" : "") << ", drop-downs";
    for (const auto& [r, c] : s.DropDowns) out << " (" << r << "," << c << ")";
    return out;
}

// The filter as the workbook holds it and as it writes it.
TFilterState StateOf(TWorkbook& book) {
    TFilterState s;
    s.Range = TAutoFilter(book.Globals(), 0, *book.WorkSheets(0)).Range();
    s.DropDowns = book.WorkSheets(0)->Drawing().AutoFilterCells();
    std::sort(s.DropDowns.begin(), s.DropDowns.end());
    const std::vector<std::vector<TStreamRecord>> sections = Sections(SaveStream(book));
    for (const TStreamRecord& r : sections.at(1)) {
        if (r.Id == kAutoFilterInfo) s.DropDownCount = Word(r.Data, 0);
        if (r.Id == kAutoFilter) s.Criteria.push_back(Word(r.Data, 0));
        if (r.Id == kFilterMode) s.FilterMode = true;
    }
    return s;
}

std::vector<std::pair<int32_t, int32_t>> HeaderRow(int32_t row, int32_t first, int32_t last) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t c = first; c <= last; ++c) cells.emplace_back(row, c);
    return cells;
}

struct TEditCase {
    const char* Name;
    // 0-based: rows inserted at Row (negative count: deleted), then columns.
    int32_t Row, RowCount, Col, ColCount;
    TFilterState Expected;
};

void Edit(TWorkbook& book, const TEditCase& c) {
    if (c.RowCount > 0) book.InsertAndCopyRowsAndCols(0, c.Row, c.Row, c.Row, c.RowCount, 0, 0, 0, 0, false);
    if (c.RowCount < 0) book.DeleteRowsAndCols(0, c.Row, -c.RowCount, 0, 0);
    if (c.ColCount > 0) book.InsertAndCopyRowsAndCols(0, 0, 0, 0, 0, c.Col, c.Col, c.Col, c.ColCount, false);
    if (c.ColCount < 0) book.DeleteRowsAndCols(0, 0, 0, c.Col, -c.ColCount);
}

// B2:D10 holds columns 1 to 3; the criteria name columns 2 and 3 (entries 1
// and 2).
const TEditCase kEdits[] = {
    {"RowsInsertedAboveMoveTheFilterDown", 0, 2, 0, 0,
     {TXlsCellRange{1, 3, 3, 11}, 3, {1, 2}, true, HeaderRow(3, 1, 3)}},
    {"RowsInsertedInsideTheRangeLengthenIt", 4, 3, 0, 0,
     {TXlsCellRange{1, 1, 3, 12}, 3, {1, 2}, true, HeaderRow(1, 1, 3)}},
    {"TheHeaderRowDeletedLeavesTheNextRowAsHeader", 1, -1, 0, 0,
     {TXlsCellRange{1, 1, 3, 8}, 3, {1, 2}, true, HeaderRow(1, 1, 3)}},
    {"EveryRowDeletedRemovesTheFilter", 0, -12, 0, 0, {std::nullopt, -1, {}, false, {}}},
    {"ColumnsInsertedBeforeMoveTheFilterRight", 0, 0, 0, 2,
     {TXlsCellRange{3, 1, 5, 9}, 3, {1, 2}, true, HeaderRow(1, 3, 5)}},
    {"AColumnInsertedInsideWidensItAndMovesTheCriteriaAfterIt", 0, 0, 2, 1,
     {TXlsCellRange{1, 1, 4, 9}, 4, {2, 3}, true, HeaderRow(1, 1, 4)}},
    {"AColumnInsertedAfterLeavesItAlone", 0, 0, 5, 1,
     {TXlsCellRange{1, 1, 3, 9}, 3, {1, 2}, true, HeaderRow(1, 1, 3)}},
    {"ADeletedColumnTakesItsCriteriaWithIt", 0, 0, 2, -1,
     {TXlsCellRange{1, 1, 2, 9}, 2, {1}, true, HeaderRow(1, 1, 2)}},
    {"TheLastCriteriaDeletedEndsTheFilterMode", 0, 0, 2, -2,
     {TXlsCellRange{1, 1, 1, 9}, 1, {}, false, HeaderRow(1, 1, 1)}},
    {"AColumnDeletedBeforeMovesTheFilterLeft", 0, 0, 0, -1,
     {TXlsCellRange{0, 1, 2, 9}, 3, {1, 2}, true, HeaderRow(1, 0, 2)}},
};

class AutoFilterEdit : public ::testing::TestWithParam<TEditCase> {};

TEST_P(AutoFilterEdit, TheFilterFollowsTheEdit) {
    TWorkbook book;
    LoadStream(book, FilteredStream());
    const TFilterState before = StateOf(book);
    ASSERT_EQ(before, (TFilterState{TXlsCellRange{1, 1, 3, 9}, 3, {1, 2}, true, {}})) << "as read";

    Edit(book, GetParam());
    EXPECT_EQ(StateOf(book), GetParam().Expected);

    // The saved workbook reads back the same.
    TWorkbook reread;
    LoadStream(reread, SaveStream(book));
    EXPECT_EQ(StateOf(reread), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Edits, AutoFilterEdit, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<TEditCase>& info) { return info.param.Name; });

// A sheet whose drawing is kept as read (here: a property table longer than
// its record) keeps its filter as read: neither replaced nor removed.
TEST(AutoFilterEdit, AFilterOnASheetWhoseDrawingIsKeptAsReadStaysAsRead) {
    Bytes stream = FilteredStream();
    const Bytes badDrawing = Rec(0x00EC, Cat({W({0x000F, 0xF002}), D(16), W({0x0010, 0xF008}), D(8), D(1), D(1024),
                                              W({0x0053, 0xF00B}), D(12)}));
    const Bytes window2 = Window2();
    const auto at = std::search(stream.begin(), stream.end(), window2.begin(), window2.end());
    stream.insert(at, badDrawing.begin(), badDrawing.end());
    TWorkbook book;
    LoadStream(book, stream);
    ASSERT_TRUE(book.WorkSheets(0)->Drawing().IsKeptAsRead());
    const Bytes before = SaveStream(book);
    TAutoFilter filter(book.Globals(), 0, *book.WorkSheets(0));
    EXPECT_EQ(FailureOf([&] { filter.Remove(); }), "Error loading Escher record");
    EXPECT_EQ(FailureOf([&] { filter.Set(0, 0, 1, 5); }), "Error loading Escher record");
    EXPECT_EQ(SaveStream(book), before);
}

// Drop-downs that already sit on the header row are the ones that move: the
// rows inserted above keep their objects, ids and all.
TEST(AutoFilterEdit, DropDownsOnTheHeaderRowMoveWithItAndStayTheSameObjects) {
    TWorkbook book;
    LoadXls(book, TemplateFile());
    TWorkSheet& sheet = *book.WorkSheets(0);
    TAutoFilter(book.Globals(), 0, sheet).Set(2, 1, 2, 6);
    std::vector<uint16_t> ids;
    for (const TEscherClientDataRecord* object : sheet.Drawing().RecordCache().Obj)
        ids.push_back(object->ClientData()->Id());
    ASSERT_EQ(ids.size(), 2u);

    book.InsertAndCopyRowsAndCols(0, 0, 0, 0, 3, 0, 0, 0, 0, false);
    EXPECT_EQ(sheet.Drawing().AutoFilterCells(), HeaderRow(5, 1, 2));
    std::vector<uint16_t> after;
    for (const TEscherClientDataRecord* object : sheet.Drawing().RecordCache().Obj)
        after.push_back(object->ClientData()->Id());
    EXPECT_EQ(after, ids);
    EXPECT_EQ(TAutoFilter(book.Globals(), 0, sheet).Range(), (TXlsCellRange{1, 5, 2, 9}));
}

}  // namespace
}  // namespace zoz::test

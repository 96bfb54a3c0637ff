// The records that carry formulas, from annotated record data: a FORMULA
// that is only a ptgExp and takes a shared formula's tokens, a FORMULA, its
// TABLE and its ARRAY record when rows, columns and sheets move, and the
// NAME record's moves with sheets, rows and columns; each failure once.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FailureOf.h"
#include "RecordBytes.h"
#include "TokenBytes.h"
#include "zozUCoreMessages.h"
#include "zozUXlsFormula.h"
#include "zozUXlsFormulaText.h"
#include "zozUXlsNames.h"

namespace zoz::test {
namespace {

using testsupport::FailureOf;

using namespace tokens;

// Token id 0x26 and six zero bytes. The row, column and sheet moves tested below fail on this id,
// so the failure tests append it to tokens that can move, or use it alone.
const Bytes kMemArea = B({0x26, 0, 0, 0, 0, 0, 0});

// FORMULA data: row, column, XF 15, a cached 7, options, 4 reserved bytes,
// cce, tokens, extra data.
Bytes FormulaData(uint16_t row, uint16_t col, const Bytes& tokens, uint16_t options = 0, const Bytes& extra = {}) {
    // cce counts the tokens only, so extra data is whatever follows them in the record. The fixed
    // part takes 4 + 2 + 8 + 2 + 4 + 2 = 22 bytes, which makes a record holding just a five-byte
    // ptgExp 27 bytes long.
    return Cat({W({row, col, 15}), W({0, 0, 0, 0x401C}), W({options, 0, 0}),
                W({static_cast<uint16_t>(tokens.size())}), tokens, extra});
}

std::unique_ptr<TFormulaRecord> Formula(uint16_t row, uint16_t col, const Bytes& tokens, uint16_t options = 0) {
    return std::make_unique<TFormulaRecord>(TFormulaRecord::kId, TRecordData(FormulaData(row, col, tokens, options)));
}

// Runs to the end of the record, not for cce bytes, so extra data is part of the result and the
// expected value must include it.
Bytes TokensOf(const TFormulaRecord& f) {
    const auto data = f.Data();
    return Bytes(data.begin() + TFormulaRecord::kOffFirstToken, data.end());
}

// SHRFMLA data: rows first..last of column col, the cell count, cce, tokens, extra data.
Bytes ShrFmlaData(uint16_t first, uint16_t last, uint8_t col, const Bytes& tokens, const Bytes& extra = {}) {
    // The fixed part is 10 bytes, 12 fewer than that of a FORMULA. The cell count is one byte:
    // rows 4..9 give 6.
    return Cat({W({first, last}), B({col, col, 0, static_cast<uint8_t>(last - first + 1)}),
                W({static_cast<uint16_t>(tokens.size())}), tokens, extra});
}

// EXTERNSHEET index i names sheet i.
TSheetInfo Info(int32_t InsSheet, int32_t FormulaSheet) {
    // Both lookups are the identity, so the EXTERNSHEET index in a 3-D token compares directly
    // with InsSheet, the sheet being changed. A reference without a sheet of its own belongs to
    // FormulaSheet and moves on an insertion only when the two are equal.
    TSheetInfo info;
    info.InsSheet = InsSheet;
    info.FormulaSheet = FormulaSheet;
    info.GetSheet = [](int32_t externSheet) { return externSheet; };
    info.SetSheet = [](int32_t sheet) { return sheet; };
    return info;
}

// ---- Shared formulas ----

TEST(ExpFormula, NamesTheCellOfItsOnlyToken) {
    uint32_t key = 0;
    EXPECT_TRUE(Formula(5, 2, Exp(4, 2))->IsExp(key));
    // The column is the high word of the key and the row the low word.
    EXPECT_EQ(2u * 65536u + 4u, key);
    // Three near misses: a ptgExp with a token after it, a ptgTbl with the same operands, and a
    // ptgRef of the same five bytes. Both the id and the length have to match.
    for (const Bytes& tokens : {Cat({Exp(4, 2), B({0x16})}), Cat({B({0x02}), W({4, 2})}), Ref(4, 2)})
        EXPECT_FALSE(Formula(5, 2, tokens)->IsExp(key)) << "tokens of " << tokens.size() << " bytes";
    // Here cce is still 5 and the token is a valid ptgExp; one byte of extra data makes the record
    // 28 bytes, and that alone rules it out.
    const auto extra = std::make_unique<TFormulaRecord>(
        TFormulaRecord::kId, TRecordData(FormulaData(5, 2, Exp(4, 2), 0, B({1}))));
    EXPECT_FALSE(extra->IsExp(key)) << "27 bytes only";
}

TEST(ExpFormula, TakesTheSharedTokensAsItsOwn) {
    // The block's first cell is row 4, column 2; this one is row 5: the
    // ptgRefN one row up (offset -1) becomes ptgRef row 4, column 2. The
    // extra data of the array constant comes along.
    const Bytes shared = Cat({Ref(0xFFFF, kRel | 0, 0x4C), B({0x20, 0, 0, 0, 0, 0, 0, 0}), B({0x03})});
    // A one-by-one array constant: its dimensions are stored less one, then come the type byte and
    // eight bytes of value, 12 bytes in all.
    const Bytes extra = Cat({B({0, 0, 0}), B({0x01}), Bytes(8, 0)});
    const Bytes shrData = ShrFmlaData(4, 9, 2, shared, extra);
    auto f = Formula(5, 2, Exp(4, 2), TFormulaRecord::kOptSharedFormula | 0x0001);
    // Copied before the mix, because MixShared rewrites the record data that the comparison below
    // needs in its earlier state.
    const Bytes head(f->Data().begin(), f->Data().begin() + TFormulaRecord::kOffCce);
    f->MixShared(shrData);
    // Only the fixed parts differ in size: 10 + 14 + 12 = 36 bytes of SHRFMLA become 22 + 14 + 12
    // = 48 bytes of FORMULA.
    EXPECT_EQ(shrData.size() + 12, f->Data().size());
    // Id 0x4C turns into 0x44, so the token keeps its value class. Row 5 plus offset 0xFFFF (-1)
    // gives 4, column 2 plus offset 0 gives 2, and both relative bits stay set.
    EXPECT_EQ(Cat({Ref(4, kRel | 2, 0x44), B({0x20, 0, 0, 0, 0, 0, 0, 0}), B({0x03}), extra}), TokensOf(*f));
    EXPECT_EQ(shared.size(), GetWord(f->Data(), TFormulaRecord::kOffCce));
    Bytes expectedHead = head;
    // Words are stored low byte first and the shared flag lies in the low byte, so clearing this
    // one byte is enough.
    expectedHead[TFormulaRecord::kOffOptions] &= static_cast<uint8_t>(~TFormulaRecord::kOptSharedFormula);
    EXPECT_EQ(expectedHead, Bytes(f->Data().begin(), f->Data().begin() + TFormulaRecord::kOffCce))
        << "cell, result and options stay, but for the shared-formula flag";
    // The test passed in only 0x0001 and the shared flag. Calc-on-load therefore comes from the
    // record class and not from the mix, which the head comparison shows to change nothing else.
    EXPECT_EQ(0x0001 | TFormulaRecord::kOptCalcOnLoad, f->OptionFlags());
}

// MixShared must either succeed or leave the record untouched. The same record goes through all
// the cases, so damage done by one would also show in the next.
TEST(ExpFormula, ADamagedSharedFormulaLeavesTheCellAsItWas) {
    auto f = Formula(5, 2, Exp(4, 2));
    const Bytes before(f->Data().begin(), f->Data().end());
    // cce still promises five token bytes, but only four are left.
    Bytes shortOfCce = ShrFmlaData(4, 9, 2, Ref(0, kRel, 0x2C));
    shortOfCce.pop_back();
    const struct {
        Bytes Data;
        std::string Message;
    } cases[] = {
        {B({0, 0, 5, 0, 2, 2, 0, 1, 9}), "Error reading record"},  // ends inside cce
        {shortOfCce, "Error reading record"},
        {ShrFmlaData(4, 9, 2, B({0x3F})), "Error reading formula, Token Id: 0x3F is not supported"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Message, FailureOf([&] { f->MixShared(c.Data); }));
        EXPECT_EQ(before, Bytes(f->Data().begin(), f->Data().end()));
    }
}

// ---- FORMULA, TABLE and ARRAY when rows and columns move ----

// A TABLE for rows 3..5, columns 2..4, inputs at (0, 1) and (7, 3).
Bytes TableData(uint16_t options = 0) { return Cat({W({3, 5}), B({2, 4}), W({options, 0, 1, 7, 3})}); }
// Returned as the base type because SetTableOrArray takes a TABLE or an ARRAY; tests that call the
// table's own moves cast it back.
std::unique_ptr<TBaseRecord> Table(const Bytes& data = TableData()) {
    return std::make_unique<TTableRecord>(TTableRecord::kId, TRecordData(data));
}
Bytes DataOf(const TBaseRecord& r) { return Bytes(r.Data().begin(), r.Data().end()); }

// The constructor sets bits 0x0003 and keeps the others, 0x0008 becoming 0x000B. This is why
// tables built with options 0 are expected with 3 in the tests below.
TEST(TableRecord, IsMarkedToBeCalculatedWhenLoaded) {
    EXPECT_EQ(Cat({W({3, 5}), B({2, 4}), W({0x000B, 0, 1, 7, 3})}), DataOf(*Table(TableData(0x0008))));
}

TEST(FormulaRecord, MovesWithItsTableWhenRowsAreInsertedOnItsSheet) {
    auto f = Formula(3, 2, Cat({B({0x02}), W({3, 2})}));
    f->SetTableOrArray(Table());
    // Two rows go in before row 1 and one column before column 3. The cell at (3, 2) lies below
    // the new rows but left of the new column, so only its row changes.
    f->ArrangeInsertRowsAndCols(1, 2, 3, 1, Info(0, 0));
    EXPECT_EQ(5, f->Row());
    EXPECT_EQ(2, f->Column());
    EXPECT_EQ(Cat({B({0x02}), W({5, 2})}), TokensOf(*f)) << "ptgTbl names the moved cell";
    // Rows 3..5 and the input at row 7 move by 2, the input at row 0 stays;
    // columns 3 and 4 move by one.
    EXPECT_EQ(Cat({W({5, 7}), B({2, 5}), W({0x0003, 0, 1, 9, 4})}), DataOf(*f->TableRecord()));
}

TEST(FormulaRecord, AnotherSheetsFormulaMovesOnlyItsReferences) {
    auto f = Formula(3, 2, Cat({Ref3d(0, 4, kRel), Ref(4, kRel), B({0x03})}));
    f->SetTableOrArray(Table());
    // The rows go into sheet 0 while the formula is on sheet 1. The 3-D reference moves from row 4
    // to 6; the plain reference, the cell and its table belong to sheet 1 and stay.
    f->ArrangeInsertRowsAndCols(1, 2, 0, 0, Info(0, 1));
    EXPECT_EQ(3, f->Row());
    EXPECT_EQ(Cat({Ref3d(0, 6, kRel), Ref(4, kRel), B({0x03})}), TokensOf(*f));
    EXPECT_EQ(Cat({W({3, 5}), B({2, 4}), W({0x0003, 0, 1, 7, 3})}), DataOf(*f->TableRecord()));
}

TEST(FormulaRecord, CopiesMoveTheCellItsTableAndItsRelativeReferences) {
    auto f = Formula(3, 2, Cat({Ref(1, kRel), Ref(1, 0), B({0x03})}));
    f->SetTableOrArray(Table());
    // The arguments are distances, not a position and a count. Unlike an insertion, a copy leaves
    // absolute references alone and shifts both table inputs, so (0, 1) becomes (10, 2).
    f->ArrangeCopyRowsAndCols(10, 1);
    EXPECT_EQ(13, f->Row());
    EXPECT_EQ(3, f->Column());
    EXPECT_EQ(Cat({Ref(11, kRel | 1), Ref(1, 0), B({0x03})}), TokensOf(*f));
    EXPECT_EQ(Cat({W({13, 15}), B({3, 5}), W({0x0003, 10, 2, 17, 4})}), DataOf(*f->TableRecord()));
}

TEST(FormulaRecord, ItsArrayRecordMovesWithIt) {
    // An array over C4:C5 (rows 3-4, column 2) whose tokens name A1 relative.
    const Bytes array = Cat({W({3, 4}), B({2, 2}), W({0, 0, 0}), W({5}), Ref(0, kRel)});
    auto f = Formula(3, 2, Exp(3, 2));
    f->SetTableOrArray(std::make_unique<TArrayRecord>(TArrayRecord::kId, TRecordData(array)));
    // Two rows inserted at the top: the range and its reference move down 2.
    f->ArrangeInsertRowsAndCols(0, 2, 0, 0, Info(0, 0));
    // cce stays 5, since moving a reference rewrites its operands in place.
    EXPECT_EQ(Cat({W({5, 6}), B({2, 2}), W({0, 0, 0}), W({5}), Ref(2, kRel)}), DataOf(*f->ArrayRecord()));
    // Copied 3 rows down: the range moves, the relative reference follows.
    f->ArrangeCopyRowsAndCols(3, 0);
    EXPECT_EQ(Cat({W({8, 9}), B({2, 2}), W({0, 0, 0}), W({5}), Ref(5, kRel)}), DataOf(*f->ArrayRecord()));
    EXPECT_EQ(8, f->Row());
    EXPECT_EQ(Exp(8, 2), TokensOf(*f)) << "its ptgExp follows the cell";
    // Rows inserted on another sheet leave the range; its 2D reference stays too.
    f->ArrangeInsertRowsAndCols(0, 2, 0, 0, Info(1, 0));
    EXPECT_EQ(Cat({W({8, 9}), B({2, 2}), W({0, 0, 0}), W({5}), Ref(5, kRel)}), DataOf(*f->ArrayRecord()));
}

TEST(FormulaRecord, ATokenItCannotMoveFailsNamingTheCell) {
    auto f = Formula(9, 2, Cat({Ref(0, kRel), kMemArea}));
    // Rows and columns count from 0 in the record and from 1 in the message, so (9, 2) reads as
    // row 10, column 3.
    const std::string message = "Formula at Row 10, column 3 is not supported. Token Id: 0x26";
    EXPECT_EQ(message, FailureOf([&] { f->ArrangeInsertRowsAndCols(0, 1, 0, 0, Info(0, 0)); }));
    EXPECT_EQ(message, FailureOf([&] { Formula(9, 2, kMemArea)->ArrangeCopyRowsAndCols(1, 0); }));
    // The copied sheet's walk lets the token exception go on with its own message.
    EXPECT_EQ("Error reading formula, Token Id: 0x26 is not supported",
              FailureOf([&] { Formula(9, 2, kMemArea)->ArrangeCopySheet(Info(1, 0)); }));
}

struct TTableCase {
    const char* Name;
    Bytes Data;
    int32_t RowPos, RowCount, ColPos, ColCount;  // a copy when RowPos is -1: offsets RowCount, ColCount
    Bytes Expected;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const TTableCase& c, std::ostream* os) { *os << c.Name; }

class TableMoves : public ::testing::TestWithParam<TTableCase> {};

TEST_P(TableMoves, FollowTheRules) {
    const TTableCase& c = GetParam();
    auto table = std::make_unique<TTableRecord>(TTableRecord::kId, TRecordData(c.Data));
    // A negative RowPos selects the copy, which has no position, so ColPos goes unused there.
    if (c.RowPos < 0)
        table->ArrangeCopyRowsAndCols(c.RowCount, c.ColCount);
    else
        table->ArrangeInsertRowsAndCols(c.RowPos, c.RowCount, c.ColPos, c.ColCount, Info(0, 0));
    EXPECT_EQ(c.Expected, DataOf(*table));
}

// An input that is deleted or leaves the sheet gets 0xFFFF in both row and column: 65534 + 2
// passes the last row, 65535. In the fourth case input (7, 3) is lost because column 3 goes,
// although its row survives. The range shrinks or grows instead: deleting row 4 turns 3..5 into
// 3..4.
INSTANTIATE_TEST_SUITE_P(
    Table, TableMoves,
    ::testing::Values(
        TTableCase{"input_pushed_off_the_sheet_names_no_cell", Cat({W({3, 5}), B({2, 4}), W({3, 65534, 1, 7, 3})}),
                   4, 2, 0, 0, Cat({W({3, 7}), B({2, 4}), W({3, 0xFFFF, 0xFFFF, 9, 3})})},
        TTableCase{"fields_naming_no_line_stay", Cat({W({3, 5}), B({2, 4}), W({3, 0xFFFF, 0xFFFF, 7, 0xFF})}), 0, 2,
                   0, 1, Cat({W({5, 7}), B({3, 5}), W({3, 0xFFFF, 0xFFFF, 9, 0xFF})})},
        TTableCase{"deleted_input_names_no_cell", TableData(3), 6, -2, 0, 0,
                   Cat({W({3, 5}), B({2, 4}), W({3, 0, 1, 0xFFFF, 0xFFFF})})},
        TTableCase{"deletion_inside_the_range_closes_it_up", TableData(3), 4, -1, 3, -1,
                   Cat({W({3, 4}), B({2, 3}), W({3, 0, 1, 0xFFFF, 0xFFFF})})},
        TTableCase{"copy_moves_everything", TableData(3), -1, 2, 0, -1,
                   Cat({W({5, 7}), B({1, 3}), W({3, 2, 0, 9, 2})})},
        TTableCase{"copy_moving_an_input_above_the_sheet", TableData(3), -1, -3, 0, 0,
                   Cat({W({0, 2}), B({2, 4}), W({3, 0xFFFF, 0xFFFF, 4, 3})})}),
    [](const auto& info) { return std::string(info.param.Name); });

// A range has no marker for "no cell" as an input has, so leaving the sheet is an error: 254 + 2 =
// 256 at the right edge, 2 - 3 = -1 at the left.
TEST(TableMoves, ARangePushedOffTheSheetFails) {
    auto table = Table(Cat({W({3, 5}), B({2, 254}), W({3, 0, 1, 7, 3})}));
    auto& t = static_cast<TTableRecord&>(*table);
    EXPECT_EQ("Too many entries for this kind of record (256 out of a maximum of 255)",
              FailureOf([&] { t.ArrangeInsertRowsAndCols(0, 0, 100, 2, Info(0, 0)); }));
    auto low = Table(Cat({W({3, 5}), B({2, 4}), W({3, 0, 1, 7, 3})}));
    EXPECT_EQ("Too many entries for this kind of record (-1 out of a maximum of 255)",
              FailureOf([&] { static_cast<TTableRecord&>(*low).ArrangeCopyRowsAndCols(0, -3); }));
}

// ---- NAME ----

// A NAME of the sheet (0 for the workbook, else sheet + 1) with these tokens.
std::unique_ptr<TNameRecord> NameRecord(const std::string& name, uint16_t sheet, const Bytes& tokens) {
    // The last of the five zero bytes is the option byte of the name, which marks 8-bit
    // characters.
    const Bytes data = Cat({W({0}), B({0, static_cast<uint8_t>(name.size())}),
                            W({static_cast<uint16_t>(tokens.size()), 0, sheet}), B({0, 0, 0, 0, 0}),
                            Bytes(name.begin(), name.end()), tokens});
    return std::make_unique<TNameRecord>(TNameRecord::kId, TRecordData(data));
}

Bytes NameTokens(const TNameRecord& n) { return Bytes(n.Tokens().begin(), n.Tokens().end()); }

TEST(NameRecord, ReferencesIntoTheChangedSheetMove) {
    auto name = NameRecord("Total", 0, Area3d(1, 2, 9, 0, 3));
    // The -1 stands for a workbook name, which lies on no sheet. Rows 2..9 become 4..11; column 0
    // is left of the insertion and stays, column 3 becomes 4. Absolute references move on an
    // insertion too.
    name->ArrangeInsertRowsAndCols(0, 2, 1, 1, Info(1, -1));
    EXPECT_EQ(Area3d(1, 4, 11, 0, 4), NameTokens(*name));
    name->ArrangeInsertRowsAndCols(0, 2, 0, 0, Info(0, -1));
    EXPECT_EQ(Area3d(1, 4, 11, 0, 4), NameTokens(*name)) << "rows of another sheet";
    // Without a sheet of their own, references lie on the name's sheet.
    auto local = NameRecord("Here", 2, Ref(4, 0));
    // Field 2 means sheet 1, the sheet being changed. The reference moves although FormulaSheet is
    // 0, so the name's own sheet field decides.
    local->ArrangeInsertRowsAndCols(0, 3, 0, 0, Info(1, 0));
    EXPECT_EQ(Ref(7, 0), NameTokens(*local));
}

TEST(NameRecord, ATokenItCannotMoveFailsNamingTheName) {
    auto name = NameRecord("Total", 0, Cat({Ref3d(0, 4, 0), kMemArea}));
    const std::string message = "Error in Worksheet name: \"Total\". Token Id: 0x26";
    EXPECT_EQ(message, FailureOf([&] { name->ArrangeInsertRowsAndCols(0, 2, 0, 0, Info(0, -1)); }));
    // Unlike the formula's ArrangeCopySheet, which lets the token's message through, the name's
    // puts its own name into the message here too.
    EXPECT_EQ(message, FailureOf([&] { name->ArrangeCopySheet(Info(2, 0)); }));
}

TEST(NameRecord, FollowsItsSheetWhenSheetsComeAndGo) {
    struct TCase {
        uint16_t Field;  // 0: the workbook's
        int32_t FirstSheet, SheetCount;
        uint16_t Expected;
    };
    // The field is the sheet plus one, so field 3 is sheet 2: it moves for an insertion at 1 or 2
    // but not at 3. A negative count removes sheets, 0 stays 0, and 65001 is still allowed.
    for (const TCase& c : {TCase{3, 1, 2, 5}, TCase{3, 2, 2, 5}, TCase{3, 3, 2, 3}, TCase{0, 0, 4, 0},
                           TCase{5, 1, -2, 3}, TCase{65000, 0, 1, 65001}}) {
        auto name = NameRecord("N", c.Field, {});
        name->ArrangeInsertSheets(c.FirstSheet, c.SheetCount);
        EXPECT_EQ(c.Expected, GetWord(name->Data(), TNameRecordLayout::kOffSheet)) << "field " << c.Field;
    }
    auto top = NameRecord("N", 65001, {});
    EXPECT_EQ("Too many entries for this kind of record (65002 out of a maximum of 65001)",
              FailureOf([&] { top->ArrangeInsertSheets(0, 1); }));
    // Field 2 less three sheets would be -1, which must fail and not wrap round in the unsigned
    // word.
    auto bottom = NameRecord("N", 2, {});
    EXPECT_EQ("Too many entries for this kind of record (-1 out of a maximum of 65001)",
              FailureOf([&] { bottom->ArrangeInsertSheets(1, -3); }));
}

TEST(NameRecord, ACopyBelongsToTheNewSheetAndPointsAtIt) {
    auto name = NameRecord("Area", 1, Cat({Area3d(0, 0, 4, 0, 1), Ref3d(1, 0, 0), B({0x10})}));
    // Sheet 0 is the source and sheet 3 the copy. References to the source are redirected to 3,
    // the one to sheet 1 stays, and the field stores the new sheet as 3 + 1 = 4.
    name->ArrangeCopySheet(Info(3, 0));
    EXPECT_EQ(4, GetWord(name->Data(), TNameRecordLayout::kOffSheet));
    EXPECT_EQ(3, name->RangeSheet());
    EXPECT_EQ(Cat({Area3d(3, 0, 4, 0, 1), Ref3d(1, 0, 0), B({0x10})}), NameTokens(*name));
}

TEST(NameList, CopiesTheNamesOfACopiedSheetOntoEachNewSheet) {
    // Sheets 0..2; sheet 1 is copied twice before sheet 1, so it becomes sheet 3.
    TNameRecordList names;
    names.Add(NameRecord("Book", 0, Ref3d(1, 0, 0)));
    names.Add(NameRecord("Own", 2, Ref3d(1, 0, 0)));
    names.Add(NameRecord("Last", 3, Ref3d(2, 0, 0)));
    TSheetInfo info = Info(-1, 3);
    // The lookup answers with positions after the insertion: the source, index 1, now lies at 3,
    // matching FormulaSheet, and index 2 at 4.
    info.GetSheet = [](int32_t externSheet) { return externSheet == 1 ? 3 : externSheet + 2; };
    // Adding 10 makes an index produced by SetSheet easy to tell from one left unchanged: new
    // sheets 1 and 2 give 11 and 12.
    info.SetSheet = [](int32_t sheet) { return sheet + 10; };
    names.InsertSheets(1, 1, info, 2);
    // Only "Own" belongs to the copied sheet, so two copies join the three names. "Book" refers to
    // that sheet but belongs to the workbook and is not copied.
    ASSERT_EQ(5u, names.Count());
    const auto fieldOf = [&](size_t i) { return GetWord(names[i]->Data(), TNameRecordLayout::kOffSheet); };
    EXPECT_EQ(0, fieldOf(0));
    EXPECT_EQ(4, fieldOf(1)) << "the copied sheet's own name moved with it";
    EXPECT_EQ(5, fieldOf(2));
    EXPECT_EQ(u"Own", names[3]->Name());
    // The copies come after the existing names, one for each new sheet in order: sheet 1 has field
    // 2 and sheet 2 has field 3.
    EXPECT_EQ(2, fieldOf(3));
    EXPECT_EQ(Ref3d(11, 0, 0), NameTokens(*names[3]));
    EXPECT_EQ(3, fieldOf(4));
    EXPECT_EQ(Ref3d(12, 0, 0), NameTokens(*names[4]));
    EXPECT_EQ(Ref3d(1, 0, 0), NameTokens(*names[1])) << "the source's name keeps pointing at its sheet";
}

}  // namespace
}  // namespace zoz::test

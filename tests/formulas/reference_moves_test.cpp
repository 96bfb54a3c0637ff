// The moves of references inside token arrays, from short annotated token
// arrays: which identifiers the walk takes and how it steps over payloads,
// row and column insertion and deletion (single cells, areas, whole columns
// and rows, the #REF! forms of every token kind), copies by an offset, a
// copied sheet (3-D tokens and defined names), and the tokens of a shared
// formula made a cell's own. Results are read back as formula text.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "FailureOf.h"
#include "RecordBytes.h"
#include "TokenBytes.h"
#include "zozUCoreMessages.h"
#include "zozUXlsFormulaText.h"
#include "zozUXlsNames.h"
#include "zozUXlsTokenWalk.h"

namespace zoz::test {
namespace {

using testsupport::FailureOf;

// ---- Tokens ----

using namespace tokens;

// Rows are 0-based and fill 16 bits, so this is the row shown as 65536 in formula text; an area
// from row 0 to here is read back as whole columns, such as A:A.
constexpr uint16_t kLastRow = 65535;

Bytes B(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }
// ptgRef (row, column field) in the class of id.
// ptgAttr choose with its table of offsets.
Bytes Choose(std::initializer_list<uint16_t> offsets) {
    // The count word is one less than the number of offsets in the table. Choose({4, 8, 12})
    // writes 0x19, 0x04, the count 2 and three words, 10 bytes in all. The list must not be empty,
    // since the count would wrap to 65535.
    return Cat({B({0x19, 0x04}), W({static_cast<uint16_t>(offsets.size() - 1)}), W(offsets)});
}
// An operator without payload: one byte that follows its two operands, as the arrays are in
// postfix order.
const Bytes kAdd = B({0x03});

// ---- The workbook the formulas are read in ----

// EXTERNSHEET entries 0 and 1 name sheets 0 ("Loads") and 1 ("Summary"),
// entry 2 a sheet of another workbook, entry 3 sheet 2 ("Copy"), which
// SetSheet appends when asked for sheet 2.
class TMovesContext final : public TFormulaContext {
public:
    // There is no array or table formula to hand out here. The tests with ptgExp and ptgTbl
    // compare bytes and do not go through Text.
    std::span<const uint8_t> ArrayFormula(int32_t, int32_t) const override { Raise(Msg::ErrSharedFormulaNotFound); }
    std::span<const uint8_t> TableFormula(int32_t, int32_t) const override { Raise(Msg::ErrSharedFormulaNotFound); }
    // The number is a single character, so the result is a readable digit just for NameIndex 0 to
    // 8; index 0 gives "Name1", or "X1" when an EXTERNSHEET entry is given.
    WideString GetName(int32_t ExternSheet, int32_t NameIndex) const override {
        return (ExternSheet < 0 ? u"Name" : u"X") + WideString(1, static_cast<char16_t>(u'0' + NameIndex + 1));
    }
    // The prefix carries its own exclamation mark. The index is not checked, so a token that is
    // read as text must name one of the entries 0 to 3.
    WideString GetSheetName(int32_t ExternSheet) const override {
        static const WideString prefixes[] = {u"Loads!", u"Summary!", u"[Other.xls]Data!", u"Copy!"};
        return prefixes[ExternSheet];
    }
};

// The answer is -1 for the entry of the other workbook and for an index outside the table, so
// neither can equal the changed or copied sheet.
int32_t GetSheet(int32_t externSheet) {
    static const int32_t sheets[] = {0, 1, -1, 2};
    return externSheet >= 0 && externSheet < 4 ? sheets[externSheet] : -1;
}

// The way back from GetSheet for sheets 0 to 2. Sheet 2 must give entry 3, because entry 2 belongs
// to the other workbook.
int32_t SetSheet(int32_t sheet) { return sheet == 2 ? 3 : sheet; }

// InsSheet is the sheet whose cells change or, for a copied sheet, the copy. FormulaSheet is the
// sheet that plain references without a sheet mean; for a copied sheet it is the source.
TSheetInfo Info(int32_t InsSheet, int32_t FormulaSheet) {
    TSheetInfo info;
    info.InsSheet = InsSheet;
    info.FormulaSheet = FormulaSheet;
    info.GetSheet = GetSheet;
    info.SetSheet = SetSheet;
    // Tells this workbook's entries from those of another one, which the redirection of ptgNameX
    // depends on. Any index but 2 counts as local, even one outside the table.
    info.IsLocalRef = [](int32_t externSheet) { return externSheet != 2; };
    return info;
}

// The whole array is passed as tokens, with its length narrowed to 16 bits, so a test array has to
// stay below 65536 bytes.
std::string Text(const Bytes& tokens) {
    return ToUtf8(TokenArrayText(tokens, static_cast<uint16_t>(tokens.size()), TMovesContext()));
}

// ---- Which tokens the walk takes ----

struct TAcceptance {
    // Also becomes the last part of the test's name, so it must be unique within the suite and
    // hold just letters, digits and underscores, as googletest demands.
    const char* Name;
    Bytes Tokens;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const TAcceptance& c, std::ostream* os) { *os << c.Name; }

class AcceptedTokens : public ::testing::TestWithParam<TAcceptance> {};

// Each case holds exactly one token. A payload length that is too short in the walk would leave
// bytes to be taken as a second token or refused; one that is too long would run past the end.
TEST_P(AcceptedTokens, AreWalkedOneByOne) {
    Bytes tokens = GetParam().Tokens;
    size_t visited = 0;
    size_t bytes = 0;
    WalkTokens(tokens, TTokenScope::Adjustable, [&](TTokenAt& t) {
        ++visited;
        bytes += t.Bytes.size();
    });
    EXPECT_EQ(1u, visited);
    EXPECT_EQ(tokens.size(), bytes);
}

// The cases cover fixed payloads as well as those whose length is in the token itself, the string
// and the choose table. The class is in the upper bits of the identifier: 0x41 is ptgFunc in the
// value class, 0x62 ptgFuncVar in the array class. ptgMemFunc has a length of 0, so no operand
// tokens have to follow it.
INSTANTIATE_TEST_SUITE_P(
    Walk, AcceptedTokens,
    ::testing::Values(TAcceptance{"ptgExp", Exp(1, 2)}, TAcceptance{"ptgTbl", Exp(1, 2, 0x02)},
                      TAcceptance{"ptgAdd", kAdd}, TAcceptance{"ptgRange", B({0x11})},
                      TAcceptance{"ptgStr", Str("ab")}, TAcceptance{"ptgAttr_choose", Choose({4, 8, 12})},
                      TAcceptance{"ptgErr", B({0x1C, 0x17})}, TAcceptance{"ptgNum", Cat({B({0x1F}), Bytes(8, 0)})},
                      TAcceptance{"ptgArray_array_class", B({0x60, 0, 0, 0, 0, 0, 0, 0})},
                      TAcceptance{"ptgFunc_value_class", Func(15, 0x41)},
                      TAcceptance{"ptgFuncVar_array_class", FuncVar(2, 4, 0x62)},
                      TAcceptance{"ptgMemFunc", B({0x29, 0, 0})}, TAcceptance{"ptgNameV", Cat({B({0x43}), W({1, 0})})},
                      TAcceptance{"ptgRefErrA", Ref(0, 0, 0x6A)}, TAcceptance{"ptgAreaN", Area(0, 1, kRel, kRel, 0x2D)},
                      TAcceptance{"ptgNameX", NameX(2, 1)}, TAcceptance{"ptgAreaErr3dV", Area3d(0, 0, 1, 0, 1, 0x5D)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RefusedTokens, StopTheWalkWithTheirIdentifier) {
    // Memory tokens other than ptgMemFunc, ptgMemFunc outside the reference
    // class, the old sheet tokens, unknown identifiers and those past the
    // array class.
    for (const uint8_t id : {0x00, 0x18, 0x1A, 0x1B, 0x26, 0x27, 0x28, 0x2E, 0x2F, 0x46, 0x49, 0x69, 0x30, 0x38, 0x3E,
                             0x3F, 0x80, 0xA4}) {
        // The ptgInt in front proves that the walk was running before it stopped. The eight zero
        // bytes leave room for a payload, so the failure comes from the identifier and not from
        // the end of the array.
        Bytes tokens = Cat({Int(1), B({id}), Bytes(8, 0)});
        // No byte value equals -1, so a walk that ends without throwing fails the comparison with
        // id below.
        int32_t token = -1;
        size_t visited = 0;
        try {
            WalkTokens(tokens, TTokenScope::Adjustable, [&](TTokenAt&) { ++visited; });
        } catch (const ETokenException& e) {
            token = e.Token();
        }
        EXPECT_EQ(id, token) << "id 0x" << std::hex << int{id};
        EXPECT_EQ(1u, visited) << "the token before it was visited";
    }
}

TEST(RefusedTokens, MemoryTokensAreKnownToTheWalkOverEveryToken) {
    // The length word 3 does not match the 5 bytes of the ptgRef behind it, yet that token is
    // visited on its own. The walk steps over the memory token's fixed payload alone and does not
    // skip the tokens it covers.
    Bytes tokens = Cat({B({0x26, 0, 0, 0, 0}), W({3}), Ref(0, kRel), B({0x2E, 0, 0, 0, 0, 0, 0})});
    std::vector<TTokenKind> kinds;
    WalkTokens(tokens, TTokenScope::Known, [&](TTokenAt& t) { kinds.push_back(t.Kind); });
    EXPECT_EQ((std::vector<TTokenKind>{TTokenKind::MemoryArea, TTokenKind::Reference, TTokenKind::MemoryArea}), kinds);
}

TEST(RefusedTokens, ATokenPastTheEndFailsAsARecordCutShort) {
    // A ptgRef with two of its four payload bytes. Its identifier is a valid one, so the failure
    // is that of a short record and not an ETokenException.
    Bytes tokens = Cat({Int(1), B({0x24, 0, 0})});
    EXPECT_EQ("Error reading record",
              FailureOf([&] { ArrangeTokensInsertRowsAndCols(tokens, 0, 1, 0, 0, Info(0, 0)); }));
}

TEST(Payloads, AreSteppedOverByTheTokenTable) {
    // A string and a choose table whose bytes look like ptgRef tokens.
    const std::string lookalike = "\x24\x02\x00\x00\xC0";
    // The offsets are stored low byte first, as 24 02 00 00 00 C0. Read as a token, that is a
    // ptgRef to row 2, which the insertion at row 2 would change. The real reference comes last,
    // so a wrong step over either payload would also miss it.
    Bytes tokens = Cat({Str(lookalike), Choose({0x0224, 0x0000, 0xC000}), Ref(2, kRel), kAdd});
    const Bytes before = tokens;
    ArrangeTokensInsertRowsAndCols(tokens, 2, 2, 0, 0, Info(0, 0));
    // The size of a choose token depends on the number of offsets and not on their values, so
    // three zeros measure the table used above.
    const size_t refAt = Str(lookalike).size() + Choose({0, 0, 0}).size();
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(refAt), tokens.begin()));
    // The last byte is kAdd and is left out. Two rows inserted at row 2 take the reference from
    // row 2 to row 4.
    EXPECT_EQ(Ref(4, kRel), Bytes(tokens.begin() + static_cast<std::ptrdiff_t>(refAt), tokens.end() - 1));
}

// ---- Rows and columns inserted or deleted ----

struct TInsertCase {
    const char* Name;
    Bytes Tokens;
    // A positive count inserts before the position, a negative one deletes from the position
    // onwards, and 0 leaves that direction alone. RowPos 2 with RowCount -3 deletes rows 2, 3 and
    // 4.
    int32_t RowPos, RowCount, ColPos, ColCount;
    std::string Expected;
    // With 1 the formula stands on a sheet that does not change, so its plain references must stay
    // while its 3-D references to sheet 0 still move.
    int32_t FormulaSheet = 0;  // the changed sheet is 0
};

void PrintTo(const TInsertCase& c, std::ostream* os) { *os << c.Name; }

// The plain TEST cases of this name further down do not use this class; googletest derives them
// from its own base class.
class InsertedRowsAndCols : public ::testing::TestWithParam<TInsertCase> {};

TEST_P(InsertedRowsAndCols, MoveTheReferencesIntoTheChangedSheet) {
    const TInsertCase& c = GetParam();
    Bytes tokens = c.Tokens;
    // Both directions are handled in one call. In rows_and_columns_at_once the cell at row 5,
    // column 5 gets one row inserted at 1 and loses column 2, which makes row 6, column 4, read
    // back as E7.
    ArrangeTokensInsertRowsAndCols(tokens, c.RowPos, c.RowCount, c.ColPos, c.ColCount, Info(0, c.FormulaSheet));
    EXPECT_EQ(c.Expected, Text(tokens));
}

// Rows and columns are 0-based: row index 2 is the third row.
INSTANTIATE_TEST_SUITE_P(
    Cells, InsertedRowsAndCols,
    ::testing::Values(
        TInsertCase{"row_at_the_insertion_moves", Ref(2, kRel), 2, 2, 0, 0, "=A5"},
        TInsertCase{"row_before_the_insertion_stays", Ref(1, kRel), 2, 2, 0, 0, "=A2"},
        TInsertCase{"absolute_rows_move_too", Ref(2, 0), 2, 2, 0, 0, "=$A$5"},
        TInsertCase{"deleted_row_is_lost", Ref(2, kRel), 2, -1, 0, 0, "=#REF!"},
        TInsertCase{"row_after_a_deletion_moves_up", Ref(4, kRel), 2, -1, 0, 0, "=A4"},
        TInsertCase{"row_pushed_off_the_sheet_is_lost", Ref(kLastRow, kRel), 0, 1, 0, 0, "=#REF!"},
        TInsertCase{"column_at_the_insertion_moves", Ref(0, kRel | 2), 0, 0, 1, 2, "=E1"},
        TInsertCase{"column_pushed_off_the_sheet_is_lost", Ref(0, kRel | 255), 0, 0, 0, 1, "=#REF!"},
        TInsertCase{"deleted_column_is_lost", Ref(0, kRel | 1), 0, 0, 1, -1, "=#REF!"},
        TInsertCase{"column_after_a_deletion_moves_back", Ref(0, kRel | 3), 0, 0, 1, -2, "=B1"},
        TInsertCase{"rows_and_columns_at_once", Ref(5, kRel | 5), 1, 1, 2, -1, "=E7"},
        TInsertCase{"another_sheets_formula_keeps_its_own_cells", Ref(2, kRel), 0, 5, 0, 0, "=A3", 1},
        TInsertCase{"a_3d_reference_into_the_changed_sheet_moves", Ref3d(0, 2, kRel), 0, 5, 0, 0, "=Loads!A8", 1},
        TInsertCase{"a_3d_reference_into_another_sheet_stays", Ref3d(1, 2, kRel), 0, 5, 0, 0, "=Summary!A3"},
        TInsertCase{"a_3d_reference_into_another_workbook_stays", Ref3d(2, 2, kRel), 0, 5, 0, 0,
                    "=[Other.xls]Data!A3"},
        TInsertCase{"an_error_form_keeps_its_payload", Ref(2, kRel, 0x2A), 0, 5, 0, 0, "=#REF!"},
        TInsertCase{"a_relative_ptgRefN_is_no_cell", Ref(2, kRel, 0x2C), 0, 5, 0, 0, "=A3"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Both ends of an area are inclusive. Deleting rows 2 to 4 pulls an end inside the gap up to row 1
// and a start inside it to row 2, so rows 2 to 9 become 2 to 6, A3:A7. An area with no row left is
// lost. An end on the last row or column stays there, whichever way the start moves, so areas to
// the edge keep reaching it; a start that leaves the sheet loses the area.
INSTANTIATE_TEST_SUITE_P(
    Areas, InsertedRowsAndCols,
    ::testing::Values(
        TInsertCase{"insertion_inside_widens", Area(0, 9, kRel, kRel), 5, 3, 0, 0, "=A1:A13"},
        TInsertCase{"insertion_before_moves_both_ends", Area(0, 9, kRel, kRel), 0, 3, 0, 0, "=A4:A13"},
        TInsertCase{"insertion_after_changes_nothing", Area(0, 9, kRel, kRel), 10, 3, 0, 0, "=A1:A10"},
        TInsertCase{"whole_columns_stay_under_rows_inserted_below_the_first", Area(0, kLastRow, kRel, kRel), 1, 4, 0,
                    0, "=A:A"},
        TInsertCase{"an_area_to_the_last_row_keeps_its_end", Area(2, kLastRow, kRel, kRel | 1), 0, 5, 0, 0,
                    "=A8:B65536"},
        TInsertCase{"an_area_pushed_off_the_sheet_is_lost", Area(65534, 65534, kRel, kRel), 0, 2, 0, 0, "=#REF!"},
        TInsertCase{"columns_inserted_inside_widen", Area(0, 0, kRel | 1, kRel | 4), 0, 0, 2, 2, "=B1:G1"},
        TInsertCase{"an_area_to_the_last_column_keeps_its_end", Area(0, 0, kRel | 1, kRel | 255), 0, 0, 0, 1,
                    "=C1:IV1"},
        TInsertCase{"deletion_after_the_area_changes_nothing", Area(0, 2, kRel, kRel), 4, -2, 0, 0, "=A1:A3"},
        TInsertCase{"deletion_inside_shrinks", Area(0, 9, kRel, kRel), 2, -3, 0, 0, "=A1:A7"},
        TInsertCase{"deletion_of_the_end_pulls_the_end_up", Area(1, 2, kRel, kRel), 2, -3, 0, 0, "=A2:A2"},
        TInsertCase{"deletion_of_the_whole_area_is_lost", Area(2, 3, kRel, kRel), 2, -3, 0, 0, "=#REF!"},
        TInsertCase{"deletion_of_the_start_keeps_the_rest", Area(2, 9, kRel, kRel), 2, -3, 0, 0, "=A3:A7"},
        TInsertCase{"deletion_before_moves_it_up", Area(5, 9, kRel, kRel), 2, -3, 0, 0, "=A3:A7"},
        TInsertCase{"whole_columns_stay_under_a_deletion", Area(0, kLastRow, kRel, kRel), 2, -3, 0, 0, "=A:A"},
        TInsertCase{"whole_columns_stay_under_a_deletion_at_the_top", Area(0, kLastRow, 0, 0), 0, -3, 0, 0,
                    "=$A:$A"},
        TInsertCase{"an_area_to_the_last_row_keeps_it_when_moved_up", Area(5, kLastRow, kRel, kRel), 2, -3, 0, 0,
                    "=A3:A65536"},
        // Columns deleted: the row rule, across.
        TInsertCase{"column_deletion_inside_shrinks", Area(0, 0, kRel | 1, kRel | 4), 0, 0, 2, -1, "=B1:D1"},
        TInsertCase{"column_deletion_of_the_whole_area_is_lost", Area(0, 4, kRel | 2, kRel | 2), 0, 0, 2, -1,
                    "=#REF!"},
        TInsertCase{"column_deletion_before_moves_it_back", Area(0, 4, kRel | 5, kRel | 6), 0, 0, 1, -2, "=D1:E5"},
        TInsertCase{"whole_rows_stay_under_a_column_deletion", Area(3, 3, 0, 255), 0, 0, 2, -1, "=$A$4:$IV$4"},
        TInsertCase{"a_3d_area_into_the_changed_sheet_moves", Area3d(0, 0, 9, kRel, kRel), 5, 3, 0, 0,
                    "=Loads!A1:A13", 1}),
    [](const auto& info) { return std::string(info.param.Name); });

// The three steps work on the same array, so their order matters. The cell at row 4, column 3
// first becomes row 7, column 4; then exactly that row 7 is deleted, and last the formula is taken
// to be on sheet 1. Neither of the last two steps may change the token.
TEST(InsertedRowsAndCols, ArrayAndTableTokensOfTheChangedSheetNameTheMovedCell) {
    for (const uint8_t id : {0x01, 0x02}) {
        Bytes tokens = Exp(4, 3, id);
        ArrangeTokensInsertRowsAndCols(tokens, 2, 3, 1, 1, Info(0, 0));
        EXPECT_EQ(Exp(7, 4, id), tokens);
        ArrangeTokensInsertRowsAndCols(tokens, 7, -1, 0, 0, Info(0, 0));
        EXPECT_EQ(Exp(7, 4, id), tokens) << "a deleted cell is not named anew";
        ArrangeTokensInsertRowsAndCols(tokens, 0, 3, 0, 0, Info(0, 1));
        EXPECT_EQ(Exp(7, 4, id), tokens) << "a formula of another sheet";
    }
}

// The #REF! form of each kind and class keeps the payload.
TEST(InsertedRowsAndCols, LostReferencesTakeTheirErrorFormInTheirClass) {
    struct TCase {
        Bytes Token;
        // The class bits stay as they are and the base identifier changes: ptgRef and ptgArea go
        // up by 6, as from 0x44 to 0x4A, and the 3-D kinds by 2, as from 0x5A to 0x5C.
        uint8_t ErrorId;
    };
    const TCase cases[] = {
        {Ref(2, kRel, 0x24), 0x2A},           {Ref(2, kRel, 0x44), 0x4A},
        {Ref(2, kRel, 0x64), 0x6A},           {Area(2, 2, kRel, kRel, 0x25), 0x2B},
        {Area(2, 2, kRel, kRel, 0x45), 0x4B}, {Area(2, 2, kRel, kRel, 0x65), 0x6B},
        {Ref3d(0, 2, kRel, 0x3A), 0x3C},      {Ref3d(0, 2, kRel, 0x5A), 0x5C},
        {Ref3d(0, 2, kRel, 0x7A), 0x7C},      {Area3d(0, 2, 2, 0, 0, 0x3B), 0x3D},
        {Area3d(0, 2, 2, 0, 0, 0x5B), 0x5D},  {Area3d(0, 2, 2, 0, 0, 0x7B), 0x7D},
    };
    for (const TCase& c : cases) {
        Bytes tokens = c.Token;
        // Row 2 is the one row that every case refers to, so deleting it loses the single cells
        // and the areas alike.
        ArrangeTokensInsertRowsAndCols(tokens, 2, -1, 0, 0, Info(0, 0));
        Bytes expected = c.Token;
        // Just the identifier byte may differ. The row and column fields must keep their old
        // values, which reading the result back as "#REF!" could not show.
        expected[0] = c.ErrorId;
        EXPECT_EQ(expected, tokens) << "token 0x" << std::hex << int{c.Token[0]};
    }
}

TEST(InsertedRowsAndCols, AFormulaWithAnUnsupportedTokenStopsThereKeepingWhatMoved) {
    // The memory token has its full payload, so the walk stops because of its identifier. The
    // references start at rows 2 and 3 on purpose: if just the first moves by one row, both end up
    // as row 3.
    Bytes tokens = Cat({Ref(2, kRel), B({0x26, 0, 0, 0, 0, 0, 0}), Ref(3, kRel)});
    int32_t token = -1;
    try {
        ArrangeTokensInsertRowsAndCols(tokens, 0, 1, 0, 0, Info(0, 0));
    } catch (const ETokenException& e) {
        token = e.Token();
    }
    EXPECT_EQ(0x26, token);
    // Tokens are changed in place as the walk goes, with no return to the old state on failure. A
    // caller that needs the old formula has to keep its own copy.
    EXPECT_EQ(Ref(3, kRel), Bytes(tokens.begin(), tokens.begin() + 5)) << "the token before it moved";
    EXPECT_EQ(Ref(3, kRel), Bytes(tokens.end() - 5, tokens.end())) << "the token after it did not";
}

// ---- Copies ----

struct TCopyCase {
    const char* Name;
    Bytes Tokens;
    // Signed distances from the old cell to the new one; negative values go up or left.
    int32_t RowOffset, ColOffset;
    std::string Expected;
};

void PrintTo(const TCopyCase& c, std::ostream* os) { *os << c.Name; }

class CopiedFormula : public ::testing::TestWithParam<TCopyCase> {};

TEST_P(CopiedFormula, MovesItsRelativeReferencesByTheOffsets) {
    Bytes tokens = GetParam().Tokens;
    // No sheet information is passed, so a 3-D reference moves by the offsets whatever sheet it
    // names.
    ArrangeTokensCopyRowsAndCols(tokens, GetParam().RowOffset, GetParam().ColOffset);
    EXPECT_EQ(GetParam().Expected, Text(tokens));
}

// Unlike an insertion, a copy moves just the parts marked relative. Each corner of an area has its
// own marks: A2:$C$5 copied 3 rows down is A5:$C$5. One relative part that leaves the sheet loses
// the whole reference, as with column 255 moved to 256, while an absolute part at the edge cannot
// leave it.
INSTANTIATE_TEST_SUITE_P(
    Offsets, CopiedFormula,
    ::testing::Values(
        TCopyCase{"relative_cell", Ref(0, kRel), 2, 1, "=B3"}, TCopyCase{"absolute_cell", Ref(0, 0), 2, 1, "=$A$1"},
        TCopyCase{"relative_column_only", Ref(0, kColRel), 2, 1, "=B$1"},
        TCopyCase{"relative_row_only", Ref(0, kRowRel), 2, 1, "=$A3"},
        TCopyCase{"area_with_one_absolute_corner", Cat({Area(1, 4, kRel, 2), Ref(0, kRel), kAdd}), 3, 0,
                  "=A5:$C$5+A4"},
        TCopyCase{"row_above_the_sheet_is_lost", Ref(0, kRel), -1, 0, "=#REF!"},
        TCopyCase{"column_past_the_sheet_is_lost", Area(0, 0, kRel | 250, kRel | 255), 0, 1, "=#REF!"},
        TCopyCase{"an_absolute_part_does_not_leave_the_sheet", Area(0, 0, kRel | 1, 255), 0, -1, "=A1:$IV$1"},
        TCopyCase{"a_3d_reference", Area3d(1, 0, 1, kRel, kRel), 4, 0, "=Summary!A5:A6"},
        TCopyCase{"error_forms_and_offsets_stay", Cat({Ref(0, kRel, 0x2A), Ref(1, kRel, 0x2C), kAdd}), 4, 0,
                  "=#REF!+A2"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The row and column here carry no relative marks and move by the offsets anyway. For the second
// copy the row would be 14 - 20 = -6, so the token stays as it was and does not become an error.
TEST(CopiedFormula, ArrayAndTableTokensNameTheCopiedCell) {
    Bytes tokens = Exp(4, 3);
    ArrangeTokensCopyRowsAndCols(tokens, 10, 2);
    EXPECT_EQ(Exp(14, 5), tokens);
    ArrangeTokensCopyRowsAndCols(tokens, -20, 0);
    EXPECT_EQ(Exp(14, 5), tokens) << "a cell above the sheet is not named";
}

// ---- A copied sheet ----

// Names: 1 "Rate" of the workbook, 2 "Rate" of sheet 0, 3 "Fee" of sheet 0,
// 4 "rate" of sheet 2, 5 "Rate" of sheet 2, 6 "Rate" of sheet 2 again, 7
// "Fee" of sheet 1.
class CopiedSheet : public ::testing::Test {
protected:
    void SetUp() override {
        // The second value is the sheet field of the record, which counts from 1 and has 0 for the
        // workbook, so 3 means sheet 2. The order of the entries gives the 1-based name indexes
        // that the tests below expect.
        for (const auto& [name, sheet] : std::vector<std::pair<std::string, uint16_t>>{
                 {"Rate", 0}, {"Rate", 1}, {"Fee", 1}, {"rate", 3}, {"Rate", 3}, {"Rate", 3}, {"Fee", 2}}) {
            Bytes data = Cat({W({0}), B({0, static_cast<uint8_t>(name.size())}), W({0, 0, sheet}), B({0, 0, 0, 0, 0}),
                              Bytes(name.begin(), name.end())});
            FNames.Add(std::make_unique<TNameRecord>(TNameRecord::kId, TRecordData(data)));
        }
        // Sheet 0 is the source and sheet 2 its copy, as if the copy had just been made.
        FInfo = Info(2, 0);
        // The info holds a plain pointer to the list. FNames is declared before FInfo and so is
        // destroyed after it.
        FInfo.Names = &FNames;
    }
    TNameRecordList FNames;
    TSheetInfo FInfo;
};

TEST_F(CopiedSheet, ThreeDReferencesToTheSourcePointAtTheCopy) {
    // Entry 0 names the source, and SetSheet turns it into entry 3 for the copy. Entries 1 and 2
    // name other sheets and stay. The plain reference to A5 has no sheet to change, as it means
    // the sheet its formula is on.
    Bytes tokens = Cat({Ref3d(0, 0, kRel), Area3d(1, 0, 1, 0, 0), kAdd, Ref3d(2, 0, 0), kAdd, Ref(4, kRel), kAdd,
                        Ref3d(0, 1, 0, 0x3C), kAdd});
    ArrangeTokensCopySheet(tokens, FInfo);
    EXPECT_EQ("=Copy!A1+Summary!$A$1:$A$2+[Other.xls]Data!$A$1+A5+#REF!", Text(tokens));
    // The text shows "#REF!" whatever the sheet, so the entry is checked in the bytes: 7 of the
    // 3-D token and 1 of kAdd.
    EXPECT_EQ(Cat({Ref3d(3, 1, 0, 0x3C), kAdd}), Bytes(tokens.end() - 8, tokens.end()))
        << "the error form points at the copy too";
}

TEST_F(CopiedSheet, NamesOfTheSourceOrWorkbookPointAtTheCopysNameOfThatName) {
    struct TCase {
        uint16_t Index;
        uint16_t Expected;
    };
    // Workbook "Rate" and sheet 0's "Rate" go to the first "Rate" of sheet 2
    // (not "rate"); "Fee" has none there; sheet 1's "Fee" belongs elsewhere;
    // indexes outside the list stay.
    for (const TCase& c : {TCase{1, 5}, TCase{2, 5}, TCase{3, 3}, TCase{7, 7}, TCase{0, 0}, TCase{8, 8}}) {
        // Index 1 and index 2 both become 5: name 4 differs in case, and name 6 comes after the
        // first match. 0 and 8 lie just outside the 1-based list of seven names.
        Bytes tokens = Name(c.Index);
        ArrangeTokensCopySheet(tokens, FInfo);
        EXPECT_EQ(Name(c.Expected), tokens) << "name " << c.Index;
    }
}

TEST_F(CopiedSheet, ExternalNamesAreRedirectedOnlyInThisWorkbook) {
    // Entry 1 is in this workbook, so name 2 is looked up in the list and becomes 5, while the
    // entry itself stays 1.
    Bytes local = NameX(1, 2);
    ArrangeTokensCopySheet(local, FInfo);
    EXPECT_EQ(NameX(1, 5), local);
    Bytes addIn = NameX(2, 2);
    ArrangeTokensCopySheet(addIn, FInfo);
    EXPECT_EQ(NameX(2, 2), addIn) << "an add-in's name 2 is no defined name";
    // Without a list there is nothing to look the name up in, and the index must stay rather than
    // cause a failure.
    FInfo.Names = nullptr;
    Bytes withoutNames = Name(2);
    ArrangeTokensCopySheet(withoutNames, FInfo);
    EXPECT_EQ(Name(2), withoutNames);
}

// ---- Shared formulas made a cell's own ----

struct TSharedCase {
    const char* Name;
    Bytes Tokens;
    // The cell that receives the formula. Relative parts in Tokens are distances from it; the
    // expected tokens hold positions on the sheet.
    uint16_t Row, Col;
    Bytes Expected;
};

void PrintTo(const TSharedCase& c, std::ostream* os) { *os << c.Name; }

class SharedTokens : public ::testing::TestWithParam<TSharedCase> {};

TEST_P(SharedTokens, BecomeTheCellsOwn) {
    Bytes tokens = GetParam().Tokens;
    // Changes the array in place. ptgRefN and ptgAreaN become ptgRef and ptgArea of the same
    // class, 8 lower, as from 0x6D to 0x65; the relative marks are kept, so the result can still
    // be moved or copied like any other formula.
    MakeSharedTokensOwn(tokens, GetParam().Row, GetParam().Col);
    EXPECT_EQ(GetParam().Expected, tokens);
}

// Negative distances rely on wrapping: rows add up in 16 bits, 0xFFFF + 5 giving 4, and columns in
// 8 bits, 0xFF + 200 giving 199. The column sum must not carry into the relative marks in the
// upper bits of the same field. Unlike the moves above, this one steps over 0x26 and goes on to
// the tokens behind it.
INSTANTIATE_TEST_SUITE_P(
    Cells, SharedTokens,
    ::testing::Values(
        // Row offset -1, column offset 0 at row 5, column 2: row 4, column 2.
        TSharedCase{"ptgRefN_one_row_up", Ref(0xFFFF, kRel | 0, 0x2C), 5, 2, Ref(4, kRel | 2, 0x24)},
        // Column offset -1 (0xFF) at column 200: column 199.
        TSharedCase{"ptgRefN_one_column_left", Ref(0, kRel | 0xFF, 0x4C), 0, 200, Ref(0, kRel | 199, 0x44)},
        TSharedCase{"ptgAreaN_in_the_array_class", Area(0, 3, kRel, kRel | 1, 0x6D), 10, 1, Area(10, 13, kRel | 1,
                                                                                                   kRel | 2, 0x65)},
        TSharedCase{"absolute_parts_stay", Area(4, 0, kColRel | 3, kRowRel | 7, 0x2D), 10, 1,
                    Area(4, 10, kColRel | 4, kRowRel | 7, 0x25)},
        TSharedCase{"3d_and_error_forms_too", Cat({Ref3d(1, 1, kRowRel | 2), Ref(2, kColRel, 0x2A), kAdd}), 3, 4,
                    Cat({Ref3d(1, 4, kRowRel | 2), Ref(2, kColRel | 4, 0x2A), kAdd})},
        TSharedCase{"rows_wrap_in_16_bits", Ref(0xFFFE, kRowRel, 0x2C), 65535, 0, Ref(65533, kRowRel, 0x24)},
        TSharedCase{"memory_tokens_are_stepped_over", Cat({B({0x26, 0, 0, 0, 0}), W({5}), Ref(1, kRel, 0x2C)}), 1,
                    1, Cat({B({0x26, 0, 0, 0, 0}), W({5}), Ref(2, kRel | 1, 0x24)})}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zoz::test

// The value cells (BOOLERR, NUMBER, BLANK), DIMENSIONS, and MULRK/MULBLANK:
// split into single cells on load and joined again on save.
#include <gtest/gtest.h>

#include "CellsTestSupport.h"
#include "zozULocale.h"
#include "zozUXlsCellRecords.h"

namespace zoz::test {
namespace {

template <class T>
std::unique_ptr<T> Make(const Bytes& data) {
    auto r = CreateRecord(T::kId, data);
    EXPECT_NE(dynamic_cast<T*>(r.get()), nullptr);
    return std::unique_ptr<T>(static_cast<T*>(r.release()));
}

// ---- BOOLERR ----

TEST(BoolErrRecord, ReadsBooleansAndErrorTexts) {
    struct {
        uint8_t value, isError;
        TVariant expected;
    } const cases[] = {
        {1, 0, TVariant::FromBoolean(true)},         {0, 0, TVariant::FromBoolean(false)},
        {2, 0, TVariant::FromBoolean(true)},         {0, 1, TVariant::FromString(u"#NULL!")},
        {7, 1, TVariant::FromString(u"#DIV/0!")},    {15, 1, TVariant::FromString(u"#VALUE!")},
        {23, 1, TVariant::FromString(u"#REF!")},     {29, 1, TVariant::FromString(u"#NAME?")},
        {36, 1, TVariant::FromString(u"#NUM!")},     {42, 1, TVariant::FromString(u"#N/A")},
        {99, 1, TVariant::FromString(u"#NULL!")},  // unknown codes read as #NULL!
    };
    for (const auto& c : cases) {
        auto r = Make<TBoolErrRecord>(Cat({W({3, 4, 15}), {c.value, c.isError}}));
        EXPECT_EQ(r->GetValue(), c.expected) << int(c.value) << "/" << int(c.isError);
    }
}

TEST(BoolErrRecord, SetValueStoresBooleansAndErrorCodes) {
    auto r = TBoolErrRecord::CreateFromData(0, 0, 15);
    r->SetValue(TVariant::FromBoolean(true));
    EXPECT_EQ(Bytes(r->Data().begin(), r->Data().end()), Cat({W({0, 0, 15}), {1, 0}}));
    r->SetValue(TVariant::FromString(u"#N/A"));
    EXPECT_EQ(Bytes(r->Data().begin(), r->Data().end()), Cat({W({0, 0, 15}), {42, 1}}));
    r->SetValue(TVariant::FromBoolean(false));
    EXPECT_EQ(Bytes(r->Data().begin(), r->Data().end()), Cat({W({0, 0, 15}), {0, 0}}));
    r->SetValue(TVariant::FromString(u"#DIV/0!"));
    EXPECT_EQ(r->GetValue(), TVariant::FromString(u"#DIV/0!"));
}

TEST(BoolErrRecord, SetValueRejectsWhatItCannotHold) {
    SetUserFormatSettings(InvariantFormatSettings());
    auto r = TBoolErrRecord::CreateFromData(0, 0, 15);
    r->SetValue(TVariant::FromString(u"#REF!"));
    EXPECT_EQ(FailureOf([&] { r->SetValue(TVariant::FromString(u"#n/a")); }), "Invalid cell error code: \"#n/a\"");
    EXPECT_EQ(FailureOf([&] { r->SetValue(TVariant::Null()); }), "Invalid cell value: \"\"");
    EXPECT_EQ(FailureOf([&] { r->SetValue(TVariant::FromDouble(3.5)); }), "Invalid cell value: \"3.5\"");
    EXPECT_EQ(FailureOf([&] { r->SetValue(TVariant::FromInteger(12)); }), "Invalid cell value: \"12\"");
    EXPECT_EQ(r->GetValue(), TVariant::FromString(u"#REF!")) << "a failed set leaves the value";
}

// ---- NUMBER, BLANK, DIMENSIONS ----

TEST(NumberRecord, HoldsTheDouble) {
    auto r = Make<TNumberRecord>(Cat({W({1, 2, 17}), {0x1F, 0x85, 0xEB, 0x51, 0xB8, 0x1E, 0x09, 0x40}}));
    EXPECT_EQ(r->GetValue(), TVariant::FromDouble(3.14));
    r->SetValue(TVariant::FromDouble(1e10));
    EXPECT_EQ(r->GetValue(), TVariant::FromDouble(1e10));
    EXPECT_EQ(r->XF(), 17);
    EXPECT_EQ(SaveChecked(*r).size(), 18u);
}

TEST(CellRecords, ShortRecordsFailWithTheEngineMessage) {
    EXPECT_EQ(FailureOf([] { CreateRecord(TNumberRecord::kId, {1, 2, 3}); }), "Record with ID 0x203 is invalid");
    auto rk = Make<TRKRecord>(W({1, 2, 15}));
    EXPECT_EQ(FailureOf([&] { rk->GetValue(); }), "Error reading record");
    auto boolErr = Make<TBoolErrRecord>(Cat({W({1, 2, 15}), {1}}));
    EXPECT_EQ(FailureOf([&] { boolErr->GetValue(); }), "Error reading record");
}

TEST(DimensionsRecord, ReadsAndWritesItsFields) {
    const TDimensionsRec dim{2, 70000, 1, 9, 0};
    auto r = TDimensionsRecord::CreateFromData(dim);
    EXPECT_EQ(SaveChecked(*r), Rec(0x0200, Cat({D(2), D(70000), W({1, 9, 0})})));
    EXPECT_EQ(Make<TDimensionsRecord>(Cat({D(5), D(6), W({7, 8, 0})}))->Dim(), (TDimensionsRec{5, 6, 7, 8, 0}));
}

// ---- MULRK and MULBLANK ----

// A row as a spreadsheet writes it: row 2 with cells in columns 1-3 (one
// MULRK), 5 (a BLANK) and 7-9 (one MULBLANK).
const Bytes kRowRecord = Rec(0x0208, W({2, 1, 10, 255, 0, 0, 0x0100, 15}));
const Bytes kMulRK = Rec(0x00BD, Cat({W({2, 1}),          // row, first column
                                      W({15}), D(0x40080000),  // 3.0
                                      W({16}), D(0x3FF00001),  // 0.01
                                      W({17}), D(7 << 2 | 2),  // 7
                                      W({3})}));               // last column
const Bytes kBlank = Rec(0x0201, W({2, 5, 20}));
const Bytes kMulBlank = Rec(0x00BE, W({2, 7, /* XFs */ 21, 22, 23, /* last column */ 9}));

TEST(MultipleCells, SplitIntoSingleRecords) {
    TCellBlock block;
    block.Load(Cat({kRowRecord, kMulRK, kBlank, kMulBlank}));
    TCellRecordList& row = *block.Cells.CellList().RowList(2);
    ASSERT_EQ(row.Count(), 7u);
    struct {
        uint16_t col, xf;
        bool isRK;
        TVariant value;
    } const expected[] = {
        {1, 15, true, TVariant::FromDouble(3)},  {2, 16, true, TVariant::FromDouble(0.01)},
        {3, 17, true, TVariant::FromDouble(7)},  {5, 20, false, TVariant()},
        {7, 21, false, TVariant()},              {8, 22, false, TVariant()},
        {9, 23, false, TVariant()},
    };
    for (size_t i = 0; i < row.Count(); ++i) {
        const TCellRecord* cell = row[i];
        EXPECT_EQ(cell->Row(), 2);
        EXPECT_EQ(cell->Column(), expected[i].col);
        EXPECT_EQ(cell->XF(), expected[i].xf);
        EXPECT_EQ(dynamic_cast<const TRKRecord*>(cell) != nullptr, expected[i].isRK);
        EXPECT_EQ(dynamic_cast<const TBlankRecord*>(cell) != nullptr, !expected[i].isRK);
        EXPECT_EQ(cell->GetValue(), expected[i].value);
    }
}

TEST(MultipleCells, RejoinByteForByte) {
    TCellBlock block;
    block.Load(Cat({kRowRecord, kMulRK, kBlank, kMulBlank}));
    const Bytes dimensions = Rec(0x0200, Cat({D(2), D(3), W({0, 10, 0})}));
    EXPECT_TRUE(SameRecords(SaveChecked(block.Cells), Cat({dimensions, kRowRecord, kMulRK, kBlank, kMulBlank})));
}

TEST(MultipleCells, ShortRecordsSplitIntoNothing) {
    for (const Bytes& data : {W({2, 1}), Cat({W({2, 1}), {0}})}) {
        TCellBlock block;
        block.Load(Cat({Rec(0x00BD, data), Rec(0x00BE, data)}));
        EXPECT_EQ(block.Cells.CellList().Count(), 0u);
    }
}

// The saved cell records of one row with the given cells (after its DIMENSIONS and ROW).
Bytes SavedCells(std::initializer_list<Bytes> cells, uint16_t maxCol = 10) {
    TCellBlock block;
    Bytes stream = Rec(0x0208, W({0, 0, maxCol, 255, 0, 0, 0x0100, 15}));
    for (const Bytes& c : cells) stream = Cat({stream, c});
    block.Load(stream);
    const Bytes saved = SaveChecked(block.Cells);
    return Bytes(saved.begin() + 18 + 20, saved.end());
}

Bytes RK(uint16_t col, uint32_t rk) { return Rec(0x027E, Cat({W({0, col, 15}), D(rk)})); }
Bytes Number(uint16_t col) { return Rec(0x0203, Cat({W({0, col, 15}), D(0), D(0x40080000)})); }
Bytes Blank(uint16_t col) { return Rec(0x0201, W({0, col, 15})); }

TEST(MultipleCells, OnlyNeighboursOfTheSameKindJoin) {
    // Three consecutive RK cells: one MULRK of 24 data bytes.
    const Bytes mulRK = SavedCells({RK(1, 4), RK(2, 8), RK(3, 12)});
    EXPECT_EQ(mulRK, Rec(0x00BD, Cat({W({0, 1, 15}), D(4), W({15}), D(8), W({15}), D(12), W({3})})));
    EXPECT_EQ(mulRK.size(), 28u);
    // RK, NUMBER, RK: three single records.
    EXPECT_EQ(SavedCells({RK(1, 4), Number(2), RK(3, 12)}), Cat({RK(1, 4), Number(2), RK(3, 12)}));
    // Blanks at columns 3 and 5 stay apart; at 3 and 4 they join.
    EXPECT_EQ(SavedCells({Blank(3), Blank(5)}), Cat({Blank(3), Blank(5)}));
    EXPECT_EQ(SavedCells({Blank(3), Blank(4)}), Rec(0x00BE, W({0, 3, 15, 15, 4})));
    // An RK next to a BLANK does not join it.
    EXPECT_EQ(SavedCells({RK(1, 4), Blank(2)}), Cat({RK(1, 4), Blank(2)}));
    // A lone RK stays an RK record.
    EXPECT_EQ(SavedCells({RK(7, 4)}), RK(7, 4));
}

TEST(MultipleCells, CellsPastTheRowRangeAreWrittenAll) {
    // The ROW record spans columns 0-2 (MaxCol 3), its cells reach column 3:
    // the saved block keeps column 3, in the sizes as in the bytes.
    EXPECT_EQ(SavedCells({RK(1, 4), RK(2, 8), RK(3, 12)}, 3),
              Rec(0x00BD, Cat({W({0, 1, 15}), D(4), W({15}), D(8), W({15}), D(12), W({3})})));
    // A ROW record that spans no columns at all (MinCol = MaxCol = 0), as
    // some writers leave them: DIMENSIONS still ends after the last cell.
    TCellBlock block;
    block.Load(Cat({Rec(0x0208, W({0, 0, 0, 255, 0, 0, 0x0100, 15})), RK(2, 8), Number(5)}));
    const Bytes saved = SaveChecked(block.Cells);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 18), Rec(0x0200, Cat({D(0), D(1), W({0, 6, 0})})));
    EXPECT_EQ(Bytes(saved.begin() + 18 + 20, saved.end()), Cat({RK(2, 8), Number(5)}));
}

TEST(TCellsSave, EmptySheetWritesOnlyDimensions) {
    TCellBlock block;
    EXPECT_EQ(SaveChecked(block.Cells), Rec(0x0200, Cat({D(0), D(0), W({0, 1, 0})})));
}

}  // namespace
}  // namespace zoz::test

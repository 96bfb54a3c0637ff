// Conditional formats: a CONDFMT record and the CF records after it read from
// a record stream into one range entry, written back (one CONDFMT per 513
// ranges, each followed by every CF), and moved, cut or removed by row and
// column edits, the conditions' formulas with them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FailureOf.h"
#include "RecordBytes.h"
#include "RecordSizeCheck.h"
#include "zozUDataStream.h"
#include "zozUExcelRecords.h"
#include "zozUXlsCondFmt.h"
#include "zozUXlsSheetObjects.h"

namespace zoz::drawingtest {
namespace {

using test::Bytes;
using test::Cat;
using test::Rec;
using test::TRawRecord;
using test::W;
using testsupport::FailureOf;

constexpr uint16_t kCondFmt = 0x01B0;
constexpr uint16_t kCF = 0x01B1;
constexpr uint16_t kContinue = 0x003C;

// ---- Records ----

// A range as records store it: first row, last row, first column, last
// column (0-based).
Bytes Range(uint16_t r1, uint16_t r2, uint16_t c1, uint16_t c2) { return W({r1, r2, c1, c2}); }

// CONDFMT: count of CF records, flag 1 (the format applies), the enclosing
// range, the count of ranges and the ranges.
Bytes CondFmtData(uint16_t cfCount, const Bytes& allRange, const std::vector<Bytes>& ranges) {
    Bytes data = Cat({W({cfCount, 1}), allRange, W({static_cast<uint16_t>(ranges.size())})});
    for (const Bytes& r : ranges) data = Cat({data, r});
    return data;
}

// CF: condition type, operator, the two formula lengths, the formatting
// part (option flags, then the blocks they announce), the formulas.
Bytes CFData(uint8_t type, uint8_t op, const Bytes& format, const Bytes& formula1, const Bytes& formula2 = {}) {
    return Cat({Bytes{type, op},
                W({static_cast<uint16_t>(formula1.size()), static_cast<uint16_t>(formula2.size())}), format, formula1,
                formula2});
}

// Tokens: ptgInt, ptgRefV (row, column with its relative bits: 0x8000 row,
// 0x4000 column), ptgGT.
Bytes Int(uint16_t v) { return Cat({Bytes{0x1E}, W({v})}); }
Bytes RefV(uint16_t row, uint16_t colAndFlags) { return Cat({Bytes{0x44}, W({row, colAndFlags})}); }
Bytes RefErrV(uint16_t row, uint16_t colAndFlags) { return Cat({Bytes{0x4A}, W({row, colAndFlags})}); }
const Bytes kGT{0x0D};
constexpr uint16_t kRelRow = 0x8000;

// Formatting parts: option flags (4 bytes) and 2 reserved bytes; a pattern
// block (bit 29) of 4 bytes; a border block (bit 28) of 8 bytes.
const Bytes kNoBlocks = Cat({W({0xFFFF, 0x003F}), W({0})});
const Bytes kPattern = Cat({W({0xFFFF, 0x203F}), W({0}), Bytes{0x00, 0x04, 0xA2, 0x06}});
const Bytes kBorder = Cat({W({0xFFFF, 0x103F}), W({0}), W({0x1111, 0x0808, 0x0000, 0x0000})});

// Cell value between 1 and 5, filled with a pattern.
const Bytes kBetween = CFData(1, 1, kPattern, Int(1), Int(5));
// Cell value less than $C$2 (row 1, column 2), no formatting block.
const Bytes kLessThanC2 = CFData(1, 6, kNoBlocks, RefV(1, 2));
// Formula $A10>10 (row 9 relative, column 0), with a border block.
const Bytes kFormula = CFData(2, 0, kBorder, Cat({RefV(9, kRelRow), Int(10), kGT}));

// The records of a conditional format, then an EOF: what the format reads
// from and the record that must be left for the sheet.
Bytes Stream(const Bytes& condFmt, const std::vector<Bytes>& cfs) {
    Bytes out = Rec(kCondFmt, condFmt);
    for (const Bytes& cf : cfs) out = Cat({out, Rec(kCF, cf)});
    return Cat({out, Rec(0x000A)});
}

// Loads a format from a record stream as a sheet does, through the record
// factory; the stream must be left at the record after the format.
std::unique_ptr<TCondFmt> Load(const Bytes& stream, uint16_t nextId = 0x000A) {
    TMemoryDataInput in(stream);
    TRecordHeader header;
    ReadRecordHeader(in, header);
    std::unique_ptr<TBaseRecord> first = LoadRecord(in, header);
    TSheetCFRecordSource source(in, header);
    auto format = std::make_unique<TCondFmt>();
    format->LoadFromStream(source, std::unique_ptr<TCondFmtRecord>(dynamic_cast<TCondFmtRecord*>(first.release())));
    EXPECT_EQ(header.Id, nextId) << "the stream stands at the record after the format";
    return format;
}

Bytes Saved(const TCondFmt& format) { return test::SaveChecked(format); }

// A range as a spreadsheet names it, "B3:D6".
std::string Name(const TExcelRange& r) {
    const auto cell = [](uint16_t row, uint16_t col) {
        return std::string(1, static_cast<char>('A' + col)) + std::to_string(row + 1);
    };
    return cell(r.R1, r.C1) + ":" + cell(r.R2, r.C2);
}

std::vector<std::string> Ranges(const TCondFmt& format) {
    std::vector<std::string> out;
    for (size_t i = 0; i < format.RangeValuesList().Count(); ++i) out.push_back(Name(format.RangeValuesList()[i]));
    return out;
}

// The sheet the formats are on, the one whose rows and columns change.
TSheetInfo OwnSheet() {
    TSheetInfo info;
    info.InsSheet = 0;
    info.FormulaSheet = 0;
    return info;
}

// ---- Reading and writing ----

struct TRuleCase {
    const char* What;
    Bytes Data;
    uint8_t Type;
    uint8_t Operator;
    Bytes Formula1;
    Bytes Formula2;
};

TEST(CondFmtRecords, EachRuleKindLoadsWithItsFormulasAndIsWrittenBackAsRead) {
    const TRuleCase cases[] = {
        {"cell value between two numbers, with a pattern block", kBetween, 1, 1, Int(1), Int(5)},
        {"cell value compared with a cell, without formatting blocks", kLessThanC2, 1, 6, RefV(1, 2), {}},
        {"a formula, with a border block", kFormula, 2, 0, Cat({RefV(9, kRelRow), Int(10), kGT}), {}},
    };
    for (const TRuleCase& c : cases) {
        // B3:D6 and F10:F12, enclosed by B3:F12.
        const Bytes head = CondFmtData(1, Range(2, 11, 1, 5), {Range(2, 5, 1, 3), Range(9, 11, 5, 5)});
        const Bytes stream = Stream(head, {c.Data});
        const std::unique_ptr<TCondFmt> loaded = Load(stream);
        TCondFmt& format = *loaded;
        EXPECT_EQ(format.Flag(), 1) << c.What;
        EXPECT_EQ(Name(format.AllRange()), "B3:F12") << c.What;
        EXPECT_EQ(Ranges(format), (std::vector<std::string>{"B3:D6", "F10:F12"})) << c.What;
        ASSERT_EQ(format.CFs().Count(), 1u) << c.What;
        TCFRecord& cf = *format.CFs()[0];
        EXPECT_EQ(cf.ConditionType(), c.Type) << c.What;
        EXPECT_EQ(cf.Operator(), c.Operator) << c.What;
        EXPECT_EQ(Bytes(cf.Formula1().begin(), cf.Formula1().end()), c.Formula1) << c.What;
        EXPECT_EQ(Bytes(cf.Formula2().begin(), cf.Formula2().end()), c.Formula2) << c.What;
        EXPECT_EQ(Saved(format), Bytes(stream.begin(), stream.end() - 4)) << c.What << ": every byte, EOF aside";
    }
}

TEST(CondFmtRecords, TheHeaderIsReadAcrossContinueRecords) {
    // The CONDFMT cut inside the enclosing range and inside the ranges.
    const Bytes head = CondFmtData(2, Range(0, 29, 0, 2), {Range(0, 14, 0, 2), Range(17, 29, 0, 2)});
    const Bytes stream = Cat({Rec(kCondFmt, Bytes(head.begin(), head.begin() + 7)),
                              Rec(kContinue, Bytes(head.begin() + 7, head.begin() + 20)),
                              Rec(kContinue, Bytes(head.begin() + 20, head.end())), Rec(kCF, kBetween),
                              Rec(kCF, kLessThanC2), Rec(0x000A)});
    const std::unique_ptr<TCondFmt> loaded = Load(stream);
    TCondFmt& format = *loaded;
    EXPECT_EQ(Name(format.AllRange()), "A1:C30");
    EXPECT_EQ(Ranges(format), (std::vector<std::string>{"A1:C15", "A18:C30"}));
    EXPECT_EQ(Saved(format), Cat({Rec(kCondFmt, head), Rec(kCF, kBetween), Rec(kCF, kLessThanC2)}))
        << "written again as one record";
}

TEST(CondFmtRecords, SixHundredRangesAreWrittenAsTwoRecordsEachWithEveryCondition) {
    std::vector<Bytes> ranges;
    for (uint16_t i = 0; i < 600; ++i) ranges.push_back(Range(i, i, 1, 2));
    const std::unique_ptr<TCondFmt> loaded =
        Load(Stream(CondFmtData(2, Range(0, 599, 1, 2), ranges), {kBetween, kFormula}));
    TCondFmt& format = *loaded;
    const std::vector<TRawRecord> records = test::Split(Saved(format));
    ASSERT_EQ(records.size(), 6u);
    const std::vector<uint16_t> ids{records[0].Id, records[1].Id, records[2].Id,
                                    records[3].Id, records[4].Id, records[5].Id};
    EXPECT_EQ(ids, (std::vector<uint16_t>{kCondFmt, kCF, kCF, kCondFmt, kCF, kCF}));
    const std::vector<Bytes> first(ranges.begin(), ranges.begin() + 513);
    const std::vector<Bytes> second(ranges.begin() + 513, ranges.end());
    EXPECT_EQ(records[0].Data, CondFmtData(2, Range(0, 599, 1, 2), first));
    EXPECT_EQ(records[3].Data, CondFmtData(2, Range(0, 599, 1, 2), second));
    for (size_t at : {1u, 4u}) {
        EXPECT_EQ(records[at].Data, kBetween);
        EXPECT_EQ(records[at + 1].Data, kFormula);
    }
}

TEST(CondFmtRecords, AFormatWithoutRangesWritesNothing) {
    const std::unique_ptr<TCondFmt> loaded = Load(Stream(CondFmtData(1, Range(0, 0, 0, 0), {}), {kBetween}));
    TCondFmt& format = *loaded;
    EXPECT_TRUE(Saved(format).empty());
}

TEST(CondFmtRecords, FewerConditionsThanTheCountSaysFailToLoad) {
    const Bytes head = CondFmtData(3, Range(0, 9, 0, 0), {Range(0, 9, 0, 0)});
    EXPECT_EQ(FailureOf([&] { Load(Stream(head, {kBetween, kFormula})); }), "Invalid conditional format record");
    EXPECT_EQ(FailureOf([&] { Load(Cat({Rec(kCondFmt, head), Rec(kCF, kBetween), Rec(0x0867, {1, 2}),
                                        Rec(kCF, kFormula), Rec(kCF, kFormula)})); }),
              "Invalid conditional format record")
        << "a record between the conditions ends them";
}

TEST(CondFmtRecords, OnlyTheCountedConditionsBelongToTheFormat) {
    const Bytes head = CondFmtData(1, Range(0, 9, 0, 0), {Range(0, 9, 0, 0)});
    const std::unique_ptr<TCondFmt> loaded =
        Load(Cat({Rec(kCondFmt, head), Rec(kCF, kBetween), Rec(kCF, kFormula)}), kCF);
    TCondFmt& format = *loaded;
    EXPECT_EQ(format.CFs().Count(), 1u);
}

TEST(CondFmtRecords, RangesPastTheRecordFailToLoad) {
    // Two ranges announced, one present.
    const Bytes head = Cat({W({1, 1}), Range(0, 9, 0, 0), W({2}), Range(0, 9, 0, 0)});
    EXPECT_EQ(FailureOf([&] { Load(Stream(head, {kBetween})); }), "Error reading record");
}

TEST(CondFmtRecords, ACopyIsDeep) {
    const std::unique_ptr<TCondFmt> loaded =
        Load(Stream(CondFmtData(1, Range(2, 5, 1, 3), {Range(2, 5, 1, 3)}), {kFormula}));
    TCondFmt& format = *loaded;
    const std::unique_ptr<TRangeEntry> copy = format.CopyTo();
    const TSheetInfo info = OwnSheet();
    format.InsertAndCopyRowsOrCols(65535, 65535, 0, 4, info, false);
    EXPECT_EQ(Saved(dynamic_cast<const TCondFmt&>(*copy)),
              Cat({Rec(kCondFmt, CondFmtData(1, Range(2, 5, 1, 3), {Range(2, 5, 1, 3)})), Rec(kCF, kFormula)}))
        << "the copy keeps its ranges and formulas when the original moves";
}

// ---- Row and column edits ----

// The edits a sheet hands its range entries; rows and columns 0-based.
struct TEdit {
    enum TKind : uint8_t { InsertRows, InsertCols, CopyRows, DeleteRows, DeleteCols };
    TKind Kind;
    int32_t At;
    int32_t Count;
    int32_t CopyFirst = 0;  // CopyRows: the block copied Count times before At
    int32_t CopyLast = 0;

    void ApplyTo(TCondFmt& format) const {
        const TSheetInfo info = OwnSheet();
        switch (Kind) {
            // Inserted lines are copies of the sheet's empty last one.
            case InsertRows: format.InsertAndCopyRowsOrCols(65535, 65535, At, Count, info, false); break;
            case InsertCols: format.InsertAndCopyRowsOrCols(255, 255, At, Count, info, true); break;
            case CopyRows: format.InsertAndCopyRowsOrCols(CopyFirst, CopyLast, At, Count, info, false); break;
            case DeleteRows: format.DeleteRowsOrCols(At, Count, info, false); break;
            case DeleteCols: format.DeleteRowsOrCols(At, Count, info, true); break;
        }
    }
};

struct TRangeEditCase {
    const char* What;
    TEdit Edit;
    std::vector<std::string> Ranges;
    std::string Bounds;
};

TEST(CondFmtEdits, RangesGrowShrinkMoveAreCutOrRemoved) {
    // B3:D6 and F10:F12 (rows 2..5 and 9..11), enclosed by B3:F12.
    const TRangeEditCase cases[] = {
        {"two rows inserted inside the first range grow it and move the second", {TEdit::InsertRows, 4, 2},
         {"B3:D8", "F12:F14"}, "B3:F14"},
        {"rows inserted above both move them", {TEdit::InsertRows, 0, 2}, {"B5:D8", "F12:F14"}, "B5:F14"},
        {"rows inserted below both move neither", {TEdit::InsertRows, 12, 9}, {"B3:D6", "F10:F12"}, "B3:F12"},
        {"deleting rows 10 to 12 removes the second range", {TEdit::DeleteRows, 9, 3}, {"B3:D6"}, "B3:F9"},
        {"deleting rows 4 and 5 shrinks the first and moves the second up", {TEdit::DeleteRows, 3, 2},
         {"B3:D4", "F8:F10"}, "B3:F10"},
        {"deleting rows 5 to 10 cuts the end of the first and the start of the second", {TEdit::DeleteRows, 4, 6},
         {"B3:D4", "F5:F6"}, "B3:F6"},
        {"a one-column range left with one cell stays", {TEdit::DeleteRows, 9, 2}, {"B3:D6", "F10:F10"}, "B3:F10"},
        {"copying the rows of the first range copies it, and the bounds take the copy in",
         {TEdit::CopyRows, 20, 1, 2, 5}, {"B3:D6", "F10:F12", "B21:D24"}, "B3:F24"},
        {"copying rows that only hold part of a range copies nothing", {TEdit::CopyRows, 20, 2, 3, 5},
         {"B3:D6", "F10:F12"}, "B3:F12"},
        {"a column inserted inside the first range grows it", {TEdit::InsertCols, 2, 1}, {"B3:E6", "G10:G12"},
         "B3:G12"},
        {"deleting column F removes the second range", {TEdit::DeleteCols, 5, 1}, {"B3:D6"}, "B3:E12"},
        {"deleting columns A and B cuts the first", {TEdit::DeleteCols, 0, 2}, {"A3:B6", "D10:D12"}, "A3:D12"},
    };
    const Bytes head = CondFmtData(1, Range(2, 11, 1, 5), {Range(2, 5, 1, 3), Range(9, 11, 5, 5)});
    for (const TRangeEditCase& c : cases) {
        const std::unique_ptr<TCondFmt> loaded = Load(Stream(head, {kBetween}));
        TCondFmt& format = *loaded;
        c.Edit.ApplyTo(format);
        EXPECT_EQ(Ranges(format), c.Ranges) << c.What;
        EXPECT_EQ(Name(format.AllRange()), c.Bounds) << c.What;
        const std::vector<TRawRecord> saved = test::Split(Saved(format));
        ASSERT_EQ(saved.size(), 2u) << c.What;
        EXPECT_EQ(saved[1].Data, kBetween) << c.What << ": the condition has no reference to move";
    }
}

TEST(CondFmtEdits, AFormatWhoseRangesAreAllDeletedWritesNothing) {
    const std::unique_ptr<TCondFmt> loaded =
        Load(Stream(CondFmtData(1, Range(2, 5, 1, 3), {Range(2, 5, 1, 3)}), {kFormula}));
    TCondFmt& format = *loaded;
    TEdit{TEdit::DeleteRows, 1, 10}.ApplyTo(format);
    EXPECT_EQ(format.RangeValuesList().Count(), 0u);
    EXPECT_TRUE(Saved(format).empty());
}

TEST(CondFmtEdits, RangesStopAtTheEdgeOfTheSheet) {
    const std::unique_ptr<TCondFmt> loaded =
        Load(Stream(CondFmtData(1, Range(65530, 65535, 250, 255), {Range(65530, 65535, 250, 255)}),
                                  {kBetween}));
    TCondFmt& format = *loaded;
    TEdit{TEdit::InsertRows, 65000, 10}.ApplyTo(format);
    TEdit{TEdit::InsertCols, 0, 10}.ApplyTo(format);
    EXPECT_EQ(format.RangeValuesList()[0], (TExcelRange{65535, 65535, 255, 255}));
    EXPECT_EQ(format.AllRange(), (TExcelRange{65535, 65535, 255, 255}));
}

struct TFormulaEditCase {
    const char* What;
    TEdit Edit;
    Bytes Formula1;  // after the edit, of the rule "$A10>10"
    Bytes Formula2;  // after the edit, of the rule "less than $C$2"
};

TEST(CondFmtEdits, TheConditionsFormulasFollowTheEdit) {
    const TFormulaEditCase cases[] = {
        {"rows inserted above both references move them", {TEdit::InsertRows, 1, 3},
         Cat({RefV(12, kRelRow), Int(10), kGT}), RefV(4, 2)},
        {"rows inserted between them move the later one", {TEdit::InsertRows, 5, 3},
         Cat({RefV(12, kRelRow), Int(10), kGT}), RefV(1, 2)},
        {"deleting the referenced row makes the reference #REF!", {TEdit::DeleteRows, 9, 1},
         Cat({RefErrV(9, kRelRow), Int(10), kGT}), RefV(1, 2)},
        {"deleting rows above both moves them up", {TEdit::DeleteRows, 0, 1}, Cat({RefV(8, kRelRow), Int(10), kGT}),
         RefV(0, 2)},
        {"a column inserted before C moves $C$2 only", {TEdit::InsertCols, 1, 1},
         Cat({RefV(9, kRelRow), Int(10), kGT}), RefV(1, 3)},
        {"deleting column A makes $A10 #REF!", {TEdit::DeleteCols, 0, 1}, Cat({RefErrV(9, kRelRow), Int(10), kGT}),
         RefV(1, 1)},
    };
    for (const TFormulaEditCase& c : cases) {
        const std::unique_ptr<TCondFmt> loaded =
            Load(Stream(CondFmtData(2, Range(0, 29, 0, 2), {Range(0, 29, 0, 2)}), {kFormula, kLessThanC2}));
        TCondFmt& format = *loaded;
        c.Edit.ApplyTo(format);
        const std::vector<TRawRecord> saved = test::Split(Saved(format));
        ASSERT_EQ(saved.size(), 3u) << c.What;
        EXPECT_EQ(saved[1].Data, CFData(2, 0, kBorder, c.Formula1)) << c.What << ": the border block stays";
        EXPECT_EQ(saved[2].Data, CFData(1, 6, kNoBlocks, c.Formula2)) << c.What;
    }
}

TEST(CondFmtEdits, ATokenThatCannotBeMovedFailsTheEdit) {
    // ptgMemArea (0x26) is none of the tokens the move takes.
    const Bytes bad = CFData(2, 0, kNoBlocks, Cat({Bytes{0x26}, W({0, 0, 3}), RefV(0, 0)}));
    const std::unique_ptr<TCondFmt> loaded =
        Load(Stream(CondFmtData(1, Range(0, 9, 0, 0), {Range(0, 9, 0, 0)}), {bad}));
    TCondFmt& format = *loaded;
    EXPECT_EQ(FailureOf([&] { TEdit{TEdit::InsertRows, 0, 1}.ApplyTo(format); }),
              "Bad Conditional format. Token Id: 0x26");
}

TEST(CondFmtEdits, FormulaLengthsPastTheDataFailTheEdit) {
    // Formula lengths of 9 and 4 in a record with 7 bytes after its fixed fields.
    const Bytes broken = Cat({Bytes{2, 0}, W({9, 4}), kNoBlocks, Bytes{0x1E}});
    const std::unique_ptr<TCondFmt> loaded =
        Load(Stream(CondFmtData(1, Range(0, 9, 0, 0), {Range(0, 9, 0, 0)}), {broken}));
    TCondFmt& format = *loaded;
    EXPECT_EQ(FailureOf([&] { TEdit{TEdit::InsertRows, 0, 1}.ApplyTo(format); }), "Error reading record");
}

}  // namespace
}  // namespace zoz::drawingtest

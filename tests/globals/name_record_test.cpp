// The fields of a NAME record and the rectangle its formula names: read from
// the first token when it is a 3D cell or area, changed in place, a single
// cell widened into an area first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FailureOf.h"
#include "RecordBytes.h"
#include "zozUXlsNames.h"

namespace zoz::test {
namespace {

using testsupport::FailureOf;

// NAME data: option flags, keyboard shortcut 0, the name's length, cce, a
// word, the sheet field (0 for a workbook name, else sheet + 1), four text
// lengths, the name with its option byte (8-bit characters), the tokens.
Bytes NameData(const std::string& name, uint16_t sheet, const Bytes& tokens, uint16_t flags = 0) {
    return Cat({W({flags}), Bytes{0, static_cast<uint8_t>(name.size())}, W({static_cast<uint16_t>(tokens.size())}),
                W({0, sheet}), Bytes{0, 0, 0, 0}, Bytes{0}, Bytes(name.begin(), name.end()), tokens});
}

TNameRecord Name(const Bytes& data) { return TNameRecord(TNameRecord::kId, data); }

Bytes DataOf(const TNameRecord& r) { return Bytes(r.Data().begin(), r.Data().end()); }

// ptgArea3d (reference class 0x3B): EXTERNSHEET index, first and last row,
// first and last column field (column in the low byte; 0x4000 column
// relative, 0x8000 row relative).
Bytes Area3d(uint8_t id, uint16_t externSheet, uint16_t row1, uint16_t row2, uint16_t col1, uint16_t col2) {
    return Cat({Bytes{id}, W({externSheet, row1, row2, col1, col2})});
}
// ptgRef3d (0x3A): EXTERNSHEET index, row, column field.
Bytes Ref3d(uint8_t id, uint16_t externSheet, uint16_t row, uint16_t col) {
    return Cat({Bytes{id}, W({externSheet, row, col})});
}
const Bytes PtgInt7{0x1E, 7, 0};
const Bytes PtgAdd{0x03};

// EXTERNSHEET entries as a workbook's references turn them into sheets:
// entry 0 is sheet 2, entry 1 spans two sheets, entry 2 is another
// workbook's sheet.
int32_t SheetOfEntry(int32_t externSheet) { return externSheet == 0 ? 2 : -1; }

TEST(NameRecord, NameSheetAndBuiltInNamesFromTheirFields) {
    const TNameRecord local = Name(NameData("Loads", 3, {}));
    EXPECT_EQ(local.Name(), u"Loads");
    EXPECT_EQ(local.ShownName(), u"Loads");
    EXPECT_EQ(local.RangeSheet(), 2);
    EXPECT_FALSE(local.IsBuiltIn());
    EXPECT_EQ(Name(NameData("Total", 0, {})).RangeSheet(), -1);

    // Option flag 0x20: the name is the code of a built-in name.
    const TNameRecord printArea = Name(NameData("\x06", 1, Area3d(0x3B, 0, 0, 3, 0, 13), 0x0020));
    EXPECT_TRUE(printArea.IsBuiltIn());
    EXPECT_EQ(printArea.Name(), u"\x06");
    EXPECT_EQ(printArea.ShownName(), u"Print_Area");
    EXPECT_EQ(Name(NameData("\x0D", 1, {}, 0x0020)).ShownName(), u"_FilterDatabase");
    EXPECT_EQ(Name(NameData("\x06", 1, {})).ShownName(), u"\x06") << "without the flag it is no built-in name";
}

TEST(NameRecord, TheRectangleComesFromALeadingAreaOrCellReference) {
    struct Case {
        const char* What;
        Bytes Tokens;
        int32_t R1, R2, C1, C2, Sheet;
    };
    const Case cases[] = {
        {"ptgArea3d $B$5:$D$10 on entry 0", Area3d(0x3B, 0, 4, 9, 1, 3), 4, 9, 1, 3, 2},
        // Relative bits are not part of the column.
        {"ptgArea3d B5:D10, relative", Area3d(0x3B, 0, 4, 9, 0xC001, 0xC003), 4, 9, 1, 3, 2},
        {"ptgArea3d of value class", Area3d(0x5B, 1, 0, 65535, 7, 7), 0, 65535, 7, 7, -1},
        {"ptgArea3d of array class", Area3d(0x7B, 2, 1, 2, 255, 255), 1, 2, 255, 255, -1},
        {"ptgRef3d $C$8", Ref3d(0x3A, 0, 7, 2), 7, 7, 2, 2, 2},
        {"ptgRef3d C$8, value class", Ref3d(0x5A, 0, 7, 0x4002), 7, 7, 2, 2, 2},
        // Only the first token counts: an area and more, =Sheet!$B$5:$D$10+7.
        {"ptgArea3d, then more", Cat({Area3d(0x3B, 0, 4, 9, 1, 3), PtgInt7, PtgAdd}), 4, 9, 1, 3, 2},
        {"no tokens", {}, -1, -1, -1, -1, -1},
        {"ptgInt first", Cat({PtgInt7, Area3d(0x3B, 0, 4, 9, 1, 3), PtgAdd}), -1, -1, -1, -1, -1},
        {"ptgArea (2D)", Cat({Bytes{0x25}, W({4, 9, 1, 3})}), -1, -1, -1, -1, -1},
        {"ptgAreaErr3d", Area3d(0x3D, 0, 4, 9, 1, 3), -1, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const TNameRecord r = Name(NameData("Range", 0, c.Tokens));
        EXPECT_EQ(r.GetR1(), c.R1);
        EXPECT_EQ(r.GetR2(), c.R2);
        EXPECT_EQ(r.GetC1(), c.C1);
        EXPECT_EQ(r.GetC2(), c.C2);
        EXPECT_EQ(r.RefersToSheet(SheetOfEntry), c.Sheet);
    }
}

TEST(NameRecord, TheTokensFollowANameOfWideCharacters) {
    // Option byte 1: the name "Ок" in 16-bit characters.
    const Bytes tokens = Area3d(0x3B, 0, 4, 9, 1, 3);
    const Bytes data = Cat({W({0}), Bytes{0, 2}, W({static_cast<uint16_t>(tokens.size())}), W({0, 0}),
                            Bytes{0, 0, 0, 0}, Bytes{1}, W({0x041E, 0x043A}), tokens});
    const TNameRecord r = Name(data);
    EXPECT_EQ(r.Name(), u"Ок");
    EXPECT_EQ(r.GetR2(), 9);
    EXPECT_EQ(r.GetC1(), 1);
    EXPECT_EQ(r.Cce(), tokens.size());
    EXPECT_EQ(Bytes(r.Tokens().begin(), r.Tokens().end()), tokens);
}

TEST(NameRecord, TheRectangleOfAShortRecordIsADamagedFile) {
    // cce 11, but the ptgArea3d is cut after its EXTERNSHEET index.
    const Bytes whole = NameData("Cut", 0, Area3d(0x3B, 0, 4, 9, 1, 3));
    const TNameRecord r = Name(Bytes(whole.begin(), whole.end() - 8));
    EXPECT_EQ(FailureOf([&] { r.GetR1(); }), "Error reading record");
    EXPECT_EQ(FailureOf([&] { r.Tokens(); }), "Error reading record");
    EXPECT_EQ(FailureOf([&] { r.RefersToSheet(SheetOfEntry); }), "Error reading record");
}

TEST(NameRecord, SettersChangeOneBoundAndClearItsRelativeBits) {
    struct Case {
        const char* What;
        void (TNameRecord::*Set)(int32_t);
        int32_t Value;
        Bytes Expected;
    };
    const Bytes area = Area3d(0x3B, 0, 4, 9, 0xC001, 0xC003);
    const Case cases[] = {
        {"SetR1", &TNameRecord::SetR1, 0, Area3d(0x3B, 0, 0, 9, 0xC001, 0xC003)},
        {"SetR2", &TNameRecord::SetR2, 65535, Area3d(0x3B, 0, 4, 65535, 0xC001, 0xC003)},
        {"SetC1", &TNameRecord::SetC1, 5, Area3d(0x3B, 0, 4, 9, 5, 0xC003)},
        {"SetC2", &TNameRecord::SetC2, 255, Area3d(0x3B, 0, 4, 9, 0xC001, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TNameRecord r = Name(NameData("Range", 1, Cat({area, PtgInt7, PtgAdd})));
        (r.*c.Set)(c.Value);
        EXPECT_EQ(DataOf(r), NameData("Range", 1, Cat({c.Expected, PtgInt7, PtgAdd})));
    }
}

TEST(NameRecord, ASetterWidensACellIntoTheAreaOfThatCellFirst) {
    struct Case {
        const char* What;
        uint8_t RefId, AreaId;
        void (TNameRecord::*Set)(int32_t);
        int32_t Value;
        Bytes ExpectedArea;
    };
    // $C$8 (row 7, column 2), row relative on the value-class case.
    const Case cases[] = {
        {"SetR2", 0x3A, 0x3B, &TNameRecord::SetR2, 19, Area3d(0x3B, 1, 7, 19, 2, 2)},
        {"SetR1", 0x3A, 0x3B, &TNameRecord::SetR1, 3, Area3d(0x3B, 1, 3, 7, 2, 2)},
        {"SetC2, value class", 0x5A, 0x5B, &TNameRecord::SetC2, 9, Area3d(0x5B, 1, 7, 7, 0x8002, 9)},
        {"SetC1, array class", 0x7A, 0x7B, &TNameRecord::SetC1, 0, Area3d(0x7B, 1, 7, 7, 0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const uint16_t col = c.RefId == 0x5A ? 0x8002 : 2;
        const Bytes before = NameData("Cell", 2, Cat({Ref3d(c.RefId, 1, 7, col), PtgInt7, PtgAdd}));
        TNameRecord r = Name(before);
        (r.*c.Set)(c.Value);
        const Bytes expected = NameData("Cell", 2, Cat({c.ExpectedArea, PtgInt7, PtgAdd}));
        EXPECT_EQ(DataOf(r), expected);
        EXPECT_EQ(r.DataSize(), before.size() + 4);
        EXPECT_EQ(r.Cce(), 7 + 4 + 4);
        EXPECT_EQ(r.TotalSize(), static_cast<int64_t>(4 + expected.size()));
    }
}

TEST(NameRecord, NamesWithoutARectangleAndValuesOutsideTheSheetAreLeftAlone) {
    const std::vector<Bytes> noRectangle = {{}, Cat({PtgInt7, Area3d(0x3B, 0, 4, 9, 1, 3), PtgAdd})};
    for (const Bytes& tokens : noRectangle) {
        TNameRecord r = Name(NameData("Plain", 0, tokens));
        r.SetR1(3);
        r.SetR2(3);
        r.SetC1(3);
        r.SetC2(3);
        EXPECT_EQ(DataOf(r), NameData("Plain", 0, tokens));
    }
    const Bytes cell = NameData("Cell", 0, Ref3d(0x3A, 0, 7, 2));
    TNameRecord r = Name(cell);
    EXPECT_EQ(FailureOf([&] { r.SetR1(-1); }), "Invalid Row (-1)");
    EXPECT_EQ(FailureOf([&] { r.SetR2(65536); }), "Invalid Row (65536)");
    EXPECT_EQ(FailureOf([&] { r.SetC1(256); }), "Invalid Column (256)");
    EXPECT_EQ(FailureOf([&] { r.SetC2(-1); }), "Invalid Column (-1)");
    EXPECT_EQ(DataOf(r), cell) << "not widened either";
}

}  // namespace
}  // namespace zoz::test

// Field accessors and the rules of the records with behaviour of their own,
// each as a table of cases over short records.
#include <gtest/gtest.h>

#include "RecordsTestSupport.h"
#include "RecordSizeCheck.h"
#include "zozUXlsOtherRecords.h"
#include "zozUXlsPrintRecords.h"
#include "zozUXlsSheetRecords.h"

namespace zoz::test {
namespace {

// Reads a little-endian word: the bytes 0xB6, 0x06 give 0x06B6. The offset is not checked, so off
// + 1 must lie inside b.
uint16_t WordAt(const Bytes& b, size_t off) { return static_cast<uint16_t>(b[off] | (b[off + 1] << 8)); }

// The data part of a saved single record.
Bytes SavedData(TBaseRecord& r) {
    // Drops the four header bytes. The record must save to at least a header, and it should have
    // no CONTINUE records, because their headers would stay in the middle of the result.
    const Bytes saved = SaveChecked(r);
    return Bytes(saved.begin() + 4, saved.end());
}

TEST(GutsRecord, LevelsSetGutterAndLevelPairs) {
    struct Case {
        int32_t level;
        uint16_t gutter;
        uint16_t stored;
    };
    // Levels are limited to 0..7 first. Level 0 stores 0 in both words; any other level n stores n
    // + 1 and a gutter of 29 + 12 * n. So 2 gives 53 and 3, while 50 is treated as 7 and gives 113
    // and 8.
    const Case cases[] = {{-4, 0, 0}, {0, 0, 0}, {1, 41, 2}, {2, 53, 3}, {7, 113, 8}, {8, 113, 8}, {50, 113, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // row gutter, column gutter, row levels, column levels: all 0x1111 to start.
        TGutsRecord guts(0x0080, W({0x1111, 0x1111, 0x1111, 0x1111}));
        // The row setter touches the first and third words only. The 0x1111 left in the column
        // words would show a write to the wrong place.
        guts.SetRowLevel(c.level);
        EXPECT_EQ(SavedData(guts), W({c.gutter, 0x1111, c.stored, 0x1111}));
        // The getter returns the stored word, not the level that was set: after SetRowLevel(1) it
        // gives 2. Passing the result back to the setter would therefore raise the level.
        EXPECT_EQ(guts.RowLevel(), c.stored);
        guts.SetColLevel(c.level);
        EXPECT_EQ(SavedData(guts), W({c.gutter, c.gutter, c.stored, c.stored}));
        EXPECT_EQ(guts.ColLevel(), c.stored);
    }
}

TEST(GutsRecord, RecalcMarkStartsClearAndIsCopied) {
    TGutsRecord guts(0x0080, W({0, 0, 0, 0}));
    EXPECT_FALSE(guts.RecalcNeeded());
    guts.SetRecalcNeeded(true);
    auto copy = guts.CopyTo();
    // CopyTo must carry the mark along, or a copy would forget that its levels still have to be
    // worked out.
    EXPECT_TRUE(dynamic_cast<TGutsRecord&>(*copy).RecalcNeeded());
}

TEST(PaneRecord, EnsureSelectedVisibleMovesToAnExistingPane) {
    struct Case {
        uint16_t colSplit, rowSplit, pane, expected;
    };
    // Pane 3 always exists, 2 needs a row split, 1 a column split and 0 both. A missing pane 0
    // falls back to the one pane the remaining split gives, or to 3 without a split. A missing 1
    // or 2 goes straight to 3, even when the other split is there: with splits 0,5 pane 1 becomes
    // 3, not 2.
    const Case cases[] = {
        {0, 0, 0, 3}, {0, 5, 0, 2}, {4, 0, 0, 1}, {4, 5, 0, 0},  // lower right
        {0, 5, 1, 3}, {0, 0, 1, 3}, {4, 0, 1, 1}, {4, 5, 1, 1},  // upper right
        {4, 0, 2, 3}, {0, 0, 2, 3}, {0, 5, 2, 2}, {4, 5, 2, 2},  // lower left
        {0, 0, 3, 3}, {4, 5, 3, 3},                              // upper left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colSplit << "," << c.rowSplit << " pane " << c.pane);
        // column split, row split, first visible row, first visible column, active pane
        TPaneRecord pane(0x0041, Cat({W({c.colSplit, c.rowSplit, 7, 8, c.pane}), {0}}));
        pane.EnsureSelectedVisible();
        EXPECT_EQ(pane.ActivePane(), c.expected);
        // Only the active pane may change; the splits and the first visible row and column, 7 and
        // 8, stay as they were.
        EXPECT_EQ(SavedData(pane), Cat({W({c.colSplit, c.rowSplit, 7, 8, c.expected}), {0}}));
    }
}

// WINDOW1: x, y, width, height, options, active sheet, first visible tab,
// selected tabs, tab ratio.
Bytes Window1(uint16_t width, uint16_t height, uint16_t active, uint16_t first, uint16_t selected) {
    return W({0x0168, 0x001E, width, height, 0x0038, active, first, selected, 0x0258});
}

TEST(Window1Record, ActiveSheetShowsTabsFromTheFirstWithOneSelected) {
    // The record starts with tab 2 as the first visible one and 4 tabs selected, so that the reset
    // below can be seen.
    TWindow1Record w(0x003D, Window1(9000, 5000, 0, 2, 4));
    EXPECT_EQ(w.FirstSheetVisible(), 2);
    w.SetActiveSheet(3);
    EXPECT_EQ(w.ActiveSheet(), 3);
    // SetActiveSheet also puts the first visible tab back to 0 and the number of selected tabs to
    // 1.
    EXPECT_EQ(SavedData(w), Window1(9000, 5000, 3, 0, 1));
    // This has to come after SetActiveSheet, which would set the first visible tab to 0 again.
    w.SetFirstSheetVisible(1);
    EXPECT_EQ(SavedData(w), Window1(9000, 5000, 3, 1, 1));
}

TEST(Window1Record, ZeroWidthOrHeightIsSavedAsOne) {
    struct Case {
        uint16_t width, height, savedWidth, savedHeight;
    };
    // Each dimension is corrected by itself, and only a 0 is replaced: 0x700 is saved as 1x700.
    const Case cases[] = {{0, 0, 1, 1}, {0, 700, 1, 700}, {800, 0, 800, 1}, {800, 700, 800, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        TWindow1Record w(0x003D, Window1(c.width, c.height, 0, 0, 1));
        EXPECT_EQ(SavedData(w), Window1(c.savedWidth, c.savedHeight, 0, 0, 1));
    }
}

// WINDOW2 of a worksheet: options, top row, left column, grid colour, 2
// reserved bytes, page-break-preview zoom, normal zoom, 4 reserved bytes.
Bytes Window2(uint16_t options, uint16_t zoom = 0) { return Cat({W({options, 0, 0, 64, 0, 0, zoom}), Bytes(4, 0)}); }

TEST(Window2Record, OptionBits) {
    struct Case {
        const char* what;
        uint16_t options;
        bool grid, headers, frozen, frozenNoSplit, selected;
    };
    // Selected() looks at 0x0200 alone, so 0x0400 by itself does not count as selected. The usual
    // 0x06B6 contains 0x0002, 0x0004, 0x0200 and 0x0400 but neither 0x0008 nor 0x0100, hence grid,
    // headers and selected without any freezing.
    const Case cases[] = {
        {"none", 0x0000, false, false, false, false, false},
        {"grid lines", 0x0002, true, false, false, false, false},
        {"headers", 0x0004, false, true, false, false, false},
        {"frozen", 0x0008, false, false, true, false, false},
        {"frozen without split", 0x0100, false, false, false, true, false},
        {"selected", 0x0200, false, false, false, false, true},
        {"shown but not selected", 0x0400, false, false, false, false, false},
        {"Excel's usual sheet", 0x06B6, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWindow2Record w(0x023E, Window2(c.options));
        EXPECT_EQ(w.ShowGridLines(), c.grid);
        EXPECT_EQ(w.ShowHeaders(), c.headers);
        EXPECT_EQ(w.Frozen(), c.frozen);
        EXPECT_EQ(w.FrozenNoSplit(), c.frozenNoSplit);
        EXPECT_EQ(w.Selected(), c.selected);
    }
}

TEST(Window2Record, SettersChangeOnlyTheirBits) {
    // Starts with grid lines and headers on and the sheet neither selected nor shown. The bits
    // 0x00B0 belong to none of the setters used here and must come through every step.
    TWindow2Record w(0x023E, Window2(0x00B6));
    w.SetSelected(true);
    EXPECT_EQ(WordAt(SavedData(w), 0), 0x06B6);  // selected and shown together
    w.SetShowGridLines(false);
    w.SetFrozen(true);
    w.SetFrozenNoSplit(true);
    // From 0x06B6, clearing 0x0002 gives 0x06B4, setting 0x0008 gives 0x06BC and setting 0x0100
    // gives 0x07BC.
    EXPECT_EQ(WordAt(SavedData(w), 0), 0x07BC);
    w.SetSelected(false);
    w.SetShowHeaders(false);
    // Deselecting clears 0x0200 and 0x0400 together, which leaves 0x01BC; without the headers bit
    // 0x0004 that is 0x01B8.
    EXPECT_EQ(WordAt(SavedData(w), 0), 0x01B8);
}

TEST(Window2Record, ZoomIsClamped) {
    // The range is 10 to 400. The limit has to be applied before the value is narrowed to 16 bits:
    // -3 would turn into 65533 and end up as 400 instead of 10.
    const std::pair<int32_t, uint16_t> cases[] = {{-3, 10}, {5, 10}, {10, 10}, {150, 150}, {400, 400}, {401, 400}, {70000, 400}};
    for (auto [set, stored] : cases) {
        SCOPED_TRACE(set);
        TWindow2Record w(0x023E, Window2(0x06B6, 100));
        w.SetSheetZoom(set);
        EXPECT_EQ(w.SheetZoom(), stored);
        EXPECT_EQ(SavedData(w), Window2(0x06B6, stored));
    }
}

TEST(Window2Record, CopyIsNotSelected) {
    TWindow2Record w(0x023E, Window2(0x06B6, 85));
    auto copy = w.CopyTo();
    EXPECT_FALSE(dynamic_cast<TWindow2Record&>(*copy).Selected());
    // The copy loses both bits of 0x0600 and keeps the rest, including the zoom of 85. This is why
    // the copy test in corpus_records_test.cpp leaves out records with id 0x023E.
    EXPECT_EQ(SavedData(*copy), Window2(0x00B6, 85));
    EXPECT_TRUE(w.Selected());
}

TEST(SCLRecord, ZoomIsTheFractionInPercent) {
    struct Case {
        uint16_t numerator, denominator;
        int32_t zoom;
    };
    // The zoom is 100 * numerator / denominator as a whole number, so 1/3 gives 33. A denominator
    // of 0 gives 100 whatever the numerator is, and no division takes place.
    const Case cases[] = {{3, 4, 75}, {150, 100, 150}, {1, 3, 33}, {0, 0, 100}, {5, 0, 100}, {4, 1, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numerator << "/" << c.denominator);
        EXPECT_EQ(TSCLRecord(0x00A0, W({c.numerator, c.denominator})).Zoom(), c.zoom);
    }
}

TEST(SCLRecord, SettingWritesTheClampedValueOverOneHundred) {
    const std::pair<int32_t, uint16_t> cases[] = {{120, 120}, {5, 10}, {500, 400}, {-1, 10}};
    for (auto [set, stored] : cases) {
        SCOPED_TRACE(set);
        // Starting from 3/4 shows that the setter replaces the denominator too. If the 4 stayed, a
        // zoom of 120 would read back as 3000.
        TSCLRecord scl(0x00A0, W({3, 4}));
        scl.SetZoom(set);
        EXPECT_EQ(SavedData(scl), W({stored, 100}));
        EXPECT_EQ(scl.Zoom(), stored);
        // The factory gets the unlimited value and must apply the same 10 to 400 range as SetZoom.
        auto made = TSCLRecord::CreateFromData(set);
        EXPECT_EQ(SaveChecked(*made), Rec(0x00A0, W({stored, 100})));
    }
}

TEST(DefColWidthRecord, WidthsFromTwoHundredFiftySixAreSavedAs255) {
    // The limit applies on saving only; Width() keeps returning what was read. 256 is the edge
    // case: cutting it to its low byte would give 0 instead of 255.
    const std::pair<uint16_t, uint16_t> cases[] = {{8, 8}, {255, 255}, {256, 255}, {300, 255}, {0xFFFF, 255}};
    for (auto [width, saved] : cases) {
        SCOPED_TRACE(width);
        TDefColWidthRecord r(0x0055, W({width}));
        EXPECT_EQ(r.Width(), width);
        EXPECT_EQ(SavedData(r), W({saved}));
    }
}

TEST(WidthAndHeightRecords, FieldOffsets) {
    TStandardWidthRecord standard(0x0099, W({2340}));
    EXPECT_EQ(standard.Width(), 2340);
    standard.SetWidth(3000);
    EXPECT_EQ(SavedData(standard), W({3000}));

    TDefRowHeightRecord height(0x0225, W({0x0001, 255}));  // options, height
    EXPECT_EQ(height.Height(), 255);
    // The height is the second word, and setting it must leave the options word 0x0001 alone.
    height.SetHeight(300);
    EXPECT_EQ(SavedData(height), W({0x0001, 300}));
}

// SETUP: paper, scale, page start, fit width, fit height, options, x and y
// resolution, header and footer margins, copies.
Bytes SetupData(uint16_t options) {
    // Eight words take 16 bytes, the two margins stand at 16 and 24, and copies at 32, which makes
    // 34 bytes. The tests below use these offsets: options at 10, resolutions at 12 and 14.
    return Cat({W({9, 85, 1, 2, 3, options, 600, 300}),
                {0, 0, 0, 0, 0, 0, 0xE0, 0x3F},   // 0.5
                {0, 0, 0, 0, 0, 0, 0xE8, 0x3F},   // 0.75
                W({4})});
}

TEST(SetupRecord, PrinterFieldsReadAsDefaultsWhileMarkedNotValid) {
    struct Case {
        const char* what;
        uint16_t options;
        uint16_t paper, scale, hres, vres, copies;
    };
    // Bit 0x0004 marks the printer fields as not valid. The getters then return fixed defaults,
    // although the record still holds 9, 85, 600, 300 and 4. The value 0x00C3 has other bits set
    // but not this one.
    const Case cases[] = {
        {"valid", 0x0000, 9, 85, 600, 300, 4},
        {"not valid", 0x0004, 0, 100, 100, 100, 1},
        {"other bits only", 0x00C3, 9, 85, 600, 300, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSetupRecord s(0x00A1, SetupData(c.options));
        EXPECT_EQ(s.PaperSize(), c.paper);
        EXPECT_EQ(s.Scale(), c.scale);
        EXPECT_EQ(s.HResolution(), c.hres);
        EXPECT_EQ(s.VResolution(), c.vres);
        EXPECT_EQ(s.Copies(), c.copies);
        // Fitting and margins do not depend on the mark.
        EXPECT_EQ(s.FitWidth(), 2);
        EXPECT_EQ(s.FitHeight(), 3);
        EXPECT_EQ(s.HeaderMargin(), 0.5);
        EXPECT_EQ(s.FooterMargin(), 0.75);
    }
}

TEST(SetupRecord, SettingAPrinterFieldMakesThePrinterFieldsValid) {
    using Setter = void (TSetupRecord::*)(uint16_t);
    // Each setter is paired with the byte offset of its word in the record data.
    const std::pair<Setter, size_t> setters[] = {{&TSetupRecord::SetPaperSize, 0}, {&TSetupRecord::SetScale, 2},
                                                 {&TSetupRecord::SetHResolution, 12},
                                                 {&TSetupRecord::SetVResolution, 14}, {&TSetupRecord::SetCopies, 32}};
    for (auto [setter, offset] : setters) {
        SCOPED_TRACE(offset);
        // Options 0x0084 hold the not-valid mark 0x0004 and one unrelated bit, 0x0080, which has
        // to survive.
        TSetupRecord s(0x00A1, SetupData(0x0084));
        (s.*setter)(7);
        const Bytes data = SavedData(s);
        EXPECT_EQ(WordAt(data, offset), 7);
        EXPECT_EQ(WordAt(data, 10), 0x0080);
        // The mark covers the five printer fields together. Setting the scale alone makes
        // PaperSize() return the stored 9 instead of the default 0, so a caller who sets one field
        // also brings the old values of the others into force.
        EXPECT_EQ(s.PaperSize(), offset == 0 ? 7 : 9);
    }
    // Fitting is no printer field.
    TSetupRecord s(0x00A1, SetupData(0x0004));
    s.SetFitWidth(5);
    EXPECT_EQ(s.Options(), 0x0004);
}

TEST(SetupRecord, OptionsKeepTheirLowByte) {
    TSetupRecord s(0x00A1, SetupData(0));
    s.SetOptions(0x1234);
    // The high byte is dropped on setting: 0x1234 becomes 0x0034, both in the getter and in the
    // saved data.
    EXPECT_EQ(s.Options(), 0x0034);
    EXPECT_EQ(WordAt(SavedData(s), 10), 0x0034);
}

TEST(SetupRecord, OtherSizesFailTheCheck) {
    // Only 34 bytes pass the check, and 33 and 35 are its nearest misses. The constructor accepts
    // every size; the check runs when a field is read or set.
    for (size_t size : {0u, 20u, 33u, 35u}) {
        SCOPED_TRACE(size);
        TSetupRecord s(0x00A1, Bytes(size, 0));
        EXPECT_EQ(FailureOf([&] { s.PaperSize(); }), "Error in Setup Record");
        // The setter has to fail before it writes anything, since the saved data below must still
        // be all zeros.
        EXPECT_EQ(FailureOf([&] { s.SetFooterMargin(1); }), "Error in Setup Record");
        // Kept and written as read all the same.
        EXPECT_EQ(SavedData(s), Bytes(size, 0));
    }
}

TEST(MarginRecord, ValueAndSizeCheck) {
    TMarginRecord m(0x0026, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    EXPECT_EQ(m.Value(), 1.0);
    m.SetValue(0.75);
    EXPECT_EQ(SavedData(m), (Bytes{0, 0, 0, 0, 0, 0, 0xE8, 0x3F}));

    // Four bytes cannot hold the eight-byte value. Construction succeeds, and reading and setting
    // both fail.
    TMarginRecord shortMargin(0x0027, {0, 0, 0, 0});
    EXPECT_EQ(FailureOf([&] { shortMargin.Value(); }), "Error in Margin Record");
    EXPECT_EQ(FailureOf([&] { shortMargin.SetValue(1); }), "Error in Margin Record");
}

TEST(BooleanRecords, StoredWordReadAsTheirFlag) {
    struct Case {
        const char* what;
        uint16_t stored;
        bool expected;
        bool (*get)(uint16_t);
    };
    // Three of the flags are stored inverted: a 0 means precision as displayed, external values
    // saved and R1C1. Words other than 0 and 1 matter as well. The 1904 and centred flags are true
    // for exactly 1, so 2 and 3 read as false, while the reference mode is A1 for exactly 1, so 5
    // reads as R1C1.
    const Case cases[] = {
        {"1904 on", 1, true, [](uint16_t v) { return T1904Record(0x0022, W({v})).Is1904(); }},
        {"1904 off", 0, false, [](uint16_t v) { return T1904Record(0x0022, W({v})).Is1904(); }},
        {"1904 other", 2, false, [](uint16_t v) { return T1904Record(0x0022, W({v})).Is1904(); }},
        {"precision as displayed", 0, true,
         [](uint16_t v) { return TPrecisionRecord(0x000E, W({v})).PrecisionAsDisplayed(); }},
        {"full precision", 1, false,
         [](uint16_t v) { return TPrecisionRecord(0x000E, W({v})).PrecisionAsDisplayed(); }},
        {"external values not saved", 1, false,
         [](uint16_t v) { return TBookBoolRecord(0x00DA, W({v})).SaveExternalLinkValues(); }},
        {"external values saved", 0, true,
         [](uint16_t v) { return TBookBoolRecord(0x00DA, W({v})).SaveExternalLinkValues(); }},
        {"A1", 1, false, [](uint16_t v) { return TRefModeRecord(0x000F, W({v})).IsR1C1(); }},
        {"R1C1", 0, true, [](uint16_t v) { return TRefModeRecord(0x000F, W({v})).IsR1C1(); }},
        {"R1C1 for any other value", 5, true, [](uint16_t v) { return TRefModeRecord(0x000F, W({v})).IsR1C1(); }},
        {"grid lines printed", 1, true,
         [](uint16_t v) { return TPrintGridLinesRecord(0x002B, W({v})).PrintGridLines(); }},
        {"grid lines not printed", 0, false,
         [](uint16_t v) { return TPrintGridLinesRecord(0x002B, W({v})).PrintGridLines(); }},
        {"centred", 1, true, [](uint16_t v) { return TPrintCenteredRecord(0x0083, W({v})).Centered(); }},
        {"not centred", 3, false, [](uint16_t v) { return TPrintCenteredRecord(0x0084, W({v})).Centered(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.get(c.stored), c.expected);
    }
}

TEST(BooleanRecords, SettersWriteOneOrZero) {
    // Starting from 7 shows that the whole word is replaced and not just its lowest bit.
    T1904Record date(0x0022, W({7}));
    date.SetIs1904(true);
    EXPECT_EQ(SavedData(date), W({1}));
    TPrecisionRecord precision(0x000E, W({1}));
    // This flag is stored inverted, so true writes 0 and false writes 1. The external link values
    // and the R1C1 mode below follow the same pattern.
    precision.SetPrecisionAsDisplayed(true);
    EXPECT_EQ(SavedData(precision), W({0}));
    precision.SetPrecisionAsDisplayed(false);
    EXPECT_EQ(SavedData(precision), W({1}));
    TBookBoolRecord book(0x00DA, W({0}));
    book.SetSaveExternalLinkValues(false);
    EXPECT_EQ(SavedData(book), W({1}));
    TRefModeRecord mode(0x000F, W({1}));
    mode.SetIsR1C1(true);
    EXPECT_EQ(SavedData(mode), W({0}));
    TPrintGridLinesRecord grid(0x002B, W({0}));
    grid.SetPrintGridLines(true);
    EXPECT_EQ(SavedData(grid), W({1}));
    TPrintCenteredRecord centred(0x0083, W({1}));
    centred.SetCentered(false);
    EXPECT_EQ(SavedData(centred), W({0}));
}

TEST(WsBoolRecord, FitToPageAndOutlineFlags) {
    struct Case {
        Bytes data;
        bool fit, autoStyles, rowsBelow, colsRight;
    };
    // Fit to page is bit 0x01 of the second byte. The outline flags are in the first byte: 0x20
    // automatic styles, 0x40 rows below, 0x80 columns right. In the last row 0xFE has every bit
    // but 0x01, so fit stays false.
    const Case cases[] = {
        {{0x00, 0x00}, false, false, false, false},
        {{0xC1, 0x04}, false, false, true, true},   // Excel's default
        {{0x20, 0x01}, true, true, false, false},
        {{0xE0, 0xFE}, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.data[0]) << " " << int(c.data[1]));
        TWsBoolRecord r(0x0081, c.data);
        EXPECT_EQ(r.FitToPage(), c.fit);
        EXPECT_EQ(r.OutlineAutomaticStyles(), c.autoStyles);
        EXPECT_EQ(r.OutlineSummaryRowsBelowDetail(), c.rowsBelow);
        EXPECT_EQ(r.OutlineSummaryColsRightOfDetail(), c.colsRight);
    }
    TWsBoolRecord r(0x0081, {0xC1, 0x04});
    r.SetFitToPage(true);
    r.SetOutlineSummaryRowsBelowDetail(false);
    r.SetOutlineAutomaticStyles(true);
    // In the first byte 0xC1 loses 0x40 and gains 0x20, which gives 0xA1; in the second, 0x04
    // gains 0x01. The remaining bits are untouched.
    EXPECT_EQ(SavedData(r), (Bytes{0xA1, 0x05}));
}

TEST(PlsRecord, LongSettingsAreSplitAndGatheredBack) {
    // Two environment bytes precede the driver data, so 8222 bytes fill one record of 8224 exactly
    // and 8223 need a second.
    for (size_t size : {0u, 100u, 8222u, 8223u, 20000u}) {
        SCOPED_TRACE(size);
        const Bytes driver = Filled(size, 3);
        auto pls = TPlsRecord::CreateFromData(TPlsRecord::kWindows, driver);
        EXPECT_EQ(pls->Environment(), 0);
        EXPECT_EQ(pls->DriverData(), driver);
        const Bytes saved = SaveChecked(*pls);
        // Every piece within the record size.
        size_t records = 0;
        // Walks the saved bytes from header to header: the id is at pos and the length at pos + 2.
        // The body moves pos, the loop header counts the records.
        for (size_t pos = 0; pos < saved.size(); ++records) {
            const uint16_t length = WordAt(saved, pos + 2);
            EXPECT_LE(length, 8224);
            EXPECT_EQ(WordAt(saved, pos), records == 0 ? 0x004D : 0x003C);
            pos += 4 + length;
        }
        // Rounds size + 2 up to whole records of 8224 bytes: 20000 gives 28225 / 8224 = 3, and 0
        // still gives 1 for the environment alone.
        EXPECT_EQ(records, (size + 2 + 8223) / 8224);
    }
}

TEST(PlsRecord, TooShortForTheEnvironmentFails) {
    // The environment takes two bytes and only one is there. The constructor accepts this; the
    // failure comes when the data is read.
    TPlsRecord pls(0x004D, {1});
    EXPECT_EQ(FailureOf([&] { pls.DriverData(); }), "Error reading record");
}

TEST(SmallRecords, BuiltFromNothing) {
    auto txo = TTXORecord::CreateFromData();
    EXPECT_EQ(SaveChecked(*txo), Rec(0x01B6, Cat({W({0x0212}), Bytes(16, 0)})));

    TMemoryDataOutput out;
    TTemplateRecord::SaveNewRecord(out);
    EXPECT_EQ(out.Bytes(), Rec(0x0060, {}));
    // GetSize must agree with what SaveNewRecord writes, a bare header of four bytes, or sizes
    // added up in advance would not match the stream.
    EXPECT_EQ(TTemplateRecord::GetSize(true), static_cast<int64_t>(out.Bytes().size()));
    EXPECT_EQ(TTemplateRecord::GetSize(false), 0);
}

TEST(CodeNameRecord, NewRecordHoldsTheName) {
    struct Case {
        std::u16string name;
        Bytes data;
    };
    // The count is in characters, not bytes. One character beyond 8 bits makes the whole name
    // wide: the second name has option byte 1, and its x takes two bytes as well. An empty name
    // still has its count and option byte.
    const Case cases[] = {
        {u"Sheet1", Cat({W({6}), {0}, {'S', 'h', 'e', 'e', 't', '1'}})},
        {u"\u0394x", Cat({W({2}), {1}, W({0x0394, 'x'})})},
        {u"", Cat({W({0}), {0}})},
    };
    for (const Case& c : cases) {
        auto r = TCodeNameRecord::CreateNew(c.name);
        EXPECT_EQ(SaveChecked(*r), Rec(0x01BA, c.data));
        EXPECT_EQ(r->SheetName(), c.name);
    }
}

TEST(BoundSheetRecord, OffsetFlagsAndName) {
    // position 1441, visible worksheet, "Sheet1" with an 8-bit count
    TBoundSheetRecord r(0x0085, Cat({{0xA1, 0x05, 0, 0}, W({0x0000}), {6, 0}, {'S', 'h', 'e', 'e', 't', '1'}}));
    // The offset is a little-endian 32-bit number: 0xA1 + 5 * 256 = 1441. The name's count is a
    // single byte here, unlike the two-byte count of the code name record above.
    EXPECT_EQ(r.Offset(), 1441u);
    EXPECT_EQ(r.OptionFlags(), 0);
    EXPECT_EQ(r.SheetName(), u"Sheet1");
    r.SetOffset(0x01020304);
    r.SetOptionFlags(0x0001);
    EXPECT_EQ(SavedData(r), Cat({{4, 3, 2, 1}, W({0x0001}), {6, 0}, {'S', 'h', 'e', 'e', 't', '1'}}));
}

TEST(ObjRecord, CommonObjectData) {
    // ftCmo, length 18, object type 0x0019 (comment), object id 3
    TObjRecord note(0x005D, Cat({W({0x0015, 0x0012, 0x0019, 0x0003}), Bytes(14, 0)}));
    // ObjId() returns the first word, 0x0015 or 21, and not the object id 3 in the fourth word.
    // CmoId() returns the third word, the object type. HasCmo() is true for a first word of 0x0015
    // and false for the 0x0007 below.
    EXPECT_EQ(note.ObjId(), 21);
    EXPECT_TRUE(note.HasCmo());
    EXPECT_EQ(note.CmoId(), 0x0019);
    TObjRecord other(0x005D, W({0x0007, 0x0002, 0x0000}));
    EXPECT_FALSE(other.HasCmo());
    SaveChecked(note);
}

TEST(PageHeaderFooterRecord, TextOrEmpty) {
    TPageHeaderRecord header(0x0014, Cat({W({5}), {0}, {'&', 'A', ' ', 'p', '1'}}));
    EXPECT_EQ(header.Text(), u"&A p1");
    // A footer without any data gives an empty text; the missing count is not an error.
    TPageFooterRecord footer(0x0015, {});
    EXPECT_EQ(footer.Text(), u"");
    // Option byte 1 means two bytes for each character, so the count of 1 covers both bytes of
    // 0x20AC.
    TPageFooterRecord wide(0x0015, Cat({W({1}), {1}, W({0x20AC})}));
    EXPECT_EQ(wide.Text(), u"\u20AC");
    SaveChecked(header);
    SaveChecked(footer);
}

TEST(AutoFilterInfoRecord, DropDownCount) {
    TAutoFilterInfoRecord r(0x009D, W({4}));
    EXPECT_EQ(r.DropDownCount(), 4);
    r.SetDropDownCount(6);
    EXPECT_EQ(SavedData(r), W({6}));
}

}  // namespace
}  // namespace zoz::test

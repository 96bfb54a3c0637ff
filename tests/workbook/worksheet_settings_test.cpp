// Window, view and print settings of a worksheet: their defaults without
// records, the records they create and where, and the sizes that follow.

#include <algorithm>

#include "RecordSizeCheck.h"
#include "WorkbookTestSupport.h"

namespace zoz::test {
namespace {

// Checks worksheet settings from both ends: through the getters and through the records behind
// them. One fixture starts from a template workbook, the other from a sheet assembled from just
// the records a test passes in, so a missing record can be tested too. Tests set a value, read it
// back, then look at MiscRecords1 or MiscRecords2 for the id, count and position of the record.
// Where the saved bytes matter, the book is saved and either cut into sections or loaded into a
// second workbook.
constexpr uint16_t kWindow2Id = 0x023E;
constexpr uint16_t kDefRowHeightId = 0x0225;

// Keeps list order, so a comparison checks the position of a record as well as its presence.
std::vector<uint16_t> Ids(const TBaseRecordList& list) {
    std::vector<uint16_t> out;
    for (const auto& r : list) out.push_back(r->Id());
    return out;
}

size_t CountOf(const TBaseRecordList& list, uint16_t id) {
    const auto ids = Ids(list);
    return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
}

// Every BOUNDSHEET of the saved stream points at its sheet's BOF.
void ExpectSheetsPlaced(TWorkbook& book) {
    // Section 0 holds the BOUNDSHEET records (id 0x0085) and the sheets follow it, so the first
    // BOUNDSHEET is matched with section 1, the second with section 2 and so on.
    const auto sections = Sections(SaveStream(book));
    size_t sheet = 1;
    for (const TStreamRecord& r : sections.front()) {
        if (r.Id != 0x0085) continue;
        ASSERT_LT(sheet, sections.size());
        // The first four bytes of a BOUNDSHEET are the stream offset of the sheet's BOF, which
        // goes stale if a record is added or resized without being counted.
        EXPECT_EQ(sections[sheet++].front().Offset, Cardinal(r.Data, 0));
    }
}

class TemplateSheet : public ::testing::Test {
protected:
    void SetUp() override { LoadXls(FBook, TemplateFile()); }
    TWorkSheet& Sheet() { return *FBook.WorkSheets(0); }
    // Searches the list afresh on each call, because freezing, splitting and unfreezing add and
    // remove the record; a pointer kept across such a call could dangle. Null means the sheet has
    // no pane.
    const TPaneRecord* Pane() {
        const TBaseRecordList& after = Sheet().MiscRecords2();
        for (const auto& r : after)
            if (r->Id() == TPaneRecord::kId) return static_cast<const TPaneRecord*>(r.get());
        return nullptr;
    }
    // Relies on WINDOW2 being the first record of MiscRecords2; the cast does not check it.
    const TWindow2Record& Window2() { return static_cast<const TWindow2Record&>(*Sheet().MiscRecords2()[0]); }
    TWorkbook FBook;
};

class HandMadeSheet : public ::testing::Test {
protected:
    TWorkSheet& Load(const Bytes& sheetRecords) {
        LoadStream(FBook, OneSheetStream(sheetRecords));
        return *FBook.WorkSheets(0);
    }
    TWorkbook FBook;
};

// ---- Defaults ----

TEST_F(HandMadeSheet, SettingsWithoutRecordsReadDefaultsAndIgnoreWrites) {
    TWorkSheet& sheet = Load({});
    EXPECT_FALSE(sheet.Selected());
    EXPECT_TRUE(sheet.ShowGridLines());
    EXPECT_TRUE(sheet.ShowGridHeaders());
    EXPECT_TRUE(sheet.PrintGridLines());
    EXPECT_EQ(u"", sheet.PageHeader());
    EXPECT_EQ(u"", sheet.PageFooter());
    EXPECT_EQ(100, sheet.SheetZoom());
    EXPECT_FALSE(sheet.IsR1C1());
    EXPECT_EQ(u"", sheet.CodeName());
    const TXlsMargins m = sheet.Margins();
    EXPECT_EQ(0.7480314960629921, m.Left);
    EXPECT_EQ(0.7480314960629921, m.Right);
    EXPECT_EQ(0.984251968503937, m.Top);
    EXPECT_EQ(0.984251968503937, m.Bottom);
    EXPECT_EQ(0.0, m.Header);
    EXPECT_EQ(0.0, m.Footer);
    EXPECT_FALSE(sheet.PrintToFit());
    EXPECT_FALSE(sheet.PrintHCentered());
    EXPECT_FALSE(sheet.PrintVCentered());
    EXPECT_EQ(100, sheet.PrintScale());
    EXPECT_EQ(1, sheet.PrintNumberOfHorizontalPages());
    EXPECT_EQ(1, sheet.PrintNumberOfVerticalPages());
    EXPECT_EQ(0, sheet.PrintOptions());
    EXPECT_EQ(1, sheet.PrintPaperSize());
    EXPECT_EQ(1, sheet.PrintCopies());
    EXPECT_EQ(600, sheet.PrintXResolution());
    EXPECT_EQ(600, sheet.PrintYResolution());
    EXPECT_EQ(0, sheet.PrinterDriverSettings().OperatingEnviroment);
    EXPECT_TRUE(sheet.PrinterDriverSettings().Data.empty());
    EXPECT_TRUE(sheet.OutlineSummaryRowsBelowDetail());
    EXPECT_TRUE(sheet.OutlineSummaryColsRightOfDetail());
    EXPECT_FALSE(sheet.OutlineAutomaticStyles());
    EXPECT_EQ(255, sheet.DefRowHeight());
    EXPECT_EQ(2930, sheet.DefColWidth());

    // These setters find no record to write to and don't create one, so the defaults still read
    // back and both lists stay empty. Nothing is raised either.
    sheet.SetSelected(true);
    sheet.SetSheetZoom(200);
    sheet.FreezePanes(2, 2);
    sheet.SetPageHeader(u"x");
    sheet.SetPrintScale(50);
    sheet.SetPrintToFit(true);
    EXPECT_FALSE(sheet.Selected());
    EXPECT_EQ(100, sheet.SheetZoom());
    int32_t row = -1, col = -1;
    sheet.GetFrozenPanes(row, col);
    EXPECT_EQ(0, row);
    EXPECT_EQ(0, col);
    EXPECT_EQ(u"", sheet.PageHeader());
    EXPECT_EQ(100, sheet.PrintScale());
    EXPECT_FALSE(sheet.PrintToFit());
    EXPECT_TRUE(sheet.MiscRecords1().IsEmpty());
    EXPECT_TRUE(sheet.MiscRecords2().IsEmpty());

    // Margins are the one setting that creates its records.
    sheet.SetMargins(TXlsMargins{1, 2, 3, 4, 5, 6});
    // One record per side, in the order left, right, top, bottom; the header and footer margins
    // have no record here and are dropped.
    EXPECT_EQ((std::vector<uint16_t>{0x0026, 0x0027, 0x0028, 0x0029}), Ids(sheet.MiscRecords1()));
    EXPECT_EQ(0.0, sheet.Margins().Header) << "no SETUP to hold it";
    ExpectSheetsPlaced(FBook);
}

// ---- Default column width and row height ----

TEST_F(HandMadeSheet, DefaultColumnWidthFollowsDefColWidthUnlessStandardWidthWins) {
    const Bytes def8 = Rec(0x0055, W({8}));
    const Bytes def12 = Rec(0x0055, W({12}));
    const Bytes std2500 = Rec(0x0099, W({2500}));
    struct TCase {
        Bytes Records;
        int32_t Width;
    };
    // DEFCOLWIDTH (0x0055) counts characters at 293 units each, so 12 gives 3516, and without any
    // record the width is 2930, or 10 * 293. STANDARDWIDTH (0x0099) is taken as it stands, but
    // only when DEFCOLWIDTH is missing or 8; with 12 it loses. The order of the two records makes
    // no difference.
    const TCase cases[] = {
        {{}, 2930},
        {def12, 12 * 293},
        {def8, 8 * 293},
        {Cat({def8, std2500}), 2500},
        {Cat({std2500, def8}), 2500},
        {Cat({def12, std2500}), 12 * 293},
        {Cat({std2500, def12}), 12 * 293},
        {std2500, 2500},
    };
    for (const TCase& c : cases) {
        TWorkbook book;
        LoadStream(book, OneSheetStream(c.Records));
        EXPECT_EQ(c.Width, book.WorkSheets(0)->DefColWidth());
        // A column without a width of its own falls back to the default.
        EXPECT_EQ(c.Width, book.WorkSheets(0)->GetColWidth(5));
    }
}

TEST_F(HandMadeSheet, DefaultRowHeightComesFromItsRecord) {
    TWorkSheet& sheet = Load(Rec(kDefRowHeightId, W({0, 300})));
    EXPECT_EQ(300, sheet.DefRowHeight());
    EXPECT_EQ(300, sheet.GetRowHeight(10));
}

// ---- Panes ----

TEST_F(TemplateSheet, FreezingCreatesAPaneAfterWindow2AndUnfreezingRemovesIt) {
    ASSERT_EQ(nullptr, Pane());
    Sheet().FreezePanes(3, 0);
    ASSERT_NE(nullptr, Pane());
    // Index 0 is WINDOW2, so the pane has to come directly after it.
    EXPECT_EQ(TPaneRecord::kId, Sheet().MiscRecords2()[1]->Id());
    EXPECT_EQ(3, Pane()->RowSplit());
    EXPECT_EQ(0, Pane()->ColSplit());
    // Three frozen rows give 3 here, while no frozen columns give 1 rather than 0.
    EXPECT_EQ(3, Pane()->FirstVisibleRow());
    EXPECT_EQ(1, Pane()->FirstVisibleCol());
    EXPECT_TRUE(Window2().Frozen());
    EXPECT_TRUE(Window2().FrozenNoSplit());
    int32_t row = -1, col = -1;
    Sheet().GetFrozenPanes(row, col);
    EXPECT_EQ(3, row);
    EXPECT_EQ(0, col);
    int32_t x = -1, y = -1;
    // One PANE record serves both frozen and split windows, and the WINDOW2 flags tell which it
    // is, so a frozen pane reads as no split.
    Sheet().GetSplitWindow(x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    ExpectSheetsPlaced(FBook);
    SaveChecked(Sheet());

    Sheet().FreezePanes(0, 0);
    EXPECT_EQ(nullptr, Pane());
    EXPECT_FALSE(Window2().Frozen());
    EXPECT_FALSE(Window2().FrozenNoSplit());
    Sheet().GetFrozenPanes(row, col);
    EXPECT_EQ(0, row);
    ExpectSheetsPlaced(FBook);
}

TEST_F(TemplateSheet, FrozenPaneIsActiveWhereItExists) {
    struct TCase {
        int32_t Row, Col;
        uint16_t Active;
    };
    // Frozen rows put the active pane at the bottom, frozen columns put it at the right, and both
    // together at the lower right.
    const TCase cases[] = {{3, 0, TPaneRecord::kLowerLeft}, {0, 2, TPaneRecord::kUpperRight},
                           {3, 2, TPaneRecord::kLowerRight}};
    for (const TCase& c : cases) {
        Sheet().FreezePanes(c.Row, c.Col);
        ASSERT_NE(nullptr, Pane());
        EXPECT_EQ(c.Active, Pane()->ActivePane()) << c.Row << "," << c.Col;
        Sheet().FreezePanes(0, 0);
    }
}

TEST_F(TemplateSheet, SplitWindowIsNotFrozen) {
    // Splitting a window that is already frozen must end with one PANE and the frozen flags
    // cleared.
    Sheet().FreezePanes(2, 2);
    Sheet().SplitWindow(1200, 600);
    ASSERT_NE(nullptr, Pane());
    EXPECT_EQ(1, CountOf(Sheet().MiscRecords2(), TPaneRecord::kId));
    EXPECT_FALSE(Window2().Frozen());
    EXPECT_FALSE(Window2().FrozenNoSplit());
    int32_t x = -1, y = -1;
    Sheet().GetSplitWindow(x, y);
    EXPECT_EQ(1200, x);
    EXPECT_EQ(600, y);
    int32_t row = -1, col = -1;
    Sheet().GetFrozenPanes(row, col);
    EXPECT_EQ(0, row);
    EXPECT_EQ(0, col);
    EXPECT_GE(Pane()->FirstVisibleRow(), 1);
    EXPECT_GE(Pane()->FirstVisibleCol(), 1);
    Sheet().SplitWindow(0, 0);
    EXPECT_EQ(nullptr, Pane());
}

// ---- Zoom ----

TEST_F(TemplateSheet, ZoomCreatesAnSclAfterWindow2AndKeepsItsRange) {
    ASSERT_EQ(100, Sheet().SheetZoom());
    // Out-of-range zooms are clamped rather than refused: 500 becomes 400 and 5 becomes 10.
    Sheet().SetSheetZoom(500);
    EXPECT_EQ(TSCLRecord::kId, Sheet().MiscRecords2()[1]->Id());
    EXPECT_EQ(400, Sheet().SheetZoom());
    Sheet().SetSheetZoom(5);
    EXPECT_EQ(10, Sheet().SheetZoom());
    Sheet().SetSheetZoom(75);
    EXPECT_EQ(75, Sheet().SheetZoom());
    EXPECT_EQ(1, CountOf(Sheet().MiscRecords2(), TSCLRecord::kId));
    ExpectSheetsPlaced(FBook);
}

// ---- Header and footer ----

TEST_F(TemplateSheet, HeaderAndFooterTextsChangeTheirRecordsSize) {
    const WideString header = u"&CPage &P of &N";
    // Cyrillic letters don't fit in one byte each, so this text needs the two-byte form, while the
    // header can be stored in the one-byte form.
    const WideString footer = u"\u0421\u0442\u0440\u0430\u043D\u0438\u0446\u0430 &P";
    Sheet().SetPageHeader(header);
    Sheet().SetPageFooter(footer);
    EXPECT_EQ(header, Sheet().PageHeader());
    EXPECT_EQ(footer, Sheet().PageFooter());
    SaveChecked(Sheet());
    ExpectSheetsPlaced(FBook);

    TWorkbook saved;
    LoadStream(saved, SaveStream(FBook));
    EXPECT_EQ(header, saved.WorkSheets(0)->PageHeader());
    EXPECT_EQ(footer, saved.WorkSheets(0)->PageFooter());

    Sheet().SetPageHeader(u"");
    EXPECT_EQ(u"", Sheet().PageHeader());
    SaveChecked(Sheet());
}

TEST_F(TemplateSheet, TextTooLongForItsRecordIsRefused) {
    Sheet().SetPageHeader(u"kept");
    // 5000 characters of two bytes make 10,000 bytes, more than the 8224 a BIFF8 record can hold.
    const WideString tooLong(5000, u'\u0416');
    EXPECT_EQ("Invalid String record", FailureOf([&] { Sheet().SetPageHeader(tooLong); }));
    // The refusal must come before the old text is replaced.
    EXPECT_EQ(u"kept", Sheet().PageHeader());
    EXPECT_EQ("Invalid String record", FailureOf([&] { Sheet().SetCodeName(tooLong); }));
}

// ---- Page setup ----

TEST_F(TemplateSheet, SetupWithInvalidPrinterSettingsReadsDefaultsUntilOneIsSet) {
    // While this flag is set, the printer fields of SETUP don't count and the getters answer with
    // defaults. These differ from the ones without a SETUP: paper size 0 instead of 1 and
    // resolution 100 instead of 600.
    ASSERT_NE(0, Sheet().PrintOptions() & TSetupRecord::kOptNoPrinterSettings);
    EXPECT_EQ(100, Sheet().PrintScale());
    EXPECT_EQ(0, Sheet().PrintPaperSize());
    EXPECT_EQ(100, Sheet().PrintXResolution());
    EXPECT_EQ(1, Sheet().PrintCopies());

    // Storing one printer value clears the flag, and from then on the stored fields are read.
    Sheet().SetPrintXResolution(300);
    EXPECT_EQ(0, Sheet().PrintOptions() & TSetupRecord::kOptNoPrinterSettings);
    Sheet().SetPrintYResolution(600);
    EXPECT_EQ(300, Sheet().PrintXResolution());
    EXPECT_EQ(600, Sheet().PrintYResolution());
    Sheet().SetPrintScale(85);
    Sheet().SetPrintPaperSize(9);
    Sheet().SetPrintCopies(3);
    EXPECT_EQ(85, Sheet().PrintScale());
    EXPECT_EQ(9, Sheet().PrintPaperSize());
    EXPECT_EQ(3, Sheet().PrintCopies());

    Sheet().SetPrintNumberOfHorizontalPages(2);
    Sheet().SetPrintNumberOfVerticalPages(5);
    EXPECT_EQ(2, Sheet().PrintNumberOfHorizontalPages());
    EXPECT_EQ(5, Sheet().PrintNumberOfVerticalPages());
    // Just the low eight bits are kept: 0x1FF loses bit 8 and reads 0xFF.
    Sheet().SetPrintOptions(0x1FF);
    EXPECT_EQ(0xFF, Sheet().PrintOptions());
}

TEST_F(TemplateSheet, PrintValuesOutsideAWordAreRefused) {
    using Setter = void (TWorkSheet::*)(int32_t);
    const std::pair<const char*, Setter> properties[] = {
        {"PrintScale", &TWorkSheet::SetPrintScale},
        {"PrintPaperSize", &TWorkSheet::SetPrintPaperSize},
        {"PrintCopies", &TWorkSheet::SetPrintCopies},
        {"PrintXResolution", &TWorkSheet::SetPrintXResolution},
        {"PrintYResolution", &TWorkSheet::SetPrintYResolution},
    };
    for (const auto& [name, set] : properties) {
        // The nearest values on either side of what a 16-bit field can hold.
        for (const int32_t bad : {-1, 65536}) {
            EXPECT_EQ("The index \"" + std::to_string(bad) + "\" of the property \"" + name +
                          "\" is not in the range 0-65535",
                      FailureOf([&] { (Sheet().*set)(bad); }));
        }
    }
    // A successful write would have cleared the flag, so finding it set shows the check comes
    // first.
    EXPECT_NE(0, Sheet().PrintOptions() & TSetupRecord::kOptNoPrinterSettings) << "nothing was stored";
}

TEST_F(TemplateSheet, CenteringFitAndOutlineFlagsLiveInTheirRecords) {
    Sheet().SetPrintHCentered(true);
    Sheet().SetPrintVCentered(true);
    Sheet().SetPrintToFit(true);
    Sheet().SetOutlineSummaryRowsBelowDetail(false);
    Sheet().SetOutlineAutomaticStyles(true);
    // Read back from a second workbook, so the values must have gone through the saved records and
    // not merely the memory of the first.
    TWorkbook saved;
    LoadStream(saved, SaveStream(FBook));
    TWorkSheet& back = *saved.WorkSheets(0);
    EXPECT_TRUE(back.PrintHCentered());
    EXPECT_TRUE(back.PrintVCentered());
    EXPECT_TRUE(back.PrintToFit());
    EXPECT_FALSE(back.OutlineSummaryRowsBelowDetail());
    // Not touched above: changing its neighbour must leave it alone.
    EXPECT_TRUE(back.OutlineSummaryColsRightOfDetail());
    EXPECT_TRUE(back.OutlineAutomaticStyles());
}

// ---- Printer driver settings ----

TEST_F(TemplateSheet, PrinterDriverSettingsGoJustBeforeSetup) {
    TPrinterDriverSettings settings;
    settings.OperatingEnviroment = 0;
    // 9000 bytes are more than one BIFF8 record holds, so the data has to be continued. The
    // pattern takes all 256 byte values before repeating, which makes a lost or shifted piece show
    // up.
    for (int i = 0; i < 9000; ++i) settings.Data.push_back(static_cast<uint8_t>(i * 7));
    Sheet().SetPrinterDriverSettings(settings);

    const auto ids = Ids(Sheet().MiscRecords1());
    const auto setup = std::find(ids.begin(), ids.end(), TSetupRecord::kId);
    ASSERT_NE(ids.begin(), setup);
    EXPECT_EQ(TPlsRecord::kId, *(setup - 1));
    EXPECT_EQ(0, Sheet().PrintOptions() & TSetupRecord::kOptNoPrinterSettings);
    EXPECT_EQ(settings.Data, Sheet().PrinterDriverSettings().Data);
    SaveChecked(Sheet());
    ExpectSheetsPlaced(FBook);

    settings.Data.assign(10, 0x42);
    Sheet().SetPrinterDriverSettings(settings);
    EXPECT_EQ(1, CountOf(Sheet().MiscRecords1(), TPlsRecord::kId));
    EXPECT_EQ(settings.Data, Sheet().PrinterDriverSettings().Data);

    // Empty data removes the record.
    Sheet().SetPrinterDriverSettings({});
    EXPECT_EQ(0, CountOf(Sheet().MiscRecords1(), TPlsRecord::kId));
    EXPECT_TRUE(Sheet().PrinterDriverSettings().Data.empty());
    SaveChecked(Sheet());
}

TEST(PrinterDriverSettings, ReplaceTheOnesOfALoadedSheet) {
    TWorkbook book;
    LoadXls(book, ReadBytes(DataPath("corpus/excel/Rich.xls")));
    TWorkSheet& sheet = *book.WorkSheets(0);
    // The file must bring its own printer settings, otherwise the call below would create a record
    // and not replace one.
    ASSERT_EQ(1, CountOf(sheet.MiscRecords1(), TPlsRecord::kId));
    ASSERT_FALSE(sheet.PrinterDriverSettings().Data.empty());
    sheet.SetPrinterDriverSettings({0, Bytes(64, 0x11)});
    EXPECT_EQ(1, CountOf(sheet.MiscRecords1(), TPlsRecord::kId));
    EXPECT_EQ(Bytes(64, 0x11), sheet.PrinterDriverSettings().Data);
    ExpectSheetsPlaced(book);
}

// ---- Outline gutters ----

TEST_F(HandMadeSheet, OutlineLevelCreatesGutsBeforeDefaultRowHeight) {
    const Bytes wsbool = Rec(0x0081, W({0x04C1}));
    TWorkSheet& sheet = Load(Cat({wsbool, Rec(kDefRowHeightId, W({0, 255})), Window2()}));
    sheet.SetRowOulineLevel(1, 2);
    sheet.SetColOulineLevel(3, 7);
    EXPECT_EQ((std::vector<uint16_t>{0x0081, TGutsRecord::kId, kDefRowHeightId}), Ids(sheet.MiscRecords1()));

    // Gutter sizes are checked in the saved stream, as saving is what brings GUTS up to date.
    const auto sections = Sections(SaveStream(FBook));
    const auto& saved = sections.at(1);
    const auto guts = std::find_if(saved.begin(), saved.end(), [](const TStreamRecord& r) { return r.Id == 0x0080; });
    ASSERT_NE(saved.end(), guts);
    // Level L: a gutter of 12 * L + 29 and L + 1 levels.
    EXPECT_EQ(W({53, 113, 3, 8}), guts->Data);
    ExpectSheetsPlaced(FBook);
}

TEST_F(HandMadeSheet, GutsGoesLastWithoutDefaultRowHeight) {
    TWorkSheet& sheet = Load(Cat({Rec(0x0081, W({0x04C1})), Window2()}));
    sheet.SetRowOulineLevel(4, 1);
    // WINDOW2 belongs to MiscRecords2, so GUTS ends up as the last record of MiscRecords1.
    EXPECT_EQ((std::vector<uint16_t>{0x0081, TGutsRecord::kId}), Ids(sheet.MiscRecords1()));
    EXPECT_EQ(1, sheet.GetRowOutlineLevel(4));
}

TEST_F(TemplateSheet, ExistingGutsIsRecomputedOnSave) {
    const size_t before = CountOf(Sheet().MiscRecords1(), TGutsRecord::kId);
    ASSERT_EQ(1u, before);
    Sheet().SetColOulineLevel(0, 1);
    EXPECT_EQ(before, CountOf(Sheet().MiscRecords1(), TGutsRecord::kId));
    const auto sections = Sections(SaveStream(FBook));
    for (const TStreamRecord& r : sections.at(1))
        if (r.Id == TGutsRecord::kId) {
            // Without outlined rows their size and count are 0, not 29 and 1. Columns at level 1
            // give 12 + 29 = 41 and 2 levels.
            EXPECT_EQ(W({0, 41, 0, 2}), r.Data);
        }
}

}  // namespace
}  // namespace zoz::test

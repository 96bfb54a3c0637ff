// Changing loaded globals: the sheet directory, visibility, options, window,
// template flag, palette and the format lists, each checked in the bytes the
// globals write and with their size equal to those bytes.
#include <gtest/gtest.h>

#include <fstream>

#include "GlobalsTestSupport.h"
#include "RecordSizeCheck.h"

namespace zoz::test {
namespace {

constexpr uint16_t kBoundSheet = 0x0085, kWindow1 = 0x003D, kTemplate = 0x0060, kPalette = 0x0092,
                   kStyle = 0x0293, kFont = 0x0031, kFormat = 0x041E, kXF = 0x00E0;

// Each call builds a separate object from the file, so a test can change its globals without
// touching those of another test.
std::unique_ptr<TWorkbookGlobals> LoadCorpus(const std::string& relative) {
    auto g = std::make_unique<TWorkbookGlobals>();
    LoadGlobals(WorkbookStream(DataPath("corpus/" + relative)), *g);
    return g;
}

// Saves with the size check. No cell refers to the strings here, so the
// table is emptied first, as the workbook does before a save.
Bytes Save(TWorkbookGlobals& g) {
    // This changes the object passed in, not a copy. Tests that compare two saves go through this
    // helper both times, so the string table is in the same state for each.
    g.SST().FixRefs();
    return SaveChecked(g);
}

std::vector<WideString> SheetNames(const TWorkbookGlobals& g) {
    std::vector<WideString> out;
    for (int32_t i = 0; i < g.SheetCount(); ++i) out.push_back(g.GetSheetName(i));
    return out;
}

// Names are read from a second object that has seen nothing but the saved bytes. Comparing the
// result with SheetNames shows that memory and file agree.
std::vector<WideString> SheetNamesAfterReload(TWorkbookGlobals& g) {
    TWorkbookGlobals again;
    LoadGlobals(Save(g), again);
    return SheetNames(again);
}

// File order is kept, so entry n of the BOUNDSHEET records belongs to sheet n. Without a match the
// result is empty, which callers catch with a size assertion or with at(0), which throws.
std::vector<TRawRecord> OfId(const std::vector<TRawRecord>& records, uint16_t id) {
    std::vector<TRawRecord> out;
    for (const TRawRecord& r : records)
        if (r.Id == id) out.push_back(r);
    return out;
}

// Reads a little-endian word: the bytes 34 12 give 0x1234. Because at() checks its index, a record
// that is too short throws and fails the test instead of reading past its end.
uint16_t Word(const Bytes& d, size_t off) { return static_cast<uint16_t>(d.at(off) | (d.at(off + 1) << 8)); }
// The low word comes first. The high word is widened before the shift, so a value of 0x8000 or
// more is not shifted into the sign bit of an int.
uint32_t DWord(const Bytes& d, size_t off) { return Word(d, off) | (static_cast<uint32_t>(Word(d, off + 2)) << 16); }

// ---- Sheet directory ----

TEST(SheetDirectory, InsertedSheetsTakeRootNamesEachInFrontOfTheOneBefore) {
    auto g = LoadCorpus("writers/reactions-xlwt.xls");
    // Both sheets go in at position 0. The first made takes the bare root "Sheet"; the second
    // becomes "Sheet1" and pushes it to position 1, so the names appear in reverse order of
    // creation.
    g->InsertSheets(-1, 0, 0, u"Sheet", 2);
    EXPECT_EQ(SheetNames(*g), (std::vector<WideString>{u"Sheet1", u"Sheet", u"Reactions"}));
    const auto sheets = OfId(Split(Save(*g)), kBoundSheet);
    ASSERT_EQ(sheets.size(), 3u);
    // An inserted sheet has stream offset 0 until SheetSetOffset gives it one. The third record
    // belongs to the loaded sheet and is not compared.
    EXPECT_EQ(DWord(sheets[0].Data, 0), 0u);
    EXPECT_EQ(DWord(sheets[1].Data, 0), 0u);
    EXPECT_EQ(SheetNamesAfterReload(*g), SheetNames(*g));
}

TEST(SheetDirectory, InsertedSheetsAvoidTheNamesOfLoadedSheetsAndCarryTheFlags) {
    auto g = LoadCorpus("excel/namesdemo.xls");
    // The file already holds Sheet1 to Sheet3 but no plain "Sheet". The first new sheet therefore
    // takes the root, and the second the next free number, 4. Both enter at position 1 with flag
    // word 1, which reads as hidden.
    g->InsertSheets(0, 1, 0x0001, u"Sheet", 2);
    EXPECT_EQ(SheetNames(*g), (std::vector<WideString>{u"Sheet1", u"Sheet4", u"Sheet", u"Sheet2", u"Sheet3",
                                                        u"Seamus O'Reilly"}));
    EXPECT_EQ(g->GetSheetVisible(1), TXlsSheetVisible::sv_Hidden);
    EXPECT_EQ(g->GetSheetVisible(2), TXlsSheetVisible::sv_Hidden);
    // Position 3 now holds the loaded Sheet2, whose own flags must not pick up those given to the
    // new sheets.
    EXPECT_EQ(g->GetSheetOptionFlags(3), 0u);
    // Position 6 equals the number of sheets, so this appends. Sheet1 to Sheet4 are taken by now,
    // which makes the name Sheet5.
    g->InsertSheets(0, 6, 0, u"Sheet", 1);
    EXPECT_EQ(g->GetSheetName(6), u"Sheet5");
    EXPECT_EQ(SheetNamesAfterReload(*g), SheetNames(*g));
}

TEST(SheetDirectory, DeletedSheetsFreeTheirNames) {
    auto g = LoadCorpus("excel/namesdemo.xls");
    // Removes two sheets from position 1 on, Sheet2 and Sheet3. Both names must then be usable
    // again: one by a rename, the other as the root of an inserted sheet, which gets it without a
    // number.
    g->DeleteSheets(1, 2);
    EXPECT_EQ(SheetNames(*g), (std::vector<WideString>{u"Sheet1", u"Seamus O'Reilly"}));
    EXPECT_NO_THROW(g->SetSheetName(1, u"Sheet3"));
    g->InsertSheets(-1, 2, 0, u"Sheet2", 1);
    EXPECT_EQ(SheetNames(*g), (std::vector<WideString>{u"Sheet1", u"Sheet3", u"Sheet2"}));
    // More than there are: the rest from the position on.
    g->DeleteSheets(1, 10);
    EXPECT_EQ(SheetNamesAfterReload(*g), (std::vector<WideString>{u"Sheet1"}));
}

TEST(SheetDirectory, DeletingIsRefusedInAWorkbookWithMacros) {
    auto g = LoadCorpus("excel/Test97.xls");
    ASSERT_TRUE(g->HasMacro());
    // Saved before the attempt so that the refusal can be shown to happen before anything changes:
    // the count and every byte must stay the same.
    const Bytes before = Save(*g);
    EXPECT_EQ(FailureOf([&] { g->DeleteSheets(1, 1); }), "Can't delete a sheet on a file containing macros");
    EXPECT_EQ(g->SheetCount(), 2);
    EXPECT_EQ(Save(*g), before);
    // Adding sheets is allowed.
    g->InsertSheets(1, 2, 0, u"Sheet", 1);
    EXPECT_EQ(g->SheetCount(), 3);
}

TEST(SheetDirectory, RenamingStoresAValidNameAndRefusesAnotherSheetsName) {
    auto g = LoadCorpus("excel/namesdemo.xls");
    // The name is made valid before it is stored: the slash becomes an underscore and the colon a
    // dot. The next name has 40 characters and is cut to 31, losing "s, really".
    g->SetSheetName(0, u"a/b:c");
    g->SetSheetName(3, u"A sheet name of forty characters, really");
    EXPECT_EQ(FailureOf([&] { g->SetSheetName(1, u"Sheet3"); }), "Sheet name already exists: Sheet3");
    EXPECT_EQ(g->GetSheetName(1), u"Sheet2");
    // Differs from the existing "Sheet3" in letter case only. The duplicate check compares exact
    // characters, so it is accepted.
    g->SetSheetName(1, u"SHEET3");
    // The first name is free again.
    g->SetSheetName(2, u"Sheet1");
    const std::vector<WideString> want{u"a_b.c", u"SHEET3", u"Sheet1", u"A sheet name of forty character"};
    EXPECT_EQ(SheetNames(*g), want);
    EXPECT_EQ(SheetNamesAfterReload(*g), want);
    // A name beyond the characters 0-255 is stored with 16-bit characters.
    g->SetSheetName(0, u"\u041b\u0438\u0441\u0442");
    EXPECT_EQ(SheetNamesAfterReload(*g)[0], u"\u041b\u0438\u0441\u0442");
}

TEST(SheetDirectory, OffsetsAreWrittenIntoTheBoundSheetRecords) {
    auto g = LoadCorpus("excel/Test97.xls");
    g->SheetSetOffset(0, 1234);
    // Four different bytes, so a swapped byte order or an offset cut to 16 bits would show in the
    // record.
    g->SheetSetOffset(1, 0x01020304);
    const auto sheets = OfId(Split(Save(*g)), kBoundSheet);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(DWord(sheets[0].Data, 0), 1234u);
    EXPECT_EQ(DWord(sheets[1].Data, 0), 0x01020304u);
}

// ---- Visibility ----

TEST(Visibility, HiddenSheetsReadAsThePeerReadsThem) {
    TWorkbookGlobals g;
    LoadGlobals(ReadBytes(DataPath("globals/hidden-sheets.bin")), g);
    std::ifstream peer(DataPath("globals/hidden-sheets.tsv"));
    int32_t i = 0;
    // Each line holds a sheet name, a tab and the visibility as a number, in sheet order. The
    // counter goes on to the check after the loop, which fails if the list is shorter than the
    // directory.
    for (std::string line; std::getline(peer, line); ++i) {
        const size_t tab = line.find('\t');
        EXPECT_EQ(g.GetSheetName(i), FromUtf8(line.substr(0, tab)));
        EXPECT_EQ(static_cast<int>(g.GetSheetVisible(i)), std::stoi(line.substr(tab + 1)));
    }
    EXPECT_EQ(i, g.SheetCount());
}

TEST(Visibility, SettingReplacesOnlyTheVisibilityBits) {
    TWorkbookGlobals g;
    // The flag word 0x0203 has both visibility bits set and a further bit in the high byte.
    // Setting hidden must clear the low two bits and put 1 there, giving 0x0201 with the high byte
    // kept.
    LoadGlobals(Cat({Bof(0x0005), Rec(kBoundSheet, BoundSheetData(0x0203, "Chart")), Eof()}), g);
    EXPECT_EQ(g.GetSheetVisible(0), TXlsSheetVisible::sv_Visible) << "3 reads as visible";
    const std::pair<TXlsSheetVisible, uint16_t> cases[] = {{TXlsSheetVisible::sv_Hidden, 0x0201},
                                                           {TXlsSheetVisible::sv_VeryHidden, 0x0202},
                                                           {TXlsSheetVisible::sv_Visible, 0x0200}};
    // The cases run on the same sheet, each starting from the value the one before left. The last
    // returns to visible, which shows that the bits are also cleared.
    for (const auto& [value, flags] : cases) {
        g.SetSheetVisible(0, value);
        EXPECT_EQ(g.GetSheetVisible(0), value);
        EXPECT_EQ(g.GetSheetOptionFlags(0), flags);
        // The flag word follows the four-byte stream offset in the BOUNDSHEET data.
        EXPECT_EQ(Word(OfId(Split(Save(g)), kBoundSheet).at(0).Data, 4), flags);
    }
}

// ---- Options and window ----

TEST(Options, WithoutTheirRecordsTheyReadFalseAndIgnoreWrites) {
    TWorkbookGlobals g;
    LoadGlobals(Cat({Bof(0x0005), Rec(kBoundSheet, BoundSheetData(0, "Sheet1")), Eof()}), g);
    // The stream has no window or option records. Equal bytes afterwards prove that the setters
    // added none, and they are the only check on SetFirstSheetVisible, which has no getter call
    // here.
    const Bytes before = Save(g);
    EXPECT_EQ(g.ActiveSheet(), 0);
    EXPECT_FALSE(g.Is1904());
    EXPECT_FALSE(g.PrecisionAsDisplayed());
    EXPECT_FALSE(g.SaveExternalLinkValues());
    g.SetActiveSheet(3);
    g.SetFirstSheetVisible(2);
    g.SetIs1904(true);
    g.SetPrecisionAsDisplayed(true);
    g.SetSaveExternalLinkValues(true);
    EXPECT_EQ(g.ActiveSheet(), 0);
    EXPECT_FALSE(g.Is1904());
    EXPECT_FALSE(g.PrecisionAsDisplayed());
    EXPECT_FALSE(g.SaveExternalLinkValues());
    EXPECT_EQ(Save(g), before);
}

TEST(Options, SettersWriteTheStoredWords) {
    auto g = LoadCorpus("excel/Test1904.xls");
    EXPECT_TRUE(g->Is1904());
    EXPECT_FALSE(g->PrecisionAsDisplayed());
    EXPECT_TRUE(g->SaveExternalLinkValues());
    struct Case {
        uint16_t id;
        std::function<void(bool)> set;
        bool value;
        uint16_t stored;
    };
    // 0x0022 stores the value as it is, but 0x000E and 0x00DA store its opposite: precision as
    // displayed is written as 0. Each pair first moves away from the loaded value and then back,
    // so both calls have to change the word.
    const Case cases[] = {
        {0x0022, [&](bool v) { g->SetIs1904(v); }, false, 0},
        {0x0022, [&](bool v) { g->SetIs1904(v); }, true, 1},
        {0x000E, [&](bool v) { g->SetPrecisionAsDisplayed(v); }, true, 0},
        {0x000E, [&](bool v) { g->SetPrecisionAsDisplayed(v); }, false, 1},
        {0x00DA, [&](bool v) { g->SetSaveExternalLinkValues(v); }, false, 1},
        {0x00DA, [&](bool v) { g->SetSaveExternalLinkValues(v); }, true, 0},
    };
    for (const Case& c : cases) {
        c.set(c.value);
        EXPECT_EQ(Word(OfId(Split(Save(*g)), c.id).at(0).Data, 0), c.stored) << std::hex << c.id;
    }
}

TEST(Window, ActiveSheetAndFirstVisibleTabGoToWindow1) {
    auto g = LoadCorpus("excel/namesdemo.xls");
    g->SetActiveSheet(2);
    EXPECT_EQ(g->ActiveSheet(), 2);
    Bytes w = OfId(Split(Save(*g)), kWindow1).at(0).Data;
    // In WINDOW1 the word at 10 is the active sheet, at 12 the first visible tab and at 14 the
    // number of selected tabs. Moving the active sheet must leave the other two alone.
    EXPECT_EQ(Word(w, 10), 2);
    EXPECT_EQ(Word(w, 12), 0);
    EXPECT_EQ(Word(w, 14), 1);
    g->SetFirstSheetVisible(1);
    w = OfId(Split(Save(*g)), kWindow1).at(0).Data;
    EXPECT_EQ(Word(w, 10), 2);
    EXPECT_EQ(Word(w, 12), 1);
}

TEST(Window, AWindowOfZeroSizeIsSavedWithSizeOne) {
    TWorkbookGlobals g;
    LoadGlobals(Cat({Bof(0x0005), Window1(0, 0, 0), Rec(kBoundSheet, BoundSheetData(0, "S")), Eof()}), g);
    const Bytes w = OfId(Split(Save(g)), kWindow1).at(0).Data;
    // The words at 4 and 6 are the window's width and height.
    EXPECT_EQ(Word(w, 4), 1);
    EXPECT_EQ(Word(w, 6), 1);
}

// ---- Template ----

TEST(TemplateFlag, TheTemplateRecordIsWrittenRightAfterTheBOF) {
    TWorkbookGlobals g;
    // The template record is put behind WINDOW1 here on purpose: a save has to move it up to
    // follow the BOF, not keep its loaded position.
    LoadGlobals(Cat({Bof(0x0005), Window1(100, 100, 0), Rec(kTemplate), Rec(kBoundSheet, BoundSheetData(0, "S")),
                     Eof()}),
                g);
    EXPECT_TRUE(g.IsXltTemplate());
    auto records = Split(Save(g));
    // SST (0x00FC) and EXTSST (0x00FF) are written although the loaded stream had neither.
    EXPECT_EQ(Ids(records), (std::vector<uint16_t>{0x0809, kTemplate, kWindow1, kBoundSheet, 0x00FC, 0x00FF, 0x000A}));
    EXPECT_TRUE(records[1].Data.empty());
    g.SetIsXltTemplate(false);
    records = Split(Save(g));
    EXPECT_EQ(Ids(records), (std::vector<uint16_t>{0x0809, kWindow1, kBoundSheet, 0x00FC, 0x00FF, 0x000A}));
}

TEST(TemplateFlag, AWorkbookMadeATemplateGetsTheRecord) {
    auto g = LoadCorpus("excel/Test97.xls");
    EXPECT_FALSE(g->IsXltTemplate());
    const size_t plain = Save(*g).size();
    g->SetIsXltTemplate(true);
    const Bytes saved = Save(*g);
    // The record has no data, so it adds just its header: two bytes of id and two of length.
    EXPECT_EQ(saved.size(), plain + 4);
    EXPECT_EQ(Split(saved).at(1), (TRawRecord{kTemplate, {}}));
}

// ---- Palette ----

TEST(Palette, TheFirstColourSetCreatesADefaultPaletteBeforeTheLastStyle) {
    auto g = LoadCorpus("excel/Test97.xls");
    std::vector<uint32_t> defaults;
    // Read before any colour is set, when the workbook has no palette of its own. The 54 entries
    // left alone must later be written with these values.
    for (int32_t i = 0; i < 56; ++i) defaults.push_back(g->GetColorPalette(i));
    g->SetColorPalette(5, 0x00123456);
    g->SetColorPalette(55, 0x00ABCDEF);
    EXPECT_EQ(g->GetColorPalette(5), 0x00123456u);
    EXPECT_EQ(g->GetColorPalette(55), 0x00ABCDEFu);
    EXPECT_EQ(g->GetColorPalette(6), defaults[6]);

    const auto records = Split(Save(*g));
    ASSERT_EQ(OfId(records, kPalette).size(), 1u);
    size_t palette = 0, lastStyle = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].Id == kPalette) palette = i;
        if (records[i].Id == kStyle) lastStyle = i;
    }
    // The new record goes directly in front of the last STYLE, not behind it.
    EXPECT_EQ(palette + 1, lastStyle);
    const Bytes& d = records[palette].Data;
    // A count word and 56 colours of four bytes: 2 + 56 * 4 = 226. Entry i therefore starts at 2 +
    // 4 * i.
    ASSERT_EQ(d.size(), 226u);
    EXPECT_EQ(Word(d, 0), 56);
    for (size_t i = 0; i < 56; ++i) {
        const uint32_t want = i == 5 ? 0x00123456u : i == 55 ? 0x00ABCDEFu : defaults[i];
        EXPECT_EQ(DWord(d, 2 + 4 * i), want) << i;
    }
}

TEST(Palette, AColourOfAFilePaletteIsChangedInPlace) {
    auto g = LoadCorpus("excel/datasets.xls");
    const auto before = Split(Save(*g));
    g->SetColorPalette(0, 0x00010203);
    const auto after = Split(Save(*g));
    // The same ids in the same order show that the loaded record was changed and no second palette
    // added.
    ASSERT_EQ(Ids(after), Ids(before));
    EXPECT_EQ(DWord(OfId(after, kPalette).at(0).Data, 2), 0x00010203u);
}

TEST(Palette, IndexesOutsideTheEntriesFail) {
    auto g = LoadCorpus("excel/Test97.xls");
    const size_t records = g->MiscRecords().Count();
    EXPECT_EQ(FailureOf([&] { g->GetColorPalette(56); }),
              "The index \"56\" of the property \"Palette index\" is not in the range 0-55");
    EXPECT_EQ(FailureOf([&] { g->SetColorPalette(56, 0); }),
              "Too many entries for this kind of record (56 out of a maximum of 55)");
    // The failed setting added no record.
    EXPECT_EQ(g->MiscRecords().Count(), records);
    EXPECT_EQ(FailureOf([&] { g->GetColorPalette(-1); }),
              "The index \"-1\" of the property \"Palette index\" is not in the range 0-55");

    // With a palette record loaded, reading fails with another property name in its message than
    // without one. The setter's message is the same in both cases.
    auto withPalette = LoadCorpus("excel/datasets.xls");
    EXPECT_EQ(FailureOf([&] { withPalette->GetColorPalette(56); }),
              "The index \"56\" of the property \"Palette Color Index\" is not in the range 0-55");
    EXPECT_EQ(FailureOf([&] { withPalette->SetColorPalette(-1, 0); }),
              "Too many entries for this kind of record (-1 out of a maximum of 55)");
}

// ---- Format lists ----

TEST(FormatLists, NewRecordsAreWrittenWithTheRecordsOfTheirKind) {
    auto g = LoadCorpus("excel/Test97.xls");
    const auto before = Split(Save(*g));
    TCellFont font;
    font.Name = u"Consolas";
    font.Size20 = 220;
    const int32_t fontIndex = g->Fonts().AddFont(font);
    const uint16_t formatId = g->Formats().AddFormat(u"0.000");
    // Ids below 164 are kept for built-in number formats, so one added by the user starts there or
    // above.
    EXPECT_GE(formatId, 164);
    const auto after = Split(Save(*g));
    ASSERT_EQ(after.size(), before.size() + 2);
    // The new FONT follows the last loaded FONT, the new FORMAT the last FORMAT.
    size_t lastFont = 0, lastFormat = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i].Id == kFont) lastFont = i;
        if (before[i].Id == kFormat) lastFormat = i;
    }
    EXPECT_EQ(after[lastFont + 1].Id, kFont);
    const TByteSpan added = g->Fonts()[g->Fonts().Count() - 1]->Data();
    EXPECT_EQ(after[lastFont + 1].Data, Bytes(added.begin(), added.end()));
    // lastFormat is a position in the old list. The new FONT shifts the loaded formats by one, so
    // the old last FORMAT is at +1, the new one at +2 and the first XF at +3.
    EXPECT_EQ(after[lastFormat + 2].Id, kFormat);
    EXPECT_EQ(after[lastFormat + 3].Id, kXF);
    // BIFF skips font index 4: the fifth FONT record has index 5. A font added behind four or more
    // records therefore gets an index above 4.
    EXPECT_GT(fontIndex, 4);
}

TEST(FormatLists, AListTheFileLackedIsWrittenBetweenItsNeighbours) {
    TCellFont font;
    font.Name = u"Arial";
    font.Size20 = 200;
    const auto fontRecord = TFontRecord::CreateFromCellFont(font);
    const Bytes fontData(fontRecord->Data().begin(), fontRecord->Data().end());
    const Bytes style = {0x00, 0x80, 0x00, 0xFF};
    TWorkbookGlobals g;
    // The stream has a font, an XF and a style but neither FORMAT nor PALETTE, so the save cannot
    // place the new records beside others of their kind.
    LoadGlobals(Cat({Bof(0x0005), Window1(100, 100, 0), Rec(kFont, fontData), Rec(kXF, Bytes(20, 0)),
                     Rec(kStyle, style), Rec(kBoundSheet, BoundSheetData(0, "S")), Eof()}),
                g);
    EXPECT_EQ(g.Formats().AddFormat(u"0.000"), 164);
    g.SetColorPalette(0, 0);
    const auto records = Split(Save(g));
    EXPECT_EQ(Ids(records), (std::vector<uint16_t>{0x0809, kWindow1, kFont, kFormat, kXF, kPalette, kStyle,
                                                   kBoundSheet, 0x00FC, 0x00FF, 0x000A}));
}

// ---- Clearing ----

TEST(Clearing, ClearedGlobalsRefuseToSaveAndLoadLikeNewOnes) {
    const Bytes stream = WorkbookStream(DataPath("corpus/excel/Test97.xls"));
    TWorkbookGlobals g;
    TMemoryDataOutput out;
    EXPECT_EQ(FailureOf([&] { g.SaveToStream(out); }), "A section of the workbook is not loaded");
    LoadGlobals(stream, g);
    // These two changes give Clear a created palette and an inserted sheet to drop besides the
    // loaded records.
    g.SetColorPalette(1, 0);
    g.InsertSheets(-1, 0, 0, u"Sheet", 1);
    g.Clear();
    EXPECT_EQ(g.SheetCount(), 0);
    EXPECT_FALSE(g.HasMacro());
    EXPECT_TRUE(g.CodeName().empty());
    // The counts are unsigned and cannot cancel out, so a sum of 0 means that each list is empty.
    EXPECT_EQ(g.Fonts().Count() + g.XF().Count() + g.Formats().Count() + g.Names().Count(), 0u);
    EXPECT_EQ(g.SST().Count(), 0);
    EXPECT_EQ(g.GetColorPalette(1), DefaultPaletteColor(1));
    EXPECT_EQ(FailureOf([&] { g.SaveToStream(out); }), "A section of the workbook is not loaded");
    // Neither refused save may have written a byte; the check for missing sections has to come
    // before any output.
    EXPECT_EQ(out.Position(), 0);

    LoadGlobals(stream, g);
    TWorkbookGlobals fresh;
    LoadGlobals(stream, fresh);
    // Anything Clear left behind in the reused object would show here as a difference from one
    // that was loaded only once.
    EXPECT_EQ(Save(g), Save(fresh));
}

}  // namespace
}  // namespace zoz::test

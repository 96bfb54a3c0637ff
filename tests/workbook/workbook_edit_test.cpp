// Edits that touch the globals and the sheets together: the active sheet,
// the visibility rules of a save, code names in a workbook with macros, and
// inserting and deleting sheets.

#include "WorkbookTestSupport.h"

namespace zoz::test {
namespace {

constexpr uint16_t kWindow1Id = 0x003D;
constexpr uint16_t kWindow2Id = 0x023E;
constexpr uint16_t kCodeNameId = 0x01BA;
// Two bits of the option word at offset 0 of the WINDOW2 data: selected and active.
constexpr uint16_t kSelectedBits = 0x0600;

std::vector<WideString> SheetNames(TWorkbook& book) {
    std::vector<WideString> out;
    for (int32_t i = 0; i < book.Globals().SheetCount(); ++i) out.push_back(book.Globals().GetSheetName(i));
    return out;
}

std::vector<bool> SelectedSheets(const TWorkbook& book) {
    std::vector<bool> out;
    for (const auto& sheet : book.Sheets()) out.push_back(sheet->Selected());
    return out;
}

// The saved WINDOW1 record's data.
Bytes SavedWindow1(TWorkbook& book) {
    const auto sections = Sections(SaveStream(book));
    for (const TStreamRecord& r : sections.front())
        if (r.Id == kWindow1Id) return r.Data;
    return {};
}

// The template workbook with two more empty sheets: "Sheet1", "Sheet2", "Sheet".
class ThreeSheets : public ::testing::Test {
protected:
    void SetUp() override {
        LoadXls(FBook, TemplateFile());
        FBook.InsertSheets(-1, 1, 2);
    }
    void Deselect() {
        for (const auto& sheet : FBook.Sheets()) sheet->SetSelected(false);
    }
    TWorkbook FBook;
};

// ---- Active sheet and visibility ----

TEST_F(ThreeSheets, SetActiveSheetSelectsOnlyThatSheet) {
    FBook.SetActiveSheet(2);
    EXPECT_EQ(2, FBook.ActiveSheet());
    EXPECT_EQ((std::vector<bool>{false, false, true}), SelectedSheets(FBook));
    FBook.SetActiveSheet(0);
    EXPECT_EQ((std::vector<bool>{true, false, false}), SelectedSheets(FBook));
    const Bytes window1 = SavedWindow1(FBook);
    // WINDOW1 holds the active sheet at offset 10, the first tab at 12 and the number of selected
    // tabs at 14, each as a word.
    EXPECT_EQ(0, Word(window1, 10)) << "active sheet";
    EXPECT_EQ(1, Word(window1, 14)) << "selected tabs";
}

TEST_F(ThreeSheets, HiddenSelectedSheetIsRefused) {
    for (const TXlsSheetVisible hidden : {TXlsSheetVisible::sv_Hidden, TXlsSheetVisible::sv_VeryHidden}) {
        // The refusal is about a hidden sheet that is selected, so sheet 1 has to be the selected
        // one. Sheets 0 and 2 stay visible, which rules out the other refusal, for a workbook with
        // no visible sheet.
        FBook.SetActiveSheet(1);
        FBook.Globals().SetSheetVisible(1, hidden);
        EXPECT_EQ("To save this file, you must select a visible sheet", FailureOf([&] { SaveStream(FBook); }));
        FBook.Globals().SetSheetVisible(1, TXlsSheetVisible::sv_Visible);
    }
}

TEST_F(ThreeSheets, FirstVisibleSheetBecomesTheFirstTab) {
    FBook.SetActiveSheet(1);
    FBook.Globals().SetSheetVisible(0, TXlsSheetVisible::sv_Hidden);
    FBook.Globals().SetSheetVisible(2, TXlsSheetVisible::sv_VeryHidden);
    EXPECT_EQ(1, Word(SavedWindow1(FBook), 12));
    FBook.Globals().SetSheetVisible(0, TXlsSheetVisible::sv_Visible);
    // The first tab is worked out anew at each save: it was 1 while sheet 0 was hidden and goes
    // back to 0 now.
    EXPECT_EQ(0, Word(SavedWindow1(FBook), 12));
}

TEST_F(ThreeSheets, NoVisibleSheetIsRefused) {
    // With a selected sheet among the hidden ones, the message about selecting a visible sheet
    // could come instead.
    Deselect();
    for (int32_t i = 0; i < 3; ++i) FBook.Globals().SetSheetVisible(i, TXlsSheetVisible::sv_Hidden);
    EXPECT_EQ("There are not visible sheets on the file", FailureOf([&] { SaveStream(FBook); }));
}

TEST(Visibility, OnlySheetHiddenIsRefused) {
    TWorkbook book;
    LoadXls(book, TemplateFile());
    book.Sheets()[0]->SetSelected(false);
    book.Globals().SetSheetVisible(0, TXlsSheetVisible::sv_Hidden);
    EXPECT_EQ("There are not visible sheets on the file", FailureOf([&] { SaveStream(book); }));
}

// ---- Inserting and deleting sheets ----

TEST_F(ThreeSheets, InsertSheetsChecksItsArgumentsFirst) {
    struct TCase {
        int32_t CopyFrom, InsertBefore;
        const char* Message;
    };
    // With three sheets the source may be -1 (an empty sheet) to 2 and the position 0 to 3, where
    // 3 appends. Each case breaks one limit: the last has the valid source -1 and a bad position.
    const TCase cases[] = {
        {3, 0, "Sheet number \"3\" invalid. Must be between -1 and 2"},
        {0, 4, "Sheet number \"4\" invalid. Must be between 0 and 3"},
        {-1, -1, "Sheet number \"-1\" invalid. Must be between 0 and 3"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Message, FailureOf([&] { FBook.InsertSheets(c.CopyFrom, c.InsertBefore, 1); }));
        EXPECT_EQ(3, FBook.SheetCount());
        // The sheets and their entries in the globals are counted apart. Both counts must be
        // unchanged, so a refused call may not have touched either list.
        EXPECT_EQ(3, FBook.Globals().SheetCount());
    }
}

TEST_F(ThreeSheets, DeleteSheetsRemovesUpToTheCount) {
    EXPECT_EQ("Sheet number \"4\" invalid. Must be between 0 and 3", FailureOf([&] { FBook.DeleteSheets(4, 1); }));
    // Position 3, just past the last sheet, is accepted and deletes nothing.
    FBook.DeleteSheets(3, 1);
    EXPECT_EQ(3, FBook.SheetCount());
    FBook.DeleteSheets(1, 1);
    EXPECT_EQ((std::vector<WideString>{u"Sheet1", u"Sheet"}), SheetNames(FBook));
    EXPECT_EQ(2, FBook.SheetCount());
    // Two sheets are left, so the count of 10 is cut to 2.
    FBook.DeleteSheets(0, 10);
    EXPECT_EQ(0, FBook.SheetCount());
    EXPECT_EQ(0, FBook.Globals().SheetCount());
}

TEST(DeleteSheets, IsRefusedInAWorkbookWithMacros) {
    TWorkbook book;
    LoadXls(book, ReadBytes(DataPath("corpus/excel/Test97.xls")));
    ASSERT_TRUE(book.Globals().HasMacro());
    EXPECT_EQ("Can't delete a sheet on a file containing macros", FailureOf([&] { book.DeleteSheets(0, 1); }));
    EXPECT_EQ(2, book.SheetCount());
    EXPECT_EQ(2, book.Globals().SheetCount());
}

TEST(InsertSheets, CopiesASheetWithItsCellsAndOptionFlags) {
    TWorkbook book;
    LoadXls(book, ReadBytes(DataPath("corpus/excel/Test1904.xls")));
    book.Globals().SetSheetVisible(0, TXlsSheetVisible::sv_Hidden);
    book.InsertSheets(0, 1, 1);
    ASSERT_EQ(2, book.SheetCount());
    EXPECT_EQ(TXlsSheetVisible::sv_Hidden, book.Globals().GetSheetVisible(1));
    EXPECT_EQ(u"Sheet", book.Globals().GetSheetName(1));
    EXPECT_FALSE(book.Sheets()[1]->Selected()) << "a copy is never selected";

    // The copy is hidden too, so the source has to be shown again, or the save would be refused
    // for having no visible sheet.
    book.Globals().SetSheetVisible(0, TXlsSheetVisible::sv_Visible);
    const auto sections = Sections(SaveStream(book));
    ASSERT_EQ(3u, sections.size());
    const auto& original = sections[1];
    const auto& copy = sections[2];
    ASSERT_EQ(original.size(), copy.size());
    for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_EQ(original[i].Id, copy[i].Id);
        Bytes a = original[i].Data;
        Bytes b = copy[i].Data;
        if (original[i].Id == kWindow2Id) {
            EXPECT_EQ(Word(a, 0) & ~kSelectedBits, Word(b, 0));
            // Words are stored low byte first, so the two bits are in the second byte: 0x0600 >> 8
            // is 0x06. With them cleared in the original's data, the rest of WINDOW2 can be
            // compared byte for byte below.
            a[1] &= ~(kSelectedBits >> 8);
        }
        EXPECT_EQ(a, b) << "record " << i;
    }
}

TEST(InsertSheets, CopyIsIndependentOfItsSource) {
    TWorkbook book;
    LoadXls(book, ReadBytes(DataPath("corpus/excel/Test1904.xls")));
    // The copy goes in front of its source, so index 0 is the copy and the source moves to index
    // 1.
    book.InsertSheets(0, 0, 1);
    TSheet& copy = *book.Sheets()[0];
    TSheet& source = *book.Sheets()[1];
    copy.FreezePanes(2, 1);
    copy.SetSheetZoom(150);
    int32_t row = -1, col = -1;
    source.GetFrozenPanes(row, col);
    EXPECT_EQ(0, row);
    EXPECT_EQ(0, col);
    EXPECT_EQ(100, source.SheetZoom());
    copy.GetFrozenPanes(row, col);
    EXPECT_EQ(2, row);
    EXPECT_EQ(1, col);
    EXPECT_EQ(150, copy.SheetZoom());
}

// ---- Code names ----

std::vector<WideString> CodeNames(const TWorkbook& book) {
    std::vector<WideString> out;
    for (const auto& sheet : book.Sheets()) out.push_back(sheet->CodeName());
    return out;
}

TEST(CodeNames, NewSheetsOfAMacroWorkbookGetFreeNamesOnSave) {
    TWorkbook book;
    LoadXls(book, ReadBytes(DataPath("corpus/excel/Test97.xls")));
    EXPECT_EQ((std::vector<WideString>{u"Sheet1", u"Sheet11"}), CodeNames(book));
    // The first new sheet is named "Sheet". The second becomes "Sheet1", which is free because the
    // loaded sheets are "Sheet1-ASC" and "Sheet2", and lands in front of it.
    book.InsertSheets(-1, 2, 2);
    ASSERT_EQ((std::vector<WideString>{u"Sheet1-ASC", u"Sheet2", u"Sheet1", u"Sheet"}), SheetNames(book));

    TWorkbook saved;
    // Code names are checked against code names, not sheet names: the sheet "Sheet1" gets the code
    // name "Sheet2" although another sheet is named "Sheet2".
    LoadStream(saved, SaveStream(book));
    // "Sheet1" is taken: the number after its digits.
    EXPECT_EQ((std::vector<WideString>{u"Sheet1", u"Sheet11", u"Sheet2", u"Sheet"}), CodeNames(saved));
    EXPECT_EQ(u"ThisWorkbook", saved.Globals().CodeName());
}

TEST(CodeNames, AreChosenFromTheSheetNameIgnoringCase) {
    TWorkbook book;
    LoadXls(book, ReadBytes(DataPath("corpus/excel/Test97.xls")));
    book.InsertSheets(-1, 2, 5);
    // "Data12" meets the code name "DATA12" and becomes "Data13"; the sheet named "Data13" then
    // finds that one taken and becomes "Data14". "Total" has no digits to count up, so it gets a
    // 1.
    const std::u16string_view names[] = {u"Data12", u"Data13", u"Total", u"Big99999999999999999999", u"Holder"};
    for (int32_t i = 0; i < 5; ++i) book.Globals().SetSheetName(2 + i, names[i]);
    book.Sheets()[0]->SetCodeName(u"DATA12");
    book.Sheets()[1]->SetCodeName(u"total");
    // This code name is on the last sheet, behind the one that wants it, so the names of later
    // sheets count as taken too. Adding 1 to a number made of nines carries through to a new
    // leading digit.
    book.Sheets()[6]->SetCodeName(u"big99999999999999999999");

    SaveStream(book);
    // The code names are read from the workbook that was saved, not from a reloaded one: the save
    // stores them in its sheets.
    EXPECT_EQ((std::vector<WideString>{u"DATA12", u"total", u"Data13", u"Data14", u"Total1",
                                       u"Big100000000000000000000", u"big99999999999999999999"}),
              CodeNames(book));
}

TEST(CodeNames, AreNotMadeWithoutMacros) {
    TWorkbook book;
    LoadXls(book, TemplateFile());
    book.InsertSheets(-1, 1, 1);
    for (const auto& section : Sections(SaveStream(book)))
        for (const TStreamRecord& r : section) EXPECT_NE(kCodeNameId, r.Id);
    EXPECT_EQ((std::vector<WideString>{u"", u""}), CodeNames(book));
}

}  // namespace
}  // namespace zoz::test

// The reference records and the workbook's reference table: SUPBOOK kinds,
// paths and sheet names, EXTERNNAME names, the EXTERNSHEET table read across
// CONTINUE records and written in records of 1370 entries, the lookups that
// formula text and the parser use, the shifting of sheet numbers and every
// failure, each from short byte arrays written out here.
#include <gtest/gtest.h>

#include <functional>

#include "ReferencesTestSupport.h"
#include "zozUExcelRecords.h"
#include "zozUXlsWorkbookGlobals.h"

namespace zoz::test {
namespace {

// ---- SUPBOOK ----

TEST(SupBookRecord, TheKindIsReadFromTheFourByteForms) {
    struct TCase {
        Bytes Data;
        bool Local, AddIn;
        uint16_t Sheets;
    };
    const TCase cases[] = {
        {LocalBook(3), true, false, 3},                           // 03 00 01 04
        {AddInBook(), false, true, 1},                            // 01 00 01 3A
        {OtherBook(u"\x01" u"CBook.xls", {u"Jan"}), false, false, 1},
        {Cat({LocalBook(3), Bytes{0}}), false, false, 3},        // five bytes: not the local form
        {W({2, 0x0402}), false, false, 2},                        // four bytes of another kind
    };
    for (const TCase& c : cases) {
        const auto book = SupBook(c.Data);
        EXPECT_EQ(book->IsLocal(), c.Local) << testing::PrintToString(c.Data);
        EXPECT_EQ(book->IsAddIn(), c.AddIn) << testing::PrintToString(c.Data);
        EXPECT_EQ(book->SheetCount(), c.Sheets);
    }
}

TEST(SupBookRecord, BookNameSpellsOutTheEncodedPath) {
    struct TCase {
        std::u16string Stored;
        std::u16string Name;
    };
    // Characters 1 to 4 are marks only after a leading 1; literals are split
    // where a letter would extend a hexadecimal escape.
    const TCase cases[] = {
        {u"\x01\x01" u"@server\x03share\x03" u"Book.xls", u"\\\\server\\share\\Book.xls"},  // network share
        {u"\x01" u"@Book.xls", u"@Book.xls"},  // "@" is a share only after a volume mark
        {u"\x01\x01" u"CData\x03" u"Book1.xls", u"C:\\Data\\Book1.xls"},                // drive letter
        {u"\x01\x02" u"Data\x03" u"Book.xls", u"\\Data\\Book.xls"},                     // root of the drive
        {u"\x01\x04\x04" u"Book.xls", u"..\\..\\Book.xls"},                             // parent folders
        {u"\x01" u"Book.xls", u"Book.xls"},                                            // same folder
        {u"\x01\x05" u"http://host/b.xls", u"\x05" u"http://host/b.xls"},              // other characters stay
        {u"\x01\x01" u"DКниги\x03" u"Отчёт.xls", u"D:\\Книги\\Отчёт.xls"},             // 16-bit characters
        {u"\x01\x01", u""},                                                            // a volume mark naming nothing
        {std::u16string(1, u'\0'), u""},                                                // no file
        {u"\x02", u""},                                                                 // this workbook
        {u"C:\\Data\\Book.xls", u"C:\\Data\\Book.xls"},                                 // not encoded: as stored
        {u"", u""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SupBook(OtherBook(c.Stored, {u"S"}))->BookName(), c.Name) << ToUtf8(c.Name);
    EXPECT_EQ(SupBook(LocalBook(1))->BookName(), u"");
    EXPECT_EQ(SupBook(AddInBook())->BookName(), u"");
}

TEST(SupBookRecord, SheetNamesComeFromTheRecordOrFromTheDirectory) {
    TBoundSheetList sheets;
    FillSheets(sheets, {u"Data", u"Other Sheet", u"Трета"});
    const auto other = SupBook(OtherBook(u"\x01" u"Book.xls", {u"Jan", u"Февраль"}));
    // This workbook's SUPBOOK may count fewer sheets than the workbook has:
    // the directory decides.
    const auto local = SupBook(LocalBook(1));
    const auto addIn = SupBook(AddInBook());
    struct TCase {
        const TSupBookRecord* Book;
        int32_t Index;
        std::u16string Name;
    };
    const TCase cases[] = {
        {other.get(), 0, u"Jan"},   {other.get(), 1, u"Февраль"}, {other.get(), 2, u""},
        {other.get(), -1, u""},     {other.get(), 0xFFFE, u""},    {local.get(), 0, u"Data"},
        {local.get(), 2, u"Трета"}, {local.get(), 3, u""},         {local.get(), 0xFFFF, u""},
        {addIn.get(), 0, u""},
    };
    for (const TCase& c : cases) EXPECT_EQ(c.Book->SheetName(c.Index, sheets), c.Name) << c.Index;
}

TEST(SupBookRecord, StringsRunOnIntoContinueRecords) {
    // Two sheets; the record ends after two characters of the second name,
    // the rest follows in a CONTINUE record that starts with the option byte
    // of the characters it holds (1: 16-bit).
    const std::u16string second = u"Февраль";
    Bytes head = Cat({W({2}), Str16(u"\x01" u"Book.xls"), Str16(u"Jan"), W({7}), Bytes{1}});
    Bytes rest = {1};
    for (size_t i = 0; i < second.size(); ++i) {
        Bytes& part = i < 2 ? head : rest;
        part.push_back(static_cast<uint8_t>(second[i]));
        part.push_back(static_cast<uint8_t>(second[i] >> 8));
    }
    auto book = SupBook(head);
    book->AddContinue(std::make_unique<TContinueRecord>(kContinueId, rest));
    TBoundSheetList sheets;
    EXPECT_EQ(book->SheetName(1, sheets), second);
    EXPECT_EQ(book->SheetName(0, sheets), u"Jan");
    EXPECT_EQ(book->BookName(), u"Book.xls");
}

TEST(SupBookRecord, StringsPastTheEndFailWithTheRecordMessage) {
    TBoundSheetList sheets;
    // Two sheets counted, one name stored.
    const auto shortBook = SupBook(Cat({W({2}), Str16(u"\x01" u"Book.xls"), Str16(u"Jan")}));
    EXPECT_EQ(FailureOf([&] { shortBook->SheetName(1, sheets); }), "Error reading record");
    // A path longer than the record.
    const auto cut = SupBook(Cat({W({1, 40}), Bytes{0, 'C'}}));
    EXPECT_EQ(FailureOf([&] { cut->BookName(); }), "Error reading record");
}

TEST(SupBookRecord, CreateEmptyMakesThisWorkbooksRecordForUpTo65000Sheets) {
    const auto book = TSupBookRecord::CreateEmpty(3);
    EXPECT_EQ(Bytes(book->Data().begin(), book->Data().end()), (Bytes{3, 0, 0x01, 0x04}));
    EXPECT_TRUE(book->IsLocal());
    EXPECT_EQ(TSupBookRecord::CreateEmpty(65000)->SheetCount(), 65000);
    EXPECT_EQ(FailureOf([] { TSupBookRecord::CreateEmpty(65001); }),
              "Too many entries for this kind of record (65001 out of a maximum of 65000)");
    EXPECT_EQ(FailureOf([] { TSupBookRecord::CreateEmpty(-1); }),
              "Too many entries for this kind of record (-1 out of a maximum of 65000)");
}

TEST(SupBookRecord, InsertSheetsCountsThisWorkbooksSheetsWithinTheirLimits) {
    const auto local = SupBook(LocalBook(3));
    local->InsertSheets(2);
    EXPECT_EQ(local->SheetCount(), 5);
    local->InsertSheets(-5);
    EXPECT_EQ(local->SheetCount(), 0);
    EXPECT_EQ(FailureOf([&] { local->InsertSheets(-1); }),
              "Too many entries for this kind of record (-1 out of a maximum of 65000)");
    EXPECT_EQ(local->SheetCount(), 0);
    EXPECT_EQ(FailureOf([&] { local->InsertSheets(65001); }),
              "Too many entries for this kind of record (65001 out of a maximum of 65000)");
    EXPECT_EQ(local->SheetCount(), 0);
    EXPECT_EQ(FailureOf([] { SupBook(OtherBook(u"\x01" u"B.xls", {u"S"}))->InsertSheets(1); }),
              "Error reading Excel records. File invalid");
}

TEST(SupBookRecord, ItsExternNamesAreWrittenAfterItAndGoWithACopy) {
    auto book = SupBook(AddInBook());
    book->AddExternName(ExternName(ExternNameData("IMEXP")));
    book->AddExternName(ExternName(ExternNameData("YEARFRAC")));
    const Bytes want = Cat({Rec(kSupBookId, AddInBook()), Rec(kExternNameId, ExternNameData("IMEXP")),
                            Rec(kExternNameId, ExternNameData("YEARFRAC"))});
    EXPECT_EQ(SaveChecked(*book), want);
    const std::unique_ptr<TBaseRecord> copy = book->CopyTo();
    EXPECT_EQ(SaveChecked(*copy), want);
    EXPECT_EQ(static_cast<TSupBookRecord&>(*copy).ExternNames().Count(), 2u);
}

// ---- EXTERNNAME ----

TEST(ExternNameRecord, TheNameIsReadInItsCharacterWidth) {
    // 8-bit: IMEXP as an add-in function name is stored.
    const Bytes narrow = ExternNameData("IMEXP");
    // 16-bit (option byte 1 at offset 7): "Жж".
    const Bytes wide = {0, 0, 0, 0, 0, 0, 2, 1, 0x16, 0x04, 0x36, 0x04, 2, 0, 0x1C, 0x17};
    EXPECT_EQ(ExternName(narrow)->Name(), u"IMEXP");
    EXPECT_EQ(ExternName(narrow)->NameLength(), 5);
    EXPECT_EQ(ExternName(wide)->Name(), u"Жж");
    EXPECT_EQ(ExternName(wide)->NameLength(), 2);
}

TEST(ExternNameRecord, ANameLongerThanTheRecordFailsWithTheRecordMessage) {
    const Bytes cases[] = {
        {0, 0, 0, 0, 0, 0, 9, 0, 'F', 'o', 'o'},          // nine 8-bit characters counted, three stored
        {0, 0, 0, 0, 0, 0, 2, 1, 0x16, 0x04, 0x36},       // the second 16-bit character cut
        {0, 0, 0, 0, 0, 0, 1},                            // no option byte
    };
    for (const Bytes& c : cases) EXPECT_EQ(FailureOf([&] { ExternName(c)->Name(); }), "Error reading record");
}

// ---- EXTERNSHEET ----

TEST(ExternSheetTable, EntriesAreReadAcrossContinueRecordsWhereverTheyAreCut) {
    // Three entries; the first record ends two bytes into the second entry,
    // the first CONTINUE two bytes into the third.
    const Bytes all = ExternSheetData({{0, 0, 0}, {1, 2, 3}, {0, 0xFFFE, 0xFFFE}});
    auto record = std::make_unique<TExternSheetRecord>(kExternSheetId, Bytes(all.begin(), all.begin() + 10));
    auto first = std::make_unique<TContinueRecord>(kContinueId, Bytes(all.begin() + 10, all.begin() + 16));
    first->AddContinue(std::make_unique<TContinueRecord>(kContinueId, Bytes(all.begin() + 16, all.end())));
    record->AddContinue(std::move(first));
    TReferences refs;
    refs.AddExternRef(std::move(record));
    EXPECT_EQ(refs.ExternRefs(), (TExternRefList{{0, 0, 0}, {1, 2, 3}, {0, 0xFFFE, 0xFFFE}}));
    // A second table goes after the first.
    refs.AddExternRef(ExternSheet({{0, 1, 1}}));
    EXPECT_EQ(refs.ExternRefs().size(), 4u);
    EXPECT_EQ(refs.ExternRefs().back(), (TExternRef{0, 1, 1}));
}

TEST(ExternSheetTable, ATableRunningPastItsRecordsAddsNothing) {
    TReferences refs;
    refs.AddExternRef(ExternSheet({{0, 1, 1}}));
    const Bytes cases[] = {
        {2, 0, 0, 0, 0, 0, 0, 0, 1, 0},  // two entries counted, one and a third stored
        {1},                             // the count itself cut
        {},
    };
    for (const Bytes& c : cases) {
        EXPECT_EQ(FailureOf([&] { refs.AddExternRef(std::make_unique<TExternSheetRecord>(kExternSheetId, c)); }),
                  "Error reading record");
        EXPECT_EQ(refs.ExternRefs(), (TExternRefList{{0, 1, 1}}));
    }
}

TEST(ExternSheetTable, EntriesAreWrittenInRecordsOfAtMost1370) {
    struct TCase {
        size_t Entries;
        std::vector<size_t> Sizes;  // data bytes of the EXTERNSHEET and each CONTINUE record
    };
    const TCase cases[] = {
        {0, {}},
        {1, {8}},
        {1370, {8222}},
        {1371, {8222, 6}},
        {2741, {8222, 8220, 6}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Entries);
        std::vector<TExternRef> entries;
        for (size_t i = 0; i < c.Entries; ++i)
            entries.push_back({static_cast<uint16_t>(i % 3), static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1)});
        TReferences refs;
        if (!entries.empty()) refs.AddExternRef(ExternSheet(entries));
        const std::vector<TRawRecord> records = Split(SaveChecked(refs));
        ASSERT_EQ(records.size(), c.Sizes.size());
        Bytes joined;
        for (size_t r = 0; r < records.size(); ++r) {
            EXPECT_EQ(records[r].Id, r == 0 ? kExternSheetId : kContinueId);
            EXPECT_EQ(records[r].Data.size(), c.Sizes[r]);
            joined = Cat({joined, records[r].Data});
        }
        // The size rule: 6 + 6n + 4 ((6n - 1) div 8220) bytes for n entries.
        const int64_t n = static_cast<int64_t>(c.Entries);
        EXPECT_EQ(refs.TotalSize(), n == 0 ? 0 : 6 + 6 * n + 4 * ((6 * n - 1) / 8220));
        if (n > 0) {
            EXPECT_EQ(joined, ExternSheetData(entries));
        }
    }
}

TEST(ExternSheetTable, ATableOfMoreThan65535EntriesIsRefused) {
    std::vector<TExternRef> entries(40000, TExternRef{0, 0, 0});
    TReferences refs;
    refs.AddExternRef(ExternSheet(entries));
    entries.resize(25536);
    EXPECT_EQ(FailureOf([&] { refs.AddExternRef(ExternSheet(entries)); }),
              "Too many entries for this kind of record (65536 out of a maximum of 65535)");
    EXPECT_EQ(refs.ExternRefs().size(), 40000u);
}

// ---- The table of one workbook ----

// This workbook's SUPBOOK (0), another workbook (1: C:\Data\Book1.xls with
// sheets Sheet1 and Q1), add-in functions (2), a network share (3) and a
// workbook in the same folder (4).
void AddBooks(TReferences& refs) {
    refs.AddSupBook(SupBook(LocalBook(3)));
    refs.AddSupBook(SupBook(OtherBook(u"\x01\x01" u"CData\x03" u"Book1.xls", {u"Sheet1", u"Q1"})));
    refs.AddSupBook(SupBook(AddInBook()));
    refs.AddExternName(ExternName(ExternNameData("YEARFRAC")));
    refs.AddSupBook(SupBook(OtherBook(u"\x01\x01@srv\x03" u"d\x03" u"B.xls", {u"S"})));
    refs.AddSupBook(SupBook(OtherBook(u"\x01" u"Book2.xls", {u"Bob's"})));
}

TEST(References, SheetPrefixesOfEveryKindOfEntry) {
    TBoundSheetList sheets;
    FillSheets(sheets, {u"Sheet1", u"Sheet2", u"Sheet3"});
    TReferences refs;
    AddBooks(refs);
    struct TCase {
        TExternRef Entry;
        std::u16string Prefix;
    };
    const TCase cases[] = {
        {{0, 0, 0}, u"'Sheet1'!"},
        {{0, 1, 2}, u"'Sheet2:Sheet3'!"},
        {{0, 0xFFFF, 0xFFFF}, u""},             // a deleted sheet
        {{0, 0xFFFE, 0xFFFE}, u""},             // this workbook as a whole
        {{1, 0, 0}, u"'C:\\Data\\[Book1.xls]Sheet1'!"},
        {{1, 0, 1}, u"'C:\\Data\\[Book1.xls]Sheet1:Q1'!"},
        {{1, 0xFFFE, 0xFFFE}, u"'C:\\Data\\Book1.xls'!"},  // the book without a sheet: no brackets
        {{2, 0xFFFE, 0xFFFE}, u""},             // add-in functions
        {{3, 0, 0}, u"'\\\\srv\\d\\[B.xls]S'!"},
        {{4, 0, 0}, u"'[Book2.xls]Bob''s'!"},   // a quote inside is doubled
    };
    for (const TCase& c : cases) refs.AddExternRef(ExternSheet({c.Entry}));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(refs.GetSheetName(static_cast<int32_t>(i), sheets), cases[i].Prefix) << ToUtf8(cases[i].Prefix);
}

TEST(References, GetSheetGivesTheSheetOfALocalEntryForOneSheet) {
    TReferences refs;
    AddBooks(refs);
    refs.AddExternRef(ExternSheet({{0, 2, 2}, {0, 1, 2}, {0, 0xFFFF, 0xFFFF}, {0, 0xFFFE, 0xFFFE}, {1, 0, 0}}));
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 2}, {1, -1},  // an entry spanning two sheets
        {2, -1}, {3, -1}, {4, -1},  // deleted, the whole workbook, another workbook
        {5, -1}, {-1, -1},          // outside the table
    };
    for (const auto& [index, sheet] : cases) EXPECT_EQ(refs.GetSheet(index), sheet) << index;
}

TEST(References, SetSheetAndAddSheetReuseTheFirstMatchingLocalEntryOrAppendOne) {
    TReferences refs;
    AddBooks(refs);
    refs.AddExternRef(ExternSheet({{1, 0, 0}, {0, 2, 2}, {0, 2, 2}}));
    EXPECT_EQ(refs.SetSheet(2), 1);
    EXPECT_EQ(refs.SetSheet(0), 3);  // the entry of another workbook's sheet 0 is not this one
    EXPECT_EQ(refs.SetSheet(0), 3);
    EXPECT_EQ(refs.AddSheet(3, 0, 2), 4);
    EXPECT_EQ(refs.AddSheet(3, 0, 2), 4);
    EXPECT_EQ(refs.AddSheet(3, 2, 2), 1);
    EXPECT_EQ(refs.ExternRefs(), (TExternRefList{{1, 0, 0}, {0, 2, 2}, {0, 2, 2}, {0, 0, 0}, {0, 0, 2}}));
    EXPECT_EQ(refs.SupBooks().Count(), 5u);
}

TEST(References, AddSheetGivesAWorkbookWithoutItsSupBookOne) {
    TReferences refs;
    EXPECT_EQ(refs.LocalSupBook(), -1);
    EXPECT_EQ(refs.AddSheet(3, 1, 1), 0);
    EXPECT_EQ(refs.AddSheet(3, 1, 1), 0);
    ASSERT_EQ(refs.SupBooks().Count(), 1u);
    EXPECT_EQ(SaveChecked(refs),
              Cat({Rec(kSupBookId, {3, 0, 1, 4}), Rec(kExternSheetId, ExternSheetData({{0, 1, 1}}))}));
    EXPECT_EQ(refs.LocalSupBook(), 0);

    // Beside the SUPBOOK of another workbook the new one goes last.
    TReferences other;
    other.AddSupBook(SupBook(OtherBook(u"\x01" u"B.xls", {u"S"})));
    other.AddExternRef(ExternSheet({{0, 0, 0}}));
    EXPECT_EQ(other.AddSheet(2, 0, 0), 1);
    EXPECT_EQ(other.LocalSupBook(), 1);
    EXPECT_EQ(other.ExternRefs().back(), (TExternRef{1, 0, 0}));
    EXPECT_EQ(other.GetSheet(1), 0);
    // A sheet count the record cannot hold adds nothing.
    TReferences none;
    EXPECT_EQ(FailureOf([&] { none.AddSheet(70000, 0, 0); }),
              "Too many entries for this kind of record (70000 out of a maximum of 65000)");
    EXPECT_EQ(none.SupBooks().Count(), 0u);
    EXPECT_EQ(none.LocalSupBook(), -1);
}

TEST(References, GetNameGivesDefinedNamesOfThisWorkbookAndExternNamesOfOthers) {
    TNameRecordList names;
    names.Add(std::make_unique<TNameRecord>(TNameRecord::kId, NameData("Loads")));
    names.Add(std::make_unique<TNameRecord>(TNameRecord::kId, NameData("\x06", 0x0020)));  // built-in Print_Area
    TReferences refs;
    AddBooks(refs);
    refs.AddExternRef(ExternSheet({{0, 0xFFFE, 0xFFFE}, {2, 0xFFFE, 0xFFFE}}));
    EXPECT_EQ(refs.GetName(-1, 0, names), u"Loads");
    EXPECT_EQ(refs.GetName(-1, 1, names), u"Print_Area");
    EXPECT_EQ(refs.GetName(0, 0, names), u"Loads");
    EXPECT_EQ(refs.GetName(1, 0, names), u"YEARFRAC");
}

TEST(References, EveryBadIndexFailsWithTheIndexMessageOfItsProperty) {
    TNameRecordList names;
    names.Add(std::make_unique<TNameRecord>(TNameRecord::kId, NameData("Loads")));
    names.Add(std::make_unique<TNameRecord>(TNameRecord::kId, NameData("Total")));
    TBoundSheetList sheets;
    FillSheets(sheets, {u"Sheet1"});
    TReferences refs;
    AddBooks(refs);
    // Entries: this workbook, add-in functions (one name), a SUPBOOK that is not there.
    refs.AddExternRef(ExternSheet({{0, 0, 0}, {2, 0xFFFE, 0xFFFE}, {7, 0, 0}}));
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { refs.GetSheetName(3, sheets); },
         "The index \"3\" of the property \"Sheet Reference\" is not in the range 0-3"},
        {[&] { refs.GetSheetName(-1, sheets); },
         "The index \"-1\" of the property \"Sheet Reference\" is not in the range 0-3"},
        {[&] { refs.GetName(3, 0, names); },
         "The index \"3\" of the property \"Sheet Reference\" is not in the range 0-2"},
        {[&] { refs.GetName(-2, 0, names); },
         "The index \"-2\" of the property \"Sheet Reference\" is not in the range 0-2"},
        {[&] { refs.GetName(-1, 2, names); }, "The index \"2\" of the property \"Name Index\" is not in the range 0-1"},
        {[&] { refs.GetName(0, -1, names); },
         "The index \"-1\" of the property \"Name Index\" is not in the range 0-1"},
        {[&] { refs.GetName(1, 1, names); }, "The index \"1\" of the property \"Name Index\" is not in the range 0-0"},
        {[&] { refs.GetName(2, 0, names); }, "The index \"7\" of the property \"idx\" is not in the range 0-4"},
        {[&] { refs.GetSheetName(2, sheets); }, "The index \"7\" of the property \"idx\" is not in the range 0-4"},
    };
    for (const auto& [call, message] : cases) EXPECT_EQ(FailureOf(call), message);
}

TEST(References, AnExternNameBeforeAnySupBookIsRefused) {
    TReferences refs;
    EXPECT_EQ(FailureOf([&] { refs.AddExternName(ExternName(ExternNameData("X"))); }),
              "Error reading Excel records. File invalid");
    refs.AddSupBook(SupBook(AddInBook()));
    refs.AddExternName(ExternName(ExternNameData("X")));
    refs.Clear();
    EXPECT_EQ(refs.LocalSupBook(), -1);
    EXPECT_EQ(refs.TotalSize(), 0);
    EXPECT_EQ(FailureOf([&] { refs.AddExternName(ExternName(ExternNameData("X"))); }),
              "Error reading Excel records. File invalid");
}

TEST(References, InsertSheetsShiftsTheSheetsOfThisWorkbooksEntries) {
    struct TCase {
        int32_t Before, Count;
        TExternRefList Want;
        uint16_t LocalSheets;
    };
    // Entries of this workbook (0) for sheets 1, 2, 0-2, 1-2, the whole
    // workbook and a deleted sheet, and one of another workbook (1).
    const TExternRefList start = {{0, 1, 1}, {0, 2, 2}, {0, 0, 2}, {0, 1, 2}, {0, 0xFFFE, 0xFFFE},
                                  {0, 0xFFFF, 0xFFFF}, {1, 1, 1}};
    const TCase cases[] = {
        // Deleting sheet 1 of three.
        {1, -1, {{0, 0xFFFF, 0xFFFF}, {0, 1, 1}, {0, 0, 1}, {0, 0xFFFF, 1}, {0, 0xFFFE, 0xFFFE}, {0, 0xFFFF, 0xFFFF},
                 {1, 1, 1}}, 2},
        // Deleting sheets 0 and 1.
        {0, -2, {{0, 0xFFFF, 0xFFFF}, {0, 0, 0}, {0, 0xFFFF, 0}, {0, 0xFFFF, 0}, {0, 0xFFFE, 0xFFFE},
                 {0, 0xFFFF, 0xFFFF}, {1, 1, 1}}, 1},
        // Inserting two sheets before sheet 1.
        {1, 2, {{0, 3, 3}, {0, 4, 4}, {0, 0, 4}, {0, 3, 4}, {0, 0xFFFE, 0xFFFE}, {0, 0xFFFF, 0xFFFF}, {1, 1, 1}}, 5},
        // Inserting after the last sheet.
        {3, 1, start, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Before) + " " + std::to_string(c.Count));
        TReferences refs;
        AddBooks(refs);
        refs.AddExternRef(ExternSheet(start));
        refs.InsertSheets(c.Before, c.Count);
        EXPECT_EQ(refs.ExternRefs(), c.Want);
        EXPECT_EQ(refs.SupBooks()[0]->SheetCount(), c.LocalSheets);
    }
}

TEST(References, SheetNumbersBeyondTheLimitsChangeNothing) {
    TReferences refs;
    refs.AddSupBook(SupBook(LocalBook(64999)));
    refs.AddExternRef(ExternSheet({{0, 0, 0}, {0, 64999, 64999}}));
    EXPECT_EQ(FailureOf([&] { refs.InsertSheets(0, 2); }),
              "Too many entries for this kind of record (65001 out of a maximum of 65000)");
    EXPECT_EQ(refs.ExternRefs(), (TExternRefList{{0, 0, 0}, {0, 64999, 64999}}));
    EXPECT_EQ(refs.SupBooks()[0]->SheetCount(), 64999);
    // The sheet count alone beyond the limit.
    EXPECT_EQ(FailureOf([&] { refs.InsertSheets(65000, 2); }),
              "Too many entries for this kind of record (65001 out of a maximum of 65000)");
    EXPECT_EQ(refs.ExternRefs(), (TExternRefList{{0, 0, 0}, {0, 64999, 64999}}));
    // Without this workbook's SUPBOOK no entry is of its sheets.
    TReferences other;
    other.AddSupBook(SupBook(OtherBook(u"\x01" u"B.xls", {u"S", u"T"})));
    other.AddExternRef(ExternSheet({{0, 1, 1}}));
    other.InsertSheets(0, 1);
    EXPECT_EQ(other.ExternRefs(), (TExternRefList{{0, 1, 1}}));
}

TEST(References, SavedAreEverySupBookWithItsNamesThenTheTable) {
    TReferences refs;
    EXPECT_TRUE(SaveChecked(refs).empty());
    refs.AddSupBook(SupBook(AddInBook()));
    refs.AddExternName(ExternName(ExternNameData("IMEXP")));
    refs.AddExternName(ExternName(ExternNameData("DELTA")));
    refs.AddSupBook(SupBook(LocalBook(2)));
    refs.AddExternRef(ExternSheet({{1, 0, 0}, {0, 0xFFFE, 0xFFFE}}));
    EXPECT_EQ(SaveChecked(refs),
              Cat({Rec(kSupBookId, AddInBook()), Rec(kExternNameId, ExternNameData("IMEXP")),
                   Rec(kExternNameId, ExternNameData("DELTA")), Rec(kSupBookId, LocalBook(2)),
                   Rec(kExternSheetId, ExternSheetData({{1, 0, 0}, {0, 0xFFFE, 0xFFFE}}))}));
    EXPECT_EQ(refs.LocalSupBook(), 1);
}

// The cached cells of another workbook (XCT with the sheet's index and
// CRN runs of a row) stay with their SUPBOOK, after its names, in a save
// and a copy; those before any SUPBOOK belong to no workbook and go.
TEST(References, CachedCellsOfAnotherWorkbookStayWithItsSupBook) {
    constexpr uint16_t kXct = 0x0059;
    constexpr uint16_t kCrn = 0x005A;
    // XCT: 2 CRN records follow, sheet 0. CRN: last column 1, first column 0,
    // row 3, then a number and a text.
    const Bytes xct = W({2, 0});
    const Bytes crnNumbers = Cat({Bytes{1, 0}, W({3}), Bytes{0x01}, D(0), D(0x40450000)});
    const Bytes crnText = Cat({Bytes{0, 0}, W({4}), Bytes{0x02}, W({2}), Bytes{0, 'h', 'i'}});
    TReferences refs;
    refs.AddCachedCells(std::make_unique<TXctRecord>(kXct, xct));
    EXPECT_EQ(refs.TotalSize(), 0) << "before any SUPBOOK";
    const Bytes book = OtherBook(u"data.xls", {u"Loads"});
    refs.AddSupBook(SupBook(book));
    refs.AddExternName(ExternName(ExternNameData("Total")));
    refs.AddCachedCells(std::make_unique<TXctRecord>(kXct, xct));
    refs.AddCachedCells(std::make_unique<TCrnRecord>(kCrn, crnNumbers));
    refs.AddCachedCells(std::make_unique<TCrnRecord>(kCrn, crnText));
    refs.AddSupBook(SupBook(LocalBook(1)));
    const Bytes expected = Cat({Rec(kSupBookId, book), Rec(kExternNameId, ExternNameData("Total")), Rec(kXct, xct),
                                Rec(kCrn, crnNumbers), Rec(kCrn, crnText), Rec(kSupBookId, LocalBook(1))});
    EXPECT_EQ(SaveChecked(refs), expected);

    const std::unique_ptr<TBaseRecord> copy = refs.SupBooks()[0]->CopyTo();
    EXPECT_EQ(SaveChecked(*copy), Cat({Rec(kSupBookId, book), Rec(kExternNameId, ExternNameData("Total")),
                                       Rec(kXct, xct), Rec(kCrn, crnNumbers), Rec(kCrn, crnText)}));
}

// ---- In the workbook globals ----

// Globals with three sheets, this workbook's SUPBOOK counting localSheets
// and entries for sheets 0, 1, 2 and 1-2.
void LoadThreeSheets(TWorkbookGlobals& g, uint16_t localSheets) {
    const auto sheet = [](const std::string& name) {
        Bytes d = Cat({D(0), W({0}), Bytes{static_cast<uint8_t>(name.size()), 0}});
        d.insert(d.end(), name.begin(), name.end());
        return Rec(0x0085, d);
    };
    const Bytes stream = Cat({Bof(0x0005), sheet("A"), sheet("B"), sheet("C"), Rec(kSupBookId, LocalBook(localSheets)),
                              Rec(kExternSheetId, ExternSheetData({{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 1, 2}})),
                              Eof()});
    TMemoryDataInput in(stream);
    TRecordHeader header;
    ReadRecordHeader(in, header);
    std::unique_ptr<TBaseRecord> first = LoadRecord(in, header);
    ASSERT_NE(dynamic_cast<TBOFRecord*>(first.get()), nullptr);
    g.LoadFromStream(in, header, std::unique_ptr<TBOFRecord>(static_cast<TBOFRecord*>(first.release())), g.SST());
}

TEST(ReferencesInTheGlobals, InsertedAndDeletedSheetsMoveTheEntries) {
    TWorkbookGlobals g;
    LoadThreeSheets(g, 3);
    EXPECT_EQ(g.References().GetSheetName(3, g.BoundSheets()), u"'B:C'!");
    g.InsertSheets(-1, 1, 0, u"Sheet", 2);
    EXPECT_EQ(g.References().ExternRefs(), (TExternRefList{{0, 0, 0}, {0, 3, 3}, {0, 4, 4}, {0, 3, 4}}));
    EXPECT_EQ(g.References().SupBooks()[0]->SheetCount(), 5);
    EXPECT_EQ(g.References().GetSheetName(3, g.BoundSheets()), u"'B:C'!");
    g.DeleteSheets(0, 2);
    EXPECT_EQ(g.References().ExternRefs(), (TExternRefList{{0, 0xFFFF, 0xFFFF}, {0, 1, 1}, {0, 2, 2}, {0, 1, 2}}));
    EXPECT_EQ(g.References().GetSheetName(3, g.BoundSheets()), u"'B:C'!");
    EXPECT_EQ(g.References().GetSheetName(0, g.BoundSheets()), u"");
}

TEST(ReferencesInTheGlobals, ADeletionTheSheetCountCannotTakeLeavesTheDirectoryAsItWas) {
    TWorkbookGlobals g;
    // The SUPBOOK counts one sheet of three.
    LoadThreeSheets(g, 1);
    EXPECT_EQ(FailureOf([&] { g.DeleteSheets(0, 2); }),
              "Too many entries for this kind of record (-1 out of a maximum of 65000)");
    EXPECT_EQ(g.SheetCount(), 3);
    EXPECT_EQ(g.References().ExternRefs(), (TExternRefList{{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 1, 2}}));
}

}  // namespace
}  // namespace zoz::test

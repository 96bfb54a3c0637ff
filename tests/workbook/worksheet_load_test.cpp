// Which records each kind of sheet takes, where it keeps them and where it
// writes them back; chart sheets and other sheet kinds carried whole; copies.

#include "RecordSizeCheck.h"
#include "WorkbookTestSupport.h"

namespace zoz::test {
namespace {

// ---- Records of hand-made sheets ----

Bytes Dimensions(uint32_t lastRow, uint16_t lastCol) {
    // Row numbers take 32 bits, low word first, and column numbers 16. Both ends are one past the
    // last used row or column, so a single cell at (0, 0) gives Dimensions(1, 1).
    return Rec(0x0200, W({0, 0, static_cast<uint16_t>(lastRow), static_cast<uint16_t>(lastRow >> 16), 0, lastCol, 0}));
}
// A ROW record as the sheet makes a standard one.
Bytes StandardRow(uint16_t row, uint16_t maxCol) { return Rec(0x0208, W({row, 0, maxCol, 255, 0, 0, 0x0100, 15})); }
// A FORMULA "=1" at (row, col) whose cached result is text.
Bytes TextFormula(uint16_t row, uint16_t col, uint16_t options = 0x0002) {
    // After row, column and XF come the 8 bytes of the cached result: the last word, 0xFFFF, says
    // that it is no number, and the first, 0, that it is text, which a STRING record has to
    // supply. The 3 is the length of the expression: 0x1E and the word 1.
    return Rec(0x0006, Cat({W({row, col, 15, 0, 0, 0, 0xFFFF, options, 0, 0, 3}), Bytes{0x1E, 0x01, 0x00}}));
}
Bytes StringRecord(const std::string& s) { return Rec(0x0207, Str8(s)); }
Bytes Continue(const Bytes& data) { return Rec(0x003C, data); }

std::vector<Bytes> RecordBytes(const std::vector<TStreamRecord>& records) {
    std::vector<Bytes> out;
    for (const TStreamRecord& r : records) out.push_back(Rec(r.Id, r.Data));
    return out;
}

std::vector<Bytes> Split(const Bytes& stream) { return RecordBytes(Records(stream)); }

// The saved sections of a workbook.
std::vector<std::vector<TStreamRecord>> SavedSections(TWorkbook& book) { return Sections(SaveStream(book)); }

// A worksheet with one cell and a record of every kind the sheet holds in a
// list of its own, each at its place in the save order: written back
// unchanged, record for record.
// A drawing record header: version and instance, type, length.
Bytes EscherHeader(uint16_t pre, uint16_t type, uint32_t size) {
    // The low 4 bits of the first word are the version and the upper 12 the instance: 0x04B2 is
    // version 2, instance 0x4B. The length doesn't count these 8 header bytes.
    return W({pre, type, static_cast<uint16_t>(size), static_cast<uint16_t>(size >> 16)});
}

// The records stand in the order a save writes them, and DIMENSIONS and ROW have the values a save
// works out for one cell at (0, 0). Otherwise the comparison with the saved sheet would fail.
Bytes FullSheet() {
    // A drawing of two shapes in two MSODRAWING records: the first ends with
    // the first shape's client data (the OBJ and an embedded chart follow),
    // the second with the second shape's text box (the TXO follows).
    const Bytes dg = Cat({EscherHeader(0x0010, 0xF008, 8), W({2, 0, 0x0401, 0})});
    const Bytes picture = Cat({EscherHeader(0x04B2, 0xF00A, 8), W({0x0400, 0, 0x0A00, 0})});
    const Bytes textBox = Cat({EscherHeader(0x0CA2, 0xF00A, 8), W({0x0401, 0, 0x0A00, 0})});
    // The container lengths run on into the second MSODRAWING. 24 is a shape's 16 bytes plus an
    // empty 8-byte header; 64 is two shape containers of 8 + 24; 88 is 16 for dg, 8 for the 0xF003
    // header and 64. The two records have 64 and 32 bytes, together 96: the outer header's 8 plus
    // 88.
    const Bytes drawing = Rec(0x00EC, Cat({EscherHeader(0x000F, 0xF002, 88), dg, EscherHeader(0x000F, 0xF003, 64),
                                           EscherHeader(0x000F, 0xF004, 24), picture, EscherHeader(0, 0xF011, 0)}));
    const Bytes drawingEnd = Rec(0x00EC, Cat({EscherHeader(0x000F, 0xF004, 24), textBox, EscherHeader(0, 0xF00D, 0)}));
    // Type 5 is a chart, and 1 is the object identifier that FindObjId looks up. The length 0x12
    // counts the 18 bytes after it: three words and 12 zero bytes.
    const Bytes obj = Rec(0x005D, Cat({W({0x15, 0x12, 5, 1, 0x6011}), Bytes(12, 0), W({0, 0})}));
    // The chart has its own BOF and EOF and an SCL of 3/4, which must not become the sheet's zoom;
    // the sheet's own SCL is 3/2, or 150 percent.
    const Bytes embeddedChart = Cat({Bof(0x0020), Rec(0x1002, Bytes(16, 0)), Rec(0x1033), Rec(0x00A0, W({3, 4})),
                                     Rec(0x1034), Eof()});
    // The TXO announces 4 characters of text and 16 bytes of formatting runs, and each part
    // follows in its own CONTINUE. The 0 before the text marks 8-bit characters.
    const Bytes txo = Cat({Rec(0x01B6, Cat({W({0x0212}), Bytes(8, 0), W({4, 16, 0, 0})})),
                           Continue(Bytes{0, 'N', 'o', 't', 'e'}), Continue(Bytes(16, 0))});
    return Cat({
        Bof(0x0010),
        Rec(0x0225, W({0, 255})),                                  // DEFAULTROWHEIGHT
        Rec(0x0863, Bytes{1, 2, 3}),                             // unknown, before WINDOW2
        Rec(0x001B, W({1, 5, 0, 255})),                             // HORIZONTALPAGEBREAKS
        Rec(0x001A, W({1, 3, 0, 65535})),                           // VERTICALPAGEBREAKS
        Rec(0x007D, W({1, 2, 3000, 15, 0, 0})),                     // COLINFO
        Dimensions(1, 1),
        StandardRow(0, 1),
        Number(0, 0, 2.5),
        drawing, obj, embeddedChart, drawingEnd, txo,
        Rec(0x001C, W({0, 0, 0, 5, 0, 0})),                         // NOTE
        Window2(),
        Rec(0x00A0, W({3, 2})),                                     // SCL
        Rec(0x0864, Bytes{9}),                                   // unknown, after WINDOW2
        Rec(0x00E5, W({1, 0, 1, 0, 2})),                            // MERGEDCELLS
        Rec(0x01B0, W({2, 1, 0, 9, 0, 3, 1, 0, 9, 0, 3})),          // CONDFMT
        Rec(0x01B1, Bytes{1, 3, 0, 0, 0, 0, 0, 0, 0, 0}),        // CF
        Rec(0x01B1, Bytes{1, 5, 0, 0, 0, 0, 0, 0, 0, 0}),        // CF
        Rec(0x01B8, Cat({W({0, 0, 0, 0}), Bytes(24, 0x33)})),       // HLINK
        Rec(0x0800, Cat({W({0x0800, 0, 0, 0, 0}), Str8("tip")})),   // HLINKTOOLTIP
        Rec(0x01BA, Str8("Blatt1")),                                // CODENAME
        Eof(),
    });
}

class FullSheetBook : public ::testing::Test {
protected:
    void SetUp() override { LoadStream(FBook, Cat({Globals({"Sheet1"}), FullSheet()})); }
    TWorkSheet& Sheet() { return *FBook.WorkSheets(0); }
    TWorkbook FBook;
};

TEST_F(FullSheetBook, EveryRecordIsWrittenBackAtItsPlace) {
    const auto saved = SavedSections(FBook);
    ASSERT_EQ(2u, saved.size());
    EXPECT_EQ(Split(FullSheet()), RecordBytes(saved[1]));
    SaveChecked(Sheet());
}

TEST_F(FullSheetBook, ListsHoldWhatTheyInterpret) {
    TWorkSheet& sheet = Sheet();
    EXPECT_EQ(2u, sheet.MiscRecords1().Count()) << "DEFAULTROWHEIGHT and the unknown record";
    EXPECT_EQ(3u, sheet.MiscRecords2().Count()) << "WINDOW2, SCL and the unknown record";
    EXPECT_EQ(1u, sheet.HPageBreaks().Count());
    EXPECT_EQ(1u, sheet.VPageBreaks().Count());
    EXPECT_EQ(2u, sheet.Drawing().RecordCache().Obj.Count()) << "the client data and the text box";
    const TEscherClientDataRecord* chart = sheet.Drawing().FindObjId(1);
    ASSERT_NE(chart, nullptr);
    // A cast to a reference throws when the type is wrong, so client data that is no ZOzObj fails
    // the test instead of giving a null pointer.
    EXPECT_NE(dynamic_cast<const ZOzObj&>(*chart->ClientData()).Chart(), nullptr) << "the OBJ holds the chart";
    EXPECT_EQ(1u, sheet.HLinks().Count());
    // The CONDFMT and its two CF records count as one entry.
    EXPECT_EQ(2u, sheet.Ranges().Count()) << "merged cells and a conditional format";
    EXPECT_EQ(1, sheet.CellMergedListCount());
    EXPECT_EQ(3000, sheet.GetColWidth(2));
    EXPECT_EQ(u"Blatt1", sheet.CodeName());
    EXPECT_EQ(150, sheet.SheetZoom());
    EXPECT_TRUE(sheet.Selected());
    EXPECT_EQ((TDimensionsRec{0, 1, 0, 1, 0}), sheet.OriginalDimensions());
}

TEST_F(FullSheetBook, CopyHasTheSameRecordsUnselectedAndWithoutCodeName) {
    std::unique_ptr<TSheet> copy = Sheet().CopyTo();
    TMemoryDataOutput out;
    copy->SaveToStream(out);
    std::vector<Bytes> expected;
    for (Bytes& r : Split(FullSheet())) {
        if (Word(r, 0) == 0x01BA) continue;
        // The bytes start with the 4-byte record header, so r[5] is the high byte of the option
        // word, and 0x06 there is 0x0600 in the word.
        if (Word(r, 0) == 0x023E) r[5] &= ~0x06;  // selected and active
        expected.push_back(r);
    }
    EXPECT_EQ(expected, Split(out.Bytes()));
    EXPECT_EQ(u"", copy->CodeName());

    // Its shortcuts are its own.
    copy->SetSheetZoom(300);
    EXPECT_EQ(300, copy->SheetZoom());
    EXPECT_EQ(150, Sheet().SheetZoom());
    SaveChecked(*copy);
}

// ---- Loading rules ----

TEST(WorkSheetLoad, IndexRecordsAreDroppedAndRecordsKeepTheirSide) {
    // INDEX and DBCELL hold positions for finding rows in the stream, which needn't fit once the
    // sheet is written anew.
    const Bytes index = Rec(0x020B, Bytes(16, 0));
    const Bytes dbcell = Rec(0x00D7, W({0, 0}));
    const Bytes before = Rec(0x0863, Bytes{7});
    const Bytes after = Rec(0x0865, Bytes{8});
    TWorkbook book;
    LoadStream(book, OneSheetStream(Cat({index, before, Number(0, 0, 1), dbcell, Window2(), after})));
    const auto saved = SavedSections(book);
    // DIMENSIONS and ROW aren't in the input; the save makes them for the one cell. WINDOW2
    // divides the sheet: the unknown record read before it is written before it, the other one
    // after it.
    EXPECT_EQ((std::vector<Bytes>{Bof(0x0010), before, Dimensions(1, 1), StandardRow(0, 1), Number(0, 0, 1), Window2(),
                                  after, Eof()}),
              RecordBytes(saved[1]));
}

TEST(WorkSheetLoad, StringGivesItsTextToTheFormulaBefore) {
    TWorkbook book;
    LoadStream(book, OneSheetStream(Cat({TextFormula(0, 0), StringRecord("abc"), Number(0, 1, 4)})));
    TWorkSheet& sheet = *book.WorkSheets(0);
    const TXlsCellValue v = sheet.Cells().CellList().GetValue(0, 0);
    EXPECT_TRUE(v.IsFormula);
    EXPECT_EQ(u"abc", v.Value.AsString());
    const auto saved = SavedSections(book);
    const auto records = RecordBytes(saved[1]);
    const auto at = std::find(records.begin(), records.end(), TextFormula(0, 0));
    ASSERT_NE(records.end(), at);
    EXPECT_EQ(StringRecord("abc"), *(at + 1));
}

TEST(WorkSheetLoad, ArrayAfterAContinuedFormulaJoinsIt) {
    const Bytes array = Rec(0x0221, Cat({W({0, 0, 0, 0, 0, 0, 0, 3}), Bytes{0x1E, 0x02, 0x00}}));
    TWorkbook book;
    // The CONTINUE stands between the FORMULA and its ARRAY. It must not break the link between
    // them, and it has to keep its place in the saved stream.
    LoadStream(book, OneSheetStream(Cat({TextFormula(0, 0), Continue(Bytes{1, 2}), array, StringRecord("x")})));
    const auto saved = SavedSections(book);
    const auto records = RecordBytes(saved[1]);
    const auto at = std::find(records.begin(), records.end(), TextFormula(0, 0));
    // The three records read below need a distance of at least 4. If the formula isn't found the
    // distance is 0, and the test stops here too.
    ASSERT_GE(std::distance(at, records.end()), 4);
    EXPECT_EQ(Continue(Bytes{1, 2}), *(at + 1));
    EXPECT_EQ(array, *(at + 2));
    EXPECT_EQ(StringRecord("x"), *(at + 3));
}

TEST(WorkSheetLoad, FormulaCompanionsWithoutFormulaAreRefused) {
    const Bytes shrfmla = Rec(0x04BC, Cat({W({0, 0, 0, 0, 0, 3}), Bytes{0x1E, 0x01, 0x00}}));
    const Bytes array = Rec(0x0221, Cat({W({0, 0, 0, 0, 0, 0, 0, 3}), Bytes{0x1E, 0x02, 0x00}}));
    // A STRING after the SHRFMLA doesn't make up for the missing formula, and neither does a
    // NUMBER cell before the ARRAY: the record before has to belong to a formula.
    for (const Bytes& records : {shrfmla, Cat({shrfmla, StringRecord("s")}), array, Cat({Number(0, 0, 1), array})}) {
        TWorkbook book;
        EXPECT_EQ("Error reading Excel records. File invalid",
                  FailureOf([&] { LoadStream(book, OneSheetStream(records)); }));
    }
}

// ---- Chart sheets and other sheet kinds ----

Bytes TwoSheetGlobals(const Bytes& extra = {}) {
    // The option word 0x0200 marks a chart sheet, yet a sheet whose BOF has type 0x0040 loads as
    // TXlsUnsupportedSheet below, so the BOF decides the class. The extra records go before the
    // EOF to be part of the globals.
    return Cat({Bof(0x0005), Rec(0x003D, W({0, 0, 100, 100, 0x38, 0, 0, 1, 600})), BoundSheet("Sheet1"),
                BoundSheet("Other", 0x0200), extra, Eof()});
}

Bytes FirstSheet() { return Cat({Bof(0x0010), Window2(), Eof()}); }

TEST(ChartSheet, CarriesItsRecordsAndTakesShortcutsOutsideChartBlocks) {
    const Bytes chart = Rec(0x1002, Bytes(16, 0));
    const Bytes nestedZoom = Rec(0x00A0, W({1, 2}));
    const Bytes unknown = Rec(0x0866, Bytes{5});
    const Bytes stream = Cat({TwoSheetGlobals(), FirstSheet(), Bof(0x0020), chart, Rec(0x1033), nestedZoom,
                              Rec(0x1034), Dimensions(0, 0), unknown, Eof(), Continue(Bytes{1, 2, 3})});
    TWorkbook book;
    LoadStream(book, stream);
    ASSERT_EQ(2, book.SheetCount());
    auto* sheet = dynamic_cast<TXlsChart*>(book.Sheets()[1]);
    ASSERT_NE(nullptr, sheet);
    EXPECT_FALSE(book.IsWorksheet(1));
    ASSERT_NE(nullptr, sheet->RemainingData());
    EXPECT_EQ(100, sheet->SheetZoom()) << "the SCL inside BEGIN ... END is the chart's, not the sheet's";

    sheet->SetSheetZoom(250);
    EXPECT_EQ(250, sheet->SheetZoom());
    const auto saved = SavedSections(book);
    // Compared with the input, DIMENSIONS and the CONTINUE behind the EOF are gone. The new zoom
    // is added just before the EOF as 250/100, while the SCL inside the chart block keeps its 1/2.
    EXPECT_EQ((std::vector<Bytes>{Bof(0x0020), chart, Rec(0x1033), nestedZoom, Rec(0x1034), unknown,
                                  Rec(0x00A0, W({250, 100})), Eof()}),
              RecordBytes(saved[2]));
    SaveChecked(*sheet);

    std::unique_ptr<TSheet> copy = sheet->CopyTo();
    EXPECT_EQ(250, copy->SheetZoom());
    SaveChecked(*copy);
}

TEST(UnsupportedSheet, CarriesItsRecordsWithTheirStringResults) {
    const Bytes sst = Rec(0x00FC, Cat({W({1, 0, 1, 0}), Str8("hello")}));
    // Row 1, column 0, XF 15 and a 32-bit string index of 0, which is "hello", the one entry of
    // the string table. The saved record has to have the same index.
    const Bytes label = Rec(0x00FD, W({1, 0, 15, 0, 0}));
    const Bytes unknown = Rec(0x0867, Bytes{6});
    const Bytes macroSheet = Cat({Bof(0x0040), TextFormula(0, 0), StringRecord("result"), label, Dimensions(2, 1),
                                  unknown, Rec(0x01BA, Str8("Macro1")), Eof()});
    TWorkbook book;
    LoadStream(book, Cat({TwoSheetGlobals(sst), FirstSheet(), macroSheet}));
    auto* sheet = dynamic_cast<TXlsUnsupportedSheet*>(book.Sheets()[1]);
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(u"Macro1", sheet->CodeName());
    // The expected records below have neither an SCL nor a PANE: on this sheet the two calls leave
    // the saved records as they were, unlike the zoom set on the chart sheet above.
    sheet->SetSheetZoom(200);
    sheet->FreezePanes(1, 1);

    const auto saved = SavedSections(book);
    EXPECT_EQ((std::vector<Bytes>{Bof(0x0040), TextFormula(0, 0), StringRecord("result"), label, unknown,
                                  Rec(0x01BA, Str8("Macro1")), Eof()}),
              RecordBytes(saved[2]));
    SaveChecked(*sheet);
}

}  // namespace
}  // namespace zoz::test

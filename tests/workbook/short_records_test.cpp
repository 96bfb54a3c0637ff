// A worksheet whose records end before their reserved fields, as older
// Excel versions and other writers make them, loads; the records are saved
// in their full size with the reserved fields zero.
#include "WorkbookTestSupport.h"

namespace zoz::test {
namespace {

// The records of the saved worksheet with this identifier.
std::vector<Bytes> SavedSheetRecords(TWorkbook& book, uint16_t id) {
    std::vector<Bytes> out;
    const auto sections = Sections(SaveStream(book));
    for (const TStreamRecord& r : sections.at(1))
        if (r.Id == id) out.push_back(r.Data);
    return out;
}

TEST(ShortRecordsSheet, LoadsAndIsSavedWithTheReservedFieldsZero) {
    const Bytes sheet = Cat({
        // DIMENSIONS without its reserved word: rows 0 to 4, columns 0 to 2.
        Rec(0x0200, Cat({D(0), D(5), W({0, 3})})),
        // COLINFO ending after the first byte of its reserved word: columns
        // 1 to 2, width 4000, XF 15, hidden.
        Rec(0x007D, Cat({W({1, 2, 4000, 15, 0x0001}), Bytes{0}})),
        Number(4, 2, 7.5),
        // WINDOW2 without its 4 reserved bytes: frozen, zoom 0 (normal).
        Rec(0x023E, W({0x06BE, 0, 0, 64, 0, 0, 0})),
        // PANE without its reserved byte: 2 rows frozen, lower left pane.
        Rec(0x0041, Cat({W({0, 2, 2, 0}), Bytes{2}})),
    });
    TWorkbook book;
    LoadStream(book, OneSheetStream(sheet));
    TWorkSheet& ws = *book.WorkSheets(0);
    EXPECT_EQ(ws.OriginalDimensions(), (TDimensionsRec{0, 5, 0, 3, 0}));
    EXPECT_EQ(ws.GetColWidth(1), 4000);
    EXPECT_EQ(ws.GetColWidth(2), 4000);
    EXPECT_TRUE(ws.Columns().GetColHidden(2));
    EXPECT_EQ(ws.Cells().GetValue(4, 2).Value.AsDouble(), 7.5);
    int32_t row = -1;
    int32_t col = -1;
    ws.GetFrozenPanes(row, col);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 0);

    EXPECT_EQ(SavedSheetRecords(book, 0x007D), (std::vector<Bytes>{W({1, 2, 4000, 15, 0x0001, 0})}));
    EXPECT_EQ(SavedSheetRecords(book, 0x023E), (std::vector<Bytes>{W({0x06BE, 0, 0, 64, 0, 0, 0, 0, 0})}));
    EXPECT_EQ(SavedSheetRecords(book, 0x0041), (std::vector<Bytes>{W({0, 2, 2, 0, 2})}));
    EXPECT_EQ(SavedSheetRecords(book, 0x0200), (std::vector<Bytes>{Cat({D(4), D(5), W({0, 3, 0})})}));

    // The active pane, read as a word with the reserved byte, moves from
    // the lower left pane, which no longer exists, to the upper left one.
    ws.FreezePanes(0, 3);
    EXPECT_EQ(SavedSheetRecords(book, 0x0041), (std::vector<Bytes>{W({3, 0, 2, 3, 3})}));
}

TEST(ShortRecordsSheet, AWorkbookWithElevenByteColInfoRecordsReadsAsXlrdReadsIt) {
    // Written by an Excel version whose COLINFO records have 11 bytes.
    const Bytes file = ReadBytes(DataPath("workbook/NoGutsRecords.xls"));
    const std::vector<TStreamRecord> sheet = Sections(WorkbookStream(file)).at(1);
    ASSERT_TRUE(std::any_of(sheet.begin(), sheet.end(),
                            [](const TStreamRecord& r) { return r.Id == 0x007D && r.Data.size() == 11; }));
    const minijson::Value json = minijson::ReadFile(DataPath("workbook/NoGutsRecords.json"));
    TWorkbook book;
    LoadXls(book, file);
    ASSERT_EQ(book.SheetCount(), 1);
    ExpectSheetAsXlrdReadIt(*book.WorkSheets(0), json["sheets"][0], "NoGutsRecords");

    const Bytes saved = SaveXls(book, file);
    const auto savedSections = Sections(WorkbookStream(saved));
    for (const TStreamRecord& r : savedSections.at(1)) {
        if (r.Id == 0x007D) {
            EXPECT_EQ(r.Data.size(), 12u);
        }
    }
    EXPECT_EQ("", XlrdDifferences(saved, DataPath("workbook/NoGutsRecords.json")));
}

}  // namespace
}  // namespace zoz::test

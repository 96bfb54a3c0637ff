// The embedded template: a workbook of one empty worksheet, the source of
// every new empty worksheet.

#include <algorithm>

#include "RecordSizeCheck.h"
#include "WorkbookTestSupport.h"

namespace zoz::test {
namespace {

constexpr uint16_t kWindow2Id = 0x023E;
constexpr uint16_t kDimensionsId = 0x0200;
constexpr uint16_t kIndexId = 0x020B;

std::vector<uint16_t> Ids(const TBaseRecordList& list) {
    std::vector<uint16_t> out;
    for (const auto& r : list) out.push_back(r->Id());
    return out;
}

// The identifiers of the template sheet's records that a worksheet carries
// in its two lists: all but BOF, EOF, INDEX and DIMENSIONS.
std::vector<uint16_t> TemplateSheetCarriedIds() {
    // Section 0 holds the globals and section 1 the first sheet, here the template's only one.
    const auto sections = Sections(WorkbookStream(TemplateFile()));
    std::vector<uint16_t> out;
    for (const TStreamRecord& r : sections.at(1))
        if (r.Id != kBOF && r.Id != kEOF && r.Id != kIndexId && r.Id != kDimensionsId) out.push_back(r.Id);
    return out;
}

// MiscRecords1 comes first and MiscRecords2 second, as in the stream, so comparing the result with
// TemplateSheetCarriedIds checks the order of the records as well as their presence.
std::vector<uint16_t> CarriedIds(const TWorkSheet& sheet) {
    std::vector<uint16_t> out = Ids(sheet.MiscRecords1());
    const std::vector<uint16_t> after = Ids(sheet.MiscRecords2());
    out.insert(out.end(), after.begin(), after.end());
    return out;
}

bool HasNoCells(const TWorkSheet& sheet) {
    // A row may still have an entry in the cell list as long as that entry is empty; the row list
    // must have no entry at all.
    for (const auto& row : sheet.Cells().CellList())
        if (!row->IsEmpty()) return false;
    return sheet.Cells().RowList().Count() == 0;
}

class TemplateBook : public ::testing::Test {
protected:
    void SetUp() override { LoadXls(FBook, TemplateFile()); }
    TWorkSheet& Sheet(int32_t i) { return *FBook.WorkSheets(i); }
    TWorkbook FBook;
};

TEST_F(TemplateBook, IsOneEmptyWorksheetThatPeerReadsBack) {
    ASSERT_EQ(1, FBook.SheetCount());
    ASSERT_TRUE(FBook.IsWorksheet(0));
    EXPECT_EQ(u"Sheet1", FBook.Globals().GetSheetName(0));
    EXPECT_TRUE(HasNoCells(Sheet(0)));
    EXPECT_EQ("", XlrdDifferences(SaveXls(FBook, TemplateFile()), DataPath("workbook/template.json")));
}

TEST_F(TemplateBook, SheetPositionIsRecomputedOnSave) {
    const auto stored = Sections(WorkbookStream(TemplateFile()));
    const auto saved = Sections(SaveStream(FBook));
    const auto boundSheet = [](const std::vector<TStreamRecord>& globals) {
        // The first BOUNDSHEET is enough for a workbook of one sheet. Without one the result is 0,
        // the place of the globals' own BOF, which can't equal the position of a sheet.
        for (const TStreamRecord& r : globals)
            if (r.Id == 0x0085) return Cardinal(r.Data, 0);
        return uint32_t{0};
    };
    EXPECT_EQ(stored[1].front().Offset, boundSheet(stored.front())) << "the stored template is consistent";
    EXPECT_EQ(saved[1].front().Offset, boundSheet(saved.front()));
    // The globals start the stream, so their total size is also the position of the first sheet's
    // BOF.
    EXPECT_EQ(FBook.Globals().TotalSize(), static_cast<int64_t>(boundSheet(saved.front())));
}

TEST_F(TemplateBook, NewWorksheetCarriesTheTemplateSheetAndNoCells) {
    std::unique_ptr<TWorkSheet> sheet = TWorkSheet::CreateFromData(FBook.Globals(), FBook.Globals().SST());
    EXPECT_TRUE(HasNoCells(*sheet));
    EXPECT_EQ(TemplateSheetCarriedIds(), CarriedIds(*sheet));
    ASSERT_FALSE(sheet->MiscRecords2().IsEmpty());
    // WINDOW2 is where the second list starts; what precedes it in the stream belongs to the
    // first.
    EXPECT_EQ(kWindow2Id, sheet->MiscRecords2()[0]->Id());
    const auto misc1 = Ids(sheet->MiscRecords1());
    EXPECT_NE(misc1.end(), std::find(misc1.begin(), misc1.end(), TGutsRecord::kId));
    EXPECT_EQ(8 * TWorkSheet::kCharWidth, sheet->DefColWidth());
    // Row heights are in twips, twentieths of a point: 255 is 12.75 points.
    EXPECT_EQ(255, sheet->DefRowHeight());
    SaveChecked(*sheet);
}

TEST_F(TemplateBook, MarginsGoRightAfterVCenter) {
    TWorkSheet& sheet = Sheet(0);
    // The six values all differ, so a margin written to or read from another one's place fails the
    // comparison below.
    const TXlsMargins m{0.5, 1.25, 0.625, 1.5, 0.25, 0.375};
    sheet.SetMargins(m);
    const auto ids = Ids(sheet.MiscRecords1());
    const auto vcenter = std::find(ids.begin(), ids.end(), TPrintCenteredRecord::kVCenterId);
    // VCENTER and four records after it must exist, or vcenter + 5 would run past the end. If
    // VCENTER isn't found the distance is 0 and the test stops here.
    ASSERT_GE(std::distance(vcenter, ids.end()), 5);
    // Left, right, top and bottom margin, in this order.
    EXPECT_EQ((std::vector<uint16_t>{0x0026, 0x0027, 0x0028, 0x0029}), std::vector<uint16_t>(vcenter + 1, vcenter + 5));
    const TXlsMargins back = sheet.Margins();
    EXPECT_EQ(m.Left, back.Left);
    EXPECT_EQ(m.Top, back.Top);
    EXPECT_EQ(m.Right, back.Right);
    EXPECT_EQ(m.Bottom, back.Bottom);
    EXPECT_EQ(m.Header, back.Header);
    EXPECT_EQ(m.Footer, back.Footer);
    SaveChecked(sheet);

    // Setting them again changes the records in place.
    sheet.SetMargins(TXlsMargins{1, 1, 1, 1, 0, 0});
    EXPECT_EQ(ids, Ids(sheet.MiscRecords1()));
    EXPECT_EQ(1.0, sheet.Margins().Top);
}

TEST_F(TemplateBook, InsertedEmptySheetsAreNamedFromSheet) {
    // The source -1 asks for empty sheets; 1 is the position to insert at and 2 the number of
    // sheets.
    FBook.InsertSheets(-1, 1, 2);
    ASSERT_EQ(3, FBook.SheetCount());
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(FBook.IsWorksheet(i));
        EXPECT_TRUE(HasNoCells(Sheet(i)));
    }
    // Each new entry goes in front of the one inserted before it.
    EXPECT_EQ(u"Sheet1", FBook.Globals().GetSheetName(0));
    // The first new sheet takes "Sheet". For the second, "Sheet" and "Sheet1" are in use, so it
    // becomes "Sheet2" and lands at index 1, pushing "Sheet" to index 2.
    EXPECT_EQ(u"Sheet2", FBook.Globals().GetSheetName(1));
    EXPECT_EQ(u"Sheet", FBook.Globals().GetSheetName(2));
    EXPECT_EQ("", XlrdDifferences(SaveXls(FBook, TemplateFile()), DataPath("workbook/template-inserted.json")));
}

TEST(ClearValues, LeavesTheTemplateSheetUnderTheSameName) {
    const Bytes file = ReadBytes(DataPath("corpus/excel/Test1904.xls"));
    TWorkbook book;
    LoadXls(book, file);
    TWorkSheet& sheet = *book.WorkSheets(0);
    ASSERT_FALSE(HasNoCells(sheet));
    sheet.ClearValues();
    EXPECT_TRUE(HasNoCells(sheet));
    EXPECT_EQ(TemplateSheetCarriedIds(), CarriedIds(sheet));
    SaveChecked(sheet);
    TWorkbook again;
    LoadStream(again, SaveStream(book));
    EXPECT_TRUE(HasNoCells(*again.WorkSheets(0)));
    // The name is held by the globals, so it outlives the replaced sheet contents.
    EXPECT_EQ(u"Sheet1-ASC", again.Globals().GetSheetName(0));
}

}  // namespace
}  // namespace zoz::test

// Workbooks with pictures, comment boxes, embedded charts and chart sheets
// loaded and saved whole: the drawing group, every sheet's drawing records
// with the OBJ, TXO and IMDATA records between them, and every chart (an
// embedded one's substream, a chart sheet's section) come back byte for
// byte; the saved file holds the same pictures, and python3-xlrd reads it
// as it reads the original.
#include <set>

#include "WorkbookTestSupport.h"

namespace zoz::test {
namespace {

const std::set<uint16_t> kDrawingIds = {0x00EB, 0x00EC, 0x005D, 0x01B6, 0x007F};
// Records no section writes back: index records, those rebuilt elsewhere,
// chart font indexes, and a chart's DIMENSIONS.
const std::set<uint16_t> kDropped = {0x00D7, 0x020B, 0x00FF, 0x013D, 0x01C1, 0x00ED, 0x1060, 0x0200};
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kChartBOF = 0x0020;

// The drawing records of a stream with their CONTINUE records, and every
// record of a chart that is written back: of a section inside a sheet (an
// embedded chart) or of a chart sheet.
std::vector<std::pair<uint16_t, Bytes>> DrawingsAndCharts(const Bytes& stream) {
    std::vector<std::pair<uint16_t, Bytes>> out;
    int depth = 0;
    bool chartSheet = false;
    bool continued = false;
    for (const TStreamRecord& r : Records(stream)) {
        if (r.Id == kBOF && depth++ == 0) chartSheet = Word(r.Data, 2) == kChartBOF;
        const bool inChart = depth > 1 || chartSheet;
        const bool keep = (inChart && !kDropped.contains(r.Id)) || kDrawingIds.contains(r.Id) ||
                          (r.Id == kContinue && continued);
        if (r.Id != kContinue) continued = keep;
        if (keep) out.emplace_back(r.Id, r.Data);
        if (r.Id == kEOF) --depth;
    }
    return out;
}

// The pictures of each worksheet.
std::vector<int32_t> PictureCounts(TWorkbook& book) {
    std::vector<int32_t> counts;
    for (int32_t i = 0; i < book.SheetCount(); ++i)
        if (book.IsWorksheet(i)) counts.push_back(book.WorkSheets(i)->Drawing().DrawingCount());
    return counts;
}

class DrawingRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(DrawingRoundTrip, KeepsEveryPictureAndChart) {
    const std::string original = DataPath(GetParam());
    const Bytes file = ReadBytes(original);
    TWorkbook book;
    LoadXls(book, file);
    const Bytes saved = SaveXls(book, file);

    const auto before = DrawingsAndCharts(WorkbookStream(file));
    ASSERT_FALSE(before.empty()) << "the file holds drawings or charts";
    EXPECT_EQ(DrawingsAndCharts(WorkbookStream(saved)), before);

    TWorkbook reread;
    LoadXls(reread, saved);
    EXPECT_EQ(PictureCounts(reread), PictureCounts(book));

    const std::string path = TempPath("drawings.xls");
    WriteBytes(path, saved);
    const TCommandResult r = RunPeer("xlrd_compare.py", "'" + path + "' '" + original + "' --rows-added-height 255");
    std::filesystem::remove(path);
    EXPECT_EQ(r.Status, 0) << r.Out;
}

INSTANTIATE_TEST_SUITE_P(Corpus, DrawingRoundTrip, ::testing::ValuesIn(testsupport::kObjectWorkbooks),
                         testsupport::TFixtureStemName());

// A copied sheet's drawing has its own drawing id and shape ids, and refers
// once more to every picture it shows; the copy is saved and read back, and
// deleting it gives the references and ids back.
TEST(DrawingCopy, ACopiedSheetKeepsItsPicturesUnderItsOwnIds) {
    const Bytes file = ReadBytes(DataPath("corpus/objects/objects-libreoffice.xls"));
    TWorkbook book;
    LoadXls(book, file);
    const int32_t sheets = book.SheetCount();
    book.InsertSheets(0, sheets, 1);
    ASSERT_EQ(book.SheetCount(), sheets + 1);
    const TDrawing& original = book.WorkSheets(0)->Drawing();
    const TDrawing& copy = book.WorkSheets(sheets)->Drawing();
    ASSERT_EQ(copy.DrawingCount(), original.DrawingCount());
    EXPECT_NE(copy.RecordCache().Dg->DwgId(), original.RecordCache().Dg->DwgId());
    for (const TEscherSPRecord* shape : copy.RecordCache().Shape)
        EXPECT_EQ(shape->ShapeId() / 1024, copy.RecordCache().Shape[0]->ShapeId() / 1024) << "one cluster";
    EXPECT_NE(copy.RecordCache().Shape[0]->ShapeId() / 1024, original.RecordCache().Shape[0]->ShapeId() / 1024);
    const TEscherBStoreRecord& store = *book.Globals().DrawingGroup().GetRecordCache().BStore;
    for (int32_t i = 1; i <= store.EntryCount(); ++i) EXPECT_EQ(store.Entry(i)->RefCount(), 2u) << i;

    const Bytes saved = SaveXls(book, file);
    TWorkbook reread;
    LoadXls(reread, saved);
    EXPECT_EQ(PictureCounts(reread), PictureCounts(book));
    EXPECT_EQ(reread.WorkSheets(sheets)->Drawing().GetDrawingFromStream(1).Data,
              book.WorkSheets(0)->Drawing().GetDrawingFromStream(1).Data);

    // Deleting the copy gives its references and its cluster back.
    const uint32_t copyDwg = copy.RecordCache().Dg->DwgId();
    book.DeleteSheets(sheets, 1);
    for (int32_t i = 1; i <= store.EntryCount(); ++i) EXPECT_EQ(store.Entry(i)->RefCount(), 1u) << i;
    const TEscherDggRecord& dgg = *book.Globals().DrawingGroup().GetRecordCache().Dgg;
    for (uint32_t k = 1; k <= dgg.ClusterCount(); ++k) EXPECT_NE(dgg.ClusterDwg(k), copyDwg) << k;
}

}  // namespace
}  // namespace zoz::test

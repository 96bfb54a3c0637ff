// The pictures of a sheet in a table: each placed at the cell its anchor
// starts in and shown at the size of its anchor at the sheet's zoom; the
// cells it covers merged only when that loses no text; a picture the table
// cannot load left out while the import goes on; and the table's pictures
// saved again by the export.
#include "BridgeTestSupport.h"
#include "zozGridPictures.h"
#include "zozUXlsPictures.h"

using namespace bridge_test;
using tower2pad::TCellTable;
using tower2pad::TMergedRange;

namespace {

zoz::TBytes FileBytes(const std::string& relative) {
    const std::string bytes = ReadBytes(DataPath(relative));
    return zoz::TBytes(bytes.begin(), bytes.end());
}

// A table that records the picture calls the import makes, and can refuse
// to load pictures.
class TPictureGrid final : public TForwardingGrid {
public:
    using TForwardingGrid::TForwardingGrid;

    bool RefuseLoads = false;
    std::vector<std::string> Calls;

    void CreatePicture(int c, int r) override {
        Calls.push_back("create " + Cell(c, r));
        FInner.CreatePicture(c, r);
    }
    void LoadPicture(int c, int r, const zoz::TGridPicture& picture) override {
        Calls.push_back("load " + Cell(c, r) + " " + std::to_string(picture.Width) + "x" +
                        std::to_string(picture.Height));
        if (RefuseLoads) throw std::runtime_error("cannot decode");
        FInner.LoadPicture(c, r, picture);
    }
    void RemovePicture(int c, int r) override {
        Calls.push_back("remove " + Cell(c, r));
        FInner.RemovePicture(c, r);
    }

private:
    static std::string Cell(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }
};

// A bridge with the program's settings over the recording table.
using TPictureBridge = TBoundBridgeOf<TPictureGrid>;

// Columns C to E are 100 pixels wide, rows 3 to 6 20 pixels high.
void SizeTheSheet(zoz::TXLSFile& f) {
    for (int c = 3; c <= 5; ++c) f.SetColumnWidth(c, 3657);
    for (int r = 3; r <= 6; ++r) f.SetRowHeight(r, 300);
}

// The PNG picture from C3 to E6, ending half into E6's column: 250 x 60
// pixels over the table cells (2, 2) to (4, 5).
zoz::TImageProperties PictureOverC3ToE6() {
    zoz::TImageProperties at;
    at.Col1 = 3;
    at.Row1 = 3;
    at.Col2 = 5;
    at.Row2 = 6;
    at.dx2 = 512;
    return at;
}

void AddPicture(zoz::TXLSFile& f, const zoz::TImageProperties& at) {
    f.AddImage(FileBytes("corpus/objects/picture.png"), zoz::TXlsImgTypes::xli_Png, at,
               zoz::TXlsAnchorType::at_MoveAndDontResize);
}

class PictureImport : public testing::Test {
protected:
    void SetUp() override { zoz::SetUserFormatSettings(zoz::InvariantFormatSettings()); }
    TScratch Scratch;
};

// What lies under the picture and whether its cells are merged.
struct TUnderCase {
    const char* Name;
    std::vector<std::tuple<int, int, const char16_t*>> Texts;  // sheet row, column, text
    bool SheetMergeUnder;                                      // D4:E4 merged in the sheet
    bool Merged;
};

const TUnderCase kUnderCases[] = {
    {"NothingUnderIt", {}, false, true},
    {"TextInTheFirstCellOnly", {{3, 3, u"base"}}, false, true},
    {"TextsBesideIt", {{3, 3, u"base"}, {3, 6, u"right"}, {7, 3, u"below"}}, false, true},
    {"TextUnderIt", {{3, 3, u"base"}, {5, 4, u"under"}}, false, false},
    {"TextInItsLastCell", {{6, 5, u"last"}}, false, false},
    {"TextsUnderItOnly", {{4, 3, u"one"}, {4, 4, u"two"}}, false, false},
    {"AMergedRangeUnderIt", {{3, 3, u"base"}}, true, false},
};

class PicturesOverTexts : public PictureImport, public testing::WithParamInterface<TUnderCase> {};

}  // namespace

TEST_P(PicturesOverTexts, MergeTheCoveredCellsOnlyWhenNoTextIsLost) {
    const TUnderCase& c = GetParam();
    const std::string file = Scratch.Path("under.xls");
    MakeWorkbook(file, [&](zoz::TXLSFile& f) {
        SizeTheSheet(f);
        for (const auto& [row, col, text] : c.Texts) f.SetCellValue(row, col, zoz::TVariant::FromString(text));
        if (c.SheetMergeUnder) f.MergeCells(4, 4, 4, 5);
        f.SetCellValue(8, 8, zoz::TVariant::FromString(u"end"));
        AddPicture(f, PictureOverC3ToE6());
    });
    TCellTable table(InputShape());
    TPictureBridge bridge(table);
    bridge.IO.XLSImport(zoz::FromUtf8(file));

    EXPECT_EQ(bridge.Grid.Calls, (std::vector<std::string>{"create 2,2", "load 2,2 250x60"}));
    ASSERT_NE(table.Pictures().Find(2, 2), nullptr);
    EXPECT_EQ(table.Pictures().Find(2, 2)->Data, FileBytes("corpus/objects/picture.png"));
    EXPECT_EQ(table.MergedRange(2, 2), c.Merged ? (TMergedRange{2, 2, 3, 4}) : (TMergedRange{2, 2, 1, 1}));
    for (const auto& [row, col, text] : c.Texts) {
        const TMergedRange at = table.MergedRange(col - 1, row - 1);
        if (at.Col == col - 1 && at.Row == row - 1) {
            EXPECT_EQ(table.Cells(col - 1, row - 1), text) << row << " " << col;
        }
    }
    if (c.SheetMergeUnder) {
        EXPECT_EQ(table.MergedRange(3, 3), (TMergedRange{3, 3, 2, 1}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PicturesOverTexts, testing::ValuesIn(kUnderCases),
                         [](const testing::TestParamInfo<TUnderCase>& info) { return info.param.Name; });

// Where a picture's first cell is: the next column when it starts in the
// right half of its first column, the next row when in the lower half.
TEST_F(PictureImport, APictureStartsInTheCellMostOfItsFirstCornerLiesIn) {
    const struct {
        int Dx1;
        int Dy1;
        const char* Calls;
    } cases[] = {
        {0, 0, "create 2,2"},
        {512, 127, "create 2,2"},
        {513, 0, "create 3,2"},
        {0, 128, "create 2,3"},
        {1023, 255, "create 3,3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Calls);
        const std::string file = Scratch.Path("corner.xls");
        std::filesystem::remove(file);
        MakeWorkbook(file, [&](zoz::TXLSFile& f) {
            SizeTheSheet(f);
            zoz::TImageProperties at = PictureOverC3ToE6();
            at.dx1 = c.Dx1;
            at.dy1 = c.Dy1;
            AddPicture(f, at);
        });
        TCellTable table(InputShape());
        TPictureBridge bridge(table);
        bridge.IO.XLSImport(zoz::FromUtf8(file));
        ASSERT_FALSE(bridge.Grid.Calls.empty());
        EXPECT_EQ(bridge.Grid.Calls[0], c.Calls);
    }
}

TEST_F(PictureImport, TheShownSizeFollowsTheAnchorAtTheSheetsZoomAndTheTableGrowsToHoldIt) {
    const std::string file = Scratch.Path("zoom.xls");
    MakeWorkbook(file, [](zoz::TXLSFile& f) {
        SizeTheSheet(f);
        f.SetCellValue(1, 1, zoz::TVariant::FromString(u"small"));
        AddPicture(f, PictureOverC3ToE6());
        f.SetSheetZoom(200);
    });
    TCellTable table({1, 1, 0, 0});
    TPictureBridge bridge(table);
    bridge.IO.XLSImport(zoz::FromUtf8(file));
    EXPECT_EQ(bridge.Grid.Calls, (std::vector<std::string>{"create 2,2", "load 2,2 500x120"}));
    EXPECT_EQ(table.ColCount(), 6) << "the last column E and one more";
    EXPECT_EQ(table.RowCount(), 7);
    ASSERT_NE(table.Pictures().Find(2, 2), nullptr);
    EXPECT_EQ(table.Pictures().Find(2, 2)->Width, 500);
    EXPECT_EQ(table.Pictures().Find(2, 2)->Height, 120);

    // Without pictures asked for, none comes.
    TCellTable plain(InputShape());
    TPictureBridge without(plain);
    without.IO.Options.ImportImages = false;
    without.IO.XLSImport(zoz::FromUtf8(file));
    EXPECT_TRUE(without.Grid.Calls.empty());
    EXPECT_TRUE(plain.Pictures().Empty());
}

TEST_F(PictureImport, APictureTheTableCannotLoadIsRemovedAndTheImportGoesOn) {
    const std::string file = Scratch.Path("refused.xls");
    MakeWorkbook(file, [](zoz::TXLSFile& f) {
        f.SetCellValue(3, 3, zoz::TVariant::FromString(u"base"));
        f.SetCellValue(9, 2, zoz::TVariant::FromString(u"after"));
        AddPicture(f, PictureOverC3ToE6());
    });
    TCellTable table(InputShape());
    TPictureBridge bridge(table);
    bridge.Grid.RefuseLoads = true;
    bridge.IO.XLSImport(zoz::FromUtf8(file));
    ASSERT_EQ(bridge.Grid.Calls.size(), 3u);
    EXPECT_EQ(bridge.Grid.Calls[2], "remove 2,2");
    EXPECT_TRUE(table.Pictures().Empty());
    EXPECT_TRUE(table.MergedRange(2, 2).IsSingleCell()) << "nothing to merge for";
    EXPECT_EQ(table.Cells(2, 2), u"base");
    EXPECT_EQ(table.Cells(1, 8), u"after");
}

TEST_F(PictureImport, TheCorpusPicturesArriveAtTheirCells) {
    for (const std::string name : {"objects-libreoffice", "objects-writeexcel"}) {
        SCOPED_TRACE(name);
        const std::string base = DataPath("corpus/objects/" + name);
        const minijson::Value made = minijson::ReadFile(base + ".objects.json");
        TCellTable table(InputShape());
        TBoundBridge bridge(table);
        bridge.IO.XLSImport(zoz::FromUtf8(base + ".xls"));
        size_t onFirstSheet = 0;
        for (const minijson::Value& p : made["pictures"].Items) {
            if (p["sheet"].Text != made["pictures"][0]["sheet"].Text) continue;
            ++onFirstSheet;
            const tower2pad::TCellPicture* shown = table.Pictures().Find(p["col"].Int(), p["row"].Int());
            ASSERT_NE(shown, nullptr) << p["row"].Int() << " " << p["col"].Int();
            EXPECT_FALSE(shown->Data.empty());
            EXPECT_GT(shown->Width, 0);
            EXPECT_GT(shown->Height, 0);
        }
        EXPECT_EQ(table.Pictures().All().size(), onFirstSheet);
    }
}

// The export writes the pictures the table shows, of every kind the table
// holds, each from its cell, and a table imported from that file shows them
// again with the same data.
TEST_F(PictureImport, TheTablesPicturesAreSavedAndComeBack) {
    TCellTable table(OutputShape());
    table.SetCells(1, 3, u"12.5");
    const struct {
        int Col;
        int Row;
        tower2pad::TPictureKind Kind;
        const char* File;
        zoz::TXlsImgTypes Type;
    } pictures[] = {
        {1, 4, tower2pad::TPictureKind::Png, "corpus/objects/picture.png", zoz::TXlsImgTypes::xli_Png},
        {4, 10, tower2pad::TPictureKind::Jpeg, "corpus/objects/picture.jpg", zoz::TXlsImgTypes::xli_Jpeg},
        {6, 20, tower2pad::TPictureKind::Bmp, "corpus/objects/picture.bmp", zoz::TXlsImgTypes::xli_Bmp},
    };
    for (const auto& p : pictures) table.SetPicture(p.Col, p.Row, {p.Kind, FileBytes(p.File), 120, 80});
    TBoundBridge out(table);
    ASSERT_TRUE(out.IO.XLSExport(Scratch.WidePath("pictures.xls")));

    zoz::TXLSFile file;
    file.Connect();
    file.OpenFile(Scratch.WidePath("pictures.xls"));
    ASSERT_EQ(file.GetPicturesCount(-1), 3);
    for (int i = 0; i < 3; ++i) {
        zoz::TMemoryStream data;
        zoz::TXlsImgTypes type = zoz::TXlsImgTypes::xli_Unknown;
        zoz::TClientAnchor anchor;
        file.GetPicture(-1, i, data, type, anchor);
        EXPECT_EQ(type, pictures[i].Type) << pictures[i].File;
        EXPECT_EQ(data.Data(), FileBytes(pictures[i].File)) << pictures[i].File;
        EXPECT_EQ(anchor.Col1, pictures[i].Col + 1);
        EXPECT_EQ(anchor.Row1, pictures[i].Row + 1);
        EXPECT_EQ(anchor.Flag, 2) << "moves with the cells, keeps its size";
        EXPECT_EQ(zoz::AnchorPixels(file, anchor, 1.0), (zoz::TPictureSize{120, 80}));
    }

    TCellTable back(InputShape());
    TBoundBridge in(back);
    in.IO.XLSImport(Scratch.WidePath("pictures.xls"));
    for (const auto& p : pictures) {
        const tower2pad::TCellPicture* shown = back.Pictures().Find(p.Col, p.Row);
        ASSERT_NE(shown, nullptr) << p.File;
        EXPECT_EQ(shown->Kind, p.Kind);
        EXPECT_EQ(shown->Data, FileBytes(p.File));
        EXPECT_EQ(shown->Width, 120);
        EXPECT_EQ(shown->Height, 80);
    }
}

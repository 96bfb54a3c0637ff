// Pictures kept, added, moved and deleted as peers see them: a workbook
// with pictures, comments or charts saved again keeps every one of them as
// LibreOffice reads the copy; a picture and a comment added to a workbook
// with none and to one with some are opened by LibreOffice and gnumeric;
// row and column edits move the pictures with their cells and delete those
// lying wholly in deleted lines; a sheet copy copies its pictures.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "FacadeTestSupport.h"
#include "SpreadsheetPeers.h"
#include "zozGridExcelExport.h"

namespace zoz::facadetest {
namespace {

// Pictures, comments and charts a peer shows (tests/facade/peer_objects.py).
struct TObjects {
    int Pictures = 0;
    int Comments = 0;
    int Charts = 0;

    bool operator==(const TObjects&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TObjects& o) {
    return out << o.Pictures << " pictures, " << o.Comments << " comments, " << o.Charts << " charts";
}

TObjects CountedIn(const fs::path& converted) {
    const TCommandResult run = RunPeerScript("tests/facade/peer_objects.py", {converted.string()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    TObjects o;
    std::istringstream(run.Out) >> o.Pictures >> o.Comments >> o.Charts;
    return o;
}

TObjects ShownByLibreOffice(const fs::path& workbook) {
    const testsupport::TPeerFolder run("soffice-objects");
    return CountedIn(testsupport::LibreOfficeCopy(workbook.string(), run, "ods"));
}

TObjects ShownByGnumeric(const fs::path& workbook) {
    testsupport::RequirePeer(testsupport::SsconvertProgram, "gnumeric's ssconvert");
    const testsupport::TPeerFolder run("ssconvert-objects");
    const fs::path output = run.Path() / "book.gnumeric";
    testsupport::RunPeerCommand("ssconvert", std::string(testsupport::SsconvertProgram) + " " +
                                                 testsupport::ShellWord(workbook.string()) + " " +
                                                 testsupport::ShellWord(output.string()));
    return CountedIn(output);
}

// The MD5 digests of every picture of every sheet, in sheet and drawing
// order, with their types.
std::vector<std::pair<TBytes, TXlsImgTypes>> PictureDigests(TXLSFile& file) {
    std::vector<std::pair<TBytes, TXlsImgTypes>> digests;
    for (int32_t sheet = 1; sheet <= file.SheetCount(); ++sheet) {
        file.SetActiveSheet(sheet);
        for (int32_t i = 0; i < file.GetPicturesCount(-1); ++i) {
            TMemoryStream data;
            TXlsImgTypes type = TXlsImgTypes::xli_Unknown;
            TClientAnchor anchor;
            file.GetPicture(-1, i, data, type, anchor);
            digests.emplace_back(PictureDigest(data.Data()), type);
        }
    }
    return digests;
}

TClientAnchor AnchorOf(TXLSFile& file, int32_t index) {
    TMemoryStream data;
    TXlsImgTypes type = TXlsImgTypes::xli_Unknown;
    TClientAnchor anchor;
    file.GetPicture(-1, index, data, type, anchor);
    return anchor;
}

class SavedAgain : public ::testing::TestWithParam<const char*> {};

TEST_P(SavedAgain, KeepsEveryPictureCommentAndChartAsLibreOfficeReadsThem) {
    const fs::path original = DataPath(GetParam());
    TTempFolder folder;
    const fs::path copy = folder / "copy.xls";
    std::vector<std::pair<TBytes, TXlsImgTypes>> before;
    {
        TXLSFile file(nullptr, true);
        file.Connect();
        file.OpenFile(W(original));
        before = PictureDigests(file);
        file.Save(true, W(copy));
    }
    TXLSFile reread;
    reread.Connect();
    reread.OpenFile(W(copy));
    EXPECT_EQ(PictureDigests(reread), before) << "the same pictures, bytes and types";
    if (!fs::exists(testsupport::SofficeProgram)) GTEST_SKIP() << "LibreOffice is not installed";
    const TObjects shown = ShownByLibreOffice(original);
    EXPECT_EQ(ShownByLibreOffice(copy), shown);
    EXPECT_GT(shown.Pictures + shown.Comments + shown.Charts, 0) << "a file with objects";
}

INSTANTIATE_TEST_SUITE_P(Corpus, SavedAgain, ::testing::ValuesIn(testsupport::kObjectWorkbooks),
                         testsupport::TFixtureStemName());

// A PNG picture at C12 and a comment on B2 of the first sheet, its box where
// the window's Save puts it.
void AddPictureAndComment(TXLSFile& file) {
    file.SetActiveSheet(1);
    const TBytes png = ReadBytes(DataPath("corpus/objects/picture.png"));
    TImageProperties at = AnchorFromPixels(file, 3, 12, 0, 0, 120, 80);
    at.FileName = u"picture.png";
    file.AddImage(png, TXlsImgTypes::xli_Png, at, TXlsAnchorType::at_MoveAndDontResize);
    file.SetCellComment(2, 2, u"added", CommentBoxAnchor(file, 2, 2, 1));
}

class AddedObjects : public ::testing::TestWithParam<const char*> {};

TEST_P(AddedObjects, LibreOfficeAndGnumericOpenTheFileWithThePictureAndTheComment) {
    const std::string original = GetParam();
    TTempFolder folder;
    const fs::path saved = folder / "added.xls";
    {
        TXLSFile file(nullptr, true);
        file.Connect();
        if (original.empty())
            file.NewFile(1);
        else
            file.OpenFile(FromUtf8(DataPath(original)));
        AddPictureAndComment(file);
        file.Save(true, W(saved));
    }
    TXLSFile reread;
    reread.Connect();
    reread.OpenFile(W(saved));
    const int32_t last = reread.GetPicturesCount(-1) - 1;
    ASSERT_GE(last, 0);
    EXPECT_EQ(AnchorOf(reread, last).Col1, 3);
    EXPECT_EQ(AnchorOf(reread, last).Row1, 12);
    EXPECT_EQ(reread.GetCellComment(2, 2), u"added");

    const TObjects added{1, 1, 0};
    TObjects before;
    if (!original.empty()) before = ShownByLibreOffice(DataPath(original));
    const TObjects byLibreOffice = ShownByLibreOffice(saved);
    EXPECT_EQ(byLibreOffice, (TObjects{before.Pictures + added.Pictures, before.Comments + added.Comments,
                                       before.Charts}));
    TObjects beforeGnumeric;
    if (!original.empty()) beforeGnumeric = ShownByGnumeric(DataPath(original));
    EXPECT_EQ(ShownByGnumeric(saved), (TObjects{beforeGnumeric.Pictures + added.Pictures,
                                                beforeGnumeric.Comments + added.Comments, beforeGnumeric.Charts}));
}

INSTANTIATE_TEST_SUITE_P(Workbooks, AddedObjects,
                         ::testing::Values("", "corpus/objects/objects-libreoffice.xls"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).empty() ? std::string("NewWorkbook")
                                                                    : std::string("WorkbookWithObjects");
                         });

// ---- Row and column edits ----

// A picture from (col1, row1) to (col2, row2), 1-based, ending dx2 and dy2
// into its last cell.
void AddPictureAt(TXLSFile& file, int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dx2, int32_t dy2,
                  TXlsAnchorType anchor = TXlsAnchorType::at_MoveAndResize) {
    TImageProperties at;
    at.Col1 = col1;
    at.Row1 = row1;
    at.Col2 = col2;
    at.Row2 = row2;
    at.dx2 = dx2;
    at.dy2 = dy2;
    file.AddImage(ReadBytes(DataPath("corpus/objects/picture.png")), TXlsImgTypes::xli_Png, at, anchor);
}

TEST(PictureEdits, InsertedRowsAndColumnsAboveAndBeforeAPictureMoveIt) {
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    AddPictureAt(file, 3, 5, 5, 8, 256, 64, TXlsAnchorType::at_MoveAndDontResize);
    file.InsertAndCopyRows(65536, 65536, 2, 2, true);  // two empty rows before row 2
    file.InsertAndCopyCols(256, 256, 1, 1, true);      // one empty column before A
    EXPECT_EQ(AnchorOf(file, 0), (TClientAnchor{2, 4, 0, 7, 0, 6, 256, 10, 64}));

    // LibreOffice's pictures neither move nor resize with the cells: they
    // keep their place and stay when the rows under them go.
    TXLSFile corpus;
    corpus.Connect();
    corpus.OpenFile(FromUtf8(DataPath("corpus/objects/objects-libreoffice.xls")));
    const TClientAnchor png = AnchorOf(corpus, 0);
    ASSERT_EQ(png.Flag & 3, 3);
    corpus.InsertAndCopyRows(65536, 65536, 1, 2, true);
    EXPECT_EQ(AnchorOf(corpus, 0), png);
    corpus.DeleteRows(png.Row1, png.Row2 - png.Row1 + 1);
    EXPECT_EQ(corpus.GetPicturesCount(-1), 2) << "not deleted with the rows under it";
}

// Deleting lines removes a picture that lies in them alone and moves or
// shrinks the others.
struct TDeleteCase {
    const char* Name;
    bool Columns;
    int32_t First;
    int32_t Count;
    bool Removed;
};

// The picture covers C5 to E8 (ending a quarter into E8).
const TDeleteCase kDeleteCases[] = {
    {"ItsRowsExactly", false, 5, 4, true},
    {"MoreThanItsRows", false, 3, 10, true},
    {"AllButItsLastRow", false, 5, 3, false},
    {"RowsBelowIt", false, 9, 3, false},
    {"ItsColumnsExactly", true, 3, 3, true},
    {"AllButItsFirstColumn", true, 4, 5, false},
};

class DeletedLines : public ::testing::TestWithParam<TDeleteCase> {};

TEST_P(DeletedLines, RemoveOnlyAPictureLyingWhollyInThem) {
    const TDeleteCase& c = GetParam();
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    AddPictureAt(file, 3, 5, 5, 8, 256, 64);
    AddPictureAt(file, 1, 20, 2, 22, 0, 0);  // far from every deletion but moved by the row ones
    if (c.Columns)
        file.DeleteCols(c.First, c.Count);
    else
        file.DeleteRows(c.First, c.Count);
    EXPECT_EQ(file.GetPicturesCount(-1), c.Removed ? 1 : 2);
    const TClientAnchor other = AnchorOf(file, c.Removed ? 0 : 1);
    EXPECT_EQ(other.Row1, c.Columns ? 20 : 20 - c.Count);

    TTempFolder folder;
    file.Save(true, W(folder / "edited.xls"));
    TXLSFile reread;
    reread.Connect();
    reread.OpenFile(W(folder / "edited.xls"));
    EXPECT_EQ(reread.GetPicturesCount(-1), c.Removed ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeletedLines, ::testing::ValuesIn(kDeleteCases),
                         [](const ::testing::TestParamInfo<TDeleteCase>& info) { return info.param.Name; });

TEST(PictureEdits, ASheetCopyHasTheSamePicturesAtTheSameCells) {
    TTempFolder folder;
    {
        TXLSFile file(nullptr, true);
        file.Connect();
        file.OpenFile(FromUtf8(DataPath("corpus/objects/objects-libreoffice.xls")));
        file.InsertAndCopySheets(1, 2, 1);
        file.Save(true, W(folder / "copied.xls"));
    }
    TXLSFile file;
    file.Connect();
    file.OpenFile(W(folder / "copied.xls"));
    file.SetActiveSheet(1);
    ASSERT_EQ(file.GetPicturesCount(-1), 2);
    const std::vector<TClientAnchor> anchors{AnchorOf(file, 0), AnchorOf(file, 1)};
    file.SetActiveSheet(2);
    ASSERT_EQ(file.GetPicturesCount(-1), 2);
    EXPECT_EQ(AnchorOf(file, 0), anchors[0]);
    EXPECT_EQ(AnchorOf(file, 1), anchors[1]);
    const auto digests = PictureDigests(file);
    EXPECT_EQ(digests[0], digests[2]);
    EXPECT_EQ(digests[1], digests[3]);
    if (!fs::exists(testsupport::SofficeProgram)) GTEST_SKIP() << "LibreOffice is not installed";
    EXPECT_EQ(ShownByLibreOffice(folder / "copied.xls").Pictures, 4);
}

}  // namespace
}  // namespace zoz::facadetest

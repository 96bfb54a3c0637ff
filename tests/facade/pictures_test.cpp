// Pictures through the workbook file: every picture the objects corpus was
// made with is found at its cell with its type, with the bytes of the file
// it came from where the writer stored them unchanged; pictures added to a
// workbook without any and to one that has some read back as they were
// given, from files python3-xlrd reads (and LibreOffice opens, when it is
// installed, with the pictures in it); replacing, clearing and deleting.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FacadeTestSupport.h"
#include "MiniJson.h"
#include "SpreadsheetPeers.h"

namespace zoz::facadetest {
namespace {

// Checks reading, adding and editing pictures through the workbook file. The corpus test compares
// each picture a JSON list names with what the row lookups return, then counts all sheets to rule
// out extra pictures. The adding test writes three pictures, saves, reads them back by index and
// by row, and hands the file to outside programs. The remaining tests edit pictures by index on an
// open file. A row argument of -1 addresses the pictures of the whole active sheet, while another
// value is a 1-based row with positions counted from 0 within it. The row lookups follow a call of
// BeginSheet.
struct TPictureFile {
    const char* Name;
    // The pictures are as their first writer stored them (the type it was
    // asked for, the bytes of the picture file).
    bool KeepsPictures;
};

// Where the flag is false, the test still wants a non-empty picture at the listed cell but
// compares neither its type nor its bytes.
const TPictureFile kPictureFiles[] = {
    {"objects-libreoffice", true},        {"objects-libreoffice-gnumeric", true},
    {"objects-writeexcel", true},         {"objects-writeexcel-gnumeric", false},
    {"objects-writeexcel-libreoffice", false},
};

// Keyed by the type text of the JSON list. The lookup uses at(), so a type missing here throws and
// fails the test.
const std::map<std::u16string, std::pair<TXlsImgTypes, const char*>> kTypes = {
    {u"png", {TXlsImgTypes::xli_Png, "corpus/objects/picture.png"}},
    {u"jpeg", {TXlsImgTypes::xli_Jpeg, "corpus/objects/picture.jpg"}},
    {u"bmp", {TXlsImgTypes::xli_Bmp, "corpus/objects/picture.bmp"}},
};

// What one GetPicture call yields, kept together so that a picture can be searched for by its
// anchor and then checked.
struct TFoundPicture {
    Bytes Data;
    TXlsImgTypes Type = TXlsImgTypes::xli_Unknown;
    TClientAnchor Anchor;
};

// Makes the sheet of that name the active one.
void SelectSheetNamed(TXLSFile& file, const std::u16string& name) {
    // The sheet found stays active when the loop returns, which is how the result reaches the
    // caller.
    for (int32_t i = 1; i <= file.SheetCount(); ++i) {
        file.SetActiveSheet(i);
        if (file.ActiveSheetName() == name) return;
    }
    // FAIL ends this helper and not the test that called it.
    FAIL() << "no sheet " << ToUtf8(name);
}

// The pictures anchored in the 1-based row, as BeginSheet lists them.
std::vector<TFoundPicture> RowPictures(TXLSFile& file, int32_t row) {
    // The count is that of the row, so pos runs from 0 within the row and is not an index into the
    // sheet's pictures.
    std::vector<TFoundPicture> out;
    for (int32_t pos = 0; pos < file.GetPicturesCount(row); ++pos) {
        TMemoryStream data;
        TFoundPicture p;
        file.GetPicture(row, pos, data, p.Type, p.Anchor);
        p.Data = data.Data();
        out.push_back(std::move(p));
    }
    return out;
}

class CorpusPictures : public ::testing::TestWithParam<TPictureFile> {};

TEST_P(CorpusPictures, EachIsFoundAtItsCell) {
    const std::string base = DataPath(std::string("corpus/objects/") + GetParam().Name);
    // The list lies beside the workbook under the same base name and holds the sheet, cell and
    // type of each picture.
    const minijson::Value made = minijson::ReadFile(base + ".objects.json");
    ASSERT_TRUE(made.Has("pictures"));
    TXLSFile file;
    file.Connect();
    file.OpenFile(FromUtf8(base + ".xls"));
    int32_t listed = 0;
    for (const minijson::Value& picture : made["pictures"].Items) {
        SelectSheetNamed(file, picture["sheet"].Text);
        // The sheet must be active before BeginSheet, and both come before the row lookups in
        // RowPictures.
        file.BeginSheet();
        // The list counts rows and columns from 0 and the anchors from 1, so a listed row 4 is
        // looked up as row 5.
        const int32_t row = picture["row"].Int() + 1;
        const int32_t col = picture["col"].Int() + 1;
        const std::vector<TFoundPicture> found = RowPictures(file, row);
        // A row can hold several pictures, so the column of the upper left cell picks the right
        // one.
        const auto at = std::find_if(found.begin(), found.end(), [&](const TFoundPicture& p) {
            return p.Anchor.Col1 == col && p.Anchor.Row1 == row;
        });
        // Fatal, because the checks below dereference the iterator.
        ASSERT_NE(at, found.end()) << "row " << row << ", column " << col;
        EXPECT_LE(at->Anchor.Row1, at->Anchor.Row2);
        EXPECT_FALSE(at->Data.empty());
        if (GetParam().KeepsPictures) {
            const auto& [type, source] = kTypes.at(picture["type"].Text);
            EXPECT_EQ(at->Type, type) << source;
            EXPECT_EQ(PictureDigest(at->Data), PictureDigest(ReadBytes(DataPath(source)))) << source;
        }
        ++listed;
    }
    // Every listed picture was found above, so an equal total over all sheets means that the
    // workbook holds no unlisted one.
    int32_t all = 0;
    for (int32_t sheet = 1; sheet <= file.SheetCount(); ++sheet) {
        file.SetActiveSheet(sheet);
        all += file.GetPicturesCount(-1);
    }
    EXPECT_EQ(all, listed) << "no other pictures";
}

INSTANTIATE_TEST_SUITE_P(Objects, CorpusPictures, ::testing::ValuesIn(kPictureFiles),
                         [](const ::testing::TestParamInfo<TPictureFile>& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // so the hyphens of the file names cannot stay.
                             return testsupport::TestNameOf(info.param.Name);
                         });

// The three picture files, added at rows 20, 30 and 40 of column 2.
struct TAdded {
    // Source serves twice: as the path the bytes are read from and as the file name that
    // GetPictureName must give back.
    const char* Source;
    TXlsImgTypes Type;
    int32_t Row;
};
// The order matters: the pictures are added in it and read back at the indexes following the older
// ones. Each spans six rows, such as 20 to 25, so they do not overlap. Rows 20, 30 and 40 must
// hold no picture in the workbook opened, as exactly one is expected in each afterwards.
const TAdded kAdded[] = {
    {"corpus/objects/picture.png", TXlsImgTypes::xli_Png, 20},
    {"corpus/objects/picture.jpg", TXlsImgTypes::xli_Jpeg, 30},
    {"corpus/objects/picture.bmp", TXlsImgTypes::xli_Bmp, 40},
};

// A box from the start of column 2 to 512 into column 4, and from the given row to the start of
// the fifth row after it. The offsets not set here read back as 0: row 20 gives the anchor {2, 2,
// 0, 20, 0, 4, 512, 25, 0}, whose first member is the flag of the anchor type.
TImageProperties Cells(int32_t row, const std::string& name) {
    TImageProperties p;
    p.Col1 = 2;
    p.Row1 = row;
    p.Col2 = 4;
    p.Row2 = row + 5;
    p.dx2 = 512;
    p.FileName = FromUtf8(name);
    return p;
}

void AddThePictures(TXLSFile& file) {
    for (const TAdded& a : kAdded)
        file.AddImage(ReadBytes(DataPath(a.Source)), a.Type, Cells(a.Row, a.Source),
                      TXlsAnchorType::at_MoveAndDontResize);
}

// The added pictures read back from the saved file, after the `before` ones.
void ExpectTheAddedPictures(const fs::path& saved, int32_t before) {
    TXLSFile file;
    file.Connect();
    file.OpenFile(W(saved));
    // Fatal, since the indexes used below exist only if the count is right.
    ASSERT_EQ(file.GetPicturesCount(-1), before + 3);
    // Needed for the lookups by row at the end of the loop; the lookups with -1 are made without
    // it elsewhere.
    file.BeginSheet();
    for (size_t i = 0; i < std::size(kAdded); ++i) {
        const TAdded& a = kAdded[i];
        TMemoryStream data;
        TXlsImgTypes type = TXlsImgTypes::xli_Unknown;
        TClientAnchor anchor;
        // New pictures come after those already there: with two before, the three added ones have
        // the indexes 2, 3 and 4.
        file.GetPicture(-1, before + static_cast<int32_t>(i), data, type, anchor);
        EXPECT_EQ(type, a.Type) << a.Source;
        EXPECT_EQ(data.Data(), ReadBytes(DataPath(a.Source))) << a.Source;
        // The leading 2 is the flag that at_MoveAndDontResize is stored as.
        EXPECT_EQ(anchor, (TClientAnchor{2, 2, 0, static_cast<uint16_t>(a.Row), 0, 4, 512,
                                         static_cast<uint16_t>(a.Row + 5), 0}))
            << a.Source;
        EXPECT_EQ(file.GetPictureName(a.Row, 0), FromUtf8(a.Source));
        EXPECT_EQ(file.GetPicturesCount(a.Row), 1);
    }
}

// How many pictures LibreOffice places in the spreadsheet it converts the
// file to.
int PicturesLibreOfficeShows(const fs::path& workbook) {
    const testsupport::TPeerFolder run("soffice-pictures");
    const TCommandResult images = RunPeerScript("tests/facade/ods_images.py",
                                                {testsupport::LibreOfficeCopy(workbook.string(), run, "ods").string()});
    EXPECT_EQ(images.Status, 0) << images.Err;
    // The script prints the count as its output. If it failed there may be no number to parse, and
    // -1 cannot equal an expected count.
    return images.Status == 0 ? std::stoi(images.Out) : -1;
}

class AddedPictures : public ::testing::TestWithParam<const char*> {};

TEST_P(AddedPictures, ReadBackAsGivenFromAFilePeersRead) {
    const std::string original = GetParam();
    TTempFolder folder;
    const fs::path saved = folder / "saved.xls";
    int32_t before = 0;
    {
        TXLSFile file;
        file.Connect();
        if (original.empty())
            file.NewFile(1);
        else
            file.OpenFile(FromUtf8(DataPath(original)));
        // Taken before anything is added, as both the indexes and the totals expected later are
        // built on it.
        before = file.GetPicturesCount(-1);
        AddThePictures(file);
        EXPECT_EQ(file.GetPicturesCount(-1), before + 3);
        file.Save(true, W(saved));
    }
    ExpectTheAddedPictures(saved, before);

    // A new workbook has no original to compare with, so it is just summarised; the other is
    // compared with the workbook it was made from.
    const TCommandResult xlrd = original.empty()
                                    ? RunPeerScript("tests/facade/xlrd_summary.py", {saved.string()})
                                    : RunPeerScript("tests/workbook/xlrd_compare.py",
                                                    {saved.string(), DataPath(original), "--rows-added-height", "255"});
    EXPECT_EQ(xlrd.Status, 0) << xlrd.Out << xlrd.Err;

    if (!fs::exists(testsupport::SofficeProgram)) GTEST_SKIP() << "LibreOffice is not installed";
    // The total is for the converted file while `before` counts the active sheet, so the original
    // must have all its pictures on that sheet.
    EXPECT_EQ(PicturesLibreOfficeShows(saved), before + 3);
}

INSTANTIATE_TEST_SUITE_P(Workbooks, AddedPictures,
                         ::testing::Values("", "corpus/objects/objects-libreoffice.xls"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The empty parameter stands for a new workbook and would not be a
                             // valid test name itself.
                             return std::string(info.param).empty() ? std::string("NewWorkbook")
                                                                    : std::string("WorkbookWithPictures");
                         });

// The steps build on one another: picture 0 is replaced, moved and deleted, and picture 1 is
// cleared and then remains as the only one.
TEST(PictureOperations, ReplaceClearAndDeleteByIndex) {
    TXLSFile file;
    file.Connect();
    file.OpenFile(FromUtf8(DataPath("corpus/objects/objects-libreoffice.xls")));
    ASSERT_EQ(file.GetPicturesCount(-1), 2);
    const Bytes bmp = ReadBytes(DataPath("corpus/objects/picture.bmp"));

    file.AssignPicture(-1, 0, bmp, TXlsImgTypes::xli_Bmp);
    TMemoryStream data;
    TXlsImgTypes type = TXlsImgTypes::xli_Unknown;
    TClientAnchor anchor;
    TClientAnchor before;
    file.GetPicture(-1, 0, data, type, before);
    EXPECT_EQ(type, TXlsImgTypes::xli_Bmp);
    EXPECT_EQ(data.Data(), bmp);

    TImageProperties moved = Cells(50, "");
    // The anchor type is replaced along with the cells: the flag reads back as 3, and row 50 gives
    // an end row of 55.
    file.AssignPictureProperties(-1, 0, moved, TXlsAnchorType::at_DontMoveAndDontResize);
    TMemoryStream again;
    file.GetPicture(-1, 0, again, type, anchor);
    EXPECT_EQ(anchor, (TClientAnchor{3, 2, 0, 50, 0, 4, 512, 55, 0}));

    // Clearing keeps the picture in the list, so index 1 stays valid, but puts a bitmap of 68
    // bytes in its place.
    file.ClearImage(1);
    TMemoryStream cleared;
    file.GetPicture(-1, 1, cleared, type, anchor);
    EXPECT_EQ(type, TXlsImgTypes::xli_Bmp);
    EXPECT_EQ(cleared.Data().size(), 14u + 54u) << "the empty picture";

    file.DeleteImage(0);
    EXPECT_EQ(file.GetPicturesCount(-1), 1);
    // After the deletion the remaining picture has index 0, so the old index 1 is out of range.
    EXPECT_EQ(FailureOf([&] { file.DeleteImage(1); }),
              "The index \"1\" of the property \"ImageIndex\" is not in the range 0-0");
    // As a row -1 means the whole sheet, but as a position it is refused.
    EXPECT_EQ(FailureOf([&] { file.GetPicture(-1, -1, data, type, anchor); }),
              "The index \"-1\" of the property \"ImageIndex\" is not in the range 0-0");
    file.BeginSheet();
    // The range named runs from 0 to the count less one, so an empty row gives 0 to -1, printed as
    // "0--1".
    EXPECT_EQ(FailureOf([&] { file.GetPictureName(3, 0); }),
              "The index \"0\" of the property \"ImageIndex\" is not in the range 0--1")
        << "row 3 holds no picture now";

    TTempFolder folder;
    file.Save(true, W(folder / "edited.xls"));
    TXLSFile reread;
    reread.Connect();
    reread.OpenFile(W(folder / "edited.xls"));
    EXPECT_EQ(reread.GetPicturesCount(-1), 1);
}

// A picture that moves with its cells but keeps its size, on rows 4 to 6
// (1-based, offsets 0) of a new workbook; row 5 is made 600 twips high. Two
// copies of row 2 inserted above move the picture to rows 6 to 8, still
// 255 + 600 twips high.
TEST(PictureOperations, ARowEditKeepsTheSizeAPictureHasAfterItsRowsWereResized) {
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    TImageProperties at = Cells(4, "");
    // Overrides the end row 9 that Cells(4) sets, so the picture covers rows 4 and 5 and ends at
    // the top of row 6.
    at.Row2 = 6;
    at.dx2 = 0;
    file.AddImage(ReadBytes(DataPath("corpus/objects/picture.png")), TXlsImgTypes::xli_Png, at,
                  TXlsAnchorType::at_MoveAndDontResize);
    file.SetRowHeight(5, 600);
    // Arguments: rows 2 to 2, before row 2, twice.
    file.InsertAndCopyRows(2, 2, 2, 2, false);
    TMemoryStream data;
    TXlsImgTypes type = TXlsImgTypes::xli_Unknown;
    TClientAnchor anchor;
    file.GetPicture(-1, 0, data, type, anchor);
    EXPECT_EQ(anchor.Row1, 6);
    // Row 6 (255) and row 7 (600) make up the 855 twips, so the end is the top of row 8. Had the
    // size from before the resize been kept, 510 twips, the picture would end inside row 7.
    EXPECT_EQ(anchor.Row2, 8);
    EXPECT_EQ(anchor.Dy2, 0);
}

// One byte is no PNG picture, yet the error is about the missing workbook, so that is reported
// first.
TEST(PictureOperations, AddingNeedsAnOpenFile) {
    TXLSFile file;
    EXPECT_EQ(FailureOf([&] {
                  file.AddImage(Bytes{1}, TXlsImgTypes::xli_Png, Cells(1, ""), TXlsAnchorType::at_MoveAndResize);
              }),
              "There is no open file");
}

}  // namespace
}  // namespace zoz::facadetest

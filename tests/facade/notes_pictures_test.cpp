// What the workbook file tells of notes without comment boxes, and of the
// pictures of workbooks that hold them or not.
#include <gtest/gtest.h>

#include "FacadeTestSupport.h"

namespace zoz::facadetest {
namespace {

// A NOTE record of a cell.
Bytes Note(uint16_t row, uint16_t col, uint16_t objectId) { return Rec(0x001C, test::W({row, col, 0, objectId, 0, 0})); }

// The workbook is put together from raw records, which gives notes without any drawing objects.
// Records count rows and columns from 0 and the calls from 1, so Note(2, 5, 1) is the note at row
// 3, column 6.
TEST(Comments, CountedAndPlacedFromTheNotesOfARow) {
    const Bytes sheet = Cat({Bof(0x0010), Rec(0x023E, test::W({0x06B6, 0, 0, 64, 0, 0, 0, 0, 0})), Note(2, 5, 1),
                             Note(2, 1, 2), Note(4, 0, 3), Eof()});
    TXLSFile file;
    LoadBytes(file, CompoundFileWith(Cat({Globals({{"Notes", 0}}), sheet})));
    EXPECT_EQ(file.GetCommentsCount(3), 2);
    EXPECT_EQ(file.GetCommentsCount(5), 1);
    EXPECT_EQ(file.GetCommentsCount(4), 0);
    // A row far below the last note gives 0 and no error.
    EXPECT_EQ(file.GetCommentsCount(100), 0);
    // Adding the two columns keeps the test independent of the order of notes within a row: 6 + 2
    // holds either way.
    EXPECT_EQ(file.GetCommentColumn(3, 0) + file.GetCommentColumn(3, 1), 6 + 2);
    EXPECT_EQ(file.GetCommentColumn(5, 0), 1);
    // The index counts from 0, so with two notes 2 is the first one refused.
    EXPECT_EQ(FailureOf([&] { file.GetCommentColumn(3, 2); }),
              "The index \"2\" of the property \"CommentIndex\" is not in the range 0-1");
    EXPECT_EQ(file.GetCommentText(3, 0), u"") << "a note without a comment box has no text";
    EXPECT_EQ(file.GetCellComment(3, 3), u"") << "a cell without a comment";
    EXPECT_EQ(file.GetCellComment(3, 6), u"") << "a note without a comment box";
}

TEST(Pictures, AWorkbookWithoutStoredPicturesHasNone) {
    for (const char* name : {"corpus/writers/reactions-libreoffice.xls", "corpus/excel/deaths.xls"}) {
        TXLSFile file;
        file.Connect();
        file.OpenFile(FromUtf8(DataPath(name)));
        EXPECT_EQ(file.GetPicturesCount(-1), 0) << name;
        EXPECT_EQ(file.GetPicturesCount(1), 0) << name;
        // Nothing is compared here: the call only has to return, since an exception would fail the
        // test.
        file.BeginSheet();
    }
}

TEST(Pictures, AWorkbookWithPicturesOpensOnEverySheet) {
    TXLSFile file;
    file.Connect();
    file.OpenFile(FromUtf8(DataPath("corpus/objects/objects-libreoffice.xls")));
    // Guards the loop below, which should visit more than one sheet.
    ASSERT_GT(file.SheetCount(), 1);
    for (int32_t sheet = 1; sheet <= file.SheetCount(); ++sheet) {
        file.SetActiveSheet(sheet);
        EXPECT_EQ(FailureOf([&] { file.BeginSheet(); }), "") << sheet;
    }
    // Cells are read from the active sheet, and the loop ended on the last one.
    file.SetActiveSheet(1);
    EXPECT_EQ(file.GetCellValue(1, 1), TVariant::FromDouble(-10));
    EXPECT_EQ(file.GetPicturesCount(-1), 2) << "a PNG and a JPEG";
}

}  // namespace
}  // namespace zoz::facadetest

// What the workbook file tells of comments while their texts are not read,
// of the pictures of workbooks that hold them or not, and the operations
// that say they are not supported yet.
#include <gtest/gtest.h>

#include <functional>

#include "FacadeTestSupport.h"

namespace zoz::facadetest {
namespace {

// A NOTE record of a cell.
Bytes Note(uint16_t row, uint16_t col, uint16_t objectId) { return Rec(0x001C, test::W({row, col, 0, objectId, 0, 0})); }

// Raw records supply three notes, two in one row and one in another. Their positions are 0-based
// and the calls are 1-based: Note(4, 0, 3) is found at row 5, column 1.
TEST(Comments, CountedAndPlacedFromTheNotesOfARow) {
    const Bytes sheet = Cat({Bof(0x0010), Rec(0x023E, test::W({0x06B6, 0, 0, 64, 0, 0, 0, 0, 0})), Note(2, 5, 1),
                             Note(2, 1, 2), Note(4, 0, 3), Eof()});
    TXLSFile file;
    LoadBytes(file, CompoundFileWith(Cat({Globals({{"Notes", 0}}), sheet})));
    EXPECT_EQ(file.GetCommentsCount(3), 2);
    EXPECT_EQ(file.GetCommentsCount(5), 1);
    EXPECT_EQ(file.GetCommentsCount(4), 0);
    // Rows without notes, even far beyond the last one used, count as having none.
    EXPECT_EQ(file.GetCommentsCount(100), 0);
    // The sum avoids fixing which of the two notes comes first in the row.
    EXPECT_EQ(file.GetCommentColumn(3, 0) + file.GetCommentColumn(3, 1), 6 + 2);
    EXPECT_EQ(file.GetCommentColumn(5, 0), 1);
    // Valid indexes run from 0 to count - 1, here 0 and 1.
    EXPECT_EQ(FailureOf([&] { file.GetCommentColumn(3, 2); }),
              "The index \"2\" of the property \"CommentIndex\" is not in the range 0-1");
    EXPECT_EQ(FailureOf([&] { file.GetCommentText(3, 0); }), "GetCommentText is not supported yet");
    // Row 3 has notes in columns 2 and 6 but none in column 3, so the answer is an empty text and
    // not a failure.
    EXPECT_EQ(file.GetCellComment(3, 3), u"") << "a cell without a comment";
    // Column 6 does hold a note, and the same call now fails: the outcome depends on whether the
    // cell has one.
    EXPECT_EQ(FailureOf([&] { file.GetCellComment(3, 6); }), "GetCellComment is not supported yet");
}

TEST(Pictures, AWorkbookWithoutStoredPicturesHasNone) {
    for (const char* name : {"corpus/writers/reactions-libreoffice.xls", "corpus/excel/deaths.xls"}) {
        TXLSFile file;
        file.Connect();
        file.OpenFile(FromUtf8(DataPath(name)));
        EXPECT_EQ(file.GetPicturesCount(-1), 0) << name;
        EXPECT_EQ(file.GetPicturesCount(1), 0) << name;
        // Has no expectation of its own; it passes if the call returns without throwing.
        file.BeginSheet();
    }
}

TEST(Pictures, AWorkbookWithPicturesOpensOnEverySheet) {
    TXLSFile file;
    file.Connect();
    file.OpenFile(FromUtf8(DataPath("corpus/objects/objects-libreoffice.xls")));
    // Without this check a workbook of one sheet would pass although the loop had tested very
    // little.
    ASSERT_GT(file.SheetCount(), 1);
    for (int32_t sheet = 1; sheet <= file.SheetCount(); ++sheet) {
        file.SetActiveSheet(sheet);
        // FailureOf gives an empty text when nothing was thrown; otherwise the message shows up
        // here, with the sheet's number.
        EXPECT_EQ(FailureOf([&] { file.BeginSheet(); }), "") << sheet;
    }
    // Back to the first sheet, because the loop leaves the last one active and the cell is read
    // from the active sheet.
    file.SetActiveSheet(1);
    EXPECT_EQ(file.GetCellValue(1, 1), TVariant::FromDouble(-10));
    EXPECT_EQ(file.GetPicturesCount(-1), 2) << "a PNG and a JPEG";
}

// Pairs a call with the name its message should begin with. The expected text is built from that
// name, so the spelling must match the message exactly.
struct TPending {
    const char* Operation;
    std::function<void(TXLSFile&)> Call;
};

TEST(NotSupportedYet, EachOperationNamesItself) {
    // The lambdas capture nothing and take the file as a parameter, so the table can be set up
    // before the file exists.
    const TPending pending[] = {
        {"MakePageBreaks", [](TXLSFile& f) { f.MakePageBreaks(u"x"); }},
        {"InsertHPageBreak", [](TXLSFile& f) { f.InsertHPageBreak(3); }},
        {"HasVPageBreak", [](TXLSFile& f) { f.HasVPageBreak(3); }},
        {"SetCellComment", [](TXLSFile& f) { f.SetCellComment(1, 1, u"note", {}); }},
        {"AddHyperLink", [](TXLSFile& f) { f.AddHyperLink({1, 1, 1, 1}, {}); }},
        {"HyperLinkCount", [](TXLSFile& f) { f.HyperLinkCount(); }},
        {"AutofitRow", [](TXLSFile& f) { f.AutofitRow(1, 2, false, true, 1.0); }},
        {"SetAutoFilter", [](TXLSFile& f) { f.SetAutoFilter(1, 1, 3); }},
        {"CopyToClipboard", [](TXLSFile& f) { f.CopyToClipboard(); }},
        {"PasteFromClipboard", [](TXLSFile& f) { f.PasteFromClipboard(1, 1); }},
    };
    // One workbook serves all the calls in turn, which lets the two checks after the loop cover
    // them together.
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    for (const TPending& p : pending)
        EXPECT_EQ(FailureOf([&] { p.Call(file); }), std::string(p.Operation) + " is not supported yet");
    // NewFile(1) leaves the flag clear, so if it were set here, one of the calls in the table
    // would have done it.
    EXPECT_FALSE(file.IsFileModified()) << "nothing was changed";
    // The flag alone would not reveal a cell written without setting it, so the sheet must also
    // still be empty.
    EXPECT_EQ(file.MaxRow(), 0);
}

}  // namespace
}  // namespace zoz::facadetest

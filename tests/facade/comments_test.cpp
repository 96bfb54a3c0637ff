// Cell comments through the workbook file: the comments of the corpus
// workbooks read at their cells with their authors and texts and kept by a
// load and save; comments added, replaced and deleted as LibreOffice and
// gnumeric read them afterwards; comments and their boxes moved, copied and
// deleted with rows and columns, and kept by sheet copies.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "CommentPeers.h"
#include "FacadeTestSupport.h"
#include "MiniJson.h"
#include "zozUXlsWorkbook.h"

namespace zoz::facadetest {
namespace {

using testsupport::TPeerComment;
using testsupport::TPeerComments;

// A1-style name of a 1-based cell.
std::string CellName(int32_t row, int32_t col) {
    std::string letters;
    // Column letters count from 1 to 26 without a zero, hence the n - 1 in both places. For column
    // 200, 199 % 26 = 17 gives R and 199 / 26 = 7 is left; 6 % 26 = 6 gives G in front of it, so
    // the name is "GR".
    for (int32_t n = col; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters + std::to_string(row);
}

// The active sheet counts from 1 and the workbook's list of sheets from 0.
const TWorkSheet& ActiveSheet(TXLSFile& file) { return *file.Workbook()->WorkSheets(file.ActiveSheet() - 1); }

// Every comment of the active sheet through the row-wise queries, by
// "SHEET!CELL": author and text.
TPeerComments FacadeComments(TXLSFile& file) {
    TPeerComments comments;
    const std::string sheet = ToUtf8(file.ActiveSheetName());
    // Goes through all 65536 rows and not just to MaxRow, so a comment is found wherever an edit
    // may have left it. The index within a row counts from 0, the column it gives from 1. Two
    // comments on one cell would share a key, so the size of the map is a number of cells.
    for (int32_t row = 1; row <= 65536; ++row)
        for (int32_t i = 0; i < file.GetCommentsCount(row); ++i)
            comments[sheet + "!" + CellName(row, file.GetCommentColumn(row, i))] = {
                ToUtf8(file.GetCommentAuthor(row, i)), ToUtf8(file.GetCommentText(row, i))};
    return comments;
}

TPeerComments AllFacadeComments(TXLSFile& file) {
    TPeerComments all;
    // Leaves the last sheet active, so a caller that needs a certain sheet has to select it again.
    // The keys begin with the sheet name, which keeps equal cells of different sheets apart.
    for (int32_t s = 1; s <= file.SheetCount(); ++s) {
        file.SetActiveSheet(s);
        all.merge(FacadeComments(file));
    }
    return all;
}

// The comment objects of the active sheet's drawing: boxes (OBJ of a note)
// and text boxes (TXO).
struct TBoxCount {
    size_t Notes = 0, Boxes = 0, Texts = 0;
    bool operator==(const TBoxCount&) const = default;
};
TBoxCount BoxCount(TXLSFile& file) {
    const TWorkSheet& sheet = ActiveSheet(file);
    TBoxCount count;
    for (const auto& row : sheet.Notes()) count.Notes += row->Count();
    for (const TEscherClientDataRecord* object : sheet.Drawing().RecordCache().Obj) {
        if (const auto* obj = dynamic_cast<const ZOzObj*>(object->ClientData()); obj && obj->IsComment()) ++count.Boxes;
        // Counts each TXO of the drawing, also one that belongs to no note. Texts can therefore
        // exceed Notes in a corpus file, and the edit test adds to the count taken before and not
        // to the number of notes.
        if (dynamic_cast<const TTXO*>(object->ClientData()) != nullptr) ++count.Texts;
    }
    return count;
}

// Lets a failed comparison of counts print them by name.
std::ostream& operator<<(std::ostream& out, const TBoxCount& c) {
    return out << c.Notes << " notes, " << c.Boxes << " boxes, " << c.Texts << " texts";
}

void Open(TXLSFile& file, const fs::path& path) {
    file.Connect();
    file.OpenFile(W(path));
}

void SaveAndReopen(TXLSFile& file, const fs::path& path) {
    file.Save(true, W(path));
    // Closing and loading again makes the checks that follow read what was written to disk and not
    // what the edits left in memory. The sheet to look at is selected again afterwards where it
    // matters.
    file.Disconnect();
    Open(file, path);
}

class CorpusComments : public ::testing::TestWithParam<const char*> {
protected:
    // The path without an extension; the tests add ".xls" for the workbook and ".objects.json" for
    // the list it was made from.
    std::string Base() const { return DataPath(std::string("corpus/objects/") + GetParam()); }
};

// The cells and texts are the ones the file was made with; the authors are
// the ones python3-xlrd reads (a re-saving writer may drop them).
TEST_P(CorpusComments, EveryCommentTheFileWasMadeWithIsReadAtItsCell) {
    const minijson::Value made = minijson::ReadFile(Base() + ".objects.json");
    const TCommandResult xlrd = RunPeerScript("tests/facade/xlrd_comments.py", {Base() + ".xls"});
    ASSERT_EQ(xlrd.Status, 0) << xlrd.Err;
    TPeerComments expected;
    // Both loops fill one map: this one the texts, the next the authors. A comment that xlrd finds
    // but the list lacks gets an entry with an empty text, which then fails the comparison. Both
    // sources count rows and columns from 0, hence the + 1.
    for (const minijson::Value& c : made["comments"].Items)
        expected[ToUtf8(c["sheet"].Text) + "!" + CellName(c["row"].Int() + 1, c["col"].Int() + 1)].Text =
            ToUtf8(c["text"].Text);
    for (const minijson::Value& c : minijson::Parse(xlrd.Out).Items)
        expected[ToUtf8(c["sheet"].Text) + "!" + CellName(c["row"].Int() + 1, c["col"].Int() + 1)].Author =
            ToUtf8(c["author"].Text);
    // With no comments on either side, the comparison below would pass without testing anything.
    ASSERT_FALSE(made["comments"].Items.empty());

    TXLSFile file;
    Open(file, Base() + ".xls");
    EXPECT_EQ(AllFacadeComments(file), expected);
    for (const minijson::Value& c : made["comments"].Items) {
        for (int32_t s = 1; s <= file.SheetCount(); ++s) {
            file.SetActiveSheet(s);
            // The list names its sheets while the file selects them by number, so the matching
            // sheet is searched for by name.
            if (file.ActiveSheetName() != c["sheet"].Text) continue;
            EXPECT_EQ(file.GetCellComment(c["row"].Int() + 1, c["col"].Int() + 1), c["text"].Text);
            EXPECT_EQ(file.GetCellComment(c["row"].Int() + 1, c["col"].Int() + 2), u"") << "the cell beside it";
            EXPECT_EQ(BoxCount(file).Notes, BoxCount(file).Boxes) << "every note has its box";
        }
    }
}

TEST_P(CorpusComments, LibreOfficeAndGnumericReadTheSameCommentsFromTheCopy) {
    TTempFolder folder;
    // The block around the save destroys the file object before other programs open the copy.
    const fs::path saved = folder / "saved.xls";
    {
        TXLSFile file;
        Open(file, Base() + ".xls");
        file.Save(true, W(saved));
    }
    // Each program's reading of the copy is compared with its own reading of the original, so ways
    // in which the two programs differ from each other do not count. The checks for an empty
    // result rule out a reading that found nothing in both files.
    const TPeerComments office = testsupport::CommentsOpenedByLibreOffice(Base() + ".xls");
    EXPECT_FALSE(office.empty());
    EXPECT_EQ(testsupport::CommentsOpenedByLibreOffice(saved.string()), office);
    const TPeerComments gnumeric = testsupport::CommentsOpenedByGnumeric(Base() + ".xls");
    EXPECT_FALSE(gnumeric.empty());
    EXPECT_EQ(testsupport::CommentsOpenedByGnumeric(saved.string()), gnumeric);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusComments,
                         ::testing::Values("objects-libreoffice", "objects-libreoffice-gnumeric", "objects-writeexcel",
                                           "objects-writeexcel-gnumeric", "objects-writeexcel-libreoffice"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The parameters contain hyphens, which googletest does not allow in
                             // test names, so they are turned into valid ones.
                             return testsupport::TestNameOf(info.param);
                         });

// The box of a new comment, 1-based as the export and the command line give
// it: two columns right of the cell, from the row above it over five rows.
TImageProperties BoxBeside(int32_t row, int32_t col) {
    TImageProperties p;
    p.Col1 = col + 1;
    p.dx1 = 229;
    // Row 1 has no row above it, so its box starts in row 1 itself. For C5 the box goes from
    // column 4, row 4 to column 6, row 9. The right and bottom ends are not limited, so the cells
    // used here keep away from those edges.
    p.Row1 = std::max(row - 1, 1);
    p.dy1 = 34;
    p.Col2 = col + 3;
    p.dx2 = 512;
    p.Row2 = p.Row1 + 5;
    p.dy2 = 170;
    return p;
}

// One comment edit of the first sheet: an empty text deletes.
struct TCommentEdit {
    int32_t Row, Col;
    std::u16string Text;
};

struct TEditCase {
    const char* What;
    const char* File;  // corpus file, or nullptr for a new workbook
    std::vector<TCommentEdit> Edits;
};

// What a program read of the original, with the edits made: a replaced
// comment keeps its author, a new one has none.
TPeerComments Edited(TPeerComments comments, const std::string& sheet, const std::vector<TCommentEdit>& edits) {
    // The edits are applied in order, so of two edits of one cell the later wins. Erasing a key
    // that is not there does nothing, which matches an empty text set on a cell without a comment.
    for (const TCommentEdit& e : edits) {
        const std::string key = sheet + "!" + CellName(e.Row, e.Col);
        if (e.Text.empty())
            comments.erase(key);
        else
            comments[key] = {comments.contains(key) ? comments[key].Author : "", ToUtf8(e.Text)};
    }
    return comments;
}

TEST(CommentEdits, AddedReplacedAndDeletedCommentsAreWhatLibreOfficeAndGnumericRead) {
    // The cases cover a sheet that has no drawing objects for comments yet as well as sheets whose
    // comments came from two different writers. The texts include non-ASCII letters, a line break
    // and 300 characters, and one cell is edited twice.
    const TEditCase cases[] = {
        {"a workbook without comments", "corpus/writers/reactions-libreoffice.xls",
         {{3, 2, u"Checked"}, {10, 4, u"Опора\nдве линии"}, {70, 200, std::u16string(300, u'x')}}},
        {"a new workbook", nullptr, {{1, 1, u"First"}, {1, 1, u"First, replaced"}}},
        {"comments of Spreadsheet::WriteExcel", "corpus/objects/objects-writeexcel.xls",
         {{3, 2, u"Replaced"}, {6, 1, u""}, {20, 5, u"Added"}, {40, 7, u""}}},
        {"comments of LibreOffice", "corpus/objects/objects-libreoffice.xls",
         {{2, 1, u"Ersetzt ü"}, {10, 3, u""}, {4, 4, u"new"}}},
    };
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTempFolder folder;
        const fs::path original = c.File != nullptr ? fs::path(DataPath(c.File)) : folder / "new.xls";
        // The new workbook is saved first, so that this case too starts from a file that is
        // opened.
        if (c.File == nullptr) {
            TXLSFile made;
            made.Connect();
            made.NewFile(1);
            made.Save(true, W(original));
        }
        const fs::path saved = folder / "saved.xls";
        TXLSFile file;
        Open(file, original);
        file.SetActiveSheet(1);
        const std::string sheet = ToUtf8(file.ActiveSheetName());
        // Counted on the first sheet before any edit, as the base for the counts expected after
        // the reload.
        const TBoxCount before = BoxCount(file);
        size_t added = 0, deleted = 0;
        for (const TCommentEdit& e : c.Edits) {
            // Read before the edit, as it decides how the edit counts. In the new workbook A1 is
            // set twice: the first edit finds nothing and adds one, the second finds a comment and
            // adds none, so 0 + 1 - 0 = 1 note is expected.
            const bool had = file.GetCellComment(e.Row, e.Col) != u"";
            added += !had && !e.Text.empty();
            deleted += had && e.Text.empty();
            file.SetCellComment(e.Row, e.Col, e.Text, BoxBeside(e.Row, e.Col));
            EXPECT_EQ(file.GetCellComment(e.Row, e.Col), e.Text);
        }
        SaveAndReopen(file, saved);
        file.SetActiveSheet(1);
        // An earlier text of a cell that was edited again is no longer there after the reload, so
        // the last one is kept for the check.
        std::map<std::pair<int32_t, int32_t>, std::u16string> last;  // the text of each cell's last edit
        for (const TCommentEdit& e : c.Edits) last[{e.Row, e.Col}] = e.Text;
        for (const auto& [cell, text] : last) EXPECT_EQ(file.GetCellComment(cell.first, cell.second), text);
        const size_t notes = before.Notes + added - deleted;
        EXPECT_EQ(BoxCount(file), (TBoxCount{notes, notes, before.Texts + added - deleted}))
            << "each note with its OBJ and TXO";

        // The starting point is what LibreOffice itself reads of the original, which the save
        // leaves alone because it goes to another path. A new workbook starts from no comments.
        const TPeerComments expectedByOffice = Edited(
            c.File != nullptr ? testsupport::CommentsOpenedByLibreOffice(original.string()) : TPeerComments{}, sheet,
            c.Edits);
        EXPECT_EQ(testsupport::CommentsOpenedByLibreOffice(saved.string()), expectedByOffice);
        const TPeerComments expectedByGnumeric = Edited(
            c.File != nullptr ? testsupport::CommentsOpenedByGnumeric(original.string()) : TPeerComments{}, sheet,
            c.Edits);
        EXPECT_EQ(testsupport::CommentsOpenedByGnumeric(saved.string()), expectedByGnumeric);
    }
}

TEST(CommentEdits, AnEmptyTextOnACellWithoutACommentChangesNothing) {
    TXLSFile file;
    Open(file, DataPath("corpus/objects/objects-writeexcel.xls"));
    const TBoxCount before = BoxCount(file);
    // Deleting what is not there must neither make a note with an empty box nor mark the file as
    // modified.
    file.SetCellComment(4, 4, u"", BoxBeside(4, 4));
    EXPECT_FALSE(file.IsFileModified());
    EXPECT_EQ(BoxCount(file), before);
}

TEST(CommentEdits, ACommentOutsideTheSheetOrWithoutAFileIsRefused) {
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    // The messages count from 0, so row 70001 is reported as 70000 and column 257 as 256. The box
    // passed along is a valid one; the cell alone is the reason for the refusal.
    EXPECT_EQ(FailureOf([&] { file.SetCellComment(70001, 1, u"x", BoxBeside(1, 1)); }),
              "The index \"70000\" of the property \"Row\" is not in the range 0-65535");
    EXPECT_EQ(FailureOf([&] { file.SetCellComment(1, 257, u"x", BoxBeside(1, 1)); }),
              "The index \"256\" of the property \"Column\" is not in the range 0-255");
    // The position is checked before anything is made, so a refused call leaves no box behind
    // without its note.
    EXPECT_EQ(BoxCount(file), TBoxCount{}) << "nothing made";
    TXLSFile closed;
    EXPECT_EQ(FailureOf([&] { closed.SetCellComment(1, 1, u"x", BoxBeside(1, 1)); }), "There is no open file");
}

// ---- Row, column and sheet edits ----

// The anchor of the box of the comment at a 1-based cell of the active sheet.
TClientAnchor BoxOf(TXLSFile& file, int32_t row, int32_t col) {
    // FindNote counts rows and columns from 0. A missing note, drawing object or anchor gives a
    // default anchor instead of a null pointer being followed.
    const TNoteRecord* note = ActiveSheet(file).Notes().FindNote(row - 1, col - 1);
    if (note == nullptr || note->Dwg == nullptr || note->Dwg->Shape()->ClientAnchor == nullptr) return {};
    return note->Dwg->Shape()->ClientAnchor->Anchor();
}

TClientAnchor Moved(TClientAnchor a, int32_t rows, int32_t cols) {
    // The offsets may be negative. The sum is formed as an int and then cut back to the 16 bits of
    // the field. Dx and Dy are positions within a cell and stay as they are, because the box moves
    // by whole rows and columns.
    a.Row1 = static_cast<uint16_t>(a.Row1 + rows);
    a.Row2 = static_cast<uint16_t>(a.Row2 + rows);
    a.Col1 = static_cast<uint16_t>(a.Col1 + cols);
    a.Col2 = static_cast<uint16_t>(a.Col2 + cols);
    return a;
}

std::vector<int> Fields(const TClientAnchor& a) {
    // Compared as a list of ints, so that a mismatch prints the values of the anchor.
    return {a.Flag, a.Col1, a.Dx1, a.Row1, a.Dy1, a.Col2, a.Dx2, a.Row2, a.Dy2};
}

enum class TLineEdit { InsertRows, CopyRows, DeleteRows, InsertCols, CopyCols, DeleteCols };

struct TMoveCase {
    const char* What;
    TLineEdit Edit;
    int32_t First, Last, Dest, Count;  // lines First..Last copied before Dest; deletes: First, Count
    // Where the comments of C5 and F20 end up (row and column offsets), or
    // nothing when they are deleted; and where a copy of either lands.
    std::vector<std::pair<int32_t, int32_t>> C5, F20;
};

void Apply(TXLSFile& file, const TMoveCase& c) {
    switch (c.Edit) {
        // An insert without a copy names the last row as its source, far below both comments, so
        // no comment is copied along. The last argument, true here and false for the copies, also
        // tells the two uses apart. The columns do the same with column 256.
        case TLineEdit::InsertRows: file.InsertAndCopyRows(65536, 65536, c.Dest, c.Count, true); break;
        case TLineEdit::CopyRows: file.InsertAndCopyRows(c.First, c.Last, c.Dest, c.Count, false); break;
        case TLineEdit::DeleteRows: file.DeleteRows(c.First, c.Count); break;
        case TLineEdit::InsertCols: file.InsertAndCopyCols(256, 256, c.Dest, c.Count, true); break;
        case TLineEdit::CopyCols: file.InsertAndCopyCols(c.First, c.Last, c.Dest, c.Count, false); break;
        case TLineEdit::DeleteCols: file.DeleteCols(c.First, c.Count); break;
    }
}

// Comments on C5 and F20 with boxes beside them; each edit moves, copies or
// deletes them, the boxes going as far as their notes. What LibreOffice
// reads of the saved file is where the comments went.
TEST(CommentMoves, RowAndColumnEditsMoveCopyAndDeleteCommentsWithTheirBoxes) {
    // The offsets follow from the number of lines inserted. Rows 5 to 20 copied before row 3 are
    // 16 new rows: the originals move to rows 21 and 36, the copies land in rows 3 and 18, offset
    // -2. Rows 4 to 5 copied twice before row 30 put row 5 at 31 and 33, offsets 26 and 28, while
    // F20 lies above row 30 and outside the source, so it stays.
    const TMoveCase cases[] = {
        {"two rows inserted above both", TLineEdit::InsertRows, 0, 0, 3, 2, {{2, 0}}, {{2, 0}}},
        {"rows inserted on the row of the comment", TLineEdit::InsertRows, 0, 0, 5, 1, {{1, 0}}, {{1, 0}}},
        {"rows inserted below the first", TLineEdit::InsertRows, 0, 0, 6, 3, {{0, 0}}, {{3, 0}}},
        {"a column inserted before both", TLineEdit::InsertCols, 0, 0, 1, 1, {{0, 1}}, {{0, 1}}},
        {"the row of the first deleted", TLineEdit::DeleteRows, 5, 5, 0, 1, {}, {{-1, 0}}},
        {"rows above both deleted", TLineEdit::DeleteRows, 1, 1, 0, 3, {{-3, 0}}, {{-3, 0}}},
        {"the column of the second deleted", TLineEdit::DeleteCols, 6, 6, 0, 1, {{0, 0}}, {}},
        {"rows 4 to 5 copied twice before row 30", TLineEdit::CopyRows, 4, 5, 30, 2, {{0, 0}, {26, 0}, {28, 0}},
         {{0, 0}}},
        {"rows 5 to 20 copied before row 3", TLineEdit::CopyRows, 5, 20, 3, 1, {{16, 0}, {-2, 0}},
         {{16, 0}, {-2, 0}}},
        {"column C copied before column H", TLineEdit::CopyCols, 3, 3, 8, 1, {{0, 0}, {0, 5}}, {{0, 0}}},
    };
    for (const TMoveCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTempFolder folder;
        TXLSFile file;
        file.Connect();
        file.NewFile(1);
        const std::string sheet = ToUtf8(file.ActiveSheetName());
        file.SetCellComment(5, 3, u"first", BoxBeside(5, 3));
        file.SetCellComment(20, 6, u"second", BoxBeside(20, 6));
        // The anchors are taken before the edit; the boxes read back after the reload must be
        // these, moved by the offsets of the case.
        const TClientAnchor boxC5 = BoxOf(file, 5, 3);
        const TClientAnchor boxF20 = BoxOf(file, 20, 6);
        Apply(file, c);
        SaveAndReopen(file, folder / "moved.xls");

        TPeerComments expected;
        std::set<uint16_t> boxIds;
        // For each place a comment should be at, this records it for the comparisons after the
        // lambda and checks its text and box. An empty list of places does nothing here; that the
        // comment is gone shows in the totals below.
        const auto expect = [&](int32_t row, int32_t col, const TClientAnchor& box, const char* text,
                                const std::vector<std::pair<int32_t, int32_t>>& places) {
            for (const auto& [rows, cols] : places) {
                SCOPED_TRACE(std::string(text) + " at " + CellName(row + rows, col + cols));
                expected[sheet + "!" + CellName(row + rows, col + cols)] = {"", text};
                EXPECT_EQ(file.GetCellComment(row + rows, col + cols), FromUtf8(text));
                EXPECT_EQ(Fields(BoxOf(file, row + rows, col + cols)), Fields(Moved(box, rows, cols)));
                boxIds.insert(ActiveSheet(file).Notes().FindNote(row + rows - 1, col + cols - 1)->ObjId());
            }
        };
        expect(5, 3, boxC5, "first", c.C5);
        expect(20, 6, boxF20, "second", c.F20);
        // FacadeComments goes through the whole sheet, so a comment left at its old place or
        // copied too often makes the count too high.
        EXPECT_EQ(FacadeComments(file).size(), expected.size()) << "no other comments";
        // The set drops equal ids, so two notes that share a box make it smaller than the number
        // of comments.
        EXPECT_EQ(boxIds.size(), expected.size()) << "each copy has a box of its own";
        const size_t count = expected.size();
        EXPECT_EQ(BoxCount(file), (TBoxCount{count, count, count})) << "a deleted note takes its OBJ and TXO along";
        EXPECT_EQ(ActiveSheet(file).Drawing().RecordCache().Shape.Count(), count + 1) << "the boxes and the patriarch";
        EXPECT_EQ(testsupport::CommentsOpenedByLibreOffice((folder / "moved.xls").string()), expected);
    }
}

TEST(CommentSheets, ACopiedSheetKeepsItsCommentsWithBoxesOfItsOwn) {
    TTempFolder folder;
    TXLSFile file;
    Open(file, DataPath("corpus/objects/objects-writeexcel.xls"));
    file.SetActiveSheet(1);
    const TPeerComments first = FacadeComments(file);
    ASSERT_EQ(first.size(), 3u);
    // Copies sheet 1 to position 3. The copy is the last of the three sheets that are expected
    // after the reload.
    file.InsertAndCopySheets(1, 3, 1);
    file.SetActiveSheet(1);
    // The original is changed after the copy is made: notes or boxes shared between the two sheets
    // would carry the new text into the copy, which must still show the old one.
    file.SetCellComment(3, 2, u"changed on the original", BoxBeside(3, 2));
    SaveAndReopen(file, folder / "copied.xls");
    ASSERT_EQ(file.SheetCount(), 3);

    file.SetActiveSheet(3);
    const std::string copy = ToUtf8(file.ActiveSheetName());
    TPeerComments expected;
    // Puts the copy's name in place of the original's and keeps the rest from the "!" on, so "!B3"
    // stays as it is.
    for (const auto& [key, comment] : first) expected[copy + key.substr(key.find('!'))] = comment;
    EXPECT_EQ(FacadeComments(file), expected) << "the copy's own boxes, untouched by the change";
    EXPECT_EQ(BoxCount(file), (TBoxCount{3, 3, 3}));
    for (const auto& row : ActiveSheet(file).Notes())
        for (const TNoteRecord* note : *row)
            EXPECT_EQ(ActiveSheet(file).Drawing().FindObjId(note->ObjId()), note->Dwg) << "in the copy's drawing";

    TPeerComments peers = testsupport::CommentsOpenedByGnumeric((folder / "copied.xls").string());
    // Gnumeric reads all sheets of the file, so those other than the copy are dropped. The "!"
    // belongs to the prefix so that a sheet whose longer name starts with the copy's name is not
    // taken for it.
    std::erase_if(peers, [&](const auto& entry) { return !entry.first.starts_with(copy + "!"); });
    EXPECT_EQ(peers, expected);
}

}  // namespace
}  // namespace zoz::facadetest

// Inserting, copying and deleting rows and columns of a worksheet: where the
// cells, ROW records, column descriptions and merged ranges go, the formulas
// that move with them, the records at the edge of the sheet and the
// arguments the workbook refuses.

#include <functional>
#include <string>
#include <vector>

#include "WorkbookTestSupport.h"
#include "zozUXlsFormula.h"

namespace zoz::test {
namespace {

// Each test builds a small sheet, edits it with one or two calls of InsertAndCopyRowsAndCols or
// DeleteRowsAndCols, and reads the result back as strings or numbers that a table or a literal
// states. The fixture's short wrappers address sheet 0 and fill the unused half of those calls
// with zeros. Rows and columns are 0-based everywhere except in formula text, so row 4, column 0
// reads there as A5. The state shared by the helpers is the one workbook of the fixture, which
// table tests load afresh for each case when a case may change it.
constexpr int32_t kLastRow = 65535;
constexpr int32_t kLastCol = 255;

// The template workbook: one empty worksheet, edited through the workbook.
class RowColEdit : public ::testing::Test {
public:
    // Runs before each test by the framework, and again by hand at the top of table loops: loading
    // the template over the same book is what drops the cells, merged ranges and row heights of
    // the case before.
    void SetUp() override { LoadXls(FBook, TemplateFile()); }

    TWorkSheet& Sheet() { return *FBook.WorkSheets(0); }
    // The record list beneath Sheet().Cells(), needed for writing values and for formula text; At
    // reads through the outer TCells instead.
    TCellList& Cells() { return Sheet().Cells().CellList(); }

    void Put(int32_t row, int32_t col, const std::string& text) {
        Cells().SetValueX2(row, col, {TVariant::FromString(FromUtf8(text)), -1, false}, {}, false);
    }
    // A number, a boolean and an empty cell all come back as "", so this tells apart texts only;
    // formulas are checked with FormulaAt.
    std::string At(int32_t row, int32_t col) {
        const TVariant value = Sheet().Cells().GetValue(row, col).Value;
        return value.IsString() ? ToUtf8(value.AsString()) : std::string();
    }
    // The texts of a column from row 0 on, "" for an empty cell.
    std::vector<std::string> Column(int32_t col, int32_t rows) {
        std::vector<std::string> out;
        for (int32_t r = 0; r < rows; ++r) out.push_back(At(r, col));
        return out;
    }
    std::vector<std::string> Row(int32_t row, int32_t cols) {
        std::vector<std::string> out;
        for (int32_t c = 0; c < cols; ++c) out.push_back(At(row, c));
        return out;
    }
    // Rows 0.. hold the letters a, b, c, ... in column 0.
    void LetterRows(int32_t count) {
        // One letter per row counted up from 'a', so 12 rows end at 'l'; a count above 26 would
        // run past 'z'.
        for (int32_t r = 0; r < count; ++r) Put(r, 0, std::string(1, static_cast<char>('a' + r)));
    }
    void LetterCols(int32_t count) {
        for (int32_t c = 0; c < count; ++c) Put(0, c, std::string(1, static_cast<char>('a' + c)));
    }

    // A FORMULA cell of these tokens (0-based cell).
    void PutFormula(int32_t row, int32_t col, const Bytes& tokens) {
        // The BIFF8 FORMULA layout: row, column and XF 15, an 8-byte cached result of zero, the
        // option flags, 4 reserved bytes, then the token length and the tokens. The result is
        // never computed here, as the tests look at the formula text only.
        Bytes data = Cat({W({static_cast<uint16_t>(row), static_cast<uint16_t>(col), 15}), Bytes(8, 0), W({0}),
                          Bytes(4, 0), W({static_cast<uint16_t>(tokens.size())}), tokens});
        // The record goes straight into the row's list rather than through SetValueX2, so the ROW
        // record is added explicitly first.
        Sheet().Cells().RowList().AddRow(row);
        Cells().EnsureRow(static_cast<size_t>(row)).Add(std::make_unique<TFormulaRecord>(TFormulaRecord::kId, data));
    }
    std::string FormulaAt(int32_t row, int32_t col) { return ToUtf8(Cells().GetFormula(row, col)); }

    void CopyRows(int32_t first, int32_t last, int32_t dest, int32_t count, bool onlyFormulas = false) {
        // The four zeros are the column block, its destination and its count; a count of 0 means
        // no column edit takes place.
        FBook.InsertAndCopyRowsAndCols(0, first, last, dest, count, 0, 0, 0, 0, onlyFormulas);
    }
    void CopyCols(int32_t first, int32_t last, int32_t dest, int32_t count, bool onlyFormulas = false) {
        FBook.InsertAndCopyRowsAndCols(0, 0, 0, 0, 0, first, last, dest, count, onlyFormulas);
    }
    // count empty rows before dest: copies of the last row, formulas only.
    void InsertRows(int32_t dest, int32_t count) { CopyRows(kLastRow, kLastRow, dest, count, true); }
    // Column 255 serves as the source because the tests leave it without formulas; a formula there
    // would be copied into the new columns.
    void InsertCols(int32_t dest, int32_t count) { CopyCols(kLastCol, kLastCol, dest, count, true); }
    void DeleteRows(int32_t row, int32_t count) { FBook.DeleteRowsAndCols(0, row, count, 0, 0); }
    void DeleteCols(int32_t col, int32_t count) { FBook.DeleteRowsAndCols(0, 0, 0, col, count); }

    // Keeps the order of the sheet's list, which the tests rely on: a range that was there before
    // comes ahead of the copies made of it.
    std::vector<TXlsCellRange> Merged() {
        std::vector<TXlsCellRange> out;
        for (int32_t i = 0; i < Sheet().CellMergedListCount(); ++i) out.push_back(Sheet().CellMergedList(i));
        return out;
    }

    TWorkbook FBook;
};

// Turns a compact picture of a row or column into expected cell texts: "ab." becomes "a", "b" and
// "".
std::vector<std::string> Letters(const std::string& letters) {
    std::vector<std::string> out;
    for (char c : letters) out.push_back(c == '.' ? std::string() : std::string(1, c));
    return out;
}

// A ptgRef token of a relative cell (0-based).
Bytes RelRef(uint16_t row, uint16_t col) { return Cat({Bytes{0x24}, W({row, static_cast<uint16_t>(col | 0xC000)})}); }
// A ptgArea token of an absolute area.
Bytes AbsArea(uint16_t r1, uint16_t r2, uint16_t c1, uint16_t c2) { return Cat({Bytes{0x25}, W({r1, r2, c1, c2})}); }

// ---- Cells ----

TEST_F(RowColEdit, CopiedRowsLandBeforeTheDestinationAndPushTheRestDown) {
    struct TCase {
        // First and Last are both inside the block, and Dest counts rows as they are before the
        // edit; Count is the number of copies, not of rows.
        int32_t First, Last, Dest, Count;
        const char* Rows;  // column 0 afterwards, '.' for an empty cell
    };
    // In the first case the block c, d has two rows and is copied twice, so four rows go in before
    // k and k moves from row 10 to row 14. In the second, k and l are first pushed from rows 10
    // and 11 to 12 and 13 and must be read there. In the fifth, rows 12 and 13 stay empty between
    // l and the copy at 14.
    const TCase cases[] = {
        {2, 3, 10, 2, "abcdefghijcdcdkl."},      // block before the destination
        {10, 11, 2, 1, "abklcdefghijkl."},       // block after it: read where it has moved
        {0, 0, 0, 1, "aabcdefghijkl."},          // block at the destination
        {11, 11, 12, 2, "abcdefghijklll."},      // right after the last row
        {3, 5, 14, 1, "abcdefghijkl..def."},     // past the last row
        {kLastRow, kLastRow, 4, 3, "abcd...efghijkl."},  // an empty row: empty rows inserted
    };
    for (const TCase& c : cases) {
        SetUp();
        LetterRows(12);
        CopyRows(c.First, c.Last, c.Dest, c.Count);
        // The length of the picture decides how many cells are read, so the closing '.' also
        // checks that nothing follows the last expected letter.
        const auto wanted = Letters(c.Rows);
        EXPECT_EQ(wanted, Column(0, static_cast<int32_t>(wanted.size())))
            << c.First << ".." << c.Last << " x" << c.Count << " to " << c.Dest;
    }
}

TEST_F(RowColEdit, CopiedColumnsLandBeforeTheDestinationAndPushTheRestRight) {
    struct TCase {
        int32_t First, Last, Dest, Count;
        const char* Cols;
    };
    // Same pictures as for rows, now read along row 0; the last case inserts three empty columns
    // before e by copying column 255.
    const TCase cases[] = {
        {2, 3, 10, 2, "abcdefghijcdcdkl."},
        {10, 11, 2, 1, "abklcdefghijkl."},
        {0, 0, 0, 1, "aabcdefghijkl."},
        {3, 5, 14, 1, "abcdefghijkl..def."},
        {kLastCol, kLastCol, 4, 3, "abcd...efghijkl."},
    };
    for (const TCase& c : cases) {
        SetUp();
        LetterCols(12);
        CopyCols(c.First, c.Last, c.Dest, c.Count);
        const auto wanted = Letters(c.Cols);
        EXPECT_EQ(wanted, Row(0, static_cast<int32_t>(wanted.size())))
            << c.First << ".." << c.Last << " x" << c.Count << " to " << c.Dest;
    }
}

TEST_F(RowColEdit, DeletedRowsAndColumnsPullTheRestBack) {
    LetterRows(12);
    LetterCols(6);  // row 0: a b c d e f
    // Rows 3 to 6 (d to g) go, so h moves up to row 3.
    DeleteRows(3, 4);
    EXPECT_EQ(Letters("abchijkl.."), Column(0, 10));
    DeleteCols(1, 2);
    EXPECT_EQ(Letters("adef.."), Row(0, 6));
    // The rows now hold a, b, c, h, i, j, k, l, so k and l at rows 6 and 7 are removed; the band
    // runs on to row 60005, far beyond the last filled row, which must do no harm.
    DeleteRows(6, 60000);  // as far as the sheet reaches
    EXPECT_EQ(Letters("abchij.."), Column(0, 8));
}

TEST_F(RowColEdit, OnlyFormulasCopiesTheFormulaCellsOfTheBlock) {
    Put(1, 0, "text");
    PutFormula(1, 1, RelRef(0, 0));  // =A1 in B2
    Put(2, 1, "text");
    // The formula is copied from row 1 to row 5, so its reference moves by 4 rows, from A1 to A5.
    CopyRows(1, 1, 5, 1, true);
    EXPECT_EQ("", At(5, 0)) << "no text cell copied";
    EXPECT_EQ("=A5", FormulaAt(5, 1)) << "the copy's relative reference moved with it";
    // Column B goes to D, two columns on, so references to A become C in both the first formula
    // and its earlier copy, while the text in B3 stays uncopied.
    CopyCols(1, 1, 3, 1, true);
    EXPECT_EQ("", At(2, 3)) << "no text cell copied";
    EXPECT_EQ("=C1", FormulaAt(1, 3));
    EXPECT_EQ("=C5", FormulaAt(5, 3));
}

// ---- Formulas on the edited sheet ----

TEST_F(RowColEdit, FormulasFollowTheRowsTheyReferTo) {
    struct TCase {
        int32_t Row, Count;  // rows inserted at Row (a negative count deletes)
        std::vector<std::string> Formulas;  // of the cells in column 1, rows 20..23
    };
    // Two rows inserted at row 2 push A3 to A5 and stretch the area to row 12, while A2 lies above
    // and stays. Deleting row 2 itself turns the reference to A3 into #REF!. Deleting rows 0 and 1
    // loses A2, but the area, though its first cell is deleted, survives as A1 to A8.
    const TCase cases[] = {
        {2, 2, {"=A5", "=A2", "=A7", "=$A$1:$A$12"}},
        {2, -1, {"=#REF!", "=A2", "=A4", "=$A$1:$A$9"}},
        {0, -2, {"=A1", "=#REF!", "=A3", "=$A$1:$A$8"}},
    };
    for (const TCase& c : cases) {
        SetUp();
        PutFormula(20, 1, RelRef(2, 0));   // =A3
        PutFormula(21, 1, RelRef(1, 0));   // =A2
        PutFormula(22, 1, RelRef(4, 0));   // =A5
        PutFormula(23, 1, AbsArea(0, 9, 0, 0));  // =$A$1:$A$10
        if (c.Count > 0)
            InsertRows(c.Row, c.Count);
        else
            DeleteRows(c.Row, -c.Count);
        // The formula cells lie below every edit, so they move as well: after two inserted rows
        // they are at 22 to 25, after one deleted row at 19 to 22.
        const int32_t first = 20 + c.Count;
        std::vector<std::string> found;
        for (int32_t r = first; r < first + 4; ++r) found.push_back(FormulaAt(r, 1));
        EXPECT_EQ(c.Formulas, found) << c.Row << " " << c.Count;
    }
}

TEST_F(RowColEdit, CopiesOfAFormulaMoveItsRelativeReferences) {
    // Tokens are in postfix order: both operands, then 0x03, the addition.
    PutFormula(3, 2, Cat({RelRef(2, 0), RelRef(3, 1), Bytes{0x03}}));  // =A3+B4 in C4
    CopyRows(3, 3, 6, 2);
    EXPECT_EQ("=A3+B4", FormulaAt(3, 2));
    EXPECT_EQ("=A6+B7", FormulaAt(6, 2));
    EXPECT_EQ("=A7+B8", FormulaAt(7, 2));
    // One column goes in at B, so the original in D now refers to A3 and C4. The copy in B is two
    // columns left of it: C4 becomes A4, and A3 would fall before the first column.
    CopyCols(2, 2, 1, 1);  // the block moves right to D, its references with the rest; its copy goes to B
    EXPECT_EQ("=A3+C4", FormulaAt(3, 3));
    EXPECT_EQ("=#REF!+A4", FormulaAt(3, 1)) << "a relative reference copied off the sheet";
}

// ---- ROW records and column descriptions ----

TEST_F(RowColEdit, CopiedRowsKeepTheirHeightsAndLaterRowsMoveWithTheirs) {
    Sheet().SetRowHeight(2, 300);
    Sheet().SetRowHeight(3, 400);
    Sheet().SetRowHeight(10, 500);
    Sheet().SetRowFormat(3, 20);
    // Two copies of two rows put four rows in before row 10, so the height of 500 moves to row 14.
    // Row 13 is the second copy of row 3 and carries its format too.
    CopyRows(2, 3, 10, 2, true);
    std::vector<int32_t> heights;
    for (int32_t r = 10; r <= 14; ++r) heights.push_back(Sheet().GetRowHeight(r));
    EXPECT_EQ((std::vector<int32_t>{300, 400, 300, 400, 500}), heights) << "formulas only, rows in full";
    EXPECT_EQ(20, Sheet().GetRowFormat(13));
    EXPECT_EQ(14, Sheet().Cells().RowList()[14].Row()) << "the moved record names its new row";
    EXPECT_FALSE(Sheet().Cells().RowList().HasRow(6)) << "no ROW record for an empty row";

    // Removes just the four copied rows, which brings the height of 500 back to row 10, with the
    // row number inside its record corrected again.
    DeleteRows(10, 4);
    EXPECT_EQ(500, Sheet().GetRowHeight(10));
    EXPECT_EQ(10, Sheet().Cells().RowList()[10].Row());
}

TEST_F(RowColEdit, InsertedColumnsMoveAndCopyWidthsWhichDeletionLeavesAlone) {
    Sheet().SetColWidth(1, 1000);
    Sheet().SetColWidth(2, 2000);
    Sheet().SetColHidden(5, true);
    Sheet().SetColWidth(5, 5000);
    // Four columns go in before column 5: the widths 1000 and 2000 twice over at 5 to 8, and the
    // hidden column of width 5000 moves to 9.
    CopyCols(1, 2, 5, 2);
    std::vector<int32_t> widths;
    for (int32_t c = 0; c <= 9; ++c) widths.push_back(Sheet().GetColWidth(c));
    const int32_t d = Sheet().DefColWidth();
    EXPECT_EQ((std::vector<int32_t>{d, 1000, 2000, d, d, 1000, 2000, 1000, 2000, 5000}), widths);
    EXPECT_TRUE(Sheet().GetColHidden(9));

    CopyCols(6, 6, 5, 1);  // the block after the destination: copied from where it has moved
    EXPECT_EQ(2000, Sheet().GetColWidth(5));
    EXPECT_EQ(2000, Sheet().GetColWidth(7));

    // Cells would move left by three here, but widths do not: 5000, pushed to column 10 by the
    // last copy, is still at 10 and not at 7.
    DeleteCols(0, 3);
    EXPECT_EQ(1000, Sheet().GetColWidth(1));
    EXPECT_EQ(5000, Sheet().GetColWidth(10));
}

TEST_F(RowColEdit, ColumnEditsRecomputeTheColumnsOfTheRowRecords) {
    Put(4, 2, "x");
    Put(4, 5, "y");
    Put(6, 1, "z");
    CopyCols(2, 2, 0, 2);  // x at 4 and its copies at 0, 1
    // MaxCol is one past the last used column: the two inserted columns move y from 5 to 7, giving
    // 8. The reference is read again after the deletion below, so it counts on the record staying
    // where it is during column edits.
    TRowRecord& row4 = Sheet().Cells().RowList()[4];
    EXPECT_EQ(0, row4.MinCol());
    EXPECT_EQ(8, row4.MaxCol());
    // Columns 1 to 3 go, with a copy of x at 1 and z at 3. In row 4 the last cell y moves from 7
    // to 4, so MaxCol is 5; row 6 is left empty and has 0 for both bounds.
    DeleteCols(1, 3);  // row 6 loses z
    EXPECT_EQ(0, row4.MinCol());
    EXPECT_EQ(5, row4.MaxCol());
    EXPECT_EQ(0, Sheet().Cells().RowList()[6].MinCol());
    EXPECT_EQ(0, Sheet().Cells().RowList()[6].MaxCol());
}

// ---- Merged ranges ----

struct TMergedCase {
    const char* What;
    TXlsCellRange Before;  // Left, Top, Right, Bottom
    // Empty when the range is to vanish; otherwise the surviving range first, then its copies.
    std::vector<TXlsCellRange> After;
};

// The sheet's merged ranges are the case's After, in order.
void ExpectMergedAfter(const TMergedCase& c, const std::vector<TXlsCellRange>& found) {
    // The sizes must match before the loop indexes both lists; a mismatch ends this helper only,
    // and the calling test goes on to its next case.
    ASSERT_EQ(c.After.size(), found.size()) << c.What;
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(c.After[i].Top, found[i].Top) << c.What;
        EXPECT_EQ(c.After[i].Bottom, found[i].Bottom) << c.What;
        EXPECT_EQ(c.After[i].Left, found[i].Left) << c.What;
        EXPECT_EQ(c.After[i].Right, found[i].Right) << c.What;
    }
}

TEST_F(RowColEdit, MergedRangesGrowMoveAndAreCopiedWithTheBlock) {
    // Two rows are inserted at row 7. A range over rows 5 to 8 contains that boundary and grows to
    // 10, whereas one ending at row 6 does not and stays. Rows 65530 to 65535 become 65532 to
    // 65535, as the end cannot pass the sheet. Rows 18 to 19 move to 20 to 21 and get a copy at 7
    // to 8, but a range only partly in the block is just moved.
    const TMergedCase cases[] = {
        {"spans the destination: grows", {1, 5, 2, 8}, {{1, 5, 2, 10}}},
        {"starts at it: moves", {1, 7, 2, 8}, {{1, 9, 2, 10}}},
        {"before it: stays", {1, 2, 2, 6}, {{1, 2, 2, 6}}},
        {"reaches the last row: held there", {1, 65530, 1, kLastRow}, {{1, 65532, 1, kLastRow}}},
        {"inside the block: copied", {0, 18, 3, 19}, {{0, 20, 3, 21}, {0, 7, 3, 8}}},
        {"overlaps the block: not copied", {0, 19, 3, 20}, {{0, 21, 3, 22}}},
    };
    for (const TMergedCase& c : cases) {
        SetUp();
        Sheet().MergeCells(c.Before.Top, c.Before.Left, c.Before.Bottom, c.Before.Right);
        // The block 18..19 copied once before row 7: it moves to 20..21 first.
        CopyRows(18, 19, 7, 1);
        ExpectMergedAfter(c, Merged());
    }
}

TEST_F(RowColEdit, MergedRangesInsideACopiedBlockGetACopyInEachCopy) {
    Sheet().MergeCells(2, 1, 3, 2);
    CopyRows(2, 3, 10, 2);
    const auto found = Merged();
    ASSERT_EQ(3u, found.size());
    EXPECT_EQ(10, found[1].Top);
    EXPECT_EQ(11, found[1].Bottom);
    EXPECT_EQ(12, found[2].Top);
    EXPECT_EQ(13, found[2].Bottom);
    // The three ranges move from columns 1 and 2 to 3 and 4 and each gains a copy, which makes
    // six.
    CopyCols(1, 2, 0, 1);  // every range moves right into the block, and is copied to A:B
    EXPECT_EQ(6, Sheet().CellMergedListCount());
    EXPECT_EQ(3, Sheet().CellMergedList(0).Left);
    EXPECT_EQ(4, Sheet().CellMergedList(0).Right);
}

TEST_F(RowColEdit, DeletedRowsShrinkMoveOrRemoveMergedRanges) {
    // The band is rows 5 to 7. A range that keeps a single cell is removed, since one cell is no
    // merge: column 2 over rows 6 to 8 keeps only row 8. The same rows three columns wide keep
    // that row, now row 5. Rows 3 to 9 lose three and end at 6; rows 6 to 10 keep 8 to 10, which
    // become 5 to 7.
    const TMergedCase cases[] = {
        {"inside the band: gone", {1, 5, 3, 7}, {}},
        {"one column reaching one row past the band: gone", {2, 6, 2, 8}, {}},
        {"wider, one row past the band: its last row left", {1, 6, 3, 8}, {{1, 5, 3, 5}}},
        {"over the band: shrinks", {1, 3, 2, 9}, {{1, 3, 2, 6}}},
        {"after the band: moves", {1, 9, 2, 12}, {{1, 6, 2, 9}}},
        {"ends in the band: keeps its rows before it", {1, 3, 2, 6}, {{1, 3, 2, 4}}},
        {"starts in the band: keeps its rows after it", {1, 6, 2, 10}, {{1, 5, 2, 7}}},
        {"before the band: stays", {1, 1, 2, 4}, {{1, 1, 2, 4}}},
    };
    for (const TMergedCase& c : cases) {
        SetUp();
        Sheet().MergeCells(c.Before.Top, c.Before.Left, c.Before.Bottom, c.Before.Right);
        DeleteRows(5, 3);
        ExpectMergedAfter(c, Merged());
    }
}

TEST_F(RowColEdit, DeletedColumnsShrinkMoveOrRemoveMergedRanges) {
    // MergeCells takes top, left, bottom, right, unlike TXlsCellRange, which starts with the left
    // column. The first two ranges vanish, the second because one cell is left of it, so the third
    // and fourth are found at index 0 and 1.
    Sheet().MergeCells(0, 5, 2, 7);    // inside the band
    Sheet().MergeCells(4, 6, 4, 8);    // one row reaching a column past the band
    Sheet().MergeCells(6, 3, 7, 9);    // over the band
    Sheet().MergeCells(9, 9, 10, 12);  // after it
    DeleteCols(5, 3);
    const auto found = Merged();
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(3, found[0].Left);
    EXPECT_EQ(6, found[0].Right);
    EXPECT_EQ(6, found[1].Left);
    EXPECT_EQ(9, found[1].Right);
}

// ---- The edge of the sheet ----

TEST_F(RowColEdit, RecordsPushedPastTheEdgeFailBeforeAnythingChanges) {
    struct TCase {
        const char* What;
        std::function<void(RowColEdit&)> Prepare;
        std::function<void(RowColEdit&)> Edit;
        const char* Message;
    };
    // The message gives the index the record would have reached and the highest one allowed. A
    // cell on row 65535 pushed by 2 gives 65537; row 65534 pushed by a two-row block gives 65536,
    // so a ROW record without cells counts as well; column 255 pushed by 1 gives 256.
    const TCase cases[] = {
        {"a cell on the last row",
         [](RowColEdit& t) { t.Put(kLastRow, 3, "x"); },
         [](RowColEdit& t) { t.InsertRows(2, 2); },
         "Too many entries for this kind of record (65537 out of a maximum of 65535)"},
        {"a ROW record on the row before it",
         [](RowColEdit& t) { t.Sheet().SetRowHeight(kLastRow - 1, 300); },
         [](RowColEdit& t) { t.CopyRows(4, 5, 2, 1); },
         "Too many entries for this kind of record (65536 out of a maximum of 65535)"},
        {"a cell in the last column",
         [](RowColEdit& t) { t.Put(9, kLastCol, "x"); },
         [](RowColEdit& t) { t.InsertCols(10, 1); },
         "Too many entries for this kind of record (256 out of a maximum of 255)"},
    };
    for (const TCase& c : cases) {
        SetUp();
        LetterRows(6);
        // Lies below both row destinations, so a row edit that failed halfway could show here as a
        // top other than 4.
        Sheet().MergeCells(4, 0, 5, 1);
        c.Prepare(*this);
        EXPECT_EQ(c.Message, FailureOf([&] { c.Edit(*this); })) << c.What;
        EXPECT_EQ(Letters("abcdef."), Column(0, 7)) << c.What;
        EXPECT_EQ(4, Sheet().CellMergedList(0).Top) << c.What;
    }
}

TEST_F(RowColEdit, InsertingAfterTheLastRecordsAtTheEdgeSucceeds) {
    // Two rows before the last, so inserting two puts the text exactly on row 65535, the furthest
    // it may go.
    Put(kLastRow - 2, 0, "x");
    InsertRows(kLastRow - 2, 2);
    EXPECT_EQ("x", At(kLastRow, 0));
    // With a count of 0 nothing is pushed, so the text already on the last row is no obstacle.
    InsertRows(kLastRow, 0);  // no rows
    Put(0, kLastCol - 1, "y");
    InsertCols(kLastCol - 1, 1);
    EXPECT_EQ("y", At(0, kLastCol));
    SaveStream(FBook);
}

// ---- Arguments ----

TEST_F(RowColEdit, TheWorkbookRefusesBadArgumentsBeforeTouchingTheSheet) {
    const std::string bad = "Ivalid arguments to call InsertAndCopyRows";
    struct TCase {
        int32_t Sheet, First, Last, Dest, Count, FirstCol, LastCol, DestCol, ColCount;
        std::string Message;
    };
    // A destination equal to the block's first row, or just after its last, is allowed, as the
    // copy tests above show; anything between is refused, the last row included. Copies must fit
    // as a whole: ten rows at 65530 would end at 65539, ten columns at 250 would end at 259.
    const TCase cases[] = {
        {0, 3, 2, 0, 1, 0, 0, 0, 0, bad},                 // reversed block
        {0, -1, 2, 0, 1, 0, 0, 0, 0, bad},                // before the first row
        {0, 0, 65536, 0, 1, 0, 0, 0, 0, bad},             // past the last row
        {0, 2, 5, 3, 1, 0, 0, 0, 0, bad},                 // destination inside the block
        {0, 2, 5, 5, 1, 0, 0, 0, 0, bad},
        {0, 0, 9, 65530, 1, 0, 0, 0, 0, bad},             // copies past the last row
        {0, 2, 2, -1, 1, 0, 0, 0, 0, bad},
        {0, 2, 2, 3, -1, 0, 0, 0, 0, bad},                // negative count
        {0, 0, 0, 0, 0, 0, 256, 0, 1, bad},               // past the last column
        {0, 0, 0, 0, 0, 0, 9, 250, 1, bad},               // copies past the last column
        {0, 0, 0, 0, 0, 4, 6, 6, 1, bad},
        {1, 2, 2, 3, 1, 0, 0, 0, 0, "Sheet number \"1\" invalid. Must be between 0 and 0"},
        {-1, 2, 2, 3, 1, 0, 0, 0, 0, "Sheet number \"-1\" invalid. Must be between 0 and 0"},
    };
    // Filled once for all cases without a reload, because a refused call must leave the letters as
    // they were for the next one.
    LetterRows(6);
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Message, FailureOf([&] {
                      FBook.InsertAndCopyRowsAndCols(c.Sheet, c.First, c.Last, c.Dest, c.Count, c.FirstCol,
                                                     c.LastCol, c.DestCol, c.ColCount, false);
                  }));
        EXPECT_EQ(Letters("abcdef."), Column(0, 7));
    }
    // The edges themselves are allowed.
    CopyRows(0, 0, 65534, 1);
    // Ten columns at 245 end at column 254, within the sheet; the row copy above lands on row
    // 65534.
    CopyCols(0, 9, 245, 1);
    EXPECT_EQ("a", At(65534, 0));
}

TEST_F(RowColEdit, DeletionRefusesBandsOutsideTheSheet) {
    struct TCase {
        int32_t Sheet, Row, RowCount, Col, ColCount;
        const char* Message;
    };
    // A negative count is reported with the wording for a bad row, naming the count: deleting -1
    // rows at row 3 gives "Invalid Row (-1)".
    const TCase cases[] = {
        {1, 0, 1, 0, 0, "Sheet number \"1\" invalid. Must be between 0 and 0"},
        {0, 65536, 1, 0, 0, "Invalid Row (65536)"},
        {0, 3, -1, 0, 0, "Invalid Row (-1)"},
        {0, 0, 0, 256, 2, "Invalid Column (256)"},
        {0, 0, 0, -1, 2, "Invalid Column (-1)"},
    };
    LetterRows(6);
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Message,
                  FailureOf([&] { FBook.DeleteRowsAndCols(c.Sheet, c.Row, c.RowCount, c.Col, c.ColCount); }));
        EXPECT_EQ(Letters("abcdef."), Column(0, 7));
    }
    // Row 70000 and column 300 are both outside the sheet, yet a count of 0 means they are not
    // checked.
    FBook.DeleteRowsAndCols(0, 70000, 0, 300, 0);  // no band: nothing to refuse
}

// ---- Other sheets ----

TEST_F(RowColEdit, OtherSheetsKeepTheirCellsWhenASheetIsEdited) {
    FBook.InsertSheets(-1, 1, 1);
    TWorkSheet& other = *FBook.WorkSheets(1);
    // Written out in full because Put writes to sheet 0 only.
    other.Cells().CellList().SetValueX2(4, 4, {TVariant::FromString(u"o"), -1, false}, {}, false);
    other.MergeCells(4, 4, 5, 5);
    other.SetColWidth(4, 1234);
    LetterRows(6);
    InsertRows(0, 3);
    InsertCols(0, 3);
    DeleteRows(0, 1);
    EXPECT_EQ(u"o", other.Cells().GetValue(4, 4).Value.AsString());
    EXPECT_EQ(4, other.CellMergedList(0).Top);
    EXPECT_EQ(1234, other.GetColWidth(4));
    // Shows that the edits did take place on the first sheet: its "a" went from row 0, column 0 to
    // row 3, column 3, and then up to row 2.
    EXPECT_EQ("a", At(2, 3));
}

}  // namespace
}  // namespace zoz::test

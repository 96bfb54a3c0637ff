// How a sheet's hyperlinks follow its row and column edits: inserted lines
// push the links at and after them, a link across the insertion grows, the
// links inside a copied block are copied with it, and deleted lines take the
// links that lie inside them and pull the others back. Rows and columns are
// 0-based, as the sheet hands them over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FailureOf.h"
#include "zozUXlsHLinks.h"

namespace zoz::drawingtest {
namespace {

using testsupport::FailureOf;

// Rows are 0-based, so 65535 is the last of 65536. Column edits span 0..kLastRow, and the
// insertion cases for empty rows name this row as the block to copy.
constexpr int32_t kLastRow = 65535;
constexpr int32_t kLastCol = 255;

// Rows r1..r2, columns c1..c2.
TXlsCellRange Cells(int32_t r1, int32_t r2, int32_t c1, int32_t c2) { return {c1, r1, c2, r2}; }

// A link named by its text mark, with its cells.
struct TPlacedLink {
    // Holds the link's text mark. Links move during an edit, so the name is what tells them apart
    // afterwards.
    std::u16string Name;
    TXlsCellRange Range;
    // Compares the name and the four bounds. EXPECT_EQ on two vectors of links needs it, and there
    // the order of the links counts too.
    bool operator==(const TPlacedLink&) const = default;
};

// GoogleTest finds this through the namespace of TPlacedLink, so it has to stay beside that type;
// a failed comparison then prints names and ranges instead of raw bytes.
void PrintTo(const TPlacedLink& l, std::ostream* os) {
    *os << ToUtf8(l.Name) << " rows " << l.Range.Top << ".." << l.Range.Bottom << " cols " << l.Range.Left << ".."
        << l.Range.Right;
}

// The name goes into the text mark, the field Placed reads back; description, frame, address and
// hint stay empty.
THyperLink Named(const std::u16string& name) {
    return {THyperLinkType::hl_CurrentWorkbook, u"", u"", name, u"", u""};
}

// Keeps the order of the list, so a comparison with the expected links also checks that surviving
// links hold their places and copies come after them.
std::vector<TPlacedLink> Placed(const THLinkList& links) {
    std::vector<TPlacedLink> out;
    for (const THLinkRecord* link : links) out.push_back({link->GetProperties().TextMark, link->GetCellRange()});
    return out;
}

// Adds in the given order, on which the expected lists in the cases depend.
void Fill(THLinkList& links, const std::vector<TPlacedLink>& placed) {
    for (const TPlacedLink& p : placed) links.AddLink(p.Range, Named(p.Name));
}

// The row and column edits as the sheet hands them to its links.
struct TEdit {
    enum TKind { InsertRows, InsertCols, DeleteRows, DeleteCols } Kind;
    // For insertions, lines First..Last are copied Count times before line Dest, which adds (Last
    // - First + 1) * Count lines: rows 2..3 copied twice before row 10 add 4, and a link in row 12
    // goes to 16. Deletions leave Last and Dest at 0.
    int32_t First, Last, Dest, Count;  // for deletions: First and Count

    // An edit of rows covers the full width and passes 0 for the column arguments, and an edit of
    // columns the reverse, so one pair of list methods serves both directions.
    void ApplyTo(THLinkList& links) const {
        switch (Kind) {
            case InsertRows: links.InsertAndCopyRange(Cells(First, Last, 0, kLastCol), Dest, 0, Count, 0); break;
            case InsertCols: links.InsertAndCopyRange(Cells(0, kLastRow, First, Last), 0, Dest, 0, Count); break;
            // The range is inclusive, hence the - 1: First 5 and Count 3 give rows 5..7.
            case DeleteRows: links.DeleteRange(Cells(First, First + Count - 1, 0, kLastCol), Count, 0); break;
            case DeleteCols: links.DeleteRange(Cells(0, kLastRow, First, First + Count - 1), 0, Count); break;
        }
    }
};

struct TMoveCase {
    const char* What;
    // After lists the same links in list order: deleted ones are missing, copies stand at the end.
    std::vector<TPlacedLink> Before;
    TEdit Edit;
    std::vector<TPlacedLink> After;
};

// A link that starts exactly at the insertion moves whole (7..8 becomes 9..10), while one that
// starts above it only grows (5..8 becomes 5..10). A link partly inside the copied block, such as
// 3..4 against rows 2..3, is not copied. With rows 5..7 deleted, 6..8 keeps just its row 8, which
// becomes row 5; 3..9 loses three rows and ends at 6; 3..5 ends at 4.
const TMoveCase kMoveCases[] = {
    {"two empty rows before row 7 (copies of the last row)",
     {{u"across", Cells(5, 8, 0, 0)}, {u"at", Cells(7, 8, 1, 1)}, {u"before", Cells(3, 6, 2, 2)}},
     {TEdit::InsertRows, kLastRow, kLastRow, 7, 2},
     {{u"across", Cells(5, 10, 0, 0)}, {u"at", Cells(9, 10, 1, 1)}, {u"before", Cells(3, 6, 2, 2)}}},
    {"rows 2..3 copied twice before row 10",
     {{u"inside", Cells(2, 3, 1, 4)}, {u"overlapping", Cells(3, 4, 0, 0)}, {u"after", Cells(12, 12, 0, 0)},
      {u"across", Cells(9, 10, 5, 5)}},
     {TEdit::InsertRows, 2, 3, 10, 2},
     {{u"inside", Cells(2, 3, 1, 4)}, {u"overlapping", Cells(3, 4, 0, 0)}, {u"after", Cells(16, 16, 0, 0)},
      {u"across", Cells(9, 14, 5, 5)}, {u"inside", Cells(10, 11, 1, 4)}, {u"inside", Cells(12, 13, 1, 4)}}},
    {"rows 10..11 copied once before row 2: the block is copied where it moved to",
     {{u"inside", Cells(10, 11, 0, 0)}, {u"before", Cells(1, 1, 0, 0)}, {u"between", Cells(5, 5, 0, 0)}},
     {TEdit::InsertRows, 10, 11, 2, 1},
     {{u"inside", Cells(12, 13, 0, 0)}, {u"before", Cells(1, 1, 0, 0)}, {u"between", Cells(7, 7, 0, 0)},
      {u"inside", Cells(2, 3, 0, 0)}}},
    {"three empty columns before column 3",
     {{u"across", Cells(0, 9, 2, 5)}, {u"after", Cells(4, 4, 4, 4)}, {u"before", Cells(4, 4, 1, 1)}},
     {TEdit::InsertCols, kLastCol, kLastCol, 3, 3},
     {{u"across", Cells(0, 9, 2, 8)}, {u"after", Cells(4, 4, 7, 7)}, {u"before", Cells(4, 4, 1, 1)}}},
    {"column 1 copied before column 4",
     {{u"inside", Cells(5, 9, 1, 1)}, {u"after", Cells(0, 0, 4, 5)}},
     {TEdit::InsertCols, 1, 1, 4, 1},
     {{u"inside", Cells(5, 9, 1, 1)}, {u"after", Cells(0, 0, 5, 6)}, {u"inside", Cells(5, 9, 4, 4)}}},
    {"rows 5..7 deleted",
     {{u"inside", Cells(5, 7, 0, 3)}, {u"from inside", Cells(6, 8, 0, 0)}, {u"around", Cells(3, 9, 1, 1)},
      {u"after", Cells(9, 12, 2, 2)}, {u"into", Cells(3, 5, 3, 3)}, {u"before", Cells(2, 2, 4, 4)}},
     {TEdit::DeleteRows, 5, 0, 0, 3},
     {{u"from inside", Cells(5, 5, 0, 0)}, {u"around", Cells(3, 6, 1, 1)}, {u"after", Cells(6, 9, 2, 2)},
      {u"into", Cells(3, 4, 3, 3)}, {u"before", Cells(2, 2, 4, 4)}}},
    {"columns 1..2 deleted",
     {{u"inside", Cells(0, 0, 1, 2)}, {u"around", Cells(1, 1, 0, 3)}, {u"after", Cells(2, 2, 3, 3)},
      {u"from inside", Cells(3, 3, 2, 4)}},
     {TEdit::DeleteCols, 1, 0, 0, 2},
     {{u"around", Cells(1, 1, 0, 1)}, {u"after", Cells(2, 2, 1, 1)}, {u"from inside", Cells(3, 3, 1, 2)}}},
};

TEST(HyperlinkMoves, LinksFollowTheRowsAndColumnsTheyCover) {
    for (const TMoveCase& c : kMoveCases) {
        SCOPED_TRACE(c.What);
        // A new list for each case, so no link carries over into the next one.
        THLinkList links;
        Fill(links, c.Before);
        c.Edit.ApplyTo(links);
        EXPECT_EQ(Placed(links), c.After);
    }
}

TEST(HyperlinkMoves, CopiesCarryTheirTooltipsAndTheListCountsTheirBytes) {
    THLinkList links;
    links.AddLink(Cells(2, 2, 0, 0), {THyperLinkType::hl_URL, u"Home", u"", u"", u"http://a/", u"tip"});
    // The bytes of one link together with its tooltip, the unit for the sums below.
    const int64_t one = links.TotalSize();
    // Row 2 is copied three times before row 4. The original lies above the insertion and stays in
    // row 2; the copies land in rows 4, 5 and 6, which is 3 + i in the loop.
    links.InsertAndCopyRange(Cells(2, 2, 0, kLastCol), 4, 0, 3, 0);
    ASSERT_EQ(links.Count(), 4u);
    for (size_t i = 1; i < links.Count(); ++i) {
        EXPECT_EQ(links[i]->GetProperties(), links[0]->GetProperties());
        EXPECT_EQ(links[i]->GetCellRange(), Cells(3 + static_cast<int32_t>(i), 3 + static_cast<int32_t>(i), 0, 0));
    }
    EXPECT_EQ(links.TotalSize(), 4 * one);

    // The change goes through the list, whose total has to follow it. The new link has neither
    // description nor hint, so it takes its own size while the three copies still count one each.
    links.SetProperties(0, {THyperLinkType::hl_URL, u"", u"", u"", u"http://a/", u""});
    EXPECT_EQ(links.TotalSize(), 3 * one + links[0]->TotalSize());
    // Rows 4 and 5 take the first two copies with them. The shortened original and the last copy
    // remain, which gives the sum checked below.
    links.DeleteRange(Cells(4, 5, 0, kLastCol), 2, 0);
    EXPECT_EQ(links.Count(), 2u);
    EXPECT_EQ(links.TotalSize(), one + links[0]->TotalSize());
}

TEST(HyperlinkMoves, ALinkPushedPastTheSheetMovesNoLink) {
    THLinkList links;
    // The link that still has room comes first in the list. Were links shifted one by one until
    // one failed, it would already stand in row 101 when the second is refused, so the limits must
    // be checked before anything moves.
    Fill(links, {{u"low", Cells(100, 100, 0, 0)}, {u"last", Cells(65535, 65535, 0, 0)}});
    EXPECT_EQ(FailureOf([&] { TEdit{TEdit::InsertRows, kLastRow, kLastRow, 50, 1}.ApplyTo(links); }),
              "Too many entries for this kind of record (65536 out of a maximum of 65535)");
    EXPECT_EQ(Placed(links), (std::vector<TPlacedLink>{{u"low", Cells(100, 100, 0, 0)},
                                                       {u"last", Cells(65535, 65535, 0, 0)}}));

    THLinkList columns;
    // This link lies across the insertion at column 10 only in the sense of being pushed by it:
    // 250..255 would become 251..256, and the right edge alone breaks the limit of 255.
    Fill(columns, {{u"last", Cells(0, 0, 250, 255)}});
    EXPECT_EQ(FailureOf([&] { TEdit{TEdit::InsertCols, kLastCol, kLastCol, 10, 1}.ApplyTo(columns); }),
              "Too many entries for this kind of record (256 out of a maximum of 255)");
    EXPECT_EQ(Placed(columns), (std::vector<TPlacedLink>{{u"last", Cells(0, 0, 250, 255)}}));
}

}  // namespace
}  // namespace zoz::drawingtest

// Cell comments between a table and a workbook: the import gives the table
// the comments of the sheet (with cell properties only), the export writes
// the table's comments with their boxes placed and sized by the box rule.
#include <cmath>
#include <map>
#include <utility>

#include "BridgeTestSupport.h"
#include "zozUXlsWorkbook.h"
#include "zozXLSAdapter.h"

using namespace bridge_test;
using tower2pad::TCellTable;

namespace {

// The cell table with comments of its own: every operation goes to the
// table's bridge view, the comments to a map by (column, row).
class TCommentedGrid final : public TForwardingGrid {
public:
    using TForwardingGrid::TForwardingGrid;

    std::map<std::pair<int, int>, zoz::WideString> Comments;

    zoz::WideString CellComment(int c, int r) const override {
        const auto it = Comments.find({c, r});
        return it != Comments.end() ? it->second : zoz::WideString();
    }
    void AddComment(int c, int r, const zoz::WideString& text) override { Comments[{c, r}] = text; }

};

using TCommentBridge = TBoundBridgeOf<TCommentedGrid>;

// The comments the corpus file was made with on a sheet, by table cell
// (column, row) as the program's import places sheet cells, with the line
// ends of a table text.
std::map<std::pair<int, int>, zoz::WideString> MadeComments(const std::string& base, const std::u16string& sheet) {
    std::map<std::pair<int, int>, zoz::WideString> comments;
    const minijson::Value made = minijson::ReadFile(base + ".objects.json");
    for (const minijson::Value& c : made["comments"].Items) {
        if (c["sheet"].Text != sheet) continue;
        zoz::WideString text;
        for (char16_t ch : c["text"].Text) text += ch == u'\n' ? std::u16string(u"\r\n") : std::u16string(1, ch);
        comments[{c["col"].Int(), c["row"].Int()}] = text;
    }
    return comments;
}

}  // namespace

// Comments come with the rows the import reads: the sheet "Notes" holds a
// comment on A1 but no cells, so it gives none.
TEST(CommentImport, WithCellPropertiesTheTableGetsTheCommentsOfTheImportedRowsAtTheirCells) {
    const std::string base = DataPath("corpus/objects/objects-writeexcel");
    for (const auto& [sheet, imported] : {std::pair{u"Reactions", true}, std::pair{u"Notes", false}}) {
        TCellTable table(InputShape());
        TCommentBridge bridge(table);
        bridge.IO.Options.ImportCellProperties = true;
        bridge.IO.XLSImport(zoz::FromUtf8(base + ".xls"), sheet);
        const auto made = MadeComments(base, sheet);
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(bridge.Grid.Comments, imported ? made : decltype(made){}) << zoz::ToUtf8(sheet);
    }
    TCellTable table(InputShape());
    TCommentBridge bridge(table);
    ASSERT_FALSE(bridge.IO.Options.ImportCellProperties) << "the program's setting";
    bridge.IO.XLSImport(zoz::FromUtf8(base + ".xls"));
    EXPECT_TRUE(bridge.Grid.Comments.empty());
}

namespace {

// The place of the box of the comment at a 1-based cell, in pixels from the
// sheet's top-left corner, as the saved sheet's sizes put it: column widths
// of 256/7 units a pixel, row heights of 15 twips, offsets in 1/1024 of the
// column and 1/255 of the row.
struct TPixelBox {
    double Left, Top, Right, Bottom;
};

TPixelBox BoxInPixels(zoz::TXLSFile& file, int row, int col) {
    const zoz::TWorkSheet& sheet = *file.Workbook()->WorkSheets(file.ActiveSheet() - 1);
    const zoz::TNoteRecord* note = sheet.Notes().FindNote(row - 1, col - 1);
    if (note == nullptr || note->Dwg == nullptr) throw std::runtime_error("no box");
    const zoz::TClientAnchor a = note->Dwg->Shape()->ClientAnchor->Anchor();
    const auto x = [&](int col0, int dx) {
        double px = 0;
        for (int c = 1; c <= col0; ++c) px += file.GetColumnWidth(c) / (256.0 / 7);
        return px + dx / 1024.0 * file.GetColumnWidth(col0 + 1) / (256.0 / 7);
    };
    const auto y = [&](int row0, int dy) {
        double px = 0;
        for (int r = 1; r <= row0; ++r) px += file.GetRowHeight(r) / 15.0;
        return px + dy / 255.0 * file.GetRowHeight(row0 + 1) / 15.0;
    };
    return {x(a.Col1, a.Dx1), y(a.Row1, a.Dy1), x(a.Col2, a.Dx2), y(a.Row2, a.Dy2)};
}

// The top-left corner of a 1-based cell in pixels.
std::pair<double, double> CellCorner(zoz::TXLSFile& file, int row, int col) {
    double left = 0, top = 0;
    for (int c = 1; c < col; ++c) left += file.GetColumnWidth(c) / (256.0 / 7);
    for (int r = 1; r < row; ++r) top += file.GetRowHeight(r) / 15.0;
    return {left, top};
}

}  // namespace

// The box is 130 by 75 pixels (or what OnGetCommentBoxSize makes it), its
// top-left corner 14 pixels right of and 8 below the top-left corner of the
// cell one row up (row 1 for the first row) and one column right of the
// cell's merged range.
TEST(CommentExport, EachTableCommentIsSavedWithItsBoxPlacedAndSizedByTheRule) {
    TScratch scratch;
    TCellTable table(OutputShape());
    table.SetColWidths(3, 120);
    table.SetRowHeights(5, 40);
    TCommentBridge bridge(table);
    table.Merge(4, 6, 3, 2);  // E7:G8
    struct TCase {
        int Col, Row;  // table cell
        zoz::WideString Text, Saved;
        int ColSpan = 1, Width = 130, Height = 75;
    };
    const TCase cases[] = {
        {1, 0, u"on the first row", u"on the first row"},
        {2, 4, u"two\r\nlines", u"two\nlines"},
        {3, 5, u"beside a wide column, on a high row", u"beside a wide column, on a high row"},
        {4, 6, u"on a merged cell", u"on a merged cell", 3},
        {8, 150, u"sized by the hook", u"sized by the hook", 1, 200, 40},
    };
    for (const TCase& c : cases) bridge.Grid.Comments[{c.Col, c.Row}] = c.Text;
    bridge.IO.OnGetCommentBoxSize = [](zoz::TGridExcelIO&, int col, int row, int& width, int& height) {
        if (col == 8 && row == 150) width = 200, height = 40;
    };
    ASSERT_TRUE(bridge.IO.XLSExport(scratch.WidePath("comments.xls")));

    zoz::TXLSFile file;
    file.Connect();
    file.OpenFile(scratch.WidePath("comments.xls"));
    int32_t count = 0;
    for (int32_t r = 1; r <= 65536; ++r) count += file.GetCommentsCount(r);
    EXPECT_EQ(count, static_cast<int32_t>(std::size(cases)));
    for (const TCase& c : cases) {
        const int row = c.Row + 1, col = c.Col + 1;  // the program's sheet cell
        SCOPED_TRACE(zoz::ToUtf8(c.Text));
        EXPECT_EQ(file.GetCellComment(row, col), c.Saved);
        const TPixelBox box = BoxInPixels(file, row, col);
        const auto [left, top] = CellCorner(file, std::max(row - 1, 1), col + c.ColSpan);
        EXPECT_NEAR(box.Left, left + 14, 1);
        EXPECT_NEAR(box.Top, top + 8, 1);
        EXPECT_NEAR(box.Right - box.Left, c.Width, 1);
        EXPECT_NEAR(box.Bottom - box.Top, c.Height, 1);
    }
}

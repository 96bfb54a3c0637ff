// What one sheet becomes in a table: sizes at the sheet's zoom, line ends,
// typed values, cell properties, locked cells, the print orientation, and
// whole workbooks into a tabbed set of tables.
#include <memory>

#include "BridgeTestSupport.h"

using namespace bridge_test;
using tower2pad::TCellTable;

namespace {

// The format index that AddFormatWith copies from. A format made there differs from this one only
// in what its edit sets.
constexpr int kGeneral = 15;

class SheetImport : public testing::Test {
protected:
    // The user's format settings are global, so they are fixed before each test. Otherwise texts
    // such as "12.5" or "3/15/2023" would depend on what was set before.
    void SetUp() override { zoz::SetUserFormatSettings(zoz::InvariantFormatSettings()); }

    // A 5 x 8 sheet of numbers with some sizes of its own.
    void MakeSizedWorkbook(const std::string& path, int zoom) {
        MakeWorkbook(path, [zoom](zoz::TXLSFile& f) {
            // Every cell gets a number that tells its place: sheet row 2, column 3 holds 23. The
            // sheet counts from 1 and the table from 0, so this cell arrives at table column 2,
            // row 1.
            for (int r = 1; r <= 8; ++r)
                for (int c = 1; c <= 5; ++c) f.SetCellValue(r, c, zoz::TVariant::FromDouble(r * 10 + c));
            // Heights are in twentieths of a point: 600 / 20 = 30 points, and 30 * 96 / 72 = 40
            // pixels.
            f.SetRowHeight(2, 600);      // 40 pixels
            // Widths are in 1/256 of a character: 3657 / 256 is about 14.29 characters, at 7
            // pixels each 100 pixels.
            f.SetColumnWidth(3, 3657);   // 100 pixels
            f.SetSheetZoom(zoom);
        });
    }

    TScratch Scratch;
};

// Edits a copy of the base format and adds it to the workbook's list. The index returned is for
// cells of the same workbook f.
int AddFormatWith(zoz::TXLSFile& f, const std::function<void(zoz::TCellFormat&)>& edit) {
    zoz::TCellFormat format = f.GetFormatList(kGeneral);
    edit(format);
    return f.AddFormat(format);
}

}  // namespace

TEST_F(SheetImport, ZoomTwoHundredDoublesTheSizes) {
    MakeSizedWorkbook(Scratch.Path("z100.xls"), 100);
    MakeSizedWorkbook(Scratch.Path("z200.xls"), 200);
    TCellTable at100(InputShape()), at200(InputShape());
    TBoundBridge a(at100), b(at200);
    a.IO.XLSImport(Scratch.WidePath("z100.xls"));
    b.IO.XLSImport(Scratch.WidePath("z200.xls"));
    // The table's sizes carry 2 pixels on top of the sheet's, and the zoom scales only the sheet's
    // part: at 200 the row is 40 * 2 + 2 = 82, not 84.
    EXPECT_EQ(at100.RowHeights(1), 40 + 2);
    EXPECT_EQ(at200.RowHeights(1), 80 + 2);
    EXPECT_EQ(at100.ColWidths(2), 100 + 2);
    EXPECT_EQ(at200.ColWidths(2), 200 + 2);
    // The 2 extra pixels come off both sides before doubling. The loops also take in the rows and
    // columns that were given no size of their own.
    for (int r = 0; r < 8; ++r) EXPECT_EQ(at200.RowHeights(r) - 2, 2 * (at100.RowHeights(r) - 2)) << r;
    for (int c = 0; c < 5; ++c) EXPECT_EQ(at200.ColWidths(c) - 2, 2 * (at100.ColWidths(c) - 2)) << c;
    EXPECT_EQ(at200.DefaultRowHeight() - 2, 2 * (at100.DefaultRowHeight() - 2));
    EXPECT_EQ(at200.DefaultColWidth() - 2, 2 * (at100.DefaultColWidth() - 2));
    // Not the saved zoom: the bridge's own.
    b.IO.ZoomSaved = false;
    // The file still says 200, so 20 and 50 pixels can only come from this 50. The same table is
    // used again, so the import must also replace the 82 and 202 it set before.
    b.IO.SetZoom(50);
    b.IO.XLSImport(Scratch.WidePath("z200.xls"));
    EXPECT_EQ(at200.RowHeights(1), 20 + 2);
    EXPECT_EQ(at200.ColWidths(2), 50 + 2);
    // Without sizes the table keeps its own.
    TCellTable keep(InputShape());
    TBoundBridge c(keep);
    c.IO.Options.ImportCellSizes = false;
    c.IO.XLSImport(Scratch.WidePath("z200.xls"));
    // The sizes the table started with. Had the sheet's sizes come in at its zoom of 200, these
    // would be 82 and 202.
    EXPECT_EQ(keep.RowHeights(1), 22);
    EXPECT_EQ(keep.ColWidths(2), 64);
}

TEST_F(SheetImport, LineFeedsArriveAsTableLineEnds) {
    MakeWorkbook(Scratch.Path("lines.xls"), [](zoz::TXLSFile& f) {
        f.SetCellValue(1, 1, zoz::TVariant::FromString(u"two\nlines"));
        f.SetCellValue(1, 2, zoz::TVariant::FromString(u"old\r\nbreak"));
    });
    TCellTable table(InputShape());
    TBoundBridge bridge(table);
    bridge.IO.XLSImport(Scratch.WidePath("lines.xls"));
    EXPECT_EQ(table.Cells(0, 0), u"two\r\nlines");
    // Each line feed gets a carriage return in front, even where one stands already, so \r\n
    // arrives as \r\r\n.
    EXPECT_EQ(table.Cells(1, 0), u"old\r\r\nbreak");
    // With this off, a lone line feed still becomes \r\n, but an existing \r\n stays as it is.
    bridge.IO.UseUnicode = false;
    bridge.IO.XLSImport(Scratch.WidePath("lines.xls"));
    EXPECT_EQ(table.Cells(0, 0), u"two\r\nlines");
    EXPECT_EQ(table.Cells(1, 0), u"old\r\nbreak");
}

TEST_F(SheetImport, DisplayTextsFollowTheNumberFormats) {
    MakeWorkbook(Scratch.Path("formats.xls"), [](zoz::TXLSFile& f) {
        const int twoDecimals = AddFormatWith(f, [](zoz::TCellFormat& m) { m.Format = u"0.00"; });
        const int date = AddFormatWith(f, [](zoz::TCellFormat& m) { m.Format = u"dd.mm.yyyy"; });
        const int time = AddFormatWith(f, [](zoz::TCellFormat& m) { m.Format = u"hh:mm"; });
        f.SetCellValueX(1, 1, {zoz::TVariant::FromDouble(12.5), twoDecimals, false});
        f.SetCellValue(1, 2, zoz::TVariant::FromDouble(12.5));
        // Day 45000 is 15 March 2023 and the fraction .75 is 18:00. The date format shows only the
        // day, and the next cell's time format only the hour and minute.
        f.SetCellValueX(1, 3, {zoz::TVariant::FromDouble(45000.75), date, false});
        f.SetCellValueX(1, 4, {zoz::TVariant::FromDouble(0.75), time, false});
        f.SetCellValue(1, 5, zoz::TVariant::FromBoolean(true));
        f.SetCellValue(1, 6, zoz::TVariant::FromInteger(7));
        f.SetCellValue(1, 7, zoz::TVariant::FromString(u"text"));
    });
    TCellTable table(InputShape());
    TBoundBridge bridge(table);
    bridge.IO.XLSImport(Scratch.WidePath("formats.xls"));
    EXPECT_EQ(table.Cells(0, 0), u"12.50");
    EXPECT_EQ(table.Cells(1, 0), u"12.5");
    EXPECT_EQ(table.Cells(2, 0), u"15.03.2023");
    EXPECT_EQ(table.Cells(3, 0), u"18:00");
    EXPECT_EQ(table.Cells(4, 0), u"TRUE");
    EXPECT_EQ(table.Cells(5, 0), u"7");
    {
        // The comma applies to this block only; the import after it expects a decimal point again.
        // Both the 0.00 format and the unformatted number follow the setting.
        TSettingsScope comma(DecimalCommaSettings());
        bridge.IO.XLSImport(Scratch.WidePath("formats.xls"));
        EXPECT_EQ(table.Cells(0, 0), u"12,50");
        EXPECT_EQ(table.Cells(1, 0), u"12,5");
    }
    // Without display texts: numbers as plain values, dates and times in
    // the user's short date and long time.
    bridge.IO.Options.ImportCellFormats = false;
    bridge.IO.XLSImport(Scratch.WidePath("formats.xls"));
    // The cell's 0.00 format is no longer applied, so the trailing zero is gone.
    EXPECT_EQ(table.Cells(0, 0), u"12.5");
    EXPECT_EQ(table.Cells(1, 0), u"12.5");
    // The value's kind still comes from the cell's number format: 45000.75 is shown as a date,
    // without its time of day.
    EXPECT_EQ(table.Cells(2, 0), u"3/15/2023");
    EXPECT_EQ(table.Cells(3, 0), u"6:00:00 PM");
    EXPECT_EQ(table.Cells(4, 0), u"TRUE");
    EXPECT_EQ(table.Cells(6, 0), u"text");
}

TEST_F(SheetImport, CellPropertiesComeAlongWhenAskedFor) {
    MakeWorkbook(Scratch.Path("look.xls"), [](zoz::TXLSFile& f) {
        const int bold = AddFormatWith(f, [](zoz::TCellFormat& m) {
            m.Font.Name = u"Courier New";
            m.Font.Size20 = 240;
            m.Font.Style.Include(zoz::TCellFontStyle::flsBold);
            m.Font.ColorIndex = 3;  // red
            m.FillPattern = {zoz::fps_Solid, 6, 65};  // yellow
            m.HAlignment = zoz::THCellAlignment::fha_center;
        });
        // A negative number takes the second section, which shows it without its sign, so the
        // minus in the text is the one written in the format.
        const int red = AddFormatWith(f, [](zoz::TCellFormat& m) { m.Format = u"[Blue]0;[Red]-0"; });
        f.SetCellValueX(1, 1, {zoz::TVariant::FromString(u"title"), bold, false});
        f.SetCellValue(1, 2, zoz::TVariant::FromDouble(3));
        f.SetCellValue(1, 3, zoz::TVariant::FromBoolean(false));
        f.SetCellValue(1, 4, zoz::TVariant::FromString(u"left"));
        f.SetCellValueX(1, 5, {zoz::TVariant::FromDouble(-4), red, false});
    });
    TCellTable table(InputShape());
    TBoundBridge bridge(table);
    bridge.IO.XLSImport(Scratch.WidePath("look.xls"));
    EXPECT_TRUE(table.CellStyle(0, 0).IsEmpty());  // not without the option

    bridge.IO.Options.ImportCellProperties = true;
    bridge.IO.XLSImport(Scratch.WidePath("look.xls"));
    const tower2pad::TCellAppearance title = table.CellAppearance(0, 0);
    EXPECT_EQ(title.Font.Name, u"Courier New");
    // 240 twentieths are 12 points, and 12 * 96 / 72 = 16 pixels. The minus follows the Windows
    // convention for a height of the characters rather than of the line.
    EXPECT_EQ(title.Font.Height, -16);  // 12 points at 96 pixels per inch
    EXPECT_TRUE(title.Font.Style.Bold);
    // Red is in the high byte here, the reverse of a Windows COLORREF, where red is 0x0000FF.
    EXPECT_EQ(title.Font.Color, 0xFF0000u);
    EXPECT_EQ(title.Color, 0xFFFF00u);
    EXPECT_EQ(title.Alignment, tower2pad::THorzAlign::Center);
    // This cell and the next two have no alignment of their own, so the side follows from the type
    // of the value.
    EXPECT_EQ(table.CellAppearance(1, 0).Alignment, tower2pad::THorzAlign::Right);   // a number
    EXPECT_EQ(table.CellAppearance(2, 0).Alignment, tower2pad::THorzAlign::Center);  // a Boolean
    EXPECT_EQ(table.CellAppearance(3, 0).Alignment, tower2pad::THorzAlign::Left);    // a text
    EXPECT_EQ(table.CellAppearance(3, 0).Color, 0xFFFFFFu);  // no fill
    EXPECT_EQ(table.Cells(4, 0), u"-4");  // the second section, its minus a literal
    EXPECT_EQ(table.CellAppearance(4, 0).Font.Color, 0xFF0000u);  // the colour the format asks for
}

TEST_F(SheetImport, LockedCellsBecomeReadOnlyWhenAskedFor) {
    MakeWorkbook(Scratch.Path("locked.xls"), [](zoz::TXLSFile& f) {
        // Only the open cell needs a format: a cell is locked unless its format says otherwise.
        const int open = AddFormatWith(f, [](zoz::TCellFormat& m) { m.Locked = false; });
        f.SetCellValue(1, 1, zoz::TVariant::FromString(u"locked"));
        f.SetCellValueX(1, 2, {zoz::TVariant::FromString(u"open"), open, false});
    });
    TCellTable table(InputShape());
    TBoundBridge bridge(table);
    bridge.IO.XLSImport(Scratch.WidePath("locked.xls"));
    EXPECT_FALSE(table.CellStyle(0, 0).ReadOnly);
    bridge.IO.Options.ImportLockedCellsAsReadonly = true;
    bridge.IO.XLSImport(Scratch.WidePath("locked.xls"));
    EXPECT_TRUE(table.CellStyle(0, 0).ReadOnly);
    EXPECT_FALSE(table.CellStyle(1, 0).ReadOnly);
}

TEST_F(SheetImport, PrintOrientationComesFromValidPrinterSettings) {
    // Imports a one-cell sheet with these print flags into a new table and returns the orientation
    // the table ends with. Nothing carries over from one call to the next.
    const auto orientation = [&](uint8_t flags, bool tablePortrait) {
        MakeWorkbook(Scratch.Path("print.xls"), [flags](zoz::TXLSFile& f) {
            f.SetCellValue(1, 1, zoz::TVariant::FromString(u"x"));
            f.SetPrintOptions(flags);
        });
        TCellTable table(InputShape());
        TBoundBridge bridge(table);
        bridge.Grid.Printing.Portrait = tablePortrait;
        bridge.IO.XLSImport(Scratch.WidePath("print.xls"));
        return bridge.Grid.Printing.Portrait;
    };
    // Here and in the next call the table starts with the opposite orientation, so the result must
    // come from the sheet: bit 0x02 set means portrait, clear means landscape.
    EXPECT_TRUE(orientation(0x02, false));   // portrait
    EXPECT_FALSE(orientation(0x00, true));   // landscape
    // Bit 0x04 marks the settings as not valid, and then 0x02 is not looked at: 0x04 alone would
    // read as landscape and 0x06 as portrait, yet the table's own value stays in both.
    EXPECT_TRUE(orientation(0x04, true));    // settings not valid: the table keeps its own
    EXPECT_FALSE(orientation(0x06, false));
}

namespace {

// Tables in tabs, as a tabbed set holds them.
class TTabs final : public zoz::TGridTabsAccess {
public:
    int TabCount() const override { return static_cast<int>(FTabs.size()); }
    // The reference points into the tab and holds until Clear destroys it. Indexes count from 0
    // and are not checked.
    zoz::TGridAccess& Tab(int i) override { return *FTabs[static_cast<size_t>(i)]->Grid; }
    zoz::WideString TabName(int i) const override { return FTabs[static_cast<size_t>(i)]->Name; }
    void SetTabName(int i, const zoz::WideString& name) override { FTabs[static_cast<size_t>(i)]->Name = name; }
    void Clear() override { FTabs.clear(); }
    // The grid is bound to the tab's own table, so the tab must be in its final place first. It
    // lives on the heap, and moving the pointer into the list leaves the table where it is.
    int AddTab(const zoz::WideString& name) override {
        auto tab = std::make_unique<TTab>();
        tab->Name = name;
        tab->Grid = std::make_unique<tower2pad::TCellTableGrid>(tab->Table);
        FTabs.push_back(std::move(tab));
        return TabCount() - 1;
    }
    int ShownTab() const override { return FShown; }
    void SetShownTab(int i) override { FShown = i; }

    // Gives the tests the table itself, which the interface shows only through its grid.
    TCellTable& Table(int i) { return FTabs[static_cast<size_t>(i)]->Table; }

private:
    struct TTab {
        zoz::WideString Name;
        // Declared before Grid, so that the grid, which refers to this table, is destroyed first.
        TCellTable Table{InputShape()};
        std::unique_ptr<tower2pad::TCellTableGrid> Grid;
    };
    std::vector<std::unique_ptr<TTab>> FTabs;
    int FShown = 0;
};

}  // namespace

TEST_F(SheetImport, ATabbedSetTakesEverySheetAndGivesThemBack) {
    TTabs tabs;
    // A tab from before the import. The count of 4 below, with iris first, shows that importing a
    // whole workbook clears the set.
    tabs.AddTab(u"stale");
    zoz::TGridExcelIO io;
    tower2pad::ApplyProgramSettings(io);
    // The set is bound in place of a single table, which is why CellGrid is null afterwards.
    io.SetDarErudOdarirer(&tabs);
    EXPECT_EQ(io.CellGrid(), nullptr);
    io.XLSImport(WideDataPath("corpus/excel/datasets.xls"));
    ASSERT_EQ(tabs.TabCount(), 4);
    EXPECT_EQ(tabs.TabName(0), u"iris");
    EXPECT_EQ(tabs.TabName(3), u"quakes");
    // The heading row counts too: 32 rows of data and the headings make 33.
    EXPECT_EQ(tabs.Table(1).RowCount(), 33);
    EXPECT_EQ(tabs.Table(3).RowCount(), 1001);
    EXPECT_EQ(tabs.Table(1).Cells(0, 0), u"mpg");
    EXPECT_EQ(tabs.ShownTab(), 0);

    // Not the first tab, so that an export that simply ended on tab 0 would be noticed.
    tabs.SetShownTab(2);
    io.Options.ExportOverwrite = zoz::TExportOverwrite::omAlways;
    ASSERT_TRUE(io.XLSExport(Scratch.WidePath("set.xls")));
    EXPECT_EQ(tabs.ShownTab(), 2);  // shown again as before
    const minijson::Value book = ReadWithXlrd(Scratch.Path("set.xls"));
    ASSERT_EQ(book["sheets"].Items.size(), 4u);
    EXPECT_EQ(book["sheets"][1]["name"].Text, u"mtcars");
    // The same count as the imported table's, so the export neither dropped rows nor added empty
    // ones.
    EXPECT_EQ(book["sheets"][3]["nrows"].Number, 1001);
    EXPECT_EQ((*XlrdCell(book["sheets"][1], 0, 0))[3].Text, u"mpg");

    // A single sheet goes into the shown table.
    io.XLSImport(WideDataPath("corpus/excel/deaths.xls"), 2);
    // Importing one sheet does not clear the set. Tab 2 is still the shown one, so its table takes
    // the sheet and the other tabs stay.
    EXPECT_EQ(tabs.TabCount(), 4);
    EXPECT_EQ(tabs.Table(2).RowCount(), 19);
    // Binding a table forgets the set.
    TCellTable single(InputShape());
    tower2pad::TCellTableGrid grid(single);
    // A bridge is bound either to one table or to a set: binding either one leaves the other null.
    io.SetCellGrid(&grid);
    EXPECT_EQ(io.DarErudOdarirer(), nullptr);
}

// The Save command's export of the program's output table, read back by
// python3-xlrd and by the engine's own import.
#include <cmath>

#include "BridgeTestSupport.h"

using namespace bridge_test;
using tower2pad::TCellTable;

namespace {

// The output table as the user leaves it after converting and editing.
void FillOutputTable(TCellTable& table) {
    const char16_t* header[3][6] = {{u"Възел", u"N", u"Mx", u"My", u"Qx", u"Qy"},
                                    {u"", u"[kN]", u"[kNm]", u"[kNm]", u"[kN]", u"[kN]"},
                                    {u"", u"", u"", u"", u"", u""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) table.SetCells(c, r, header[r][c]);
    const char16_t* body[][6] = {
        {u"138", u"12,5", u"12%", u"true", u"12.30", u"A\r\nB"},
        {u"|-", u"-59,75", u"1.234,5", u"*", u"=A1+1", u"0"},
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c) table.SetCells(c, r + 3, body[r][c]);
}

class ProgramExport : public testing::Test {
protected:
    void SetUp() override {
        FillOutputTable(Table);
        TBoundBridge bridge(Table);
        ASSERT_TRUE(bridge.IO.XLSExport(Scratch.WidePath("loads.xls")));
        Book = ReadWithXlrd(Scratch.Path("loads.xls"));
    }

    const minijson::Value& Sheet() const { return Book["sheets"][0]; }
    const minijson::Value& Cell(int row, int col) const {
        const minijson::Value* cell = XlrdCell(Sheet(), row, col);
        if (cell == nullptr) throw std::runtime_error("no cell");
        return *cell;
    }
    const minijson::Value& Xf(const minijson::Value& cell) const {
        return Book["xfs"][static_cast<size_t>(cell[4].Number)];
    }
    const minijson::Value& Font(const minijson::Value& cell) const {
        return Book["fonts"][static_cast<size_t>(Xf(cell)["font"].Number)];
    }
    // The colour index xlrd reports for the palette entry nearest to the
    // colour (entries 8 to 62, the lower one on ties).
    int NearestColourIndex(int red, int green, int blue) const {
        int best = -1;
        double bestDistance = 1e9;
        for (int i = 8; i <= 62; ++i) {
            const minijson::Value& rgb = Book["palette"][std::to_string(i)];
            const double d = std::pow(rgb[0].Number - red, 2) + std::pow(rgb[1].Number - green, 2) +
                             std::pow(rgb[2].Number - blue, 2);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }

    TSettingsScope Settings{DecimalCommaSettings()};
    TScratch Scratch;
    TCellTable Table{OutputShape()};
    minijson::Value Book;
};

}  // namespace

TEST_F(ProgramExport, OneSheetNamedFromTheTemplateHoldsTheWholeTable) {
    ASSERT_EQ(Book["sheets"].Items.size(), 1u);
    EXPECT_EQ(Sheet()["name"].Text, u"Sheet1");
    EXPECT_EQ(Sheet()["nrows"].Number, 200);
    EXPECT_EQ(Sheet()["ncols"].Number, 10);
    EXPECT_TRUE(Sheet()["merged"].Items.empty());
}

TEST_F(ProgramExport, ColumnsAre2267UnitsAndRows300Twips) {
    for (int c = 0; c < 10; ++c) EXPECT_EQ(Sheet()["colwidths"][std::to_string(c)].Number, 2267) << c;
    for (int r = 0; r < 200; ++r) EXPECT_EQ(Sheet()["rowheights"][std::to_string(r)].Number, 300) << r;
}

TEST_F(ProgramExport, TextsBecomeTypedValues) {
    EXPECT_EQ(Cell(3, 0)[2].Number, kXlNumber);
    EXPECT_EQ(Cell(3, 0)[3].Number, 138);
    EXPECT_EQ(Cell(3, 1)[2].Number, kXlNumber);  // 12,5 under a decimal comma
    EXPECT_EQ(Cell(3, 1)[3].Number, 12.5);
    EXPECT_EQ(Cell(3, 2)[2].Number, kXlNumber);
    EXPECT_EQ(Cell(3, 2)[3].Number, 0.12);
    EXPECT_EQ(Xf(Cell(3, 2))["format"].Text, u"0%");
    EXPECT_EQ(Cell(3, 3)[2].Number, kXlBoolean);
    EXPECT_EQ(Cell(3, 3)[3].Number, 1);
    EXPECT_EQ(Cell(3, 4)[2].Number, kXlText);  // not a number here, and not a time
    EXPECT_EQ(Cell(3, 4)[3].Text, u"12.30");
    EXPECT_EQ(Cell(4, 1)[3].Number, -59.75);
    EXPECT_EQ(Cell(4, 2)[3].Number, 1234.5);  // correctly grouped thousands
    EXPECT_EQ(Cell(4, 3)[3].Text, u"*");
    EXPECT_EQ(Cell(4, 0)[3].Text, u"|-");
    // A formula, its result left to be computed when the file is opened.
    EXPECT_EQ(Cell(4, 4)[2].Number, kXlError);
    EXPECT_EQ(FormulasReadByXlrd(Scratch.Path("loads.xls")).at("0 4 4"), "A1+1.0");
    EXPECT_EQ(Cell(0, 0)[3].Text, u"Възел");
    // Empty cells are written as blank cells with the format the table gives them.
    EXPECT_EQ(Cell(2, 3)[2].Number, kXlBlank);
    EXPECT_EQ(Cell(150, 7)[2].Number, kXlBlank);
}

TEST_F(ProgramExport, LineBreaksBecomeLineFeedsWithWordWrap) {
    EXPECT_EQ(Cell(3, 5)[2].Number, kXlText);
    EXPECT_EQ(Cell(3, 5)[3].Text, u"A\nB");
    EXPECT_TRUE(Xf(Cell(3, 5))["wrap"].Number != 0);
    EXPECT_FALSE(Xf(Cell(3, 4))["wrap"].Number != 0);
}

TEST_F(ProgramExport, HeaderCellsAreBoldOnTheNearestPaletteFill) {
    const int fill = NearestColourIndex(0xF0, 0xF0, 0xF0);  // the table's header colour
    for (const auto& [row, col] : {std::pair{0, 0}, {1, 3}, {2, 5}, {0, 9}, {150, 0}}) {
        const minijson::Value& cell = Cell(row, col);
        EXPECT_EQ(Font(cell)["weight"].Number, 700) << row << "," << col;
        EXPECT_EQ(Font(cell)["name"].Text, u"Tahoma");
        EXPECT_EQ(Font(cell)["height"].Number, 165);
        EXPECT_EQ(Xf(cell)["pattern"].Number, 1) << row << "," << col;  // solid
        EXPECT_EQ(Xf(cell)["pattern_colour"].Number, fill) << row << "," << col;
    }
}

TEST_F(ProgramExport, OrdinaryCellsAreTahoma825PointsWithoutFill) {
    for (const auto& [row, col] : {std::pair{3, 1}, {3, 2}, {3, 4}, {4, 4}, {199, 9}}) {
        const minijson::Value& cell = Cell(row, col);
        EXPECT_EQ(Font(cell)["name"].Text, u"Tahoma") << row << "," << col;
        EXPECT_EQ(Font(cell)["height"].Number, 165);  // twentieths of a point: 8.25 points
        EXPECT_EQ(Font(cell)["weight"].Number, 400);
        EXPECT_EQ(Xf(cell)["pattern"].Number, 0) << row << "," << col;
    }
}

TEST_F(ProgramExport, TheEnginesOwnImportReadsTheTableBack) {
    TCellTable input(InputShape());
    TBoundBridge bridge(input);
    bridge.IO.XLSImport(Scratch.WidePath("loads.xls"));
    EXPECT_EQ(input.RowCount(), 200);
    EXPECT_EQ(input.ColCount(), 10);
    const std::vector<std::pair<std::pair<int, int>, std::u16string>> expected = {
        {{0, 0}, u"Възел"}, {{1, 1}, u"[kN]"},  {{0, 3}, u"138"},     {{1, 3}, u"12,5"},
        {{2, 3}, u"12%"},   {{3, 3}, u"TRUE"},  {{4, 3}, u"12.30"},   {{5, 3}, u"A\r\nB"},
        {{1, 4}, u"-59,75"}, {{2, 4}, u"1234,5"}, {{9, 199}, u""},
        // A formula shows its stored result, which the save leaves to be computed.
        {{4, 4}, u"#NULL!"},
    };
    for (const auto& [at, text] : expected)
        EXPECT_EQ(input.Cells(at.first, at.second), text) << at.first << "," << at.second;
    // Imported with the formulas, it shows its formula.
    TCellTable formulas(InputShape());
    TBoundBridge withFormulas(formulas);
    withFormulas.IO.Options.ImportCellProperties = true;
    withFormulas.IO.XLSImport(Scratch.WidePath("loads.xls"));
    EXPECT_EQ(formulas.Cells(4, 4), u"=A1+1");
    // Sizes come back as the table had them.
    EXPECT_EQ(input.ColWidths(3), 64);
    EXPECT_EQ(input.RowHeights(3), 22);
    EXPECT_EQ(input.DefaultRowHeight() > 0, true);
}

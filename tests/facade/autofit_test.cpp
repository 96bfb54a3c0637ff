// Autofit of column widths and row heights from the measured texts of the
// cells: with a measure whose sizes are known exactly, and with the
// engine's own estimate.
#include <gtest/gtest.h>

#include <cmath>

#include "FacadeTestSupport.h"
#include "zozUTextMeasure.h"

namespace zoz::facadetest {
namespace {

// Every character 10 pixels wide and every line 20 pixels high at 10
// points, both in proportion to the font size: the digit zero of the
// default font (Arial 10) is 10 pixels wide, so a column width unit is
// 10 / 256 pixels.
class TFixedMeasure final : public TTextMeasure {
public:
    // The width counts UTF-16 units and the height depends on the font alone, so an expected size
    // can be worked out in the head: "abc" at 20 points has a scale of 2 and is 60 pixels wide and
    // 40 high.
    TTextExtent MeasureLine(std::u16string_view line, const TCellFont& font) const override {
        const double scale = FontPoints(font) / 10.0;
        return {static_cast<double>(line.size()) * 10.0 * scale, 20.0 * scale};
    }
};

// The sizes the rules give with TFixedMeasure: the text's pixels and the
// padding (5 pixels for a column, 1 for a row), in width units of 10 / 256
// pixels or in twips of 1/15 pixel.
constexpr int32_t FixedWidth(double textPixels) { return static_cast<int32_t>((textPixels + 5) * 256 / 10); }
// One line of the default font gives (20 + 1) * 15 = 315 twips, two lines give 615. The cast cuts
// off fractions, but with whole pixels there are none. The widths come out whole too: the texts
// are multiples of 10 pixels, and 5 pixels are exactly 128 width units.
constexpr int32_t FixedHeight(double textPixels) { return static_cast<int32_t>((textPixels + 1) * 15); }

// The fill character is neither a blank nor a line break, so the text stays one line of a known
// length.
WideString Chars(size_t count, char16_t c = u'x') { return WideString(count, c); }

// Each test gets a new fixture and so a new workbook of one sheet. The members are destroyed in
// reverse order, which makes their order of declaration matter.
class Autofit : public testing::Test {
protected:
    void SetUp() override {
        File.Connect();
        File.NewFile(1);
        // Size20 counts twentieths of a point, so 200 is 10 points and the scale of TFixedMeasure
        // is 1. The expected sizes all rest on this; a failure here ends SetUp and the test body
        // does not run.
        ASSERT_EQ(File.GetFontList(0).Size20, 200) << "the template's default font is a 10-point one";
        // The file gets the address of the measure and uses it in the later autofit calls, so the
        // object has to stay alive as long as the file is used.
        File.SetTextMeasure(&Measure);
    }
    // A cell format of the default one, changed.
    template <class Change>
    int32_t Format(Change change) {
        // Works on a copy of format 15, so the default format itself stays as it is. The index
        // returned by AddFormat is what Set and SetText take as xf.
        TCellFormat f = File.GetFormatList(15);
        change(f);
        return File.AddFormat(f);
    }
    // The default xf of -1 names no format of its own; the tests that leave it out expect the
    // sizes of the default 10-point font.
    void Set(int32_t row, int32_t col, TVariant value, int32_t xf = -1) {
        File.SetCellValueX(row, col, TXlsCellValue{std::move(value), xf, false});
    }
    void SetText(int32_t row, int32_t col, const WideString& text, int32_t xf = -1) {
        Set(row, col, TVariant::FromString(text), xf);
    }

    // In force before File is built and until after it is gone, so that month names and TRUE do
    // not depend on the settings of the machine.
    TUserSettingsScope User{InvariantFormatSettings()};
    // Declared before File and therefore destroyed after it, because File holds its address.
    TFixedMeasure Measure;
    TXLSFile File;
};

// ---- Columns ----

TEST_F(Autofit, AColumnTakesTheWidthOfItsWidestText) {
    SetText(1, 1, Chars(3));
    SetText(2, 1, Chars(30));
    SetText(7, 1, u"short\n" + Chars(12) + u"\nlines");
    SetText(1, 3, u"ab");
    // Column 2 lies inside the range although it has no cells, to show that fitting a range leaves
    // such a column alone.
    File.AutofitCol(1, 3, false, 1.0);
    EXPECT_EQ(File.GetColumnWidth(1), FixedWidth(30 * 10));
    EXPECT_EQ(File.GetColumnWidth(2), File.DefaultColWidth()) << "a column without texts keeps its width";
    EXPECT_EQ(File.GetColumnWidth(3), FixedWidth(2 * 10)) << "a column gets narrower too";
    EXPECT_TRUE(File.IsFileModified());

    // The whole text has 51 characters, but its longest line has 40, so the width is 405 pixels or
    // 10368 units. It also exceeds the 30 characters of row 2, which decided the width before.
    SetText(8, 1, Chars(10) + u"\n" + Chars(40));
    File.AutofitCol(1, 1, false, 1.0);
    EXPECT_EQ(File.GetColumnWidth(1), FixedWidth(40 * 10)) << "the widest line of a text of several lines";
}

TEST_F(Autofit, NumbersAndDatesAreMeasuredAsTheirFormatsShowThem) {
    Set(1, 1, TVariant::FromDouble(1), Format([](TCellFormat& f) { f.Format = u"0.000000"; }));
    // The serial 45293 is 2 January 2024; 73 days later, 45366 is 15 March. The text shown has 13
    // characters where the bare number has 5, so the width tells which of the two was measured.
    Set(1, 2, TVariant::FromDouble(45366), Format([](TCellFormat& f) { f.Format = u"dd mmmm yyyy"; }));
    Set(1, 3, TVariant::FromBoolean(true));
    // The stored result deliberately differs from what the formula would give: A1 is 1, so =A1*2
    // would be 2. Six characters of width mean that the stored 123456 was measured and nothing was
    // calculated.
    File.SetCellFormulaX(1, 4, u"=A1*2", TVariant::FromDouble(123456));
    File.AutofitCol(1, 4, false, 1.0);
    EXPECT_EQ(File.GetColumnWidth(1), FixedWidth(8 * 10)) << "1.000000";
    EXPECT_EQ(File.GetColumnWidth(2), FixedWidth(13 * 10)) << "15 March 2024";
    EXPECT_EQ(File.GetColumnWidth(3), FixedWidth(4 * 10)) << "TRUE";
    EXPECT_EQ(File.GetColumnWidth(4), FixedWidth(6 * 10)) << "a formula's stored result";
}

TEST_F(Autofit, IgnoreStringsMeasuresOnlyTheOtherValues) {
    SetText(1, 1, u"a heading much wider than the numbers");
    Set(2, 1, TVariant::FromDouble(12345));
    // A formula whose result is a text counts as a string as well. If it were measured, its 19
    // characters would outdo the five digits of row 2, which are to give 55 pixels or 1408 units.
    File.SetCellFormulaX(3, 1, u"=\"formula text result\"", TVariant::FromString(u"formula text result"));
    SetText(1, 2, u"only text");
    File.AutofitCol(1, 2, true, 1.0);
    EXPECT_EQ(File.GetColumnWidth(1), FixedWidth(5 * 10));
    EXPECT_EQ(File.GetColumnWidth(2), File.DefaultColWidth());
}

TEST_F(Autofit, TextsAreMeasuredInTheFontOfTheirCellFormat) {
    const int32_t big = Format([](TCellFormat& f) { f.Font.Size20 = 400; });
    SetText(1, 1, u"abc", big);
    SetText(1, 2, u"abc");
    SetText(1, 3, u"one\ntwo", big);
    File.AutofitCol(1, 2, false, 1.0);
    File.AutofitRow(1, 1, false, false, 1.0);
    EXPECT_EQ(File.GetColumnWidth(1), FixedWidth(3 * 20));
    EXPECT_EQ(File.GetColumnWidth(2), FixedWidth(3 * 10));
    // C1 decides the height with two lines of 40 pixels, 81 * 15 = 1215 twips. Fitting a row looks
    // at its cells in all columns, also at those the column fit above left out.
    EXPECT_EQ(File.GetRowHeight(1), FixedHeight(2 * 40));
}

TEST_F(Autofit, AdjustmentScalesTheSizeFound) {
    SetText(1, 1, Chars(10));
    SetText(1, 2, Chars(10));
    SetText(1, 3, Chars(10));
    File.AutofitCol(1, 1, false, 2.0);
    File.AutofitCol(2, 2, false, 0.0);
    File.AutofitCol(3, 3, false, -1.0);
    // The factor applies to the padding too: 2 * 105 = 210 pixels or 5376 units, not the 205
    // pixels that scaling the text alone would give.
    EXPECT_EQ(File.GetColumnWidth(1), 2 * FixedWidth(10 * 10));
    EXPECT_EQ(File.GetColumnWidth(2), FixedWidth(10 * 10)) << "0 counts as 1";
    EXPECT_EQ(File.GetColumnWidth(3), FixedWidth(10 * 10)) << "a negative value counts as 1";
    File.AutofitRow(1, 1, false, false, 1.5);
    // The scaled height is rounded up to a whole pixel before it becomes twips: 21 * 1.5 = 31.5
    // pixels become 32, which is 480 twips. FixedHeight cannot express this, as it would not round
    // up.
    EXPECT_EQ(File.GetRowHeight(1), static_cast<int32_t>(std::ceil((20 + 1) * 1.5) * 15));
}

TEST_F(Autofit, SizesStayWithinTheLimitsOfTheFile) {
    // 300 characters need 3005 pixels or 76928 units, more than the 65280 units (255 characters) a
    // column can have. The 500 lines below need over 150000 twips, against a limit of 8180 (409
    // points).
    SetText(1, 1, Chars(300));
    WideString lines;
    for (int i = 0; i < 500; ++i) lines += u"line\n";
    SetText(2, 2, lines);
    File.AutofitCol(1, 1, false, 1.0);
    File.AutofitRow(2, 2, false, false, 1.0);
    EXPECT_EQ(File.GetColumnWidth(1), 255 * 256);
    EXPECT_EQ(File.GetRowHeight(2), 409 * 20);
}

TEST_F(Autofit, MergedCellsDoNotCount) {
    // Inside the merged range this text would ask for 505 pixels and three lines. Neither size may
    // show up in the columns and rows the range covers.
    SetText(1, 1, Chars(50) + u"\n" + Chars(50) + u"\n" + Chars(50));
    File.MergeCells(1, 1, 2, 2);
    // A3 lies below the merged range and alone decides column 1. Column 2 has nothing outside the
    // range and keeps the default width, while C1 decides row 1.
    SetText(3, 1, Chars(4));
    SetText(1, 3, u"one line");
    File.AutofitCol(1, 2, false, 1.0);
    File.AutofitRow(1, 2, false, false, 1.0);
    EXPECT_EQ(File.GetColumnWidth(1), FixedWidth(4 * 10));
    EXPECT_EQ(File.GetColumnWidth(2), File.DefaultColWidth());
    EXPECT_EQ(File.GetRowHeight(1), FixedHeight(20));
}

TEST_F(Autofit, ColumnAndRowRangesComeInAnyOrderAndAreCutToTheSheet) {
    // Column 256 is the last one of an xls sheet, so the range from 300 down to 0 has to be turned
    // round and cut to 1 to 256 to reach both texts.
    SetText(1, 256, Chars(4));
    SetText(2, 1, Chars(6));
    File.AutofitCol(300, 0, false, 1.0);
    EXPECT_EQ(File.GetColumnWidth(256), FixedWidth(4 * 10));
    EXPECT_EQ(File.GetColumnWidth(1), FixedWidth(6 * 10));
    SetText(3, 1, u"a\nb");
    // Both ends lie outside the sheet, which has 65536 rows. The fit must also stop at the last
    // used row, since creating rows on the way would raise MaxRow.
    File.AutofitRow(70000, -5, false, false, 1.0);
    EXPECT_EQ(File.GetRowHeight(3), FixedHeight(2 * 20));
    EXPECT_EQ(File.MaxRow(), 3) << "no rows beyond the used ones";
}

// ---- Rows ----

TEST_F(Autofit, ARowTakesTheHeightOfItsTallestText) {
    SetText(1, 1, u"one");
    SetText(1, 2, u"one\ntwo");
    // A carriage return with a line feed is one break and a lone carriage return is another, so
    // these are three lines, 61 * 15 = 915 twips.
    SetText(2, 1, u"a\r\nb\rc");
    SetText(3, 1, u"single");
    File.AutofitRow(1, 3, false, false, 1.0);
    EXPECT_EQ(File.GetRowHeight(1), FixedHeight(2 * 20));
    EXPECT_EQ(File.GetRowHeight(2), FixedHeight(3 * 20));
    EXPECT_EQ(File.GetRowHeight(3), FixedHeight(20));
}

TEST_F(Autofit, WrappedTextsBreakAtBlanksWhereTheyAreWiderThanTheColumn) {
    const int32_t wrap = Format([](TCellFormat& f) { f.WrapText = true; });
    // The width is 2688 units or 105 pixels. The 5 pixels of padding are taken off again before a
    // text is wrapped, which leaves the 100 pixels the cases below count on.
    File.SetColumnWidth(1, FixedWidth(100));  // 100 pixels, 10 characters, inside the padding
    File.SetColumnWidth(2, FixedWidth(100));
    SetText(1, 1, u"aaaa bbbb cccc", wrap);      // "aaaa bbbb" fits, "cccc" does not
    // The first word needs 160 pixels and has no blank to break at. Two lines are expected in all,
    // so "qr" must not lead to a third.
    SetText(2, 1, u"abcdefghijklmnop qr", wrap);  // a word wider than the column
    // Line breaks in the text and wrapping add up: the first line wraps into two and "x" is the
    // third.
    SetText(3, 1, u"aaaa bbbb cccc\nx", wrap);
    SetText(4, 1, u"aaaa bbbb cccc");            // not wrapped
    // Ten characters are exactly 100 pixels. Only a text wider than the column may wrap, so a
    // comparison that also caught equal widths would give two lines here.
    SetText(5, 1, u"aaaa bbbbb", wrap);           // exactly as wide as the column
    File.AutofitRow(1, 5, false, false, 1.0);
    EXPECT_EQ(File.GetRowHeight(1), FixedHeight(2 * 20));
    EXPECT_EQ(File.GetRowHeight(2), FixedHeight(2 * 20));
    EXPECT_EQ(File.GetRowHeight(3), FixedHeight(3 * 20));
    EXPECT_EQ(File.GetRowHeight(4), FixedHeight(20));
    EXPECT_EQ(File.GetRowHeight(5), FixedHeight(20));
}

TEST_F(Autofit, TheFlagsChooseTheRowsAndHowTheirHeightsAreMarked) {
    for (int32_t row = 1; row <= 2; ++row) SetText(row, 1, u"two\nlines");
    // Setting a height also clears the automatic mark of the row, as the two assertions below make
    // sure. The rest of the test depends on one row of each kind.
    File.SetRowHeight(1, 1000);  // set by hand
    ASSERT_FALSE(File.GetAutoRowHeight(1));
    ASSERT_TRUE(File.GetAutoRowHeight(2));

    // The first flag decides whether rows with a height set by hand are fitted too, the second
    // whether fitted rows are marked automatic. With both false only row 2 changes, and it loses
    // its mark.
    File.AutofitRow(1, 2, false, false, 1.0);
    EXPECT_EQ(File.GetRowHeight(1), 1000) << "a height set by hand stays";
    EXPECT_EQ(File.GetRowHeight(2), FixedHeight(2 * 20));
    EXPECT_FALSE(File.GetAutoRowHeight(2)) << "marked as set by hand";

    // The first fit left row 2 marked as set by hand; this gives both rows their starting state
    // again, so the second call shows the effect of the flags alone.
    File.SetAutoRowHeight(2, true);
    File.SetRowHeight(1, 1000);
    File.AutofitRow(1, 2, true, true, 1.0);
    EXPECT_EQ(File.GetRowHeight(1), FixedHeight(2 * 20)) << "rows set by hand are fitted too";
    EXPECT_TRUE(File.GetAutoRowHeight(1)) << "and stay automatic";
    EXPECT_TRUE(File.GetAutoRowHeight(2));
}

TEST_F(Autofit, ARowWithoutTextsKeepsItsHeight) {
    // The cell has a 30-point font but no value. If the font alone counted, a line of 60 pixels
    // would give the row 915 twips.
    File.SetCellFormat(1, 1, Format([](TCellFormat& f) { f.Font.Size20 = 600; }));
    File.SetRowHeight(1, 999);
    SetText(2, 1, u"");
    // The first flag lets rows set by hand be fitted, so it is the missing text and not the mark
    // that keeps row 1 at 999.
    File.AutofitRow(1, 2, true, false, 1.0);
    EXPECT_EQ(File.GetRowHeight(1), 999);
    EXPECT_EQ(File.GetRowHeight(2), File.DefaultRowHeight());
}

TEST_F(Autofit, EveryWorksheetOfTheWorkbookIsFittedAndTheActiveSheetStays) {
    // Replaces the one-sheet workbook from SetUp. The measure set there still applies, as the
    // heights expected below are those of TFixedMeasure.
    File.NewFile(3);
    File.SetActiveSheet(1);
    SetText(1, 1, u"a\nb");
    File.SetActiveSheet(3);
    SetText(4, 2, u"a\nb\nc");
    File.SetActiveSheet(2);
    SetText(1, 1, u"plain");
    File.AutofitRowsOnWorkbook(false, true, 1.0);
    // The getters read the active sheet, so the checks switch sheets one by one. Sheet 2 is active
    // during the call, neither the first nor the last, so a loop that left its own last sheet
    // active would be noticed.
    EXPECT_EQ(File.ActiveSheet(), 2);
    EXPECT_EQ(File.GetRowHeight(1), FixedHeight(20));
    File.SetActiveSheet(1);
    EXPECT_EQ(File.GetRowHeight(1), FixedHeight(2 * 20));
    EXPECT_TRUE(File.GetAutoRowHeight(1));
    File.SetActiveSheet(3);
    EXPECT_EQ(File.GetRowHeight(4), FixedHeight(3 * 20));
}

TEST(AutofitMeasure, TheAdapterGivesItsMeasureToTheFilesItMakes) {
    // Declared first so that it outlives both the adapter and the file, which are only given its
    // address. The adapter needs it before GetWorkbook, where the file is made.
    TFixedMeasure measure;
    TXLSAdapter adapter;
    adapter.TextMeasure = &measure;
    std::unique_ptr<TExcelFile> file = adapter.GetWorkbook();
    file->Connect();
    file->NewFile(1);
    file->SetCellValue(1, 1, TVariant::FromString(WideString(7, u'w')));
    file->AutofitCol(1, 1, false, 1.0);
    EXPECT_EQ(file->GetColumnWidth(1), FixedWidth(7 * 10));
}

// ---- The engine's estimate ----

TEST(AutofitEstimate, ColumnsAndRowsFollowTheDefaultFontsCharacterWidthAndLineHeight) {
    TUserSettingsScope user(InvariantFormatSettings());
    TXLSFile file;  // no measure given
    file.Connect();
    file.NewFile(1);
    file.SetCellValue(1, 1, TVariant::FromString(WideString(30, u'x')));
    file.SetCellValue(2, 1, TVariant::FromString(u"two\nlines"));
    file.SetCellValue(2, 2, TVariant::FromString(u"short"));
    file.SetCellValue(3, 2, TVariant::FromString(u"one line"));
    // Thirty characters need 30 * 7 + 5 = 215 pixels, which are 7862.9 units and become 7863. The
    // estimate's unit of 7 pixels does not divide evenly as the 10 of TFixedMeasure does, so
    // rounding up matters here.
    file.AutofitCol(1, 2, false, 1.0);
    file.AutofitRow(1, 3, false, false, 1.0);
    // A character of Arial 10 is 7 pixels, the width unit of the columns; a
    // line 16 pixels.
    EXPECT_EQ(file.GetColumnWidth(1), static_cast<int32_t>(std::ceil((30 * 7 + 5) * 256 / 7.0)));
    EXPECT_GT(file.GetColumnWidth(1), file.DefaultColWidth());
    EXPECT_LT(file.GetColumnWidth(2), file.GetColumnWidth(1));
    EXPECT_EQ(file.GetRowHeight(2), (2 * 16 + 1) * 15);
    // 16 pixels and 1 of padding are 255 twips, the default height, so fitting a row with one line
    // of the default font changes nothing.
    EXPECT_EQ(file.GetRowHeight(3), file.DefaultRowHeight()) << "one line of the default font";
}

TEST(AutofitEstimate, MeasuresCharactersInTheFontsSizeAndWeight) {
    const TEstimatedTextMeasure estimate;
    TCellFont arial;
    arial.Name = u"Arial";
    arial.Size20 = 200;
    TCellFont bigBold = arial;
    bigBold.Size20 = 400;
    bigBold.Style.Include(TCellFontStyle::flsBold);
    const TTextExtent plain = estimate.MeasureLine(u"0123456789", arial);
    EXPECT_DOUBLE_EQ(plain.Width, 70.0);
    EXPECT_DOUBLE_EQ(plain.Height, 16.0);
    // Twice the size gives 140 pixels and bold adds a tenth, which makes 154.
    EXPECT_DOUBLE_EQ(estimate.MeasureLine(u"0123456789", bigBold).Width, 154.0);
    EXPECT_DOUBLE_EQ(estimate.MeasureLine(u"\U0001F600a", arial).Width, 14.0) << "a surrogate pair is one character";
    EXPECT_DOUBLE_EQ(estimate.MeasureLine(u"", arial).Height, 16.0) << "an empty line is a line high";
    EXPECT_DOUBLE_EQ(estimate.MeasureLine(u"abc", TCellFont{}).Width, 21.0) << "a font without a size is 10 points";
    // The line feed followed by a carriage return is two breaks, unlike the pair in the other
    // order, and leaves an empty line between them. The four lines are "ab", "abcd", an empty one
    // and "x"; the second gives the width of 4 * 7 = 28.
    const TTextExtent text = MeasureText(estimate, u"ab\r\nabcd\n\rx", arial);
    EXPECT_DOUBLE_EQ(text.Width, 28.0);
    EXPECT_DOUBLE_EQ(text.Height, 4 * 16.0);
}

}  // namespace
}  // namespace zoz::facadetest

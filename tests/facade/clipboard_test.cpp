// The clipboard text of the engine (rows of cells as tab-separated lines)
// and the workbook file's clipboard operations: cells copied as the sheet
// shows them, in the text the window's Copy command writes, and pasted back
// through SetCellString.
#include <gtest/gtest.h>

#include "FacadeTestSupport.h"
#include "ShownTsv.h"
#include "TBridgeWorkbookIO.h"
#include "TClipboardText.h"
#include "zozUClipboardText.h"

namespace zoz::facadetest {
namespace {

// A clipboard in memory that counts how often it was set.
class TFakeClipboard final : public TTextClipboard {
public:
    WideString GetText() override { return Text; }
    // Setting replaces the text and raises Sets by one, even when the new text equals the old one.
    void SetText(const WideString& text) override {
        Text = text;
        ++Sets;
    }

    WideString Text;
    // Counts calls of SetText alone: a test that assigns Text directly leaves it unchanged, so a
    // count of 0 proves that a copy did not reach the clipboard.
    int Sets = 0;
};

std::string Utf8(const WideString& text) { return ToUtf8(text); }

// The text with each line end (CR LF, a lone CR or a lone LF) as one LF.
WideString WithLfLineEnds(std::u16string_view text) {
    WideString out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The CR of a CR LF is dropped here and its LF is written in the next round, so the pair
        // gives one LF. The bound lets a CR at the end of the text fall through to the next line,
        // where it becomes an LF. An LF followed by a CR is two line ends: "c\n\rd" gives
        // "c\n\nd".
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        out += text[i] == u'\r' ? u'\n' : text[i];
    }
    return out;
}

// ---- The clipboard text ----

struct TCellCase {
    // Cell is the raw text and Clipboard the field expected for it. A line end inside a cell is
    // written as a lone LF within quotes, which keeps it apart from the CR LF that ends a row.
    std::u16string Cell;
    std::u16string Clipboard;
};

// Texts that need no quotes, and each reason for quotes.
const TCellCase kCellCases[] = {
    {u"plain", u"plain"},
    {u"", u""},
    {u"two words, 1.5 kN; (*) |-", u"two words, 1.5 kN; (*) |-"},
    {u"Юг 12", u"Юг 12"},
    {u"a\tb", u"\"a\tb\""},
    {u"say \"hi\"", u"\"say \"\"hi\"\"\""},
    {u"\"", u"\"\"\"\""},
    {u"a\nb", u"\"a\nb\""},
    {u"a\rb", u"\"a\nb\""},
    {u"KA\r\nBA", u"\"KA\nBA\""},
    {u"a\r\rb\n\nc\n\rd", u"\"a\n\nb\n\nc\n\nd\""},
    {u"\r\nend\r\n", u"\"\nend\n\""},
};

TEST(ClipboardText, CellsAreQuotedAsTheWindowQuotesThem) {
    for (const TCellCase& c : kCellCases) {
        // The first check pins the result to the table, the second to the window's own function. A
        // change made to one side alone fails the second, and the same change made to both still
        // fails the first.
        EXPECT_EQ(ClipboardCellText(c.Cell), c.Clipboard) << Utf8(c.Cell);
        EXPECT_EQ(ClipboardCellText(c.Cell), tower2pad::ClipboardCellText(c.Cell)) << Utf8(c.Cell);
    }
}

TEST(ClipboardText, RowsAreTheWindowsRangeText) {
    // The cases in a table of two columns, read by the window and by the
    // engine as one, two and all rows.
    const size_t count = std::size(kCellCases);
    tower2pad::TCellTable table({2, static_cast<int>(count), 0, 0});
    TClipboardRows rows(count);
    for (size_t i = 0; i < count; ++i) {
        // The second column runs through the cases backwards, so each case stands once before a
        // tab and once at the end of a row. Row 0 pairs "plain" with the text around "end".
        const std::u16string& other = kCellCases[count - 1 - i].Cell;
        // The window's table takes the column before the row, both from 0, while the workbook file
        // takes the row first and counts from 1.
        table.SetCells(0, static_cast<int>(i), kCellCases[i].Cell);
        table.SetCells(1, static_cast<int>(i), other);
        rows[i] = {kCellCases[i].Cell, other};
    }
    // One row is a case of its own because it gets no line end, while from two rows on each row
    // ends in CR LF.
    for (const size_t taken : {size_t{1}, size_t{2}, count}) {
        const TClipboardRows part(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(taken));
        // The range is left, top, right, bottom, counted from 0 with the last line included: one
        // row taken gives {0, 0, 1, 0}.
        EXPECT_EQ(ClipboardText(part), tower2pad::RangeText(table, {0, 0, 1, static_cast<int>(taken) - 1}))
            << taken << " rows";
    }
    // Literal texts fix the line end rule itself, which the comparison above would miss if both
    // sides changed alike.
    EXPECT_EQ(ClipboardText({{u"a", u"b"}, {u"c", u"d"}}), u"a\tb\r\nc\td\r\n");
    EXPECT_EQ(ClipboardText({{u"a", u"b"}}), u"a\tb");
    EXPECT_EQ(ClipboardText({}), u"");
}

TEST(ClipboardText, ReadsBackWhatItWrites) {
    TClipboardRows rows;
    // The constant second field puts a tab after each case, so the row of the empty case still
    // reads back as two fields and not as an empty line.
    for (const TCellCase& c : kCellCases) rows.push_back({c.Cell, u"x"});
    TClipboardRows expected = rows;
    // The round trip is exact but for line ends inside a cell, which are written as LF: "a\rb"
    // comes back as "a\nb".
    for (std::vector<WideString>& row : expected) row[0] = WithLfLineEnds(row[0]);
    EXPECT_EQ(ParseClipboardText(ClipboardText(rows)), expected);
}

TEST(ClipboardText, ReadsTheTextsOfOtherPrograms) {
    struct TCase {
        std::u16string Text;
        TClipboardRows Rows;
    };
    // The rules these cases hold: outside quotes CR LF, CR and LF each end a row; a line end at
    // the very end adds no row, but an empty line between two others is a row with one empty
    // field; a tab at the end of a row adds an empty field. A quote opens a quoted field only at
    // the field's start. Text after the closing quote is appended, and a field left open runs to
    // the end of the text, tabs and line ends included.
    const TCase cases[] = {
        {u"", {}},
        {u"a", {{u"a"}}},
        {u"a\r\n", {{u"a"}}},
        {u"a\tb\r\nc\td\r\n", {{u"a", u"b"}, {u"c", u"d"}}},
        {u"a\nb\rc", {{u"a"}, {u"b"}, {u"c"}}},
        {u"a\r\n\r\nb", {{u"a"}, {u""}, {u"b"}}},
        {u"a\t\tb\t", {{u"a", u"", u"b", u""}}},
        {u"\"x\"\"y\"\tz", {{u"x\"y", u"z"}}},
        {u"\"l1\r\nl2\rl3\"\t\"\"", {{u"l1\nl2\nl3", u""}}},
        {u"\"q\"tail\tn", {{u"qtail", u"n"}}},
        {u"\"never closed\tstill\r\nin", {{u"never closed\tstill\nin"}}},
        {u"mid\"quote\t2", {{u"mid\"quote", u"2"}}},
    };
    for (const TCase& c : cases) EXPECT_EQ(ParseClipboardText(c.Text), c.Rows) << Utf8(c.Text);
}

// ---- Copying cells ----

class ClipboardFile : public testing::Test {
protected:
    void SetUp() override {
        File.Connect();
        File.NewFile(1);
        // The file is given a pointer, so the clipboard has to outlive it; the order of the
        // members below sees to that.
        File.SetClipboard(&Clipboard);
    }
    // A cell format of the default one with this number format.
    int32_t NumberFormat(const WideString& format) {
        // Starts from entry 15 of the format list and changes the number format alone. The index
        // that AddFormat returns is what Set takes as xf.
        TCellFormat f = File.GetFormatList(15);
        f.Format = format;
        return File.AddFormat(f);
    }
    // The default xf of -1 is the value GetCellFormat reports for an emptied cell, so callers pass
    // an xf just where the number format matters.
    void Set(int32_t row, int32_t col, TVariant value, int32_t xf = -1) {
        File.SetCellValueX(row, col, TXlsCellValue{std::move(value), xf, false});
    }

    // Members are built in this order and destroyed in reverse: the settings are in place before
    // the file exists, and both they and the clipboard are still there when the file goes.
    TUserSettingsScope User{InvariantFormatSettings()};
    TFakeClipboard Clipboard;
    TXLSFile File;
};

TEST_F(ClipboardFile, CopiesCellsAsTheSheetShowsThem) {
    Set(1, 1, TVariant::FromString(u"Node"));
    Set(1, 2, TVariant::FromDouble(1234.5), NumberFormat(u"#,##0.00"));
    // 45366 is the day number of 15 March 2024; the copy must hold the formatted date and not the
    // number.
    Set(1, 3, TVariant::FromDouble(45366), NumberFormat(u"dd mmm yyyy"));
    Set(2, 1, TVariant::FromString(u"say \"hi\"\nnow"));
    Set(2, 2, TVariant::FromBoolean(true));
    // The value passed along is the formula's result, 1234.5 * 2 = 2469. The copy writes this
    // result and not the text of the formula.
    File.SetCellFormulaX(2, 3, u"=B1*2", TVariant::FromDouble(2469));
    Set(3, 2, TVariant::FromDouble(0.25), NumberFormat(u"0%"));

    // The range is left, top, right, bottom, counted from 1: this is A1:C2, so the 25% in row 3
    // stays out.
    File.CopyToClipboard(TXlsCellRange{1, 1, 3, 2});
    EXPECT_EQ(Clipboard.Text, u"Node\t1,234.50\t15 Mar 2024\r\n\"say \"\"hi\"\"\nnow\"\tTRUE\t2469\r\n");
    // Both pairs of corners are swapped; put in order they give B1:C3. C3 is empty, yet its field
    // remains, which is why the last line ends in a tab before its CR LF.
    File.CopyToClipboard(TXlsCellRange{3, 3, 2, 1});
    EXPECT_EQ(Clipboard.Text, u"1,234.50\t15 Mar 2024\r\nTRUE\t2469\r\n25%\t\r\n") << "corners in any order";
    File.CopyToClipboard(TXlsCellRange{2, 1, 2, 1});
    EXPECT_EQ(Clipboard.Text, u"1,234.50") << "one cell, no line end";
    File.CopyToClipboard();
    EXPECT_EQ(Clipboard.Text,
              u"Node\t1,234.50\t15 Mar 2024\r\n\"say \"\"hi\"\"\nnow\"\tTRUE\t2469\r\n\t25%\t\r\n")
        << "from A1 to the last used row and column";
}

TEST_F(ClipboardFile, AnEmptySheetCopiesTheEmptyText) {
    // The text set beforehand makes the check meaningful: the fake starts out empty, so without it
    // a copy that did nothing would pass too.
    Clipboard.Text = u"before";
    File.CopyToClipboard();
    EXPECT_EQ(Clipboard.Text, u"");
    EXPECT_EQ(Clipboard.Sets, 1);
}

TEST_F(ClipboardFile, OfAMergedRangeOnlyTheFirstCellIsCopied) {
    Set(1, 1, TVariant::FromString(u"title"));
    Set(1, 2, TVariant::FromString(u"covered"));
    Set(2, 2, TVariant::FromString(u"below"));
    // MergeCells takes first row, first column, last row, last column, so this merges A1:B1. The
    // field of the covered B1 stays in the line as an empty one, which keeps the columns to its
    // right in place.
    File.MergeCells(1, 1, 1, 2);
    File.CopyToClipboard(TXlsCellRange{1, 1, 2, 2});
    EXPECT_EQ(Clipboard.Text, u"title\t\r\n\tbelow\r\n");
}

TEST_F(ClipboardFile, ARangeOutsideTheSheetFailsAndLeavesTheClipboard) {
    Clipboard.Text = u"kept";
    // The message counts from 0: column 257 is reported as 256, and row 0 in the next check as -1.
    // The first range starts inside the sheet and just its far end is outside.
    EXPECT_EQ(FailureOf([&] { File.CopyToClipboard(TXlsCellRange{255, 1, 257, 1}); }), "Invalid Column (256)");
    EXPECT_EQ(FailureOf([&] { File.CopyToClipboard(TXlsCellRange{1, 0, 1, 1}); }), "Invalid Row (-1)");
    EXPECT_EQ(Clipboard.Text, u"kept");
    // The range is checked before the clipboard is written, so a refused copy does not replace
    // what the user had there.
    EXPECT_EQ(Clipboard.Sets, 0);
}

// The window's Copy of a table that the window's Load filled is the engine's
// copy of the sheet, but for the cells that a merged range covers: the table
// shows its text in each, the engine's copy in its first cell only.
TEST(ClipboardCopy, IsTheWindowsCopyOfTheLoadedSheet) {
    TUserSettingsScope user(InvariantFormatSettings());
    for (const char* name : {"corpus/writers/reactions-libreoffice.xls", "corpus/writers/reactions-xlwt.xls",
                             "corpus/excel/Test97.xls", "corpus/excel/namesdemo.xls"}) {
        const WideString path = FromUtf8(DataPath(name));
        tower2pad::TCellTable table;
        tower2pad::TBridgeWorkbookIO().Import(path, table, {});
        TFakeClipboard clipboard;
        TXLSFile file;
        file.SetClipboard(&clipboard);
        file.Connect();
        file.OpenFile(path);
        file.SetActiveSheet(1);
        file.CopyToClipboard();
        ASSERT_GT(file.MaxRow(), 1) << name;
        // MaxRow and MaxCol count from 1 and the window's range from 0 with its end included,
        // hence the two subtractions.
        const WideString window = tower2pad::RangeText(table, {0, 0, file.MaxCol() - 1, file.MaxRow() - 1});
        // Without merged cells the two texts must agree character for character. With them they
        // differ on purpose, so both are parsed and compared cell by cell below.
        if (file.CellMergedListCount() == 0) {
            EXPECT_EQ(clipboard.Text, window) << name;
            continue;
        }
        const TClipboardRows engineRows = ParseClipboardText(clipboard.Text);
        const TClipboardRows windowRows = ParseClipboardText(window);
        // The sizes are asserted, here and for each row, because the loops index the window's rows
        // by the engine's counts.
        ASSERT_EQ(engineRows.size(), windowRows.size()) << name;
        int covered = 0;
        for (size_t r = 0; r < engineRows.size(); ++r) {
            ASSERT_EQ(engineRows[r].size(), windowRows[r].size()) << name << " row " << r;
            for (size_t c = 0; c < engineRows[r].size(); ++c) {
                const auto row = static_cast<int32_t>(r + 1);
                const auto col = static_cast<int32_t>(c + 1);
                const TXlsCellRange merged = file.GetCellMergedBounds(row, col);
                // The bounds of a cell outside any merged range are expected to be the cell
                // itself, so this is true for plain cells as well and they are compared directly.
                const bool first = merged.Left == col && merged.Top == row;
                EXPECT_EQ(engineRows[r][c], first ? windowRows[r][c] : u"") << name << " row " << r << " col " << c;
                if (!first) {
                    EXPECT_EQ(windowRows[r][c], windowRows[merged.Top - 1][merged.Left - 1]);
                    ++covered;
                }
            }
        }
        // Makes sure that a file with merged ranges really led to covered cells; otherwise the
        // rule for them would have gone untested.
        EXPECT_GT(covered, 0) << name;
    }
}

// What LibreOffice shows of a sheet is what the copy holds.
TEST(ClipboardCopy, HoldsWhatLibreOfficeShows) {
    TUserSettingsScope user(InvariantFormatSettings());
    for (const std::string base : {"corpus/writers/reactions-libreoffice", "corpus/writers/reactions-gnumeric"}) {
        TFakeClipboard clipboard;
        TXLSFile file;
        file.SetClipboard(&clipboard);
        file.Connect();
        file.OpenFile(FromUtf8(DataPath(base + ".xls")));
        file.CopyToClipboard();
        const TClipboardRows copied = ParseClipboardText(clipboard.Text);
        const testsupport::TShownGrid shown = testsupport::ReadShownTsv(DataPath(base + ".shown.tsv"));
        ASSERT_EQ(copied.size(), static_cast<size_t>(file.MaxRow())) << base;
        // The copy reaches down to the last used row and may be longer than the grid read from the
        // TSV. The loops therefore run over the copy and ask Shown for each position, also past
        // the end of the grid.
        EXPECT_GE(copied.size(), shown.size()) << base;
        for (size_t r = 0; r < copied.size(); ++r)
            for (size_t c = 0; c < copied[r].size(); ++c)
                EXPECT_EQ(Utf8(copied[r][c]), testsupport::Shown(shown, r, c)) << base << " row " << r << " col " << c;
    }
}

// ---- Pasting ----

TEST_F(ClipboardFile, CopiedCellsPasteElsewhereWithTheirValues) {
    // The texts hold a line end, a tab and quotes, the characters that force quoting, so the paste
    // has to undo what the copy wrote.
    Set(1, 1, TVariant::FromString(u"two\nlines"));
    Set(1, 2, TVariant::FromDouble(12.5));
    Set(2, 1, TVariant::FromString(u"tab\there \"quoted\""));
    Set(2, 2, TVariant::FromBoolean(false));
    File.CopyToClipboard(TXlsCellRange{1, 1, 2, 2});
    // The target is the top left cell, row first: the block A1:B2 lands in E10:F11. The number and
    // the boolean must get their types back from plain text.
    File.PasteFromClipboard(10, 5);
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c)
            EXPECT_EQ(File.GetCellValue(10 + r, 5 + c), File.GetCellValue(1 + r, 1 + c)) << r << "," << c;
    EXPECT_EQ(File.MaxRow(), 11);
    EXPECT_EQ(File.MaxCol(), 6);
}

TEST_F(ClipboardFile, PastedTextsAreTypedAsSetCellStringTypesThem) {
    Set(1, 4, TVariant::FromString(u"to be emptied"));
    Clipboard.Text = u"12.5\tTRUE\t=B1*2\t\r\n3/15/2024\t25%\t  padded  \thello\r\n";
    File.PasteFromClipboard(1, 1);
    EXPECT_EQ(File.GetCellValue(1, 1), TVariant::FromDouble(12.5));
    EXPECT_EQ(File.GetCellValue(1, 2), TVariant::FromBoolean(true));
    EXPECT_EQ(File.GetCellFormula(1, 3), u"=B1*2");
    EXPECT_TRUE(File.GetCellValue(1, 4).IsEmpty()) << "an empty field empties its cell";
    EXPECT_EQ(File.GetCellFormat(1, 4), -1);
    EXPECT_EQ(File.GetCellValue(2, 2), TVariant::FromDouble(0.25));
    EXPECT_EQ(File.GetFormatList(File.GetCellFormat(2, 2)).Format, u"0%");
    EXPECT_EQ(File.GetCellValue(2, 3), TVariant::FromString(u"  padded  "));
    EXPECT_EQ(File.GetCellValue(2, 4), TVariant::FromString(u"hello"));
    // A date as a date: the same value and format as SetCellString gives.
    File.SetCellString(5, 1, u"3/15/2024", u"", u"");
    EXPECT_EQ(File.GetCellValue(2, 1), File.GetCellValue(5, 1));
    EXPECT_EQ(File.GetFormatList(File.GetCellFormat(2, 1)).Format, File.GetFormatList(File.GetCellFormat(5, 1)).Format);
    EXPECT_TRUE(File.IsFileModified());
}

TEST_F(ClipboardFile, APasteThatWouldLeaveTheSheetChangesNothing) {
    struct TCase {
        int32_t Row, Col;
        std::u16string Text;
        const char* Failure;
    };
    // The messages count from 0: two fields from column 256 on would reach column 257, reported as
    // 256. In the last case the first row fits and the second needs columns 255 to 257, so the
    // widest row decides, and the row that fits must not be written either.
    const TCase cases[] = {
        {1, 256, u"a\tb", "Invalid Column (256)"},
        {65536, 1, u"a\r\nb\r\n", "Invalid Row (65536)"},
        {0, 1, u"a", "Invalid Row (-1)"},
        {1, 0, u"a", "Invalid Column (-1)"},
        {1, 255, u"a\r\nb\tc\td\r\n", "Invalid Column (256)"},
    };
    for (const TCase& c : cases) {
        Clipboard.Text = c.Text;
        EXPECT_EQ(FailureOf([&] { File.PasteFromClipboard(c.Row, c.Col); }), c.Failure) << c.Row << "," << c.Col;
    }
    EXPECT_EQ(File.MaxRow(), 0);
    EXPECT_FALSE(File.IsFileModified());
    Clipboard.Text = u"a\tb";
    // Two fields from column 255 on end exactly at column 256, so the check must let this one
    // through.
    File.PasteFromClipboard(65536, 255);
    EXPECT_EQ(File.GetCellValue(65536, 256), TVariant::FromString(u"b")) << "the last cell of the sheet";
}

TEST_F(ClipboardFile, AFormulaThatDoesNotParseEndsThePaste) {
    Clipboard.Text = u"first\t=1+\tlast";
    EXPECT_EQ(FailureOf([&] { File.PasteFromClipboard(1, 1); }), "Unexpected end of formula: \"=1+\"");
    // Fields are written from left to right, and what was written before the failure stays. Unlike
    // a range outside the sheet, a bad formula is not found before the first cell is written.
    EXPECT_EQ(File.GetCellValue(1, 1), TVariant::FromString(u"first"));
    EXPECT_TRUE(File.GetCellValue(1, 3).IsEmpty());
}

TEST_F(ClipboardFile, AnEmptyClipboardPastesNothing) {
    // The empty text parses to no rows at all, and not to one row with an empty field, so A1 is
    // not touched and the file does not count as modified.
    File.PasteFromClipboard(1, 1);
    EXPECT_EQ(File.MaxRow(), 0);
    EXPECT_FALSE(File.IsFileModified());
}

// ---- A chart sheet ----

TEST(OnAChartSheet, CopyIsEmptyAndPasteAndAutofitChangeNothing) {
    const WideString path = FromUtf8(DataPath("corpus/excel/Chart1.xls"));
    TXLSFile file;
    file.Connect();
    file.OpenFile(path);
    TFakeClipboard clipboard;
    file.SetClipboard(&clipboard);
    file.SetActiveSheet(2);
    ASSERT_FALSE(file.IsWorksheet(2));
    // This one text serves two checks: the paste must not bring it into the sheet, and the copy
    // must replace it with the empty text.
    clipboard.Text = u"pasted\ttexts";
    file.PasteFromClipboard(1, 1);
    file.AutofitCol(1, 256, false, 1.0);
    file.AutofitRow(1, 65536, true, false, 1.0);
    file.CopyToClipboard();
    EXPECT_EQ(clipboard.Text, u"");
    EXPECT_FALSE(file.IsFileModified());

    // The workbook's rows: those of the worksheet, as fitting it alone does.
    file.SetActiveSheet(1);
    // A height far from any fitted one, so that the fit has to change row 1 to pass. Going back to
    // the chart sheet then makes the workbook-wide fit start from a sheet without rows, and it
    // must leave that sheet active.
    file.SetRowHeight(1, 999);
    file.SetActiveSheet(2);
    file.AutofitRowsOnWorkbook(true, false, 1.0);
    EXPECT_EQ(file.ActiveSheet(), 2);
    TXLSFile alone;
    alone.Connect();
    alone.OpenFile(path);
    alone.SetActiveSheet(1);
    alone.SetRowHeight(1, 999);
    alone.AutofitRow(1, alone.MaxRow(), true, false, 1.0);
    file.SetActiveSheet(1);
    ASSERT_GT(file.MaxRow(), 1);
    // Shows that the reference was really fitted; if neither file changed its rows, the comparison
    // below would pass on two heights of 999.
    EXPECT_NE(alone.GetRowHeight(1), 999);
    for (int32_t row = 1; row <= file.MaxRow(); ++row) EXPECT_EQ(file.GetRowHeight(row), alone.GetRowHeight(row)) << row;
}

// ---- Without a clipboard ----

TEST(ClipboardFileWithoutClipboard, EveryOperationSaysSoAndChangesNothing) {
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    file.SetCellValue(1, 1, TVariant::FromString(u"a"));
    // Taken after the cell is set and compared at the end, so the test holds that the refused
    // calls do not change the state, whatever it is.
    const bool modified = file.IsFileModified();
    EXPECT_EQ(FailureOf([&] { file.CopyToClipboard(); }), "There is no clipboard");
    EXPECT_EQ(FailureOf([&] { file.CopyToClipboard(TXlsCellRange{1, 1, 1, 1}); }), "There is no clipboard");
    EXPECT_EQ(FailureOf([&] { file.PasteFromClipboard(2, 2); }), "There is no clipboard");
    EXPECT_EQ(file.MaxRow(), 1);
    EXPECT_EQ(file.IsFileModified(), modified);
}

TEST(ClipboardFileWithoutClipboard, TheAdapterGivesItsClipboardToTheFilesItMakes) {
    TFakeClipboard clipboard;
    TXLSAdapter adapter;
    // Set before GetWorkbook, which hands the clipboard to the file it makes; the test does not
    // call SetClipboard on the file.
    adapter.Clipboard = &clipboard;
    std::unique_ptr<TExcelFile> file = adapter.GetWorkbook();
    file->Connect();
    file->NewFile(1);
    clipboard.Text = u"1\t2";
    file->PasteFromClipboard(1, 1);
    file->CopyToClipboard(TXlsCellRange{2, 1, 2, 1});
    EXPECT_EQ(clipboard.Text, u"2");
    // This file was neither connected nor opened, so the missing clipboard is reported before the
    // missing workbook.
    EXPECT_EQ(FailureOf([] { TXLSFile(nullptr).CopyToClipboard(); }), "There is no clipboard");
}

}  // namespace
}  // namespace zoz::facadetest

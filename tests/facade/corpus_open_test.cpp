// Workbooks of other programs opened through the workbook file: every sheet,
// cell value, cell format, merged range, column width and row height reads
// as python3-xlrd read them (the NAME.json beside each file), and so does the
// file the facade saves from it.
#include <gtest/gtest.h>

#include "FacadeTestSupport.h"
#include "MiniJson.h"
#include "zozUXlsCellRecords.h"
#include "zozUXlsWorkbook.h"

namespace zoz::facadetest {
namespace {

// The number-format string xlrd reports for a format of the file itself
// (xlrd names the built-in ones in its own words).
bool IsFileFormat(TXLSFile& file, int32_t xf) {
    // xf must be a real index into the workbook's format list. The -1 that GetCellValueX reports
    // for an absent cell would turn into a huge size_t here.
    return file.Workbook()->Globals().XF().Items(static_cast<size_t>(xf))->FormatIndex() >= FirstUserFormatId;
}

// Reads the active sheet of the file, so the caller selects the sheet first. The JSON counts rows
// and columns from 0 and the facade from 1, hence the + 1 on each index below.
void ExpectSheetAsXlrdReadsIt(TXLSFile& file, const minijson::Value& sheet, const std::string& where) {
    EXPECT_EQ(file.ActiveSheetName(), sheet["name"].Text) << where;
    EXPECT_EQ(static_cast<int>(file.ActiveSheetVisible()), sheet["visibility"].Int()) << where;
    EXPECT_EQ(file.MaxCol(), sheet["ncols"].Int()) << where;
    // MaxRow also counts rows that hold nothing but settings, such as a height, so it may exceed
    // the row count of xlrd, while the column count has to match exactly.
    EXPECT_GE(file.MaxRow(), sheet["nrows"].Int()) << where;

    // The loop further down visits just the cells the JSON lists. Comparing the totals is what
    // shows up a cell that the facade reads and xlrd does not.
    size_t cells = 0;
    for (int32_t r = 1; r <= file.MaxRow(); ++r) cells += static_cast<size_t>(file.CellCount(r));
    EXPECT_EQ(cells, sheet["cells"].Items.size()) << where;

    for (const minijson::Value& c : sheet["cells"].Items) {
        // The fields of a cell are row, column, type, value, format index and format string. A
        // cell that starts 0, 2 is row 1, column 3 of the facade.
        const int32_t row = c[0].Int() + 1;
        const int32_t col = c[1].Int() + 1;
        const std::string at = where + " " + std::to_string(row) + "," + std::to_string(col);
        const std::u16string type = c[2].Text;
        const TXlsCellValue v = file.GetCellValueX(row, col);
        EXPECT_EQ(v.XF, c[4].Int()) << at;
        // The separate getters have to agree with the combined GetCellValueX, so format and value
        // are each read both ways.
        EXPECT_EQ(file.GetCellFormat(row, col), c[4].Int()) << at;
        EXPECT_EQ(file.GetCellValue(row, col), v.Value) << at;
        if (type == u"text") {
            // A formula whose text result is empty reads empty.
            if (!(v.IsFormula && c[3].Text.empty() && v.Value.IsEmpty())) {
                EXPECT_EQ(v.Value, TVariant::FromString(c[3].Text)) << at;
            }
        } else if (type == u"number" || type == u"date") {
            // Fatal, because the comparison after it takes the value as a number. It leaves this
            // function, so the rest of the sheet is not compared.
            ASSERT_TRUE(v.Value.IsNumber()) << at;
            EXPECT_EQ(v.Value.AsDouble(), c[3].Number) << at;
        } else if (type == u"bool") {
            EXPECT_EQ(v.Value, TVariant::FromBoolean(c[3].Number != 0)) << at;
        } else if (type == u"error") {
            // The JSON holds the numeric error code, whereas the facade gives the error as its
            // text.
            EXPECT_EQ(v.Value, TVariant::FromString(ErrorCodeText(static_cast<uint8_t>(c[3].Int())))) << at;
        } else {
            // Cells of other types still exist and carry a format, which is checked above and
            // below, but their value is empty.
            EXPECT_TRUE(v.Value.IsEmpty()) << at;
        }
        const TCellFormat format = file.GetFormatList(v.XF);
        if (c[5].Text == u"General") {
            // Built in, or written into the file by name.
            EXPECT_TRUE(format.Format.empty() || format.Format == u"General") << at;
        } else if (IsFileFormat(file, v.XF)) {
            EXPECT_EQ(format.Format, c[5].Text) << at;
        }
    }

    // A row read at once reads as its cells one by one.
    std::vector<TXlsCellValue> values;
    // The cap of 2000 bounds the number of single-cell reads on long sheets; later rows are not
    // compared this way.
    for (int32_t r = 1; r <= std::min(file.MaxRow(), 2000); ++r) {
        // One column past the last is asked for, so a position after the last cell is compared
        // too. With MaxCol 3 the vector holds four values, and values[3] is column 4.
        file.GetRowValuesX(r, 1, file.MaxCol() + 1, values);
        ASSERT_EQ(values.size(), static_cast<size_t>(file.MaxCol() + 1)) << where;
        for (int32_t c = 1; c <= file.MaxCol() + 1; ++c) {
            const TXlsCellValue one = file.GetCellValueX(r, c);
            const TXlsCellValue& inRow = values[static_cast<size_t>(c - 1)];
            EXPECT_TRUE(inRow.Value == one.Value && inRow.XF == one.XF && inRow.IsFormula == one.IsFormula)
                << where << " " << r << "," << c;
        }
    }

    const auto& merged = sheet["merged"].Items;
    EXPECT_EQ(file.CellMergedListCount(), static_cast<int32_t>(merged.size())) << where;
    for (size_t i = 0; i < merged.size(); ++i) {
        // xlrd gives first row, end row, first column and end column, with the ends exclusive.
        // Counting from 1 and making the end inclusive cancel out, so the ends are used unchanged:
        // 0, 1, 0, 4 becomes Left 1, Top 1, Right 4, Bottom 1.
        const TXlsCellRange range{merged[i][2].Int() + 1, merged[i][0].Int() + 1, merged[i][3].Int(),
                                  merged[i][1].Int()};
        EXPECT_EQ(file.GetCellMergedList(static_cast<int32_t>(i) + 1), range) << where;
        // Every cell of the range reports it.
        EXPECT_EQ(file.GetCellMergedBounds(range.Top, range.Left), range) << where;
        EXPECT_EQ(file.GetCellMergedBounds(range.Bottom, range.Right), range) << where;
    }
    // The keys are 0-based column numbers as text, so "0" is column 1. Columns without a key are
    // not compared.
    for (const auto& [col, width] : sheet["colwidths"].Members)
        EXPECT_EQ(file.GetColumnWidth(std::stoi(col) + 1), width.Int()) << where << " column " << col;
    for (const auto& [row, height] : sheet["rowheights"].Members)
        EXPECT_EQ(file.GetRowHeight(std::stoi(row) + 1), height.Int()) << where << " row " << row;
}

void ExpectBookAsXlrdReadsIt(TXLSFile& file, const minijson::Value& book, const std::string& where) {
    EXPECT_EQ(file.Options1904Dates(), book["datemode"].Int() == 1) << where;
    const auto& sheets = book["sheets"].Items;
    // Fatal, since sheets are paired by position: entry i of the JSON belongs to sheet i + 1.
    ASSERT_EQ(file.SheetCount(), static_cast<int32_t>(sheets.size())) << where;
    for (size_t i = 0; i < sheets.size(); ++i) {
        // The checks of a sheet go through the active sheet, so it has to be switched before each
        // call.
        file.SetActiveSheet(static_cast<int32_t>(i) + 1);
        ASSERT_TRUE(file.IsWorksheet(file.ActiveSheet())) << where;
        ExpectSheetAsXlrdReadsIt(file, sheets[i], where + " sheet " + std::to_string(i + 1));
    }
}

class CorpusOpen : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusOpen, ReadsAsXlrdReadsItBeforeAndAfterASave) {
    const std::string name = GetParam();
    const minijson::Value book = minijson::ReadFile(DataPath(name + ".json"));
    // Declared before both workbook objects, so the folder is destroyed after them.
    TTempFolder folder;
    const fs::path saved = folder / "saved.xls";
    {
        TXLSFile file;
        file.Connect();
        file.OpenFile(FromUtf8(DataPath(name + ".xls")));
        // Opening alone must not mark the workbook as changed.
        EXPECT_FALSE(file.IsFileModified());
        ExpectBookAsXlrdReadsIt(file, book, "opened");
        file.Save(true, W(saved));
        file.CloseFile();
        file.Disconnect();
        EXPECT_EQ(file.Workbook(), nullptr);
    }
    // A second object reads the saved file, so nothing held in memory by the first can pass for
    // saved content. The same JSON serves both times.
    TXLSFile file;
    file.Connect();
    file.OpenFile(W(saved));
    ExpectBookAsXlrdReadsIt(file, book, "saved");
}

TEST_P(CorpusOpen, OpensOnTheSheetTheFileSelects) {
    TXLSFile file;
    file.Connect();
    file.OpenFile(FromUtf8(DataPath(std::string(GetParam()) + ".xls")));
    // The workbook counts its active sheet from 0 and the facade from 1.
    EXPECT_EQ(file.ActiveSheet(), file.Workbook()->ActiveSheet() + 1);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusOpen,
                         ::testing::Values("corpus/excel/Test1904", "corpus/excel/Test97", "corpus/excel/clippy",
                                           "corpus/excel/datasets", "corpus/excel/deaths", "corpus/excel/namesdemo",
                                           "corpus/excel/type-me", "corpus/writers/reactions-gnumeric",
                                           "corpus/writers/reactions-libreoffice", "corpus/writers/reactions-sheetjs",
                                           "corpus/writers/reactions-writeexcel", "corpus/writers/reactions-xlwt",
                                           "bridge/Rich", "bridge/geometry"),
                         [](const auto& info) {
                             // The test name comes from the last part of the path, as in "Test97"
                             // for "corpus/excel/Test97". Names within an instantiation must
                             // differ, so two files with the same last part cannot both be listed.
                             return testsupport::TestNameOf(fs::path(info.param).filename().string());
                         });

TEST(CorpusOpen, TheReactionsTableOfEveryWriterReadsTheSame) {
    // The stand-in reactions table as its writers made it: the title merged
    // over the header, three header rows, numbers in 0.00.
    for (const char* writer : {"gnumeric", "libreoffice", "sheetjs", "writeexcel", "xlwt"}) {
        TXLSFile file;
        file.Connect();
        file.OpenFile(FromUtf8(DataPath(std::string("corpus/writers/reactions-") + writer + ".xls")));
        EXPECT_EQ(file.SheetCount(), 1) << writer;
        EXPECT_EQ(file.ActiveSheetName(), u"Reactions") << writer;
        // Asked from column 3, inside the title, the answer is the whole merged range, which
        // starts at column 1.
        const TXlsCellRange title = file.GetCellMergedBounds(1, 3);
        EXPECT_EQ(title.Left, 1) << writer;
        EXPECT_EQ(title.Top, 1) << writer;
        EXPECT_EQ(title.Bottom, 1) << writer;
        EXPECT_GT(title.Right, 3) << writer;
        // A cell outside merged ranges reports itself as a range of one cell.
        EXPECT_EQ(file.GetCellMergedBounds(5, 5), (TXlsCellRange{5, 5, 5, 5})) << writer;
        int32_t color = 0;
        const TVariant r1 = file.GetCellValue(5, 3);
        ASSERT_TRUE(r1.IsNumber()) << writer;
        const WideString shown =
            file.FormatValue1904(r1, file.GetFormatList(file.GetCellFormat(5, 3)).Format, color);
        // With two decimals the point stands third from the end: "12.50" has five characters and
        // its point at index 2.
        EXPECT_EQ(shown.find(u'.'), shown.size() - 3) << writer << " shows " << ToUtf8(shown);
    }
}

TEST(CorpusOpen, AnExcel95WorkbookIsRefusedAndTheOpenWorkbookKept) {
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    // An unsaved value is put in before the refused open and read after it, so an open that drops
    // the current workbook before accepting the new one fails here.
    file.SetCellValue(1, 1, TVariant::FromDouble(3));
    EXPECT_THROW(file.OpenFile(FromUtf8(DataPath("corpus/excel/AuthorK95.xls"))), Exception);
    EXPECT_EQ(file.GetCellValue(1, 1), TVariant::FromDouble(3));
}

TEST(CorpusOpen, AMissingFileRaisesTheSystemsError) {
    TXLSFile file;
    file.Connect();
    try {
        file.OpenFile(FromUtf8(DataPath("corpus/no-such-file.xls")));
        // Reached when no exception was raised, which would otherwise let the test pass.
        ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("No such file or directory"), std::string::npos) << e.Message();
    }
}

}  // namespace
}  // namespace zoz::facadetest

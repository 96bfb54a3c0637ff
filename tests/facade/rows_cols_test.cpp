// The workbook file's row, column and sheet copies: 1-based arguments on the
// active sheet, rows deleted by a mark in their first cell, and copied
// sheets whose formulas gnumeric computes as it computes their sources.

#include <string>
#include <vector>

#include "FacadeTestSupport.h"
#include "SpreadsheetPeers.h"

namespace zoz::facadetest {
namespace {

// A new one-sheet file whose column A holds the given texts from row 1 on.
class RowsAndCols : public ::testing::Test {
protected:
    void SetUp() override {
        F.Connect();
        F.NewFile(2);
        F.SetActiveSheet(1);
    }
    void Fill(const std::vector<std::string>& texts) {
        for (size_t i = 0; i < texts.size(); ++i)
            if (!texts[i].empty())
                F.SetCellValue(static_cast<int32_t>(i) + 1, 1, TVariant::FromString(FromUtf8(texts[i])));
    }
    std::vector<std::string> ColumnA(int32_t rows) {
        std::vector<std::string> out;
        for (int32_t r = 1; r <= rows; ++r) {
            const TVariant v = F.GetCellValue(r, 1);
            out.push_back(v.IsString() ? ToUtf8(v.AsString()) : std::string());
        }
        return out;
    }
    std::vector<std::string> RowOne(int32_t cols) {
        std::vector<std::string> out;
        for (int32_t c = 1; c <= cols; ++c) {
            const TVariant v = F.GetCellValue(1, c);
            out.push_back(v.IsString() ? ToUtf8(v.AsString()) : std::string());
        }
        return out;
    }
    TXLSFile F;
};

TEST_F(RowsAndCols, RowsAndColumnsAreNumberedFromOne) {
    Fill({"a", "b", "c", "d", "e"});
    F.SetCellValue(1, 2, TVariant::FromString(u"B"));
    F.InsertAndCopyRows(2, 3, 5, 2, false);  // rows 2..3 twice before row 5
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "b", "c", "b", "c", "e", ""}), ColumnA(10));
    EXPECT_TRUE(F.IsFileModified());
    F.DeleteRows(5, 4);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "e", ""}), ColumnA(6));
    F.InsertAndCopyCols(1, 1, 2, 1, false);  // column A before column B
    EXPECT_EQ((std::vector<std::string>{"a", "a", "B", ""}), RowOne(4));
    F.DeleteCols(1, 1);
    EXPECT_EQ((std::vector<std::string>{"a", "B", ""}), RowOne(3));
    EXPECT_EQ("Ivalid arguments to call InsertAndCopyRows", FailureOf([&] { F.InsertAndCopyRows(0, 1, 3, 1, false); }));
    EXPECT_EQ("Invalid Row (-1)", FailureOf([&] { F.DeleteRows(0, 1); }));
}

TEST_F(RowsAndCols, TheEditsAddressTheActiveSheetOnly) {
    Fill({"a", "b"});
    F.SetActiveSheet(2);
    Fill({"x", "y"});
    F.InsertAndCopyRows(65536, 65536, 1, 2, true);  // two empty rows at the top
    EXPECT_EQ((std::vector<std::string>{"", "", "x", "y"}), ColumnA(4));
    F.SetActiveSheet(1);
    EXPECT_EQ((std::vector<std::string>{"a", "b", ""}), ColumnA(3));
}

TEST_F(RowsAndCols, DeleteMarkedRowsDeletesTheRowsWhoseFirstCellHoldsTheMark) {
    Fill({"x", "a", "x", "x", "b", "", "c", "x"});
    F.SetCellValue(5, 2, TVariant::FromString(u"x"));  // a mark outside column A counts for nothing
    F.SetCellValue(6, 2, TVariant::FromString(u"f"));
    F.SetCellValue(9, 1, TVariant::FromDouble(1));
    F.SetCellValue(9, 2, TVariant::FromString(u"number"));
    F.MergeCells(5, 2, 7, 3);
    F.DeleteMarkedRows(u"x");
    EXPECT_EQ((std::vector<std::string>{"a", "b", "", "c", "", ""}), ColumnA(6));
    EXPECT_EQ(u"f", F.GetCellValue(3, 2).AsString());
    EXPECT_EQ(F.GetCellMergedBounds(2, 2), (TXlsCellRange{2, 2, 3, 4}));
    F.DeleteMarkedRows(u"1");  // a number's text
    EXPECT_TRUE(F.GetCellValue(5, 2).IsEmpty());
    EXPECT_EQ(4, F.MaxRow());
}

// ---- Copied sheets ----

TEST(CopiedSheets, CopiesComputeAsTheirSourcesDo) {
    struct TCase {
        const char* Xls;
        int32_t Source;  // 1-based
        std::string SourceName;
    };
    const TCase cases[] = {
        {"corpus/formulas/formulas-xlwt.xls", 1, "Data"},
        {"corpus/formulas/names-arrays-libreoffice.xls", 1, "Loads"},
        {"corpus/formulas/names-arrays-gnumeric.xls", 2, "Summary"},
    };
    for (const TCase& c : cases) {
        TXLSFile file;
        file.Connect();
        file.OpenFile(FromUtf8(DataPath(c.Xls)));
        const int32_t sheets = file.SheetCount();
        file.InsertAndCopySheets(c.Source, 1, 2);  // two copies before the first sheet
        ASSERT_EQ(sheets + 2, file.SheetCount()) << c.Xls;
        const TTempFolder folder;
        const fs::path saved = folder / "copies.xls";
        file.Save(true, W(saved));
        const testsupport::TPeerBook book = testsupport::RecalculatedByGnumeric(saved.string());
        ASSERT_TRUE(book.contains(c.SourceName)) << c.Xls;
        for (const char* copy : {"Sheet", "Sheet1"}) {
            ASSERT_TRUE(book.contains(copy)) << c.Xls << " " << copy;
            EXPECT_EQ(book.at(c.SourceName), book.at(copy)) << c.Xls << " " << copy;
        }
    }
}

}  // namespace
}  // namespace zoz::facadetest

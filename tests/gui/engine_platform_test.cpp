// What the window gives the workbook engine: Qt's font metrics for
// autofit, Qt's clipboard for the workbook files' clipboard operations, and
// the adapter through which the window's Load and Save make their files.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <cmath>
#include <filesystem>
#include <memory>

#include "TBridgeWorkbookIO.h"
#include "TClipboardText.h"
#include "TEnginePlatform.h"
#include "TestFiles.h"
#include "UserSettingsScope.h"

using namespace tower2pad;

namespace {

class EnginePlatform : public testing::Test {
protected:
    void SetUp() override {
        File = Engine.Adapter().GetWorkbook();
        File->Connect();
        File->NewFile(1);
    }
    void SetText(int32_t row, int32_t col, const std::u16string& text) {
        File->SetCellValue(row, col, zoz::TVariant::FromString(text));
    }
    zoz::TCellFont FontOf(int32_t row, int32_t col) { return File->GetFormatList(File->GetCellFormat(row, col)).Font; }

    testsupport::TUserSettingsScope User{zoz::InvariantFormatSettings()};
    TEnginePlatform Engine;
    std::unique_ptr<zoz::TExcelFile> File;
};

TEST_F(EnginePlatform, AutofitMeasuresWithQtsFontMetrics) {
    SetText(1, 1, u"iiiiiiiiii");
    SetText(1, 2, u"WWWWWWWWWW");
    SetText(2, 3, u"two\nlines");
    SetText(3, 3, u"one line");
    File->AutofitCol(1, 2, false, 1.0);
    File->AutofitRow(1, 3, false, false, 1.0);
    EXPECT_LT(File->GetColumnWidth(1), File->GetColumnWidth(2)) << "the letters of a proportional font";

    // The sizes of the rules from Qt's measures: the text and 5 pixels of
    // padding in widths of the default font's zero; lines and 1 pixel, in
    // whole pixels of 15 twips.
    const TQtTextMeasure qt;
    const zoz::TCellFont font = FontOf(1, 2);
    const double zero = qt.MeasureLine(u"0", File->GetFontList(0)).Width;
    ASSERT_GT(zero, 3.0);
    const double width = (qt.MeasureLine(u"WWWWWWWWWW", font).Width + 5) * 256 / zero;
    EXPECT_NEAR(File->GetColumnWidth(2), width, 1.0);
    const double line = qt.MeasureLine(u"two", FontOf(2, 3)).Height;
    ASSERT_GT(line, 8.0);
    EXPECT_NEAR(File->GetRowHeight(2), std::ceil(2 * line + 1) * 15, 15.0);
    EXPECT_NEAR(File->GetRowHeight(3), std::ceil(line + 1) * 15, 15.0);
    EXPECT_GT(File->GetRowHeight(2), File->GetRowHeight(3));

    // The engine's estimate gives every letter the same width.
    zoz::TXLSFile estimated;
    estimated.Connect();
    estimated.NewFile(1);
    estimated.SetCellValue(1, 1, zoz::TVariant::FromString(u"iiiiiiiiii"));
    estimated.SetCellValue(1, 2, zoz::TVariant::FromString(u"WWWWWWWWWW"));
    estimated.AutofitCol(1, 2, false, 1.0);
    EXPECT_EQ(estimated.GetColumnWidth(1), estimated.GetColumnWidth(2));
}

TEST_F(EnginePlatform, TheMeasureTakesTheFontsSizeAndWeight) {
    const TQtTextMeasure qt;
    zoz::TCellFont font;
    font.Name = u"Arial";
    font.Size20 = 200;
    const zoz::TTextExtent plain = qt.MeasureLine(u"Reactions", font);
    font.Size20 = 400;
    const zoz::TTextExtent big = qt.MeasureLine(u"Reactions", font);
    EXPECT_NEAR(big.Width, 2 * plain.Width, 0.2 * plain.Width);
    EXPECT_NEAR(big.Height, 2 * plain.Height, 0.2 * plain.Height);
    font.Style.Include(zoz::TCellFontStyle::flsBold);
    EXPECT_GT(qt.MeasureLine(u"Reactions", font).Width, big.Width);
    EXPECT_EQ(qt.MeasureLine(u"", font).Width, 0.0);
    EXPECT_GT(qt.MeasureLine(u"", font).Height, 0.0);
}

TEST_F(EnginePlatform, CopyAndPasteGoThroughQtsClipboard) {
    SetText(1, 1, u"a\tb");
    File->SetCellValue(1, 2, zoz::TVariant::FromDouble(2.5));
    SetText(2, 1, u"x");
    File->CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\"a\tb\"\t2.5\r\nx\t\r\n"));

    QGuiApplication::clipboard()->setText(QStringLiteral("y\t=B1*2\r\n\"q\"\"\"\t\r\n"));
    File->PasteFromClipboard(5, 1);
    EXPECT_EQ(File->GetCellValue(5, 1), zoz::TVariant::FromString(u"y"));
    EXPECT_EQ(File->GetCellFormula(5, 2), u"=B1*2");
    EXPECT_EQ(File->GetCellValue(6, 1), zoz::TVariant::FromString(u"q\""));
}

// Load and Save through the adapter: its files read the workbook as the
// files without it, and write only the formats it names.
TEST(EngineAdapter, TheWindowsWorkbooksComeFromIt) {
    TEnginePlatform engine;
    const std::u16string path =
        QString::fromStdString(testsupport::DataPath("corpus/writers/reactions-libreoffice.xls")).toStdU16String();
    TCellTable through;
    TBridgeWorkbookIO(engine.Adapter()).Import(path, through, {});
    TCellTable plain;
    TBridgeWorkbookIO().Import(path, plain, {});
    ASSERT_GT(plain.RowCount(), 1);
    const TGridRect all{0, 0, plain.ColCount() - 1, plain.RowCount() - 1};
    EXPECT_EQ(RangeText(through, all), RangeText(plain, all));

    const std::filesystem::path saved = testsupport::TempPath("adapter") + ".xls";
    const std::u16string savedName = QString::fromStdString(saved.string()).toStdU16String();
    engine.Adapter().SaveFormat = {};
    EXPECT_TRUE(TBridgeWorkbookIO(engine.Adapter()).Export(plain, savedName, {}));
    EXPECT_FALSE(std::filesystem::exists(saved)) << "no format to write";
    engine.Adapter().SaveFormat = {zoz::TExcelSaveFormatNative::snXLS};
    EXPECT_TRUE(TBridgeWorkbookIO(engine.Adapter()).Export(plain, savedName, {}));
    EXPECT_TRUE(std::filesystem::exists(saved));
    std::filesystem::remove(saved);
}

}  // namespace

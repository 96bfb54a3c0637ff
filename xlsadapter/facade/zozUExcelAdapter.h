// The file-level interface of the workbook engine: an adapter that makes
// workbook files, and the workbook file through which callers open, create
// and save a workbook and read and write its sheets, cells, formats, sizes,
// merged ranges, comments, pictures and page settings. Sheets, rows and
// columns are numbered from 1, cell format (XF) indices from 0. Every
// operation is abstract; TXLSFile (zozXLSAdapter) implements them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "zozUExcelTypes.h"
#include "zozULocale.h"
#include "zozUStreams.h"
#include "zozUVariant.h"
#include "zozUXlsBoundSheets.h"
#include "zozUXlsCellFormat.h"
#include "zozUXlsSheet.h"
#include "zozUXlsWorkSheet.h"

namespace zoz {

class TExcelFile;

// Called by Save for each format written to a file: may change the name.
using TOnGetFileName = std::function<void(TExcelSaveFormatNative Format, WideString& FileName)>;
// Called by Save for each format: may hand a stream to write to instead of
// a file. The stream stays the caller's.
using TOnGetOutStream = std::function<void(TExcelSaveFormatNative Format, TStream*& OutStream)>;

// The base of adapters: makes workbook files of its kind.
class TExcelAdapter {
public:
    TExcelAdapter() = default;
    virtual ~TExcelAdapter();
    TExcelAdapter(const TExcelAdapter&) = delete;
    TExcelAdapter& operator=(const TExcelAdapter&) = delete;

    // A new workbook file bound to this adapter.
    virtual std::unique_ptr<TExcelFile> GetWorkbook() = 0;

    // The folder OpenFileAndSearch looks in.
    WideString BasePathToOpen;
};

class TExcelFile {
public:
    TExcelFile() = default;
    virtual ~TExcelFile();
    TExcelFile(const TExcelFile&) = delete;
    TExcelFile& operator=(const TExcelFile&) = delete;

    // ---- Cells, comments and pictures of a row ----
    // Comments and pictures are counted per row; aPos counts from 0.

    virtual TVariant GetCellValue(int32_t aRow, int32_t aCol) = 0;
    virtual void SetCellValue(int32_t aRow, int32_t aCol, const TVariant& Value) = 0;
    virtual TXlsCellValue GetCellValueX(int32_t aRow, int32_t aCol) = 0;
    virtual void SetCellValueX(int32_t aRow, int32_t aCol, const TXlsCellValue& Value) = 0;
    virtual WideString GetCellFormula(int32_t aRow, int32_t aCol) = 0;
    virtual void SetCellFormula(int32_t aRow, int32_t aCol, const WideString& Value) = 0;
    virtual int32_t GetCommentsCount(int32_t aRow) = 0;
    virtual WideString GetCommentText(int32_t aRow, int32_t aPos) = 0;
    virtual int32_t GetCommentColumn(int32_t aRow, int32_t aPos) = 0;
    virtual WideString GetPictureName(int32_t aRow, int32_t aPos) = 0;
    // A row below 1 counts every picture of the sheet.
    virtual int32_t GetPicturesCount(int32_t aRow) = 0;

    // ---- Defined names (1-based index) ----

    virtual int32_t RangeCount() = 0;
    virtual WideString GetRangeName(int32_t index) = 0;
    virtual int32_t GetRangeR1(int32_t index) = 0;
    virtual int32_t GetRangeR2(int32_t index) = 0;
    virtual int32_t GetRangeC1(int32_t index) = 0;
    virtual int32_t GetRangeC2(int32_t index) = 0;
    virtual void SetRangeR1(int32_t index, int32_t Value) = 0;
    virtual void SetRangeR2(int32_t index, int32_t Value) = 0;
    virtual void SetRangeC1(int32_t index, int32_t Value) = 0;
    virtual void SetRangeC2(int32_t index, int32_t Value) = 0;
    virtual int32_t GetRangeSheet(int32_t index) = 0;

    // ---- The active sheet ----

    virtual int32_t ActiveSheet() = 0;
    virtual void SetActiveSheet(int32_t Value) = 0;
    virtual WideString ActiveSheetName() = 0;
    virtual void SetActiveSheetName(const WideString& Value) = 0;
    virtual WideString ActiveSheetCodeName() = 0;
    virtual void SetActiveSheetCodeName(const WideString& Value) = 0;
    virtual TXlsSheetVisible ActiveSheetVisible() = 0;
    virtual void SetActiveSheetVisible(TXlsSheetVisible Value) = 0;

    // ---- Sizes and hidden state (heights in twips, widths in 1/256 character) ----

    virtual int32_t GetColumnWidth(int32_t aCol) = 0;
    virtual int32_t GetColumnWidthHiddenIsZero(int32_t aCol) = 0;
    virtual int32_t GetRowHeight(int32_t aRow) = 0;
    virtual int32_t RowHeightHiddenIsZero(int32_t aRow) = 0;
    virtual void SetColumnWidth(int32_t aCol, int32_t Value) = 0;
    virtual void SetRowHeight(int32_t aRow, int32_t Value) = 0;
    virtual bool GetRowHidden(int32_t aRow) = 0;
    virtual bool GetColumnHidden(int32_t aCol) = 0;
    virtual void SetRowHidden(int32_t aRow, bool Value) = 0;
    virtual void SetColumnHidden(int32_t aCol, bool Value) = 0;
    virtual int32_t DefaultColWidth() = 0;
    virtual int32_t DefaultRowHeight() = 0;
    virtual bool GetAutoRowHeight(int32_t aRow) = 0;
    virtual void SetAutoRowHeight(int32_t aRow, bool Value) = 0;

    // ---- Formats, fonts and palette ----

    virtual int32_t GetColumnFormat(int32_t aCol) = 0;
    virtual int32_t GetRowFormat(int32_t aRow) = 0;
    virtual void SetColumnFormat(int32_t aCol, int32_t Value) = 0;
    virtual void SetRowFormat(int32_t aRow, int32_t Value) = 0;
    virtual int32_t GetCellFormat(int32_t aRow, int32_t aCol) = 0;
    virtual void SetCellFormat(int32_t aRow, int32_t aCol, int32_t Value) = 0;
    // Palette index 1 to 56; colours as 0x00BBGGRR.
    virtual uint32_t GetColorPalette(int32_t Index) = 0;
    virtual void SetColorPalette(int32_t Index, uint32_t Value) = 0;
    virtual TCellFont GetFontList(int32_t index) = 0;
    virtual void SetFontList(int32_t index, const TCellFont& Value) = 0;
    virtual TCellFormat GetFormatList(int32_t index) = 0;
    virtual void SetFormatList(int32_t index, const TCellFormat& Value) = 0;

    // ---- Page and window settings of the active sheet ----

    virtual WideString PageFooter() = 0;
    virtual WideString PageHeader() = 0;
    virtual void SetPageFooter(const WideString& Value) = 0;
    virtual void SetPageHeader(const WideString& Value) = 0;
    virtual bool ShowGridLines() = 0;
    virtual void SetShowGridLines(bool Value) = 0;
    virtual bool ShowGridHeaders() = 0;
    virtual void SetShowGridHeaders(bool Value) = 0;
    virtual bool PrintGridLines() = 0;
    virtual void SetPrintGridLines(bool Value) = 0;
    virtual int32_t SheetZoom() = 0;
    virtual void SetSheetZoom(int32_t Value) = 0;
    virtual TXlsMargins Margins() = 0;
    virtual void SetMargins(const TXlsMargins& Value) = 0;
    virtual int32_t PrintNumberOfHorizontalPages() = 0;
    virtual int32_t PrintNumberOfVerticalPages() = 0;
    virtual int32_t PrintScale() = 0;
    virtual uint8_t PrintOptions() = 0;
    virtual bool PrintToFit() = 0;
    virtual void SetPrintNumberOfHorizontalPages(int32_t Value) = 0;
    virtual void SetPrintNumberOfVerticalPages(int32_t Value) = 0;
    virtual void SetPrintScale(int32_t Value) = 0;
    virtual void SetPrintOptions(uint8_t Value) = 0;
    virtual void SetPrintToFit(bool Value) = 0;
    virtual bool PrintHCentered() = 0;
    virtual bool PrintVCentered() = 0;
    virtual void SetPrintHCentered(bool Value) = 0;
    virtual void SetPrintVCentered(bool Value) = 0;
    virtual int32_t PrintCopies() = 0;
    virtual TPrinterDriverSettings PrinterDriverSettings() = 0;
    virtual int32_t PrintPaperSize() = 0;
    virtual int32_t PrintXResolution() = 0;
    virtual int32_t PrintYResolution() = 0;
    virtual void SetPrintCopies(int32_t Value) = 0;
    virtual void SetPrinterDriverSettings(const TPrinterDriverSettings& Value) = 0;
    virtual void SetPrintPaperSize(int32_t Value) = 0;
    virtual void SetPrintXResolution(int32_t Value) = 0;
    virtual void SetPrintYResolution(int32_t Value) = 0;
    // Whether a save drops the formulas' cached results (the modified flag).
    virtual bool InvalidateFormulas() = 0;
    virtual void SetInvalidateFormulas(bool Value) = 0;
    virtual bool IsXltTemplate() = 0;
    virtual void SetIsXltTemplate(bool Value) = 0;

    // ---- Merged ranges (1-based bounds) ----

    // The merged range holding the cell, or the cell itself.
    virtual TXlsCellRange GetCellMergedBounds(int32_t aRow, int32_t aCol) = 0;
    // The merged range at index 1 to CellMergedListCount of the active
    // sheet; the empty range outside.
    virtual TXlsCellRange GetCellMergedList(int32_t index) = 0;

    // ---- Workbook options and outline settings ----

    virtual bool Options1904Dates() = 0;
    virtual bool OptionsR1C1() = 0;
    virtual bool OptionsSaveExternalLinkValues() = 0;
    virtual void SetOptions1904Dates(bool Value) = 0;
    virtual void SetOptionsR1C1(bool Value) = 0;
    virtual void SetOptionsSaveExternalLinkValues(bool Value) = 0;
    virtual bool OptionsPrecisionAsDisplayed() = 0;
    virtual void SetOptionsPrecisionAsDisplayed(bool Value) = 0;
    virtual bool OutlineSummaryColsRightOfDetail() = 0;
    virtual bool OutlineSummaryRowsBelowDetail() = 0;
    virtual bool OutlineAutomaticStyles() = 0;
    virtual void SetOutlineSummaryColsRightOfDetail(bool Value) = 0;
    virtual void SetOutlineSummaryRowsBelowDetail(bool Value) = 0;
    virtual void SetOutlineAutomaticStyles(bool Value) = 0;

    // ---- File, sheets, rows and columns ----

    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual void OpenFile(const WideString& FileName) = 0;
    virtual void OpenFileAndSearch(const WideString& FileName) = 0;
    virtual void NewFile(int32_t aSheetCount) = 0;
    virtual void LoadFromStream(TStream& aStream) = 0;
    virtual void CloseFile() = 0;
    // Copies sheet CopyFrom (or inserts empty sheets when CopyFrom < 1)
    // SheetCount times before sheet InsertBefore.
    virtual void InsertAndCopySheets(int32_t CopyFrom, int32_t InsertBefore, int32_t aSheetCount) = 0;
    virtual void ClearSheet() = 0;
    // Deletes aSheetCount sheets from the active one on.
    virtual void DeleteSheet(int32_t aSheetCount) = 0;
    virtual int32_t SheetCount() = 0;
    virtual void SelectSheet(int32_t SheetNo) = 0;
    virtual void DeleteMarkedRows(const WideString& Mark) = 0;
    virtual void MakePageBreaks(const WideString& Mark) = 0;
    virtual void InsertHPageBreak(int32_t aRow) = 0;
    virtual void InsertVPageBreak(int32_t aCol) = 0;
    virtual void DeleteHPageBreak(int32_t aRow) = 0;
    virtual void DeleteVPageBreak(int32_t aCol) = 0;
    virtual bool HasHPageBreak(int32_t aRow) = 0;
    virtual bool HasVPageBreak(int32_t aCol) = 0;
    virtual void RefreshPivotTables() = 0;
    virtual void RefreshChartRanges() = 0;
    // Writes the workbook in every save format; DataStream, when given, or
    // the stream OnGetOutStream hands, replaces the file.
    virtual void Save(bool AutoClose, const WideString& FileName, const TOnGetFileName& OnGetFileName = {},
                      const TOnGetOutStream& OnGetOutStream = {}, TStream* DataStream = nullptr) = 0;
    virtual void InsertAndCopyRows(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aCount,
                                   bool OnlyFormulas) = 0;
    virtual void InsertAndCopyCols(int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aCount,
                                   bool OnlyFormulas) = 0;
    virtual void DeleteRows(int32_t aRow, int32_t aCount) = 0;
    virtual void DeleteCols(int32_t aCol, int32_t aCount) = 0;
    virtual void BeginSheet() = 0;
    virtual void EndSheet(int32_t RowOffset) = 0;
    virtual bool CanOptimizeRead() = 0;

    // ---- Names, pictures, comments, cell data ----

    virtual void AddRange(const TXlsNamedRange& NamedRange) = 0;
    virtual void AssignPicture(int32_t aRow, int32_t aPos, const TBytes& Pic, TXlsImgTypes PicType) = 0;
    virtual void AssignPicture(int32_t aRow, int32_t aPos, const TBytes& Pic, TXlsImgTypes PicType,
                               const TImageProperties& Props, TXlsAnchorType Anchor) = 0;
    virtual void AssignPictureProperties(int32_t aRow, int32_t aPos, const TImageProperties& Props,
                                         TXlsAnchorType Anchor) = 0;
    // Copies the picture's bytes into Pic; a row below 1 makes aPos the
    // drawing index itself.
    virtual void GetPicture(int32_t aRow, int32_t aPos, TStream& Pic, TXlsImgTypes& PicType,
                            TClientAnchor& Anchor) = 0;
    virtual void DeleteImage(int32_t Index) = 0;
    virtual void ClearImage(int32_t Index) = 0;
    virtual void AddImage(const TBytes& Data, TXlsImgTypes DataType, const TImageProperties& Properties,
                          TXlsAnchorType Anchor) = 0;
    virtual void AssignComment(int32_t aRow, int32_t aPos, const WideString& Comment) = 0;
    virtual void SetCellComment(int32_t aRow, int32_t aCol, const WideString& Value,
                                const TImageProperties& Properties) = 0;
    virtual WideString GetCellComment(int32_t aRow, int32_t aCol) = 0;
    // Cells of the row.
    virtual int32_t CellCount(int32_t aRow) = 0;
    // The cell at aColOffset columns from FirstColumn.
    virtual TVariant GetCellData(int32_t aRow, int32_t aColOffset) = 0;
    virtual TXlsCellValue GetCellDataX(int32_t aRow, int32_t aColOffset) = 0;
    virtual void GetCellDataX2(int32_t aRow, int32_t aColOffset, TXlsCellValue& v, TRichString& RTF) = 0;
    virtual void AssignCellData(int32_t aRow, int32_t aColOffset, const TVariant& Value) = 0;
    virtual void AssignCellDataX(int32_t aRow, int32_t aColOffset, const TXlsCellValue& Value) = 0;
    virtual void AssignCellDataX2(int32_t aRow, int32_t aColOffset, const TXlsCellValue& Value,
                                  const TRichString& RTF) = 0;
    virtual void GetCellValueX2(int32_t aRow, int32_t aCol, TXlsCellValue& v, TRichString& RTF) = 0;
    virtual void AssignCellValueX2(int32_t aRow, int32_t aCol, const TXlsCellValue& Value,
                                   const TRichString& RTF) = 0;
    // Stores a cell text as a formula when it starts with "=" (a text that
    // does not parse fails with the parser's message), as a number,
    // percentage, currency amount, Boolean, date or time when it reads as
    // one, else as the text. Empty date and time formats stand for the
    // locale's short ones.
    virtual void SetCellString(int32_t aRow, int32_t aCol, const WideString& Text, const WideString& DateFormat,
                               const WideString& TimeFormat) = 0;
    virtual void SetCellString(int32_t aRow, int32_t aCol, const WideString& Text, const TCellFormat& Fm,
                               const WideString& DateFormat, const WideString& TimeFormat) = 0;

    // ---- Used area, indices, bounds ----

    virtual int32_t MaxRow() = 0;
    virtual int32_t MaxCol() = 0;
    virtual bool IsEmptyRow(int32_t aRow) = 0;
    virtual void SetCellFormulaX(int32_t aRow, int32_t aCol, const WideString& Formula, const TVariant& Value) = 0;
    // The 1-based column of the row's cell at 1-based position Index.
    virtual int32_t ColByIndex(int32_t aRow, int32_t Index) = 0;
    virtual int32_t ColIndexCount(int32_t aRow) = 0;
    // The 1-based position of the cell of column aCol in its row, 0 without one.
    virtual int32_t ColIndex(int32_t aRow, int32_t aCol) = 0;
    // Sets FirstColumn and LastColumn (0-based) to the columns of the row's
    // first and last cells; an empty row gives 0 and -1.
    virtual void SetBounds(int32_t aRow) = 0;
    // FirstColumn as a 1-based column.
    virtual int32_t GetFirstColumn() = 0;
    virtual void PrepareBlockData(int32_t R1, int32_t C1, int32_t R2, int32_t C2) = 0;
    virtual void AssignBlockData(int32_t aRow, int32_t aColOffset, const TVariant& Value) = 0;
    virtual void PasteBlockData() = 0;
    virtual bool IsWorksheet(int32_t index) = 0;
    virtual TUsedColors GetUsedPaletteColors() = 0;
    virtual int32_t FontListCount() = 0;
    virtual int32_t FormatListCount() = 0;
    virtual int32_t AddFormat(const TCellFormat& Fmt) = 0;
    // While on, AddFormat remembers each format with the index it gave and
    // gives that index again for an equal format without building records:
    // for a caller that changes the workbook's formats, fonts and number
    // formats only through AddFormat while it is on. Off forgets them.
    virtual void SetKeepAddedFormats(bool aKeep) { (void)aKeep; }
    virtual int32_t AddFont(const TCellFont& Fnt) = 0;
    virtual void MergeCells(int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol) = 0;
    virtual void UnMergeCells(int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol) = 0;
    virtual int32_t CellMergedListCount() = 0;
    virtual void CopyToClipboard() = 0;
    virtual void CopyToClipboard(const TXlsCellRange& Range) = 0;
    virtual void PasteFromClipboard(int32_t aRow, int32_t aCol) = 0;
    virtual void ParseComments() = 0;
    virtual int32_t HyperLinkCount() = 0;
    virtual THyperLink GetHyperLink(int32_t HyperLinkIndex) = 0;
    virtual void SetHyperLink(int32_t HyperLinkIndex, const THyperLink& Value) = 0;
    virtual TXlsCellRange GetHyperLinkCellRange(int32_t HyperLinkIndex) = 0;
    virtual void SetHyperLinkCellRange(int32_t HyperLinkIndex, const TXlsCellRange& CellRange) = 0;
    virtual void AddHyperLink(const TXlsCellRange& CellRange, const THyperLink& Value) = 0;
    virtual void DeleteHyperLink(int32_t HyperLinkIndex) = 0;
    virtual int32_t GetRowOutlineLevel(int32_t aRow) = 0;
    virtual void SetRowOutlineLevel(int32_t FirstRow, int32_t LastRow, int32_t Level) = 0;
    virtual int32_t GetColOutlineLevel(int32_t aCol) = 0;
    virtual void SetColOutlineLevel(int32_t FirstCol, int32_t LastCol, int32_t Level) = 0;
    virtual void FreezePanes(int32_t aRow, int32_t aCol) = 0;
    virtual void GetFrozenPanes(int32_t& aRow, int32_t& aCol) = 0;
    virtual void SplitWindow(int32_t xOffset, int32_t yOffset) = 0;
    virtual void GetSplitWindow(int32_t& xOffset, int32_t& yOffset) = 0;
    virtual void AutofitRow(int32_t row1, int32_t row2, bool AutofitNotAutofittingRows, bool keepHeightAutomatic,
                            double adjustment) = 0;
    virtual void AutofitCol(int32_t Col1, int32_t Col2, bool IgnoreStrings, double Adjustment) = 0;
    virtual void AutofitRowsOnWorkbook(bool AutofitNotAutofittingRows, bool KeepSizesAutomatic,
                                       double Adjustment) = 0;
    virtual void SetAutoFilter(int32_t row, int32_t col1, int32_t col2) = 0;
    virtual void RemoveAutoFilter() = 0;
    virtual bool HasAutoFilter() = 0;
    virtual bool HasAutoFilter(int32_t row, int32_t col) = 0;
    virtual TXlsCellRange GetAutoFilterRange() = 0;
    // The standard cell format of the file kind.
    virtual int32_t DefaultFormatId() = 0;
    // The text a value shows through the format, in the workbook's date
    // system. Color is the colour the text starts with and receives the one
    // the format asks for.
    virtual WideString FormatValue1904(const TVariant& V, const WideString& Format, int32_t& Color) = 0;

    // The cells aFirstCol..aLastCol of a row into aValues, one per column,
    // each as GetCellValueX gives it (which this calls for each).
    virtual void GetRowValuesX(int32_t aRow, int32_t aFirstCol, int32_t aLastCol,
                               std::vector<TXlsCellValue>& aValues);
};

}  // namespace zoz

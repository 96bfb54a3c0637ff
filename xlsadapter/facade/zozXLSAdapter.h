// The workbook file of BIFF8 ".xls" workbooks: TXLSFile implements the
// file interface over an in-memory TWorkbook, keeps the streams of the opened
// compound file that the engine does not interpret, and turns cell texts into
// typed values. TXLSAdapter makes such files and supplies their settings.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zozUExcelAdapter.h"
#include "zozXlsBaseTemplateStore.h"

namespace zoz {

class TTextClipboard;
class TTextMeasure;
class TWorkbook;
class TWorkSheet;

// A file a save writes. Commit pushes every byte written to the file and
// raises when the system refuses; the save renames the file only after it.
class TSaveFileStream : public TStream {
public:
    virtual void Commit() = 0;
};

// Makes the stream a save writes the named (new, empty) file through.
using TSaveStreamFactory = std::function<std::unique_ptr<TSaveFileStream>(const std::string& FileName)>;

// A conditional format as a file holds it: its cell ranges in their order
// and the range enclosing them (1-based), and the number of its conditions.
struct TXlsConditionalFormat {
    std::vector<TXlsCellRange> Ranges;
    TXlsCellRange Bounds;
    int32_t ConditionCount = 0;
};

// The save stream over a file on disk.
std::unique_ptr<TSaveFileStream> CreateSaveFileStream(const std::string& FileName);

class TXLSAdapter : public TExcelAdapter {
public:
    TXLSAdapter() = default;
    ~TXLSAdapter() override;

    // A TXLSFile bound to this adapter, carrying AllowOverwritingFiles.
    std::unique_ptr<TExcelFile> GetWorkbook() override;

    // When set, files are read from the store instead of the disk. The
    // store stays the application's and must outlive the files.
    TXlsBaseTemplateStore* TemplateStore = nullptr;
    TExcelSaveFormatNativeSet SaveFormat{TExcelSaveFormatNative::snXLS};
    bool AllowOverwritingFiles = false;
    // The platform's text measure and clipboard the files get (see
    // TXLSFile::SetTextMeasure and SetClipboard). They stay the
    // application's and must outlive the files.
    TTextMeasure* TextMeasure = nullptr;
    TTextClipboard* Clipboard = nullptr;
};

class TXLSFile final : public TExcelFile {
public:
    // Without an adapter the file reads from disk, saves only snXLS and has
    // no search folder.
    explicit TXLSFile(TXLSAdapter* aAdapter = nullptr, bool aAllowOverwritingFiles = false);
    ~TXLSFile() override;

    // ---- Cells, comments and pictures of a row ----
    TVariant GetCellValue(int32_t aRow, int32_t aCol) override;
    void SetCellValue(int32_t aRow, int32_t aCol, const TVariant& Value) override;
    TXlsCellValue GetCellValueX(int32_t aRow, int32_t aCol) override;
    void SetCellValueX(int32_t aRow, int32_t aCol, const TXlsCellValue& Value) override;
    WideString GetCellFormula(int32_t aRow, int32_t aCol) override;
    void SetCellFormula(int32_t aRow, int32_t aCol, const WideString& Value) override;
    int32_t GetCommentsCount(int32_t aRow) override;
    WideString GetCommentText(int32_t aRow, int32_t aPos) override;
    int32_t GetCommentColumn(int32_t aRow, int32_t aPos) override;
    WideString GetPictureName(int32_t aRow, int32_t aPos) override;
    int32_t GetPicturesCount(int32_t aRow) override;

    // ---- Defined names (1-based index) ----
    int32_t RangeCount() override;
    WideString GetRangeName(int32_t index) override;
    int32_t GetRangeR1(int32_t index) override;
    int32_t GetRangeR2(int32_t index) override;
    int32_t GetRangeC1(int32_t index) override;
    int32_t GetRangeC2(int32_t index) override;
    void SetRangeR1(int32_t index, int32_t Value) override;
    void SetRangeR2(int32_t index, int32_t Value) override;
    void SetRangeC1(int32_t index, int32_t Value) override;
    void SetRangeC2(int32_t index, int32_t Value) override;
    int32_t GetRangeSheet(int32_t index) override;

    // ---- The active sheet ----
    int32_t ActiveSheet() override;
    void SetActiveSheet(int32_t Value) override;
    WideString ActiveSheetName() override;
    void SetActiveSheetName(const WideString& Value) override;
    WideString ActiveSheetCodeName() override;
    void SetActiveSheetCodeName(const WideString& Value) override;
    TXlsSheetVisible ActiveSheetVisible() override;
    void SetActiveSheetVisible(TXlsSheetVisible Value) override;

    // ---- Sizes and hidden state (heights in twips, widths in 1/256 character) ----
    int32_t GetColumnWidth(int32_t aCol) override;
    int32_t GetColumnWidthHiddenIsZero(int32_t aCol) override;
    int32_t GetRowHeight(int32_t aRow) override;
    int32_t RowHeightHiddenIsZero(int32_t aRow) override;
    void SetColumnWidth(int32_t aCol, int32_t Value) override;
    void SetRowHeight(int32_t aRow, int32_t Value) override;
    bool GetRowHidden(int32_t aRow) override;
    bool GetColumnHidden(int32_t aCol) override;
    void SetRowHidden(int32_t aRow, bool Value) override;
    void SetColumnHidden(int32_t aCol, bool Value) override;
    int32_t DefaultColWidth() override;
    int32_t DefaultRowHeight() override;
    bool GetAutoRowHeight(int32_t aRow) override;
    void SetAutoRowHeight(int32_t aRow, bool Value) override;

    // ---- Formats, fonts and palette ----
    int32_t GetColumnFormat(int32_t aCol) override;
    int32_t GetRowFormat(int32_t aRow) override;
    void SetColumnFormat(int32_t aCol, int32_t Value) override;
    void SetRowFormat(int32_t aRow, int32_t Value) override;
    int32_t GetCellFormat(int32_t aRow, int32_t aCol) override;
    void SetCellFormat(int32_t aRow, int32_t aCol, int32_t Value) override;
    uint32_t GetColorPalette(int32_t Index) override;
    void SetColorPalette(int32_t Index, uint32_t Value) override;
    TCellFont GetFontList(int32_t index) override;
    void SetFontList(int32_t index, const TCellFont& Value) override;
    TCellFormat GetFormatList(int32_t index) override;
    void SetFormatList(int32_t index, const TCellFormat& Value) override;

    // ---- Page and window settings of the active sheet ----
    WideString PageFooter() override;
    WideString PageHeader() override;
    void SetPageFooter(const WideString& Value) override;
    void SetPageHeader(const WideString& Value) override;
    bool ShowGridLines() override;
    void SetShowGridLines(bool Value) override;
    bool ShowGridHeaders() override;
    void SetShowGridHeaders(bool Value) override;
    bool PrintGridLines() override;
    void SetPrintGridLines(bool Value) override;
    int32_t SheetZoom() override;
    void SetSheetZoom(int32_t Value) override;
    TXlsMargins Margins() override;
    void SetMargins(const TXlsMargins& Value) override;
    int32_t PrintNumberOfHorizontalPages() override;
    int32_t PrintNumberOfVerticalPages() override;
    int32_t PrintScale() override;
    uint8_t PrintOptions() override;
    bool PrintToFit() override;
    void SetPrintNumberOfHorizontalPages(int32_t Value) override;
    void SetPrintNumberOfVerticalPages(int32_t Value) override;
    void SetPrintScale(int32_t Value) override;
    void SetPrintOptions(uint8_t Value) override;
    void SetPrintToFit(bool Value) override;
    bool PrintHCentered() override;
    bool PrintVCentered() override;
    void SetPrintHCentered(bool Value) override;
    void SetPrintVCentered(bool Value) override;
    int32_t PrintCopies() override;
    TPrinterDriverSettings PrinterDriverSettings() override;
    int32_t PrintPaperSize() override;
    int32_t PrintXResolution() override;
    int32_t PrintYResolution() override;
    void SetPrintCopies(int32_t Value) override;
    void SetPrinterDriverSettings(const TPrinterDriverSettings& Value) override;
    void SetPrintPaperSize(int32_t Value) override;
    void SetPrintXResolution(int32_t Value) override;
    void SetPrintYResolution(int32_t Value) override;
    bool InvalidateFormulas() override;
    void SetInvalidateFormulas(bool Value) override;
    bool IsXltTemplate() override;
    void SetIsXltTemplate(bool Value) override;

    // ---- Merged ranges (1-based bounds) ----
    TXlsCellRange GetCellMergedBounds(int32_t aRow, int32_t aCol) override;
    TXlsCellRange GetCellMergedList(int32_t index) override;

    // ---- Workbook options and outline settings ----
    bool Options1904Dates() override;
    bool OptionsR1C1() override;
    bool OptionsSaveExternalLinkValues() override;
    void SetOptions1904Dates(bool Value) override;
    void SetOptionsR1C1(bool Value) override;
    void SetOptionsSaveExternalLinkValues(bool Value) override;
    bool OptionsPrecisionAsDisplayed() override;
    void SetOptionsPrecisionAsDisplayed(bool Value) override;
    bool OutlineSummaryColsRightOfDetail() override;
    bool OutlineSummaryRowsBelowDetail() override;
    bool OutlineAutomaticStyles() override;
    void SetOutlineSummaryColsRightOfDetail(bool Value) override;
    void SetOutlineSummaryRowsBelowDetail(bool Value) override;
    void SetOutlineAutomaticStyles(bool Value) override;

    // ---- File, sheets, rows and columns ----
    void Connect() override;
    void Disconnect() override;
    void OpenFile(const WideString& FileName) override;
    void OpenFileAndSearch(const WideString& FileName) override;
    void NewFile(int32_t aSheetCount) override;
    void LoadFromStream(TStream& aStream) override;
    void CloseFile() override;
    void InsertAndCopySheets(int32_t CopyFrom, int32_t InsertBefore, int32_t aSheetCount) override;
    void ClearSheet() override;
    void DeleteSheet(int32_t aSheetCount) override;
    int32_t SheetCount() override;
    void SelectSheet(int32_t SheetNo) override;
    void DeleteMarkedRows(const WideString& Mark) override;
    void MakePageBreaks(const WideString& Mark) override;
    void InsertHPageBreak(int32_t aRow) override;
    void InsertVPageBreak(int32_t aCol) override;
    void DeleteHPageBreak(int32_t aRow) override;
    void DeleteVPageBreak(int32_t aCol) override;
    bool HasHPageBreak(int32_t aRow) override;
    bool HasVPageBreak(int32_t aCol) override;
    void RefreshPivotTables() override;
    void RefreshChartRanges() override;
    // The same defaults as the interface, for callers holding a TXLSFile.
    void Save(bool AutoClose, const WideString& FileName, const TOnGetFileName& OnGetFileName = {},
              const TOnGetOutStream& OnGetOutStream = {}, TStream* DataStream = nullptr) override;
    void InsertAndCopyRows(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aCount,
                           bool OnlyFormulas) override;
    void InsertAndCopyCols(int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aCount,
                           bool OnlyFormulas) override;
    void DeleteRows(int32_t aRow, int32_t aCount) override;
    void DeleteCols(int32_t aCol, int32_t aCount) override;
    void BeginSheet() override;
    void EndSheet(int32_t RowOffset) override;
    bool CanOptimizeRead() override;

    // ---- Names, pictures, comments, cell data ----
    void AddRange(const TXlsNamedRange& NamedRange) override;
    void AssignPicture(int32_t aRow, int32_t aPos, const TBytes& Pic, TXlsImgTypes PicType) override;
    void AssignPicture(int32_t aRow, int32_t aPos, const TBytes& Pic, TXlsImgTypes PicType,
                       const TImageProperties& Props, TXlsAnchorType Anchor) override;
    void AssignPictureProperties(int32_t aRow, int32_t aPos, const TImageProperties& Props,
                                 TXlsAnchorType Anchor) override;
    void GetPicture(int32_t aRow, int32_t aPos, TStream& Pic, TXlsImgTypes& PicType, TClientAnchor& Anchor) override;
    void DeleteImage(int32_t Index) override;
    void ClearImage(int32_t Index) override;
    void AddImage(const TBytes& Data, TXlsImgTypes DataType, const TImageProperties& Properties,
                  TXlsAnchorType Anchor) override;
    // Comments (rows and columns 1-based, positions in a row from 0). A
    // non-empty text replaces the text of the comment; an empty one deletes
    // the comment with its box. SetCellComment adds a comment to a cell
    // without one, its box anchored as Properties say; a row outside 1 to
    // 65536 fails with "The index "%d" of the property "%s" is not in the
    // range %d-%d" (the 0-based row, Row, 0, 65535), a column outside 1 to
    // 256 likewise (Column, 0, 255).
    void AssignComment(int32_t aRow, int32_t aPos, const WideString& Comment) override;
    void SetCellComment(int32_t aRow, int32_t aCol, const WideString& Value,
                        const TImageProperties& Properties) override;
    WideString GetCellComment(int32_t aRow, int32_t aCol) override;
    // The author's name of the comment at aPos of the row.
    WideString GetCommentAuthor(int32_t aRow, int32_t aPos);
    int32_t CellCount(int32_t aRow) override;
    TVariant GetCellData(int32_t aRow, int32_t aColOffset) override;
    TXlsCellValue GetCellDataX(int32_t aRow, int32_t aColOffset) override;
    void GetCellDataX2(int32_t aRow, int32_t aColOffset, TXlsCellValue& v, TRichString& RTF) override;
    void AssignCellData(int32_t aRow, int32_t aColOffset, const TVariant& Value) override;
    void AssignCellDataX(int32_t aRow, int32_t aColOffset, const TXlsCellValue& Value) override;
    void AssignCellDataX2(int32_t aRow, int32_t aColOffset, const TXlsCellValue& Value,
                          const TRichString& RTF) override;
    void GetCellValueX2(int32_t aRow, int32_t aCol, TXlsCellValue& v, TRichString& RTF) override;
    void AssignCellValueX2(int32_t aRow, int32_t aCol, const TXlsCellValue& Value, const TRichString& RTF) override;
    void SetCellString(int32_t aRow, int32_t aCol, const WideString& Text, const WideString& DateFormat,
                       const WideString& TimeFormat) override;
    void SetCellString(int32_t aRow, int32_t aCol, const WideString& Text, const TCellFormat& Fm,
                       const WideString& DateFormat, const WideString& TimeFormat) override;

    // ---- Used area, indices, bounds ----
    int32_t MaxRow() override;
    int32_t MaxCol() override;
    bool IsEmptyRow(int32_t aRow) override;
    void SetCellFormulaX(int32_t aRow, int32_t aCol, const WideString& Formula, const TVariant& Value) override;
    int32_t ColByIndex(int32_t aRow, int32_t Index) override;
    int32_t ColIndexCount(int32_t aRow) override;
    int32_t ColIndex(int32_t aRow, int32_t aCol) override;
    void SetBounds(int32_t aRow) override;
    int32_t GetFirstColumn() override;
    void PrepareBlockData(int32_t R1, int32_t C1, int32_t R2, int32_t C2) override;
    void AssignBlockData(int32_t aRow, int32_t aColOffset, const TVariant& Value) override;
    void PasteBlockData() override;
    bool IsWorksheet(int32_t index) override;
    TUsedColors GetUsedPaletteColors() override;
    int32_t FontListCount() override;
    int32_t FormatListCount() override;
    int32_t AddFormat(const TCellFormat& Fmt) override;
    void SetKeepAddedFormats(bool aKeep) override;
    int32_t AddFont(const TCellFont& Fnt) override;
    void MergeCells(int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol) override;
    void UnMergeCells(int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol) override;
    int32_t CellMergedListCount() override;
    // The clipboard operations fail with "There is no clipboard" while the
    // file has none (SetClipboard), before they read or change anything.
    // CopyToClipboard puts the cells of the active sheet from A1 to
    // (MaxCol, MaxRow) on the clipboard, or those of the range (1-based,
    // corners in any order), as the sheet shows them (the text of each
    // value through its number format; of a merged range only its first
    // cell) in the clipboard text of ClipboardText: the form of the
    // window's Copy command. An empty sheet puts the empty text there.
    void CopyToClipboard() override;
    void CopyToClipboard(const TXlsCellRange& Range) override;
    // Reads the clipboard's text (ParseClipboardText) into the cells from
    // (aRow, aCol) on, each through SetCellString with the locale's date and
    // time formats: numbers, dates, Booleans and formulas are typed, an
    // empty cell of the text empties its cell. A block that would reach past
    // row 65536 or column 256 fails with the cell's "Invalid Row (%d)" or
    // "Invalid Column (%d)" and changes nothing; a cell text that fails (a
    // formula that does not parse) ends the paste with its message, the
    // cells before it stored. Nothing happens on a chart sheet.
    void PasteFromClipboard(int32_t aRow, int32_t aCol) override;
    void ParseComments() override;
    // The hyperlinks of the active sheet (zozXLSFileHyperlinks), by a
    // 1-based index in the order the sheet keeps them (an index outside 1 to
    // the count fails with the index message naming HyperLinkIndex), over
    // 1-based cell ranges (a row outside 1 to 65536 or a column outside 1
    // to 256 fails with "Invalid Row (%d)" or "Invalid Column (%d)" and the
    // 0-based number). A new link goes last. On a chart sheet there are none
    // and changes do nothing.
    int32_t HyperLinkCount() override;
    THyperLink GetHyperLink(int32_t HyperLinkIndex) override;
    void SetHyperLink(int32_t HyperLinkIndex, const THyperLink& Value) override;
    TXlsCellRange GetHyperLinkCellRange(int32_t HyperLinkIndex) override;
    void SetHyperLinkCellRange(int32_t HyperLinkIndex, const TXlsCellRange& CellRange) override;
    void AddHyperLink(const TXlsCellRange& CellRange, const THyperLink& Value) override;
    void DeleteHyperLink(int32_t HyperLinkIndex) override;
    int32_t GetRowOutlineLevel(int32_t aRow) override;
    void SetRowOutlineLevel(int32_t FirstRow, int32_t LastRow, int32_t Level) override;
    int32_t GetColOutlineLevel(int32_t aCol) override;
    void SetColOutlineLevel(int32_t FirstCol, int32_t LastCol, int32_t Level) override;
    void FreezePanes(int32_t aRow, int32_t aCol) override;
    void GetFrozenPanes(int32_t& aRow, int32_t& aCol) override;
    void SplitWindow(int32_t xOffset, int32_t yOffset) override;
    void GetSplitWindow(int32_t& xOffset, int32_t& yOffset) override;
    // ---- Autofit ----
    // Rows and columns of the active sheet take the size their cells'
    // texts need, measured by the file's text measure (SetTextMeasure).
    // Only cells that show a text count, each with the text the sheet shows
    // (TShownCells: numbers and dates through their number formats) in the
    // font of its cell format; cells of merged ranges of more than one cell
    // do not count, and rotation and indent are not taken into account. A
    // row or column without a counted cell keeps its size. Sizes are in
    // pixels of a 96 dpi screen until they are stored: Adjustment scales the
    // size found (a value of 0 or less, or not finite, counts as 1).
    //
    // AutofitRow: each row from row1 to row2 (in any order, cut to 1 to
    // MaxRow) gets the height of its tallest text plus 1 pixel for the grid
    // line, rounded up to whole pixels, in twips (15 per pixel), at most 409
    // points (8180). A text is as high as its lines together; in a cell
    // whose format wraps text each line is also broken at blanks where it
    // is wider than the column (its width less the padding), a word wider
    // than the column keeping a line of its own. Only rows whose height is
    // automatic (GetAutoRowHeight) are fitted, unless
    // AutofitNotAutofittingRows is set, which fits rows with a height set by
    // hand too. A fitted row is marked as having a height set by hand,
    // unless keepHeightAutomatic is set, which leaves it automatic.
    void AutofitRow(int32_t row1, int32_t row2, bool AutofitNotAutofittingRows, bool keepHeightAutomatic,
                    double adjustment) override;
    // AutofitCol: each column from Col1 to Col2 (in any order, cut to 1 to
    // 256) gets the width of its widest text (the widest line of a text of
    // several lines) plus 5 pixels of cell padding, in 1/256 of the width
    // of the digit zero of the default font (font 0) as the measure gives
    // it, rounded up, at most 255 characters (65280). With IgnoreStrings
    // text values do not count, only numbers, dates, Booleans and errors.
    void AutofitCol(int32_t Col1, int32_t Col2, bool IgnoreStrings, double Adjustment) override;
    // AutofitRow on all the rows of every worksheet of the workbook; the
    // active sheet stays the same.
    void AutofitRowsOnWorkbook(bool AutofitNotAutofittingRows, bool KeepSizesAutomatic, double Adjustment) override;
    // The auto-filter of the active sheet (TAutoFilter). SetAutoFilter puts
    // one on row `row` over columns col1 to col2 (either order), its range
    // reaching down to the sheet's last row, in place of the sheet's one; a
    // row outside 1 to 65536 fails with "Invalid Row (%d)" and a column
    // outside 1 to 256 with "Invalid Column (%d)", each with the 0-based
    // number as the cell operations report it. HasAutoFilter (row, col):
    // the cell is on the filter's header row within its columns.
    // GetAutoFilterRange: the filtered range (1-based), the empty range
    // without a filter.
    void SetAutoFilter(int32_t row, int32_t col1, int32_t col2) override;
    void RemoveAutoFilter() override;
    bool HasAutoFilter() override;
    bool HasAutoFilter(int32_t row, int32_t col) override;
    TXlsCellRange GetAutoFilterRange() override;
    int32_t DefaultFormatId() override;
    WideString FormatValue1904(const TVariant& V, const WideString& Format, int32_t& Color) override;
    // One look-up for the row, not one per cell.
    void GetRowValuesX(int32_t aRow, int32_t aFirstCol, int32_t aLastCol,
                       std::vector<TXlsCellValue>& aValues) override;

    // ---- Beyond the file interface ----

    // Defined names (1-based index, the index message outside them): the
    // sheet a name belongs to (1-based, 0 for a workbook name), its name as
    // Excel shows it (a built-in name by the name of its code: Print_Area),
    // and the text of its formula ("='Sheet1'!$A$1:$B$2"; the decoder's
    // message when it cannot be read).
    int32_t GetRangeScope(int32_t index);
    WideString GetRangeShownName(int32_t index);
    WideString GetRangeFormula(int32_t index);

    // The conditional formats of the active sheet that the file holds (those
    // with a range; none on a sheet other than a worksheet), by 1-based
    // index, the index message outside them.
    int32_t ConditionalFormatCount();
    TXlsConditionalFormat GetConditionalFormat(int32_t index);

    bool IsFileModified() const noexcept { return FIsFileModified; }
    bool AllowOverwritingFiles() const noexcept { return FAllowOverwritingFiles; }
    void SetAllowOverwritingFiles(bool Value) noexcept { FAllowOverwritingFiles = Value; }
    int32_t LastColumn() const noexcept { return FLastColumn; }
    // The workbook between Connect and Disconnect, else nullptr.
    TWorkbook* Workbook() const noexcept { return FWorkbook.get(); }
    // Replaces the way a save makes the streams of the files it writes.
    void SetSaveStreamFactory(TSaveStreamFactory aFactory) { FSaveStreamFactory = std::move(aFactory); }
    // The text measure autofit uses (not owned; it must outlive its use);
    // nullptr, the start without an adapter, means the engine's estimate
    // (TEstimatedTextMeasure).
    void SetTextMeasure(TTextMeasure* Value) noexcept { FTextMeasure = Value; }
    // The clipboard of the clipboard operations (not owned); nullptr, the
    // start without an adapter, means none.
    void SetClipboard(TTextClipboard* Value) noexcept { FClipboard = Value; }

private:
    // The workbook; "There is no open file" without one.
    TWorkbook& Book() const;
    // The 0-based position of the active sheet; an active sheet outside the
    // workbook fails with the index message.
    int32_t ActiveSheetIndex() const;
    // The active sheet as a worksheet, or nullptr when it is another kind.
    TWorkSheet* ActiveWorkSheet() const;
    // The same, for operations that change the sheet: sets IsFileModified.
    TWorkSheet* ModifiedWorkSheet();

    // Opens the compound file on the stream, loads its workbook and keeps its
    // other streams.
    void LoadStep(TStream& aStream);
    // Reads a file from the template store or from disk.
    void LoadFile(const WideString& FileName);
    // The name OpenFileAndSearch opens.
    WideString SearchFile(const WideString& FileName) const;
    // Writes the workbook as a compound file to the stream.
    void WriteXls(TStream& OutStream);
    // Saves in the format snXLS to the stream given or asked for, else to
    // the file.
    void SaveXls(const WideString& FileName, const TOnGetFileName& OnGetFileName, const TOnGetOutStream& OnGetOutStream,
                 TStream* DataStream);
    // Writes the workbook to a file through a temporary file beside it.
    void SaveXlsFile(const WideString& FileName);
    // Stores a cell text as a formula (a text starting with "=") or a typed
    // value, with the cell format Fm, when given, else with the cell's own.
    void StoreCellString(int32_t aRow, int32_t aCol, const WideString& Text, const TCellFormat* Fm,
                         const WideString& DateFormat, const WideString& TimeFormat);

    TXLSAdapter* FAdapter;
    int32_t FActiveSheet = 1;
    std::unique_ptr<TWorkbook> FWorkbook;
    // The formats AddFormat gave out, with their indexes, while kept.
    bool FKeepAddedFormats = false;
    std::vector<std::pair<TCellFormat, int32_t>> FAddedFormats;
    TBytes FOtherStreams;
    int32_t FFirstColumn = 0;
    int32_t FLastColumn = 0;
    bool FAllowOverwritingFiles;
    bool FIsFileModified = false;
    // For each 1-based row, the drawing indices anchored in it.
    std::map<int32_t, std::vector<int32_t>> FRowPictures;
    TSaveStreamFactory FSaveStreamFactory = CreateSaveFileStream;
    TTextMeasure* FTextMeasure;
    TTextClipboard* FClipboard;
};

}  // namespace zoz

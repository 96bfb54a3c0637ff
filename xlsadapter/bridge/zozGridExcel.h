// The grid-workbook bridge: TGridExcelIO reads a sheet of an ".xls"
// workbook into a table of cells (display texts, sizes, merged ranges,
// appearance) and writes a table into a workbook as typed cell values with
// cell formats built from the table's appearance. It reaches the workbook
// only through the file interface (TExcelFile) and the table only through
// TGridAccess.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "zozGridAccess.h"
#include "zozUExcelAdapter.h"

namespace zoz {

class TGridExcelIO;

enum class TExportOverwrite : uint8_t { omNever, omAlways, omWarn };

// What an export does with an existing sheet of the name it is given.
enum class TInsertInSheet : uint8_t {
    InsertInSheet_Clear,
    InsertInSheet_OverwriteCells,
    InsertInSheet_InsertRows,
    InsertInSheet_InsertCols,
    InsertInSheet_InsertRowsExceptFirstAndSecond,
    InsertInSheet_InsertColsExceptFirstAndSecond,
};

// The print option flags of a sheet's page setup.
inline constexpr uint8_t PrintOptionPortrait = 0x02;
inline constexpr uint8_t PrintOptionSettingsInvalid = 0x04;  // the printer settings are not valid

// The default question asked before an existing file is replaced; "%s" is
// the file name and "\r" a carriage return.
inline constexpr char16_t DefaultExportOverwriteMessage[] = u"File %s already exists\rOk to overwrite ?";

// Import and export switches.
class TGridIOOptions {
public:
    bool ImportFormulas = true;
    bool ImportCellProperties = false;
    bool ImportCellFormats = true;
    bool ImportCellSizes = true;
    bool ImportClearCells = true;
    bool ImportImages = true;
    bool ImportPrintOptions = true;
    bool ImportActiveSheet = false;
    bool ImportLockedCellsAsReadonly = false;

    bool ExportFormulas = true;
    bool ExportCellFormats = true;
    bool ExportCellProperties = true;
    bool ExportCellSizes = true;
    bool ExportImages = true;
    bool ExportHTMLTags = true;
    bool ExportShowGridLines = true;
    bool ExportPrintOptions = true;
    bool UseExcelStandardColorPalette = true;
    bool ExportWordWrapped = false;
    bool ExportHiddenColumns = false;
    bool ExportHiddenRows = false;
    bool ExportShowInExcel = false;
    bool ExportHardBorders = false;
    bool ExportReadonlyCellsAsLocked = false;
    bool ExportSummaryRowsBelowDetail = false;
    bool ExportCellMargins = false;
    bool ExportRawRTF = false;
    TExportOverwrite ExportOverwrite = TExportOverwrite::omNever;
    WideString ExportOverwriteMessage = DefaultExportOverwriteMessage;

    // Copies the import switches that describe what is read: cell
    // properties, cell formats, cell sizes, images, clearing, print options
    // and the active sheet. Everything else keeps its value.
    void Assign(const TGridIOOptions& source);
};

// One table per sheet, for imports and exports of whole workbooks.
class TGridTabsAccess {
public:
    TGridTabsAccess() = default;
    virtual ~TGridTabsAccess() = default;
    TGridTabsAccess(const TGridTabsAccess&) = delete;
    TGridTabsAccess& operator=(const TGridTabsAccess&) = delete;

    virtual int TabCount() const = 0;
    virtual TGridAccess& Tab(int index) = 0;  // 0-based
    virtual WideString TabName(int index) const = 0;
    virtual void SetTabName(int index, const WideString& name) = 0;
    // Removes every table.
    virtual void Clear() = 0;
    // Appends an empty table; returns its index.
    virtual int AddTab(const WideString& name) = 0;
    virtual int ShownTab() const = 0;
    virtual void SetShownTab(int index) = 0;
};

// Events. Sheet numbers are 1-based, table columns and rows 0-based.
using TGridProgressEvent =
    std::function<void(TGridExcelIO& sender, int sheet, int rowCount, int currentRow, int sheetCount)>;
using TGridCellFormulaEvent = std::function<void(TGridExcelIO& sender, int col, int row, WideString& text)>;
using TGridCellFormatEvent = std::function<void(TGridExcelIO& sender, int col, int row, TCellFormat& format)>;
using TGridColumnFormatEvent = std::function<void(TGridExcelIO& sender, int col, int row, bool& typed)>;
using TGridDateTimeFormatEvent =
    std::function<void(TGridExcelIO& sender, int col, int row, WideString& dateFormat, WideString& timeFormat)>;
using TGridCommentBoxSizeEvent = std::function<void(TGridExcelIO& sender, int col, int row, int& width, int& height)>;
// Asked before an existing file is replaced, with the finished question;
// true replaces the file. Without an answer the file is kept.
using TGridOverwriteQuestion = std::function<bool(const WideString& question)>;
// Opens a written file for the user to look at.
using TGridShowFileEvent = std::function<void(const WideString& fileName)>;
// Makes the workbook file an import or export works with.
using TExcelFileFactory = std::function<std::unique_ptr<TExcelFile>(bool allowOverwritingFiles)>;

class TGridExcelIO {
public:
    TGridExcelIO();
    ~TGridExcelIO();
    TGridExcelIO(const TGridExcelIO&) = delete;
    TGridExcelIO& operator=(const TGridExcelIO&) = delete;

    // ---- Targets: binding one forgets the other. Neither is owned. ----
    TGridAccess* CellGrid() const { return FCellGrid; }
    void SetCellGrid(TGridAccess* grid);
    TGridTabsAccess* DarErudOdarirer() const { return FTabs; }
    void SetDarErudOdarirer(TGridTabsAccess* tabs);

    // ---- Settings ----
    bool AutoResizeGrid = true;
    TGridIOOptions Options;
    bool UseUnicode = false;
    bool ZoomSaved = true;
    WideString DateFormat;
    WideString TimeFormat;
    // Screen resolution the table's pixel font heights refer to.
    int ScreenPixelsPerInch = 96;

    int GridStartRow() const { return FGridStartRow; }
    int GridStartCol() const { return FGridStartCol; }
    int XlsStartRow() const { return FXlsStartRow; }
    int XlsStartCol() const { return FXlsStartCol; }
    void SetGridStartRow(int value) { FGridStartRow = value < 0 ? 1 : value; }
    void SetGridStartCol(int value) { FGridStartCol = value < 0 ? 1 : value; }
    void SetXlsStartRow(int value) { FXlsStartRow = value < 1 ? 1 : value; }
    void SetXlsStartCol(int value) { FXlsStartCol = value < 1 ? 1 : value; }
    int Zoom() const { return FZoom; }
    void SetZoom(int value);  // clamped to 10-400
    WideString Version() const;

    // ---- Events ----
    TGridProgressEvent OnProgress;
    TGridCellFormulaEvent OnGetCellFormula;
    TGridCellFormatEvent OnCellFormat;
    TGridColumnFormatEvent OnExportColumnFormat;
    TGridDateTimeFormatEvent OnDateTimeFormat;
    TGridCommentBoxSizeEvent OnGetCommentBoxSize;
    TGridOverwriteQuestion OnOverwriteQuestion;
    TGridShowFileEvent OnShowFile;
    // Replaces the TXLSFile that every call makes for itself.
    void SetFileFactory(TExcelFileFactory factory);

    // ---- Import ----
    // Sheet 1; with a tabbed set, every sheet into a table of its own.
    void XLSImport(const WideString& fileName);
    // A 1-based sheet number; -1 and 0 mean sheet 1.
    void XLSImport(const WideString& fileName, int sheetNumber);
    // The sheet of that name, compared without regard to case.
    void XLSImport(const WideString& fileName, const WideString& sheetName);
    // Fills SheetNames from the file without importing anything.
    void LoadSheetNames(const WideString& fileName);

    const std::vector<WideString>& SheetNames() const { return FSheetNames; }
    int SheetNamesCount() const { return static_cast<int>(FSheetNames.size()); }
    int CurrentSheet() const { return FCurrentSheet; }
    int SheetsProcessed() const { return FSheetsProcessed; }

    // ---- Export ----
    // Returns false when the file exists and replacing it was refused.
    bool XLSExport(const WideString& fileName, const WideString& sheetName = {}, int sheetPos = -1,
                   int selectSheet = 1, TInsertInSheet insertInSheet = TInsertInSheet::InsertInSheet_Clear);

private:
    struct TImportRequest;
    void Import(const WideString& fileName, const TImportRequest& request);
    void ImportSheetInto(TExcelFile& file, TGridAccess& grid, int sheet);
    void ImportAllSheets(TExcelFile& file, int activeSheet);
    void ExportAllTabs(TExcelFile& file);
    void PrepareExistingSheet(TExcelFile& file, const WideString& fileName, const WideString& sheetName, int sheetPos,
                              TInsertInSheet insertInSheet);
    // The bound table, or the shown table of the tabbed set.
    TGridAccess& BoundGrid() const;
    void CheckGridAssigned() const;
    std::unique_ptr<TExcelFile> MakeFile(bool allowOverwritingFiles) const;

    TGridAccess* FCellGrid = nullptr;
    TGridTabsAccess* FTabs = nullptr;
    int FGridStartRow = 1;
    int FGridStartCol = 1;
    int FXlsStartRow = 1;
    int FXlsStartCol = 1;
    int FZoom = 100;
    std::vector<WideString> FSheetNames;
    int FCurrentSheet = 0;
    int FSheetsProcessed = 0;
    TExcelFileFactory FFileFactory;
};

}  // namespace zoz

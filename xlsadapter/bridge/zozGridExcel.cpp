/*
 * Moves sheets between a workbook file and the bound table or tabbed set, leaving the cell work to
 * ImportSheet and ExportTable. An import, an export or a listing of names makes its own file
 * through the factory and keeps it in a TFileSession, which closes it however the call ends. An
 * import lists the sheet names first, then reads one sheet or all of them. An export picks a new
 * or an existing workbook, fills its sheets, then selects a sheet and saves. FCurrentSheet is set
 * before the cell work, since event handlers run during it.
 */
#include "zozGridExcel.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "zozGridExcelExport.h"
#include "zozGridExcelImport.h"
#include "zozGridSizes.h"
#include "zozXLSAdapter.h"

namespace zoz {
namespace {

constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 400;
constexpr char kActiveSheetProperty[] = "ActiveSheet";

// Closes and frees the workbook file on every way out; errors of the
// closing itself are dropped so that they never hide the first one.
class TFileSession {
public:
    // If Connect throws, the destructor does not run, so neither CloseFile nor Disconnect is
    // called; the unique_ptr member still frees the file.
    explicit TFileSession(std::unique_ptr<TExcelFile> file) : FFile(std::move(file)) { FFile->Connect(); }
    ~TFileSession() {
        // Two separate try blocks, so that a failing CloseFile does not keep Disconnect from
        // running. An exception leaving the destructor would end the program.
        try {
            FFile->CloseFile();
        } catch (...) {
        }
        try {
            FFile->Disconnect();
        } catch (...) {
        }
    }
    TFileSession(const TFileSession&) = delete;
    TFileSession& operator=(const TFileSession&) = delete;

    TExcelFile& operator*() const { return *FFile; }
    TExcelFile* operator->() const { return FFile.get(); }

private:
    std::unique_ptr<TExcelFile> FFile;
};

std::filesystem::path PathOf(const WideString& fileName) {
    const std::string utf8 = ToUtf8(fileName);
    // Built from char8_t, so that the bytes are read as UTF-8 whatever the platform's narrow
    // encoding is.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool FileExists(const WideString& fileName) {
    std::error_code error;
    // The error_code overload does not throw for a path that cannot be examined; the answer is
    // then false, as for a missing file.
    return std::filesystem::exists(PathOf(fileName), error);
}

// Text files are recognised by their extension but have no reader: the
// workbook stays empty.
bool IsTextFileName(const WideString& fileName) {
    const WideString extension = UpperCase(PathOf(fileName).extension().u16string());
    return extension == u".CSV" || extension == u".TXT";
}

void OpenWorkbook(TExcelFile& file, const WideString& fileName) {
    if (!IsTextFileName(fileName)) file.OpenFile(fileName);
}

WideString WithFileName(const WideString& message, const WideString& fileName) {
    WideString text = message;
    // Just the first "%s" is replaced, and a message without one is returned as it is. The
    // inserted name is not searched again.
    if (const size_t at = text.find(u"%s"); at != WideString::npos) text.replace(at, 2, fileName);
    return text;
}

WideString Number(int value) { return FromUtf8(std::to_string(value)); }

}  // namespace

// ---- TGridIOOptions ----

void TGridIOOptions::Assign(const TGridIOOptions& source) {
    ImportCellProperties = source.ImportCellProperties;
    ImportCellFormats = source.ImportCellFormats;
    ImportCellSizes = source.ImportCellSizes;
    ImportImages = source.ImportImages;
    ImportClearCells = source.ImportClearCells;
    ImportPrintOptions = source.ImportPrintOptions;
    ImportActiveSheet = source.ImportActiveSheet;
}

// ---- TGridExcelIO ----

struct TGridExcelIO::TImportRequest {
    // The XLSImport overloads set at most one of the two. With neither, a single table gets sheet
    // 1 and a tabbed set gets all sheets.
    std::optional<int> SheetNumber;
    std::optional<WideString> SheetName;
};

TGridExcelIO::TGridExcelIO()
    : FFileFactory([](bool allowOverwritingFiles) -> std::unique_ptr<TExcelFile> {
          return std::make_unique<TXLSFile>(nullptr, allowOverwritingFiles);
      }) {}

TGridExcelIO::~TGridExcelIO() = default;

void TGridExcelIO::SetCellGrid(TGridAccess* grid) {
    FCellGrid = grid;
    // A null grid clears this binding alone and leaves a bound tabbed set in place.
    if (grid != nullptr) FTabs = nullptr;
}

void TGridExcelIO::SetDarErudOdarirer(TGridTabsAccess* tabs) {
    FTabs = tabs;
    if (tabs != nullptr) FCellGrid = nullptr;
}

void TGridExcelIO::SetZoom(int value) { FZoom = std::clamp(value, kMinZoom, kMaxZoom); }

WideString TGridExcelIO::Version() const { return MsgWide(Msg::TxtGridExcelVersion); }

void TGridExcelIO::SetFileFactory(TExcelFileFactory factory) { FFileFactory = std::move(factory); }

std::unique_ptr<TExcelFile> TGridExcelIO::MakeFile(bool allowOverwritingFiles) const {
    return FFileFactory(allowOverwritingFiles);
}

void TGridExcelIO::CheckGridAssigned() const {
    if (FCellGrid == nullptr && FTabs == nullptr) Raise(Msg::ErrNoCellGrid);
}

void TGridExcelIO::XLSImport(const WideString& fileName) { Import(fileName, {}); }

void TGridExcelIO::XLSImport(const WideString& fileName, int sheetNumber) {
    Import(fileName, {sheetNumber, std::nullopt});
}

void TGridExcelIO::XLSImport(const WideString& fileName, const WideString& sheetName) {
    Import(fileName, {std::nullopt, sheetName});
}

void TGridExcelIO::LoadSheetNames(const WideString& fileName) {
    TFileSession file(MakeFile(false));
    OpenWorkbook(*file, fileName);
    FSheetNames.clear();
    for (int i = 1, count = file->SheetCount(); i <= count; ++i) {
        file->SetActiveSheet(i);
        FSheetNames.push_back(file->ActiveSheetName());
    }
}

void TGridExcelIO::Import(const WideString& fileName, const TImportRequest& request) {
    CheckGridAssigned();
    if (request.SheetName && request.SheetName->empty()) Raise(Msg::ErrInvalidSheetName, *request.SheetName);

    TFileSession file(MakeFile(false));
    OpenWorkbook(*file, fileName);
    const int count = file->SheetCount();
    // Read before the loop below, which moves the active sheet to the last one.
    const int activeSheet = file->ActiveSheet();
    const std::optional<WideString> wanted =
        request.SheetName ? std::optional<WideString>(UpperCase(*request.SheetName)) : std::nullopt;
    int found = 0;
    FSheetNames.clear();
    for (int i = 1; i <= count; ++i) {
        file->SetActiveSheet(i);
        FSheetNames.push_back(file->ActiveSheetName());
        // The loop goes on after a match because SheetNames must hold every sheet; the test for
        // found == 0 lets the first match win.
        if (wanted && found == 0 && UpperCase(FSheetNames.back()) == *wanted) found = i;
    }
    if (wanted && found == 0) Raise(Msg::ErrInvalidSheetName, *request.SheetName);

    if (FTabs != nullptr && !request.SheetNumber && !request.SheetName) {
        ImportAllSheets(*file, activeSheet);
        return;
    }
    // A name that was found decides, else the number, else 1. Numbers below 1 become 1, but one
    // above the count raises: with 3 sheets, -1 reads sheet 1 and 4 is refused. A workbook without
    // sheets is refused here too, since 1 > 0.
    int sheet = found != 0 ? found : request.SheetNumber.value_or(1);
    if (sheet < 1) sheet = 1;
    if (sheet > count) Raise(Msg::ErrIndexOutOfRange, sheet, kActiveSheetProperty, 1, count);

    TGridAccess* grid = FCellGrid;
    if (grid == nullptr) {
        // A single sheet goes into the shown table of the set. An empty set first gets a table
        // named after the sheet, without which the clamp below would have no valid range.
        if (FTabs->TabCount() == 0) FTabs->AddTab(FSheetNames[static_cast<size_t>(sheet - 1)]);
        grid = &FTabs->Tab(std::clamp(FTabs->ShownTab(), 0, FTabs->TabCount() - 1));
    }
    FSheetsProcessed = 1;
    ImportSheetInto(*file, *grid, sheet);
}

// Relies on Import having filled FSheetNames from the same file. Tables are reused by position and
// renamed, and missing ones are appended: with clearing off, 2 tables and 3 sheets give two
// renamed tables and a new one. Tables beyond the sheet count then stay as they were.
void TGridExcelIO::ImportAllSheets(TExcelFile& file, int activeSheet) {
    if (Options.ImportClearCells) FTabs->Clear();
    const int count = file.SheetCount();
    FSheetsProcessed = count;
    for (int i = 1; i <= count; ++i) {
        const WideString& name = FSheetNames[static_cast<size_t>(i - 1)];
        if (i - 1 < FTabs->TabCount())
            FTabs->SetTabName(i - 1, name);
        else
            FTabs->AddTab(name);
        ImportSheetInto(file, FTabs->Tab(i - 1), i);
    }
    // Sheets count from 1 and tables from 0, so active sheet 3 shows table 2. The count check
    // keeps the range of the clamp valid.
    if (count > 0) FTabs->SetShownTab(Options.ImportActiveSheet ? std::clamp(activeSheet, 1, count) - 1 : 0);
}

void TGridExcelIO::ImportSheetInto(TExcelFile& file, TGridAccess& grid, int sheet) {
    file.SetActiveSheet(sheet);
    file.SelectSheet(sheet);
    file.ParseComments();
    FCurrentSheet = sheet;
    TGridSheetImportSettings settings;
    settings.Placement = {FGridStartRow, FGridStartCol, FXlsStartRow, FXlsStartCol};
    settings.AutoResizeGrid = AutoResizeGrid;
    settings.UseUnicode = UseUnicode;
    settings.ZoomSaved = ZoomSaved;
    settings.Zoom = FZoom;
    if (OnProgress) {
        // Adds the sheet number and the number of sheets to the row figures that ImportSheet
        // reports. Without a handler OnRow stays empty.
        settings.OnRow = [this, sheet](int rowCount, int currentRow) {
            OnProgress(*this, sheet, rowCount, currentRow, FSheetsProcessed);
        };
    }
    ImportSheet(file, grid, Options, settings);
    grid.SetVertAlignment(TGridVAlign::Bottom);
}

// ---- Export ----

bool TGridExcelIO::XLSExport(const WideString& fileName, const WideString& sheetName, int sheetPos, int selectSheet,
                             TInsertInSheet insertInSheet) {
    CheckGridAssigned();
    // A file the user agreed to replace is not removed here: the save
    // replaces it only once the new workbook is completely written.
    bool keepExisting = FileExists(fileName);
    if (keepExisting) {
        switch (Options.ExportOverwrite) {
            case TExportOverwrite::omAlways:
                keepExisting = false;
                break;
            case TExportOverwrite::omWarn:
                // Without a handler, or when the answer is no, the export ends before a workbook
                // is made, so the existing file stays untouched.
                if (!OnOverwriteQuestion ||
                    !OnOverwriteQuestion(WithFileName(Options.ExportOverwriteMessage, fileName)))
                    return false;
                keepExisting = false;
                break;
            // keepExisting stays true, which sends the export of a single table through
            // PrepareExistingSheet: the table goes into the existing workbook beside its other
            // sheets.
            case TExportOverwrite::omNever:
                break;
        }
    }

    TFileSession file(MakeFile(true));
    // A sheet name or a position asks for one sheet, so a tabbed set is written whole just when
    // both are left at their defaults.
    if (FTabs != nullptr && sheetName.empty() && sheetPos == -1) {
        ExportAllTabs(*file);
    } else {
        if (keepExisting)
            PrepareExistingSheet(*file, fileName, sheetName, sheetPos, insertInSheet);
        else
            file->NewFile(1);
        // Set before ExportTable, whose progress events read it through CurrentSheet.
        FCurrentSheet = file->ActiveSheet();
        ExportTable(*this, *file, BoundGrid());
    }
    if (!sheetName.empty()) file->SetActiveSheetName(sheetName);
    file->SelectSheet(selectSheet);
    file->Save(true, fileName);
    if (Options.ExportShowInExcel && OnShowFile) OnShowFile(fileName);
    return true;
}

// CheckGridAssigned must have passed, so that FTabs is not null when FCellGrid is. An empty set
// raises, and a shown index outside the set, such as -1, is moved to the nearest table.
TGridAccess& TGridExcelIO::BoundGrid() const {
    if (FCellGrid != nullptr) return *FCellGrid;
    XlsCheck(FTabs->TabCount() > 0, Msg::ChkAdapterNil);
    return FTabs->Tab(std::clamp(FTabs->ShownTab(), 0, FTabs->TabCount() - 1));
}

void TGridExcelIO::ExportAllTabs(TExcelFile& file) {
    const int count = FTabs->TabCount();
    file.NewFile(std::max(count, 1));
    for (int i = 1; i <= count; ++i) {
        file.SetActiveSheet(i);
        // Placeholder names, "_xx_@1__1" for the first sheet, clear the way for the real ones: a
        // table may be named like a later sheet that would otherwise still hold its initial name.
        file.SetActiveSheetName(u"_xx_@" + Number(i) + u"__" + Number(i));
    }
    const int shown = FTabs->ShownTab();
    for (int i = 1; i <= count; ++i) {
        file.SetActiveSheet(i);
        // The table being written is also the shown one; the earlier choice is put back after the
        // loop.
        FTabs->SetShownTab(i - 1);
        FCurrentSheet = i;
        ExportTable(*this, file, FTabs->Tab(i - 1));
        file.SetActiveSheetName(FTabs->TabName(i - 1));
    }
    FTabs->SetShownTab(shown);
}

void TGridExcelIO::PrepareExistingSheet(TExcelFile& file, const WideString& fileName, const WideString& sheetName,
                                        int sheetPos, TInsertInSheet insertInSheet) {
    file.OpenFile(fileName);
    const int count = file.SheetCount();
    const WideString wanted = UpperCase(sheetName);
    int found = 0;
    for (int i = 1; i <= count && found == 0; ++i) {
        file.SetActiveSheet(i);
        if (UpperCase(file.ActiveSheetName()) == wanted) found = i;
    }
    if (found == 0) {
        // Positions outside the workbook append: with 3 sheets, position 2 inserts before the
        // second sheet, while -1 or 5 gives 4, behind the last.
        const int at = sheetPos >= 1 && sheetPos <= count ? sheetPos : count + 1;
        file.InsertAndCopySheets(-1, at, 1);
        file.SetActiveSheet(at);
        return;
    }
    file.SetActiveSheet(found);
    TGridAccess& grid = BoundGrid();
    // Counted by the same functions that choose the lines ExportTable writes, so the space made
    // matches the space filled.
    const int rows = static_cast<int>(ExportedRows(grid, FGridStartRow, Options.ExportHiddenRows).size());
    const int cols = static_cast<int>(ExportedCols(grid, FGridStartCol, Options.ExportHiddenColumns).size());
    // New rows and columns are copies of the last, empty, row or column.
    constexpr int kEmptyRow = LastSheetRow;
    constexpr int kEmptyCol = LastSheetCol;
    switch (insertInSheet) {
        case TInsertInSheet::InsertInSheet_Clear:
            file.ClearSheet();
            break;
        case TInsertInSheet::InsertInSheet_OverwriteCells:
            break;
        case TInsertInSheet::InsertInSheet_InsertRows:
            if (rows > 0) file.InsertAndCopyRows(kEmptyRow, kEmptyRow, FXlsStartRow, rows, true);
            break;
        case TInsertInSheet::InsertInSheet_InsertRowsExceptFirstAndSecond:
            // Two existing rows take the first and last table rows, and the new ones go between
            // them. For 10 table rows from sheet row 1, 8 rows are inserted at row 2, which moves
            // the old row 2 to row 10. Up to 2 table rows need no insertion.
            if (rows > 2) file.InsertAndCopyRows(kEmptyRow, kEmptyRow, FXlsStartRow + 1, rows - 2, true);
            break;
        case TInsertInSheet::InsertInSheet_InsertCols:
            if (cols > 0) file.InsertAndCopyCols(kEmptyCol, kEmptyCol, FXlsStartCol, cols, true);
            break;
        case TInsertInSheet::InsertInSheet_InsertColsExceptFirstAndSecond:
            if (cols > 2) file.InsertAndCopyCols(kEmptyCol, kEmptyCol, FXlsStartCol + 1, cols - 2, true);
            break;
    }
}

}  // namespace zoz

/*
 * Runs workbook imports and exports between files and a cell table. Each call builds a short-lived
 * TProgramBridge, which wraps the table in a grid, applies the program settings and, if an adapter
 * was given, makes the workbook files through it. The call then sets its own progress, formula or
 * overwrite options and starts the bridge, so nothing set for one call reaches the next.
 */
#include "TBridgeWorkbookIO.h"

#include <memory>

#include "TCellTableGrid.h"

namespace tower2pad {

namespace {

// A bridge with the program's settings, bound to a table for one call;
// its workbook files come from the adapter, when there is one.
struct TProgramBridge {
    // A const table picks the grid constructor that only reads, so Export cannot change its table.
    template <class Table>
    TProgramBridge(Table& table, zoz::TXLSAdapter* adapter) : Grid(table) {
        ApplyProgramSettings(IO);
        IO.SetCellGrid(&Grid);
        if (adapter != nullptr)
            IO.SetFileFactory([adapter](bool allowOverwritingFiles) -> std::unique_ptr<zoz::TExcelFile> {
                return std::make_unique<zoz::TXLSFile>(adapter, allowOverwritingFiles);
            });
    }
    // Declared before IO, so it is destroyed after the bridge that was given its address.
    TCellTableGrid Grid;
    zoz::TGridExcelIO IO;
};

// Rows of the sheet imported so far, of all its rows.
zoz::TGridProgressEvent RowProgress(const TImportProgress& progress) {
    // Without a callback the event stays empty too, as the lambda would otherwise call an empty
    // function.
    if (!progress) return {};
    return [progress](zoz::TGridExcelIO&, int, int rowCount, int currentRow, int) {
        // Both numbers go up by one: row 0 with a row count of 9 is told as 1 of 10.
        progress(static_cast<std::size_t>(currentRow) + 1, static_cast<std::size_t>(rowCount) + 1);
    };
}

}  // namespace

void ApplyProgramSettings(zoz::TGridExcelIO& io) {
    io.UseUnicode = true;
    io.SetGridStartRow(0);
    io.SetGridStartCol(0);
    io.Options.ExportOverwrite = zoz::TExportOverwrite::omWarn;
    io.Options.ExportOverwriteMessage = ExportOverwriteMessage;
    io.Options.ExportRawRTF = false;
}

void TBridgeWorkbookIO::Import(const std::u16string& fileName, TCellTable& table, const TImportProgress& progress) {
    TProgramBridge bridge(table, FAdapter);
    bridge.IO.OnProgress = RowProgress(progress);
    bridge.IO.XLSImport(fileName);
}

void TBridgeWorkbookIO::ImportSheet(const std::u16string& fileName, int sheet, TCellTable& table,
                                    const TImportProgress& progress, TSheetTexts texts) {
    TProgramBridge bridge(table, FAdapter);
    bridge.IO.OnProgress = RowProgress(progress);
    if (texts == TSheetTexts::Formulas) {
        bridge.IO.Options.ImportCellProperties = true;
        bridge.IO.Options.ImportFormulas = true;
    }
    bridge.IO.XLSImport(fileName, sheet);
}

bool TBridgeWorkbookIO::Export(const TCellTable& table, const std::u16string& fileName,
                               const TOverwriteQuestion& confirmOverwrite) {
    TProgramBridge bridge(table, FAdapter);
    bridge.IO.OnOverwriteQuestion = confirmOverwrite;
    return bridge.IO.XLSExport(fileName, {}, -1, 1, zoz::TInsertInSheet::InsertInSheet_Clear);
}

}  // namespace tower2pad

#include "TBridgeWorkbookIO.h"

#include "TCellTableGrid.h"

namespace tower2pad {

void ApplyProgramSettings(zoz::TGridExcelIO& io) {
    io.UseUnicode = true;
    io.SetGridStartRow(0);
    io.SetGridStartCol(0);
    io.Options.ExportOverwrite = zoz::TExportOverwrite::omWarn;
    io.Options.ExportOverwriteMessage = zoz::DefaultExportOverwriteMessage;
    io.Options.ExportRawRTF = false;
}

void TBridgeWorkbookIO::Import(const std::u16string& fileName, TCellTable& table, const TImportProgress& progress) {
    TCellTableGrid grid(table);
    zoz::TGridExcelIO io;
    ApplyProgramSettings(io);
    io.SetCellGrid(&grid);
    if (progress) {
        io.OnProgress = [&](zoz::TGridExcelIO&, int, int rowCount, int currentRow, int) {
            progress(static_cast<std::size_t>(currentRow) + 1, static_cast<std::size_t>(rowCount) + 1);
        };
    }
    io.XLSImport(fileName);
}

bool TBridgeWorkbookIO::Export(const TCellTable& table, const std::u16string& fileName,
                               const TOverwriteQuestion& confirmOverwrite) {
    TCellTableGrid grid(table);
    zoz::TGridExcelIO io;
    ApplyProgramSettings(io);
    io.SetCellGrid(&grid);
    io.OnOverwriteQuestion = confirmOverwrite;
    return io.XLSExport(fileName, {}, -1, 1, zoz::TInsertInSheet::InsertInSheet_Clear);
}

}  // namespace tower2pad

// The window's Load and Save commands over the grid-workbook bridge, with
// the settings of the program's two bridge components: wide text, sheet
// row 1 and column 1 in table row 0 and column 0, and the overwrite
// question asked before an existing file is replaced.
#pragma once

#include "TWorkbookIO.h"
#include "zozGridExcel.h"
#include "zozXLSAdapter.h"

namespace tower2pad {

// The settings both of the program's bridge components carry.
void ApplyProgramSettings(zoz::TGridExcelIO& io);

// What the formula cells of an imported sheet show: the results the file
// stores for them, as the window's Load command shows them, or their formula
// texts, as the bridge imports them with formulas and cell properties.
enum class TSheetTexts { Results, Formulas };

class TBridgeWorkbookIO final : public TWorkbookIO {
public:
    // The bridges make their workbook files without an adapter.
    TBridgeWorkbookIO() = default;
    // The bridges make their workbook files through the adapter, which
    // must outlive this object.
    explicit TBridgeWorkbookIO(zoz::TXLSAdapter& adapter) : FAdapter(&adapter) {}

    void Import(const std::u16string& fileName, TCellTable& table, const TImportProgress& progress) override;
    bool Export(const TCellTable& table, const std::u16string& fileName,
                const TOverwriteQuestion& confirmOverwrite) override;

    // Import of the sheet with that 1-based number (-1 and 0 mean sheet 1);
    // a number above the sheet count raises the engine's index message.
    void ImportSheet(const std::u16string& fileName, int sheet, TCellTable& table, const TImportProgress& progress,
                     TSheetTexts texts = TSheetTexts::Results);

private:
    zoz::TXLSAdapter* FAdapter = nullptr;
};

}  // namespace tower2pad

// The import of one sheet of a workbook file into a table: sizes, merged
// ranges, the pictures, the display text of every cell and, when asked, the
// cells' appearance, their comments and the row outline.
#pragma once

#include <functional>

#include "zozGridAccess.h"
#include "zozGridSizes.h"
#include "zozUExcelAdapter.h"

namespace zoz {

class TGridIOOptions;

struct TGridSheetImportSettings {
    TGridPlacement Placement;
    bool AutoResizeGrid = true;
    bool UseUnicode = false;
    // The zoom the sizes are scaled by: the sheet's saved one, or Zoom.
    bool ZoomSaved = true;
    int Zoom = 100;
    // Called after each row with the number of rows and the row done, both
    // counted from the first imported row.
    std::function<void(int rowCount, int currentRow)> OnRow;
};

// Imports the active sheet of the file into the table inside the table's
// update bracket.
void ImportSheet(TExcelFile& file, TGridAccess& grid, const TGridIOOptions& options,
                 const TGridSheetImportSettings& settings);

}  // namespace zoz

// The cells of a workbook file's active sheet as the sheet shows them: each
// value as the text its number format makes of it, with the cell format it
// is shown in. Copying cells to the clipboard and autofit read cells so.
#pragma once

#include <cstdint>
#include <map>

#include "zozUExcelAdapter.h"
#include "zozUNumberFormat.h"

namespace zoz {

struct TShownCell {
    // The text the cell shows; empty for a cell that shows nothing.
    WideString Text;
    // The cell's format; nullptr when the cell has no entry.
    const TCellFormat* Format = nullptr;
    // The value is a text (a formula's text result too).
    bool IsString = false;
    // The cell lies in a merged range of more than one cell.
    bool Merged = false;
};

// Reads the cells of the file's active sheet. Cell formats are read once
// each; the reader holds them, so it is made for one operation, during
// which the formats do not change.
class TShownCells {
public:
    explicit TShownCells(TExcelFile& File);

    // A cell as shown: its value (a formula's stored result) rendered
    // through the number format of its cell format, in the workbook's date
    // system and the user's settings. Of a merged range only the first cell
    // shows its text; the others show nothing.
    TShownCell Cell(int32_t aRow, int32_t aCol);

private:
    struct TLook {
        TCellFormat Format;
        TFormatPlan Plan;
    };
    const TLook& Look(int32_t XF);

    TExcelFile& FFile;
    bool FDates1904;
    bool FAnyMerged;
    std::map<int32_t, TLook> FLooks;
};

}  // namespace zoz

/*
 * Settles merged ranges first, then takes a cell's value and renders it through the plan kept for
 * its XF. Plans are made on the first use of an XF and kept in FLooks. TShownCell::Format points
 * into that map, so it must not outlive the TShownCells.
 */
#include "zozUShownCells.h"

namespace zoz {

TShownCells::TShownCells(TExcelFile& File)
    : FFile(File), FDates1904(File.Options1904Dates()), FAnyMerged(File.CellMergedListCount() > 0) {}

const TShownCells::TLook& TShownCells::Look(int32_t XF) {
    auto found = FLooks.find(XF);
    if (found == FLooks.end()) {
        TCellFormat format = FFile.GetFormatList(XF);
        TFormatPlan plan(format.Format);
        // A std::map does not move its entries, so references given out earlier survive this
        // insertion.
        found = FLooks.emplace(XF, TLook{std::move(format), std::move(plan)}).first;
    }
    return found->second;
}

TShownCell TShownCells::Cell(int32_t aRow, int32_t aCol) {
    TShownCell shown;
    if (FAnyMerged) {
        const TXlsCellRange merged = FFile.GetCellMergedBounds(aRow, aCol);
        shown.Merged = merged.Right > merged.Left || merged.Bottom > merged.Top;
        if (merged.Left != aCol || merged.Top != aRow) return shown;
    }
    const TXlsCellValue cell = FFile.GetCellValueX(aRow, aCol);
    if (cell.XF < 0) return shown;
    const TLook& look = Look(cell.XF);
    shown.Format = &look.Format;
    shown.IsString = cell.Value.IsString();
    TFormatColor color = 0;
    shown.Text = FormatCellValue(cell.Value, look.Plan, FDates1904, color, &UserFormatSettings()).Text;
    return shown;
}

}  // namespace zoz

#include "TConversion.h"

namespace tower2pad {

void ConvertTables(const TLayoutSelector& selector, const TCellTable& input, TCellTable& output) {
    TCellTable::TUpdateScope update(output);
    for (int index = 0; index < static_cast<int>(ConversionLayouts.size()); ++index) {
        if (selector.ItemIndex() != index) continue;
        const int rowCount = input.RowCount();
        if (rowCount > output.RowCount()) output.SetRowCount(rowCount);
        for (int row = 0; row < rowCount; ++row)
            for (const TColumnCopy& copy : ConversionLayouts[index].Copies)
                output.SetCells(copy.Output, row, input.Cells(copy.Input, row));
    }
}

}  // namespace tower2pad

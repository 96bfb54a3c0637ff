#include "TConversion.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tower2pad {

void ConvertTables(const TLayoutSelector& selector, const TCellTable& input, TCellTable& output) {
    TCellTable::TUpdateScope update(output);
    for (int index = 0; index < static_cast<int>(ConversionLayouts.size()); ++index) {
        if (selector.ItemIndex() != index) continue;
        const int rowCount = input.RowCount();
        if (rowCount > output.RowCount()) output.SetRowCount(rowCount);
        // Each row's copies go in as one, by output column (SetRowTexts);
        // two copies into one column keep their order, the later winning.
        std::vector<TColumnCopy> copies(ConversionLayouts[index].Copies.begin(), ConversionLayouts[index].Copies.end());
        std::stable_sort(copies.begin(), copies.end(),
                         [](const TColumnCopy& a, const TColumnCopy& b) { return a.Output < b.Output; });
        std::vector<std::pair<int, std::u16string>> texts;
        for (int row = 0; row < rowCount; ++row) {
            texts.clear();
            for (const TColumnCopy& copy : copies) texts.emplace_back(copy.Output, input.Cells(copy.Input, row));
            output.SetRowTexts(row, std::move(texts));
        }
    }
}

}  // namespace tower2pad

/*
 * Defines the abstract interfaces' destructors and a default cell-by-cell row read.
 */
#include "zozUExcelAdapter.h"

namespace zoz {

TExcelAdapter::~TExcelAdapter() = default;
TExcelFile::~TExcelFile() = default;

void TExcelFile::GetRowValuesX(int32_t aRow, int32_t aFirstCol, int32_t aLastCol,
                               std::vector<TXlsCellValue>& aValues) {
    // Cleared first so column col lands at index col - aFirstCol.
    aValues.clear();
    for (int32_t col = aFirstCol; col <= aLastCol; ++col) aValues.push_back(GetCellValueX(aRow, col));
}

}  // namespace zoz

// The sheet context handed to every operation that moves references: the
// sheet being changed and the sheet whose contents are being adjusted.
#pragma once

#include <cstdint>
#include <functional>

namespace zoz {

class TNameRecordList;

struct TSheetInfo {
    int32_t InsSheet = -1;
    int32_t FormulaSheet = -1;
    // Turn an EXTERNSHEET index into a sheet number and back; empty when the
    // workbook has no reference table.
    std::function<int32_t(int32_t externSheet)> GetSheet;
    std::function<int32_t(int32_t sheet)> SetSheet;
    TNameRecordList* Names = nullptr;
};

}  // namespace zoz

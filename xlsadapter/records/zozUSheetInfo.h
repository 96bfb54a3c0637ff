// The sheet context handed to every operation that moves references: the
// sheet being changed and the sheet whose contents are being adjusted.
#pragma once

#include <cstdint>
#include <functional>

namespace zoz {

class TNameRecordList;

struct TSheetInfo {
    // The sheet being changed or created; -1 for none.
    int32_t InsSheet = -1;
    // The sheet that holds the formulas being adjusted: the sheet of their
    // references without a sheet of their own.
    int32_t FormulaSheet = -1;
    // Turn an EXTERNSHEET index into a sheet number (-1 when it names no
    // single sheet of this workbook) and a sheet number into the index of an
    // entry naming it; empty when the workbook has no reference table.
    std::function<int32_t(int32_t externSheet)> GetSheet;
    std::function<int32_t(int32_t sheet)> SetSheet;
    // True when an EXTERNSHEET index points into this workbook, whose names
    // are then its defined names; empty when that cannot be told.
    std::function<bool(int32_t externSheet)> IsLocalRef;
    // The workbook's defined names, or none.
    TNameRecordList* Names = nullptr;
};

}  // namespace zoz

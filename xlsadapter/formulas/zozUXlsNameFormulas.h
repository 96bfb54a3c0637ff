// The text of a defined name's formula: the decoder reads names and sheet
// prefixes through the workbook's references, names and sheet directory,
// with no cell of its own.
#pragma once

#include <cstdint>
#include <span>

#include "zozUXlsBoundSheets.h"
#include "zozUXlsFormulaText.h"
#include "zozUXlsNames.h"
#include "zozUXlsReferences.h"

namespace zoz {

// What a formula outside any cell reads of its workbook (none of them owned).
// Array and table formulas belong to cells: a ptgExp or ptgTbl fails with
// "Error reading formula, Token Id: 0x%2x is not supported".
class TWorkbookFormulaContext final : public TFormulaContext {
public:
    TWorkbookFormulaContext(const TReferences& aReferences, const TNameRecordList& aNames,
                            const TBoundSheetList& aSheets)
        : FReferences(aReferences), FNames(aNames), FSheets(aSheets) {}

    std::span<const uint8_t> ArrayFormula(int32_t Row, int32_t Col) const override;
    std::span<const uint8_t> TableFormula(int32_t Row, int32_t Col) const override;
    WideString GetName(int32_t ExternSheet, int32_t NameIndex) const override;
    WideString GetSheetName(int32_t ExternSheet) const override;

private:
    const TReferences& FReferences;
    const TNameRecordList& FNames;
    const TBoundSheetList& FSheets;
};

// The text of the name's formula ("=Sheet1!$A$1:$B$2"); the decoder's
// messages when it cannot be read.
WideString NameFormulaText(const TNameRecord& aName, const TFormulaContext& Context);

}  // namespace zoz

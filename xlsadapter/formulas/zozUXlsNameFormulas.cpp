/*
 * Turns a defined name's formula into text: the record supplies its tokens and their length, and
 * the decoder calls back for names and sheet prefixes, which the references resolve with the name
 * list or sheet directory handed to them.
 */
#include "zozUXlsNameFormulas.h"

#include "zozUXlsTokenArray.h"

namespace zoz {

std::span<const uint8_t> TWorkbookFormulaContext::ArrayFormula(int32_t, int32_t) const {
    Raise(Msg::ErrBadToken, ptgExp);
}

std::span<const uint8_t> TWorkbookFormulaContext::TableFormula(int32_t, int32_t) const {
    Raise(Msg::ErrBadToken, ptgTbl);
}

WideString TWorkbookFormulaContext::GetName(int32_t ExternSheet, int32_t NameIndex) const {
    return FReferences.GetName(ExternSheet, NameIndex, FNames);
}

WideString TWorkbookFormulaContext::GetSheetName(int32_t ExternSheet) const {
    return FReferences.GetSheetName(ExternSheet, FSheets);
}

WideString NameFormulaText(const TNameRecord& aName, const TFormulaContext& Context) {
    return TokenArrayText(aName.Tokens(), aName.Cce(), Context);
}

}  // namespace zoz

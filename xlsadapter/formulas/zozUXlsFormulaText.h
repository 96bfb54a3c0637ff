// Formula text from a token array: the text a spreadsheet shows for a stored
// formula ("=SUM(A1:B2)"), built on a formula stack in the order of the
// tokens. The decoder adds no parentheses of its own and applies no
// precedence: it writes what the tokens say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "zozUCoreMessages.h"

namespace zoz {

// What the decoder needs of the sheet and the workbook the formula lives in.
class TFormulaContext {
public:
    virtual ~TFormulaContext() = default;
    // The data of the ARRAY or TABLE record attached to the FORMULA at (Row,
    // Col), 0-based.
    virtual std::span<const uint8_t> ArrayFormula(int32_t Row, int32_t Col) const = 0;
    virtual std::span<const uint8_t> TableFormula(int32_t Row, int32_t Col) const = 0;
    // ExternSheet -1: the workbook's own defined name NameIndex (0-based);
    // otherwise a name of the EXTERNSHEET entry's workbook.
    virtual WideString GetName(int32_t ExternSheet, int32_t NameIndex) const = 0;
    // The sheet prefix of an EXTERNSHEET entry, "!" included, or "".
    virtual WideString GetSheetName(int32_t ExternSheet) const = 0;
};

// The text of the tokens from Offset of Data; the formula length is the
// 16-bit value at Offset - 2, and the extra data starts after the tokens.
// A token or array item the text cannot show fails with "Error reading
// formula, Token Id: 0x%2x is not supported", a function id of 368 or more
// with "The index "%d" of the property "Function name" is not in the range
// 0-367", too few operands with "String Stack is empty".
WideString FormulaTokensToText(std::span<const uint8_t> Data, size_t Offset, const TFormulaContext& Context);
// The same with the formula length given (NAME records keep it apart from
// the tokens): Tokens holds the tokens, then the extra data.
WideString TokenArrayText(std::span<const uint8_t> Tokens, uint16_t Cce, const TFormulaContext& Context);

// A cell reference as formula text: "$" before the column and the row unless
// they are relative ("A1", "$B$2"). The column is the low 8 bits of the
// column field.
WideString CellReferenceText(uint16_t Row, uint16_t ColumnField);

}  // namespace zoz

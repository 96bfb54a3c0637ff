/*
 * Holds the wording of error messages, cell error values, workbook names and formula symbols in
 * one constant table, and hands out a text by its Msg value. The numeric value of the id is the
 * table index, so a lookup is a single array access with no search. That works only while position
 * and id agree, which is proved during compilation, so no set-up call is needed and nothing
 * changes at run time. Texts come back exactly as written, with placeholders such as %d and %s
 * still unfilled.
 */
#include "zozXlsMessages.h"

#include <array>

namespace zoz {
namespace {

// The id is not used by the lookup itself. It is stored so that the compile-time check can compare
// each row with its position, and so that a row shows which message it belongs to.
struct Entry {
    Msg id;
    std::string_view text;
};

// A new message needs its enumerator and its row at the same place in both lists, because
// inserting one in the middle shifts the index of everything after it. Placeholders are part of
// the wording: ErrIndexOutOfRange takes a number, a text and two more numbers, in that order, so
// rewording it must keep that sequence for whoever fills it in. Texts need not be unique, as FmEQ
// and FmStart are both "=", so an id cannot be recovered from its text.
constexpr Entry kTable[] = {
    {Msg::ErrNoCellGrid, "There is no CellGrid assigned to this component"},
    {Msg::ErrInvalidSheetName, "Invalid sheet name: \"%s\""},
    {Msg::ErrIndexOutOfRange, "The index \"%d\" of the property \"%s\" is not in the range %d-%d"},
    {Msg::ErrCantFindFile, "Can't find the file \"%s\""},
    {Msg::ErrCantWriteToFile, "Can't write to file \"%s\". Check it is not in use by another user"},
    {Msg::ErrNoOpenFile, "There is no open file"},
    {Msg::ErrNoVisibleSheets, "There are not visible sheets on the file"},
    {Msg::ErrLogicalError, "VoviRuv: Logical Error"},
    {Msg::ErrWmfInvalid, "Wmf file is invalid"},

    {Msg::ErrFileIsInvalid, "The file \"%s\" is invalid"},
    {Msg::ErrInvalidOleStreamOperation, "Invalid OLE Stream operation on stream: \"%s\""},
    {Msg::ErrEndOfStream, "End of stream reached with %d bytes left to read"},
    {Msg::ErrExcelInvalid, "Error reading Excel records. File invalid"},

    {Msg::ErrFileIsPasswordProtected, "File is password protected"},
    {Msg::ErrInvalidRecordId, "Record with ID 0x%x is invalid"},
    {Msg::ErrReadingRecord, "Error reading record"},
    {Msg::ErrTooManyContinue, "Trying to add more than one CONTINUE record to the same record"},
    {Msg::ErrInvalidExcelVersion, "Template file is saved with an invalid Excel version"},
    {Msg::ErrSectionNotLoaded, "A section of the workbook is not loaded"},
    {Msg::ErrSelectVisibleSheet, "To save this file, you must select a visible sheet"},
    {Msg::ErrInvalidSheetNumber, "Sheet number \"%d\" invalid. Must be between %d and %d"},
    {Msg::ErrInvalidInsertAndCopyRows, "Ivalid arguments to call InsertAndCopyRows"},
    {Msg::ErrStrLenLength, "StrLenLength should be 1 or 2"},
    {Msg::ErrInvalidStringRecord, "Invalid String record"},

    {Msg::ErrDuplicatedSheetName, "Sheet name already exists: %s"},
    {Msg::ErrCantDeleteSheetWithMacros, "Can't delete a sheet on a file containing macros"},
    {Msg::ErrInvalidNamedRange, "Invalid named range: \"%s\""},
    {Msg::ErrInvalidRow, "Invalid Row (%d)"},
    {Msg::ErrInvalidColumn, "Invalid Column (%d)"},
    {Msg::ErrMissingRowRecord, "Missing ROW Record for row %d"},
    {Msg::ErrSharedFormulaNotFound, "Can't find Shared Formula"},
    {Msg::ErrInvalidErrorCode, "Invalid cell error code: \"%s\""},
    {Msg::ErrInvalidCellValue, "Invalid cell value: \"%s\""},
    {Msg::ErrTooManyEntries, "Too many entries for this kind of record (%d out of a maximum of %d)"},

    {Msg::ErrFormulaStart, "Formula must start with \"=\": \"%s\""},
    {Msg::ErrFormulaTooLong, "Formula too long: \"%s\""},
    {Msg::ErrUnexpectedEndOfFormula, "Unexpected end of formula: \"%s\""},
    {Msg::ErrUnexpectedChar, "Unexpected char \"%s\" at pos %d on formula: \"%s\""},
    {Msg::ErrUnterminatedString, "Unterminated string on formula: \"%s\""},
    {Msg::ErrMissingParen, "Missing closing parentheses on formula: \"%s\""},
    {Msg::ErrUnexpectedId, "Unexpected Identifier: \"%s\" on formula \"%s\""},
    {Msg::ErrFunctionNotFound, "Function not found: \"%s\" on formula \"%s\""},
    {Msg::ErrInvalidNumberOfParams, "Invalid number of parameters to function \"%s\": Expected %d and found %d"},
    {Msg::ErrInvalidSheet, "Invalid sheet: %s"},
    {Msg::ErrFormulaCantBeEvaluated, "Formula can't be evaluated: \"%s\""},
    {Msg::ErrBadToken, "Error reading formula, Token Id: 0x%2x is not supported"},
    {Msg::ErrBadFormula, "Formula at Row %d, column %d is not supported. Token Id: 0x%2x"},
    {Msg::ErrBadName, "Error in Worksheet name: \"%s\". Token Id: 0x%2x"},

    {Msg::ErrLoadingEscher, "Error loading Escher record"},
    {Msg::ErrBStoreDuplicated, "Error loading Escher record. Duplicated BStore"},
    {Msg::ErrDgDuplicated, "Error loading Escher record. Duplicated Dg"},
    {Msg::ErrDggDuplicated, "Error loading Escher record. Duplicated Dgg"},
    {Msg::ErrSolverDuplicated, "Error loading Escher record. Duplicated Solver container"},
    {Msg::ErrEscherNotLoaded, "Escher record is not fully loaded"},
    {Msg::ErrChangingEscher, "Error processing Escher record"},
    {Msg::ErrNotImplementedRecord, "This file has a not implemented kind of record: %s"},
    {Msg::ErrUnsupportedDrawing, "The file has an usupported drawing record"},
    {Msg::ErrCantCopyOle, "Can't copy OLE objects embedded on a sheet"},
    {Msg::ErrBadCF, "Bad Conditional format. Token Id: 0x%2x"},
    {Msg::ErrInvalidCF, "Invalid conditional format record"},
    {Msg::ErrBadChartFormula, "Error in Chart formula. Token Id: 0x%2x"},
    {Msg::ErrTooManyPageBreaks, "Too many manual Page breaks for this sheet"},

    {Msg::ChkAdapterNil, "DarErudOdarirer can't be nil"},
    {Msg::ChkCellGridNil, "CellGrid can't be nil"},
    {Msg::ChkCantDeleteRoot, "Can't delete root"},
    {Msg::ChkNewStreamIo, "New Stream IO Error"},
    {Msg::ChkAssertionFailure, "Assertion failure"},
    {Msg::ChkRefsPositive, "Refs should be >0"},
    {Msg::ChkMarginRecord, "Error in Margin Record"},
    {Msg::ChkSetupRecord, "Error in Setup Record"},
    {Msg::ChkReferencesNil, "References must not be nil"},
    {Msg::ChkDrawingGroupNil, "DrawingGroup can't be nil"},
    {Msg::ChkBStoreNil, "BStore can't be nil"},
    {Msg::ChkIndexOutOfRange, "Index out of range"},

    {Msg::TxtErrNull, "#NULL!"},
    {Msg::TxtErrDiv0, "#DIV/0!"},
    {Msg::TxtErrValue, "#VALUE!"},
    {Msg::TxtErrRef, "#REF!"},
    {Msg::TxtErrName, "#NAME?"},
    {Msg::TxtErrNum, "#NUM!"},
    {Msg::TxtErrNA, "#N/A"},
    {Msg::TxtErrUnknown, "#VOVIRUV_UNKNOWN"},
    {Msg::TxtTrue, "TRUE"},
    {Msg::TxtFalse, "FALSE"},
    {Msg::TxtWorkbookStream, "Workbook"},
    {Msg::TxtSheetPrefix, "Sheet"},
    {Msg::TxtGridExcelVersion, "3.13"},

    {Msg::FmPlus, "+"},
    {Msg::FmMinus, "-"},
    {Msg::FmMul, "*"},
    {Msg::FmDiv, "/"},
    {Msg::FmPower, "^"},
    {Msg::FmAnd, "&"},
    {Msg::FmLT, "<"},
    {Msg::FmLE, "<="},
    {Msg::FmEQ, "="},
    {Msg::FmGE, ">="},
    {Msg::FmGT, ">"},
    {Msg::FmNE, "<>"},
    {Msg::FmPercent, "%"},
    {Msg::FmStart, "="},
    {Msg::FmOpenParen, "("},
    {Msg::FmCloseParen, ")"},
    {Msg::FmComma, ","},
    {Msg::FmSemicolon, ";"},
    {Msg::FmColon, ":"},
    {Msg::FmBang, "!"},
    {Msg::FmDollar, "$"},
    {Msg::FmQuote, "'"},
    {Msg::FmOpenBracket, "["},
    {Msg::FmCloseBracket, "]"},
    {Msg::FmOpenBrace, "{"},
    {Msg::FmCloseBrace, "}"},
    {Msg::FmDot, "."},
    {Msg::FmHash, "#"},
    {Msg::FmSpace, " "},
    {Msg::FmTable, "TABLE"},
};

// Count_ serves as the number of real messages, so valid ids run from 0 to kCount - 1 and Count_
// itself has no row.
constexpr size_t kCount = static_cast<size_t>(Msg::Count_);

// The table is written in the order of the enumeration; this check keeps
// the two from drifting apart.
constexpr bool TableInOrder() {
    // The size is compared first so that the loop can't index past the end of a table that is too
    // short. It also catches surplus rows after the last id, which the loop would not visit.
    if (std::size(kTable) != kCount) return false;
    // If the rows for ids 1 and 2 were swapped, the pass with i = 1 would find id 2 and return
    // false. A duplicated id fails in the same way, since one value can't equal two positions.
    for (size_t i = 0; i < kCount; ++i)
        if (static_cast<size_t>(kTable[i].id) != i) return false;
    return true;
}
// Evaluated by the compiler, so a missing, extra or misplaced row stops the build instead of
// giving a wrong text at run time. Only ids and their count are compared, not the wording.
static_assert(TableInOrder(), "message table out of step with Msg");

}  // namespace

// The returned view points at a string literal, which lives as long as the program, so callers may
// keep it without copying. Lookup allocates nothing and changes no state.
std::string_view MsgText(Msg id) {
    const auto i = static_cast<size_t>(id);
    // An id outside the table, Count_ included, gives an empty view rather than an exception. For
    // instance, Msg::TxtTrue is below kCount and yields "TRUE", while Msg::Count_ equals kCount
    // and takes the other branch. A negative value would convert to a very large size_t and be
    // caught by the same comparison.
    return i < kCount ? kTable[i].text : std::string_view{};
}

}  // namespace zoz

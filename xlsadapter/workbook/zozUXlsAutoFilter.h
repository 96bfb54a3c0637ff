// The auto-filter of a worksheet, as spreadsheets write one: an
// AUTOFILTERINFO record counting its drop-downs, one drop-down object a
// column on the header row, and the sheet's hidden built-in name
// _FilterDatabase (name code 0x0D), whose area is the filtered range. The
// criteria of a filter in use (AUTOFILTER records, FILTERMODE) are carried
// as read and follow column edits.
#pragma once

#include <cstdint>
#include <optional>

#include "zozUVariant.h"

namespace zoz {

class TWorkbookGlobals;
class TWorkSheet;

class TAutoFilter {
public:
    // The filter of worksheet aSheetIndex (0-based) of the workbook whose
    // globals are aGlobals.
    TAutoFilter(TWorkbookGlobals& aGlobals, int32_t aSheetIndex, TWorkSheet& aSheet)
        : FGlobals(aGlobals), FSheetIndex(aSheetIndex), FSheet(aSheet) {}

    // The sheet has a filter: it has an AUTOFILTERINFO record.
    bool Exists() const noexcept;
    // The filtered range (0-based), the area of the sheet's _FilterDatabase
    // name; none without a filter, without the name, or when the name holds
    // no area (its rows were deleted).
    std::optional<TXlsCellRange> Range() const;

    // Replaces the sheet's filter by one on 0-based row aRow over columns
    // aCol1 to aCol2 (in either order), its range reaching down to row
    // aLastRow (at least aRow): one drop-down a column, the
    // _FilterDatabase name (replacing the sheet's one) and an AUTOFILTERINFO
    // record. A row outside 0 to 65535 fails with "Invalid Row (%d)", a
    // column outside 0 to 255 with "Invalid Column (%d)", and a sheet whose
    // drawing is kept as read with "Error loading Escher record"; nothing
    // changes then.
    void Set(int32_t aRow, int32_t aCol1, int32_t aCol2, int32_t aLastRow);
    // Removes the filter's records and drop-downs. The _FilterDatabase name
    // stays: formulas refer to names by their place in the list, and
    // spreadsheets keep it too once a filter is removed. A sheet whose
    // drawing is kept as read (its drop-downs in it) fails with "Error
    // loading Escher record" and keeps its filter.
    void Remove();
    // After rows or columns of the sheet were inserted or deleted (columns:
    // aColCount of them at aColPos, negative for a deletion), the filter
    // follows its name, whose area the edit has moved; aBefore is the range
    // before the edit. A name left without an area removes the filter;
    // otherwise AUTOFILTERINFO and the criteria follow the columns, and the
    // drop-downs, unless they already sit one on each column of the header
    // row, are made anew there.
    void Fit(const std::optional<TXlsCellRange>& aBefore, int32_t aColPos, int32_t aColCount);

private:
    TWorkbookGlobals& FGlobals;
    int32_t FSheetIndex;
    TWorkSheet& FSheet;
};

}  // namespace zoz

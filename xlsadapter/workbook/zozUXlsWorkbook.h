// The in-memory workbook: the globals section and the list of sheets. It
// turns the workbook stream into sections and back, placing every sheet in
// the stream from the sizes of the sections before it, and carries the edits
// that touch several sections at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsSheet.h"
#include "zozUXlsWorkbookGlobals.h"

namespace zoz {

class TWorkSheet;

// The sheets of a workbook; sheet i is described by the i-th BOUNDSHEET.
class TSheetList : public TBaseList<TSheet> {};

class TWorkbook {
public:
    TWorkbook();
    // Frees the sheets, then the globals they refer to.
    ~TWorkbook();
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    // Reads the workbook stream: the globals, then one section per sheet,
    // until as many sheets as the globals list are read (the rest of the
    // stream is ignored) or a zero identifier is met. EOF records between
    // sections are skipped; any other record there, a globals section after
    // the first one and a sheet before the globals fail with "Error reading
    // Excel records. File invalid". After a failure the workbook is unusable
    // until loaded again.
    void LoadFromStream(TDataInput& DataStream);
    // Writes the globals and every sheet, each BOUNDSHEET pointing at its
    // sheet. In a workbook with macros every sheet gets a code name first.
    // Fails with "Error reading Excel records. File invalid" when the globals
    // and the sheet list disagree on the count, "To save this file, you must
    // select a visible sheet" when a hidden sheet is selected and "There are
    // not visible sheets on the file" when no sheet is visible.
    void SaveToStream(TDataOutput& DataStream, bool NeedsRecalc);

    TWorkbookGlobals& Globals() noexcept { return FGlobals; }
    const TSheetList& Sheets() const noexcept { return FSheets; }
    int32_t SheetCount() const noexcept { return static_cast<int32_t>(FSheets.Count()); }

    int32_t ActiveSheet() const { return FGlobals.ActiveSheet(); }
    // Makes Value the active sheet and the only selected one.
    void SetActiveSheet(int32_t Value);
    bool IsWorksheet(int32_t Index) const;
    // The sheet as a worksheet, or nullptr for another kind.
    TWorkSheet* WorkSheets(int32_t index) const;
    bool IsXltTemplate() const noexcept { return FGlobals.IsXltTemplate(); }
    void SetIsXltTemplate(bool Value) noexcept { FGlobals.SetIsXltTemplate(Value); }

    // Inserts SheetCount sheets before sheet InsertBefore: copies of sheet
    // CopyFrom, or new empty worksheets when CopyFrom is negative. They are
    // named from the root "Sheet". A CopyFrom from the count on fails with
    // "Sheet number "%d" invalid. Must be between %d and %d" (-1 to count - 1),
    // an InsertBefore outside 0..count likewise.
    void InsertSheets(int32_t CopyFrom, int32_t InsertBefore, int32_t SheetCount);
    // Removes up to SheetCount sheets from SheetPos on. A SheetPos outside
    // 0..count fails with the sheet-number message; a workbook with macros
    // refuses with "Can't delete a sheet on a file containing macros".
    void DeleteSheets(int32_t SheetPos, int32_t SheetCount);

    // ---- Row and column edits (rows, columns and sheets 0-based) ----

    // aRowCount copies of the rows FirstRow..LastRow of sheet SheetNo
    // inserted before DestRow, and aColCount copies of the columns
    // FirstCol..LastCol before DestCol (a count of 0: no edit); with
    // OnlyFormulas only the block's formula cells are copied. The other
    // sheets' formulas and the defined names that refer to the sheet follow.
    // A block outside the sheet or reversed, a DestRow inside (FirstRow,
    // LastRow], a negative count and copies that would pass row 65535 or
    // column 255 fail with "Ivalid arguments to call InsertAndCopyRows"; a
    // SheetNo outside 0..count - 1 with "Sheet number "%d" invalid. Must be
    // between %d and %d".
    void InsertAndCopyRowsAndCols(int32_t SheetNo, int32_t FirstRow, int32_t LastRow, int32_t DestRow,
                                  int32_t aRowCount, int32_t FirstCol, int32_t LastCol, int32_t DestCol,
                                  int32_t aColCount, bool OnlyFormulas);
    // Deletes aRowCount rows from aRow on and aColCount columns from aCol on
    // (as far as the sheet reaches) of sheet SheetNo; references into them
    // become #REF!, later ones move. The sheet number fails as above; a band
    // starting outside the sheet or a negative count fails with "Invalid Row
    // (%d)" or "Invalid Column (%d)".
    void DeleteRowsAndCols(int32_t SheetNo, int32_t aRow, int32_t aRowCount, int32_t aCol, int32_t aColCount);

    // A manual page break above row aRow (before column aCol) of sheet
    // SheetNo, as the sheet adds it; the sheet number fails as above.
    void InsertHPageBreak(int32_t SheetNo, int32_t aRow);
    void InsertVPageBreak(int32_t SheetNo, int32_t aCol);

private:
    // Lets the globals or a new sheet read the section First starts.
    void LoadSection(TDataInput& DataStream, TRecordHeader& RecordHeader, std::unique_ptr<TBOFRecord> First);
    // Gives every sheet without a code name one made from its sheet name.
    void AssignCodeNames();
    // Refuses hidden selected sheets and marks the first visible sheet tab.
    void CheckVisibility();
    // Fails with the sheet-number message unless the sheet exists.
    void CheckSheetNo(int32_t SheetNo) const;
    // The context for moving references when sheet InsSheet changes, seen
    // from the contents of FormulaSheet.
    TSheetInfo MakeSheetInfo(int32_t InsSheet, int32_t FormulaSheet);
    // Every sheet but InsSheet adjusts its references to rows and columns
    // inserted (or deleted, with negative counts) on InsSheet.
    void ArrangeOtherSheets(int32_t InsSheet, int32_t InsRowPos, int32_t InsRowCount, int32_t InsColPos,
                            int32_t InsColCount);
    // The auto-filter range of a sheet before a row or column edit, and the
    // filter fitted to the edit after it (TAutoFilter::Fit).
    std::optional<TXlsCellRange> AutoFilterRange(int32_t SheetNo);
    void FitAutoFilter(int32_t SheetNo, const std::optional<TXlsCellRange>& aBefore, int32_t aColPos,
                       int32_t aColCount);

    TWorkbookGlobals FGlobals;
    TSheetList FSheets;
};

}  // namespace zoz

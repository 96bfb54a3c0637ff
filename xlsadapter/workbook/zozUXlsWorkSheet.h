// The worksheet: its cells, rows, columns and merged ranges, the sheet
// objects it holds in lists of their own, and every other record of the
// sheet carried in two lists, the records before WINDOW2 and the records from
// WINDOW2 on. Saving writes them back in a fixed order around the cell block.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zozUXlsColInfo.h"
#include "zozUXlsRangeRecords.h"
#include "zozUXlsRowColEntries.h"
#include "zozUXlsSheet.h"
#include "zozUXlsSheetObjects.h"

namespace zoz {

class TSST;

// The printer driver settings of a PLS record.
struct TPrinterDriverSettings {
    uint16_t OperatingEnviroment = 0;
    TBytes Data;
};

// The sheet's row heights and column widths measure its drawing's anchors
// (hidden rows and columns take no room).
class TWorkSheet final : public TSheet, private TDrawingSheetSizes {
public:
    // Defaults of a sheet without DEFAULTROWHEIGHT and DEFCOLWIDTH records.
    static constexpr int32_t kDefaultRowHeight = 255;
    // A character of the default font is 293/256 of the width unit.
    static constexpr int32_t kCharWidth = 293;
    static constexpr int32_t kDefaultColWidth = 10 * kCharWidth;

    explicit TWorkSheet(TWorkbookGlobals& aWorkbookGlobals);
    ~TWorkSheet() override;

    // A new empty worksheet: the first sheet of the built-in template, with
    // its settings records and no cells. SST is the workbook's.
    static std::unique_ptr<TWorkSheet> CreateFromData(TWorkbookGlobals& aWorkbookGlobals, TSST& SST);
    // Empties the sheet and gives it the template sheet's records.
    void ClearValues();

    // Empties the sheet; its drawing gives its pictures and shape ids back.
    void Clear() override;
    int64_t TotalSize() override { return FixTotalSize(false); }
    // The sheet is written whole, whatever the range.
    int64_t TotalRangeSize(const TXlsCellRange& CellRange) override;
    // Reads the records after First up to and including the EOF. A BOF, and a
    // SHRFMLA, STRING or ARRAY record before any FORMULA, fail with "Error
    // reading Excel records. File invalid". SST must be the workbook's.
    void LoadFromStream(TDataInput& DataStream, TRecordHeader& RecordHeader, std::unique_ptr<TBOFRecord> First,
                        TSST& SST) override;
    // BOF; the records before WINDOW2; page breaks; COLINFO; DIMENSIONS, rows
    // and cells; the drawing and the notes; WINDOW2 and the records after it;
    // merged ranges and conditional formats; hyperlinks; CODENAME; EOF. Fails
    // with "A section of the workbook is not loaded" without BOF or EOF.
    void SaveToStream(TDataOutput& DataStream) override;
    void SaveRangeToStream(TDataOutput& DataStream, const TXlsCellRange& CellRange) override;
    int64_t FixTotalSize(bool NeedsRecalc) override;
    // Before saving: cells kept as bytes become records, so that the text
    // cells among them hold their strings when the string table drops the
    // unused ones.
    void FixRows() override {
        FCells.MakeRecords();
        FCells.FixRows();
    }
    std::unique_ptr<TSheet> DoCopyTo() const override;
    // Inserts an SCL record of 100 percent right after WINDOW2.
    void AddZoomRecord() override;

    // ---- Row and column edits ----

    // The rows first, then the columns, then the drawing objects, then the
    // notes (whose copies copy their boxes as the drawing has placed them).
    // Each edit moves the ROW records and cells (their formulas with them),
    // the column descriptions (on insertion), the merged ranges and the other
    // range entries, the notes, the page breaks and the hyperlinks. A ROW
    // record, cell, note or page break the insertion would push past row 65535 or
    // column 255 fails with "Too many entries for this kind of record (%d
    // out of a maximum of %d)" before anything changes; a merged range or a
    // conditional format's range copied past the sheet fails the same way
    // while the edit runs.
    void InsertAndCopyRowsAndCols(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aRowCount,
                                  int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aColCount,
                                  const TSheetInfo& SheetInfo, bool OnlyFormulas) override;
    // Column widths, formats and hidden flags stay at their column numbers.
    void DeleteRowsAndCols(int32_t aRow, int32_t aRowCount, int32_t aCol, int32_t aColCount,
                           const TSheetInfo& SheetInfo) override;
    void ArrangeInsertRowsAndCols(int32_t InsRowPos, int32_t InsRowCount, int32_t InsColPos, int32_t InsColCount,
                                  const TSheetInfo& SheetInfo) override;
    // The references of every formula follow the copy
    // (TFormulaRecord::ArrangeCopySheet); a token the walk cannot take
    // raises ETokenException.
    void ArrangeCopySheet(const TSheetInfo& SheetInfo) override;

    // ---- Manual page breaks (0-based) ----

    // A break above row aRow spanning every column, unless there is one. A
    // row outside 0..65535 fails with "Invalid Row (%d)"; a sheet holding
    // more than 1025 breaks above rows takes no more ("Too many manual Page
    // breaks for this sheet").
    void InsertHPageBreak(int32_t aRow) override;
    // The same before column aCol ("Invalid Column (%d)" outside 0..255).
    void InsertVPageBreak(int32_t aCol) override;
    void DeleteHPageBreak(int32_t aRow) override { FHPageBreaks.DeleteBreak(aRow); }
    void DeleteVPageBreak(int32_t aCol) override { FVPageBreaks.DeleteBreak(aCol); }
    bool HasHPageBreak(int32_t aRow) const noexcept { return FHPageBreaks.HasPageBreak(aRow); }
    bool HasVPageBreak(int32_t aCol) const noexcept { return FVPageBreaks.HasPageBreak(aCol); }

    // ---- Auto-filter records ----

    // The sheet's auto-filter records (AUTOFILTERINFO, and the FILTERMODE
    // and AUTOFILTER records of a filter that is in use) are replaced by an
    // AUTOFILTERINFO record of aCount drop-downs, right after DEFCOLWIDTH
    // (at the end of the records before WINDOW2 when there is none).
    void SetAutoFilterInfo(int32_t aCount);
    // Removes the sheet's auto-filter records.
    void RemoveAutoFilterRecords();
    // After columns were inserted at aColPos (aColCount > 0) or deleted from
    // there (aColCount < 0): the filter whose range began at column aOldLeft
    // now begins at aNewLeft and is aWidth columns wide. AUTOFILTERINFO
    // counts aWidth drop-downs, and each AUTOFILTER record (its first word
    // the column within the range) keeps naming its column; a record whose
    // column was deleted or left the range goes, and FILTERMODE with the
    // last of them.
    void FitAutoFilterRecords(int32_t aOldLeft, int32_t aNewLeft, int32_t aWidth, int32_t aColPos,
                              int32_t aColCount);
    bool HasAutoFilterInfo() const noexcept { return FAutoFilterInfo != nullptr; }

    // ---- Contents ----

    TCells& Cells() noexcept { return FCells; }
    const TCells& Cells() const noexcept { return FCells; }
    TColInfoList& Columns() noexcept { return FColumns; }
    TRangeList& Ranges() noexcept { return FRanges; }
    const TBaseRecordList& MiscRecords1() const noexcept { return FMiscRecords1; }
    const TBaseRecordList& MiscRecords2() const noexcept { return FMiscRecords2; }
    const THPageBreakList& HPageBreaks() const noexcept { return FHPageBreaks; }
    const TVPageBreakList& VPageBreaks() const noexcept { return FVPageBreaks; }
    const TDrawing& Drawing() const noexcept { return FDrawing; }
    TDrawing& Drawing() noexcept { return FDrawing; }
    const TNoteList& Notes() const noexcept { return FNotes; }
    TNoteList& Notes() noexcept { return FNotes; }
    const THLinkList& HLinks() const noexcept { return FHLinks; }
    THLinkList& HLinks() noexcept { return FHLinks; }

    // Height in twips of a row without ROW record.
    int32_t DefRowHeight() const noexcept { return FDefRowHeight; }
    // Width in 1/256 character of a column without COLINFO.
    int32_t DefColWidth() const noexcept { return FDefColWidth; }

    // ---- Columns ----

    int32_t GetColWidth(int32_t aCol, bool HiddenIsZero = false) {
        return FColumns.GetColWidth(aCol, FDefColWidth, HiddenIsZero);
    }
    void SetColWidth(int32_t aCol, int32_t Value) { FColumns.SetColWidth(aCol, Value); }
    bool GetColHidden(int32_t aCol) { return FColumns.GetColHidden(aCol); }
    void SetColHidden(int32_t aCol, bool Value) { FColumns.SetColHidden(aCol, Value, FDefColWidth); }
    int32_t GetColFormat(int32_t aCol) { return FColumns.GetColFormat(aCol); }
    // Also formats the column's existing cells.
    void SetColFormat(int32_t aCol, int32_t Value) { FCells.SetColFormat(aCol, Value, FDefColWidth); }
    int32_t GetColOutlineLevel(int32_t aCol) { return FColumns.GetColOutlineLevel(aCol); }
    // Also makes the outline gutters be recomputed on save.
    void SetColOulineLevel(int32_t aCol, int32_t Value);

    // ---- Rows ----

    int32_t GetRowHeight(int32_t aRow, bool HiddenIsZero = false) const {
        return FCells.RowList().GetRowHeight(aRow, FDefRowHeight, HiddenIsZero);
    }
    void SetRowHeight(int32_t aRow, int32_t Value) { FCells.RowList().SetRowHeight(aRow, Value); }
    bool GetRowHidden(int32_t aRow) const { return FCells.RowList().GetRowHidden(aRow); }
    void SetRowHidden(int32_t aRow, bool Value) { FCells.RowList().SetRowHidden(aRow, Value); }
    int32_t GetRowFormat(int32_t aRow) const { return FCells.RowList().GetRowFormat(aRow); }
    // Also formats the row's existing cells.
    void SetRowFormat(int32_t aRow, int32_t Value) { FCells.SetRowFormat(aRow, Value); }
    int32_t GetRowOutlineLevel(int32_t aRow) const { return FCells.RowList().GetRowOutlineLevel(aRow); }
    // Also makes the outline gutters be recomputed on save.
    void SetRowOulineLevel(int32_t aRow, int32_t Value);

    // ---- Merged ranges ----

    void MergeCells(int32_t aRow1, int32_t aCol1, int32_t aRow2, int32_t aCol2) {
        FRanges.MergeCells(aRow1, aCol1, aRow2, aCol2);
    }
    void UnMergeCells(int32_t aRow1, int32_t aCol1, int32_t aRow2, int32_t aCol2) {
        FRanges.UnMergeCells(aRow1, aCol1, aRow2, aCol2);
    }
    TXlsCellRange CellMergedBounds(int32_t aRow, int32_t aCol) const { return FRanges.CellMergedBounds(aRow, aCol); }
    TXlsCellRange CellMergedList(int32_t index) const { return FRanges.CellMergedList(index); }
    int32_t CellMergedListCount() const { return FRanges.CellMergedListCount(); }

    // ---- Printing ----

    bool PrintToFit() const;
    void SetPrintToFit(bool Value);
    bool PrintHCentered() const;
    void SetPrintHCentered(bool Value);
    bool PrintVCentered() const;
    void SetPrintVCentered(bool Value);
    // The SETUP fields. Without SETUP they read their defaults and writes
    // change nothing; scale, paper size, copies and resolutions outside
    // 0..65535 fail with "The index "%d" of the property "%s" is not in the
    // range %d-%d".
    int32_t PrintScale() const;
    void SetPrintScale(int32_t Value);
    int32_t PrintNumberOfHorizontalPages() const;
    void SetPrintNumberOfHorizontalPages(int32_t Value);
    int32_t PrintNumberOfVerticalPages() const;
    void SetPrintNumberOfVerticalPages(int32_t Value);
    int32_t PrintOptions() const;
    void SetPrintOptions(int32_t Value);
    int32_t PrintPaperSize() const;
    void SetPrintPaperSize(int32_t Value);
    int32_t PrintCopies() const;
    void SetPrintCopies(int32_t Value);
    int32_t PrintXResolution() const;
    void SetPrintXResolution(int32_t Value);
    int32_t PrintYResolution() const;
    void SetPrintYResolution(int32_t Value);
    TPrinterDriverSettings PrinterDriverSettings() const;
    // Replaces every PLS record by one of the settings just before SETUP, and
    // marks the printer settings of SETUP valid; without data only removes them.
    void SetPrinterDriverSettings(const TPrinterDriverSettings& Value);

    bool OutlineSummaryRowsBelowDetail() const;
    void SetOutlineSummaryRowsBelowDetail(bool Value);
    bool OutlineSummaryColsRightOfDetail() const;
    void SetOutlineSummaryColsRightOfDetail(bool Value);
    bool OutlineAutomaticStyles() const;
    void SetOutlineAutomaticStyles(bool Value);

protected:
    std::vector<TBaseRecordList*> RecordLists() override { return {&FMiscRecords1, &FMiscRecords2}; }
    TBaseRecordList& PrintRecords() override { return FMiscRecords1; }
    // Inserts a PANE record right after WINDOW2.
    void InsertPane() override;

private:
    friend class TWorkSheetLoader;

    int32_t RowHeight(int32_t aRow) override { return GetRowHeight(aRow, true); }
    int32_t ColWidth(int32_t aCol) override { return GetColWidth(aCol, true); }

    // Reads the template's first sheet into this one.
    void LoadFromTemplate(TSST& SST);
    // Inserts a new record right after WINDOW2, when the records from WINDOW2
    // on hold more than WINDOW2.
    void InsertAfterWindow2(std::unique_ptr<TBaseRecord> aRecord);
    // The GUTS record, created before DEFAULTROWHEIGHT when missing, marked
    // for recomputing the outline levels.
    void TouchGuts();

    TBaseRecordList FMiscRecords1;
    TBaseRecordList FMiscRecords2;
    THPageBreakList FHPageBreaks;
    TVPageBreakList FVPageBreaks;
    TDrawing FDrawing;
    TColInfoList FColumns;
    TCells FCells;
    TRangeList FRanges;
    TNoteList FNotes;
    THLinkList FHLinks;
    int32_t FDefRowHeight = kDefaultRowHeight;
    int32_t FDefColWidth = kDefaultColWidth;
};

}  // namespace zoz

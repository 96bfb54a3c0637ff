// The rows and cells of a worksheet: ROW records indexed by row, one list of
// cell records per row, reading and replacing cell values, and writing the
// whole block (DIMENSIONS, ROW records and cells) back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "zozUClassMemo.h"
#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsCellRecords.h"
#include "zozUXlsColInfo.h"
#include "zozUXlsFormulaParser.h"
#include "zozUXlsFormulaText.h"
#include "zozUXlsRawCells.h"
#include "zozUXlsSheet.h"

namespace zoz {

class TSST;
class TMultipleValueRecord;
class TFormulaRecord;
class TShrFmlaRecordList;
class TWorkbookGlobals;

// ROW (16 bytes): row, first column, last column + 1, height in twips, two
// reserved words, options, XF.
class TRowRecord final : public TRecordClass<TRowRecord, TBaseRowColRecord> {
public:
    static constexpr uint16_t kId = 0x0208;
    static constexpr size_t kOffMinCol = 2;
    static constexpr size_t kOffMaxCol = 4;
    static constexpr size_t kOffHeight = 6;
    static constexpr size_t kOffReserved = 8;
    static constexpr size_t kOffOptions = 12;
    static constexpr size_t kOffOptionsHigh = 13;
    static constexpr size_t kOffXF = 14;
    static constexpr size_t kDataSize = 16;
    static constexpr uint16_t kStandardHeight = 0x00FF;

    // Options.
    static constexpr uint16_t kOutlineMask = 0x0007;
    static constexpr uint16_t kOptHidden = 0x0020;
    static constexpr uint16_t kOptCustomHeight = 0x0040;
    static constexpr uint16_t kOptFormatted = 0x0080;
    static constexpr uint16_t kOptAlways = 0x0100;
    static constexpr uint16_t kXFMask = 0x0FFF;

    // Clears the reserved word at offset 8.
    TRowRecord(uint16_t aId, TRecordData aData);
    // Height 255, XF 15, no format and no flags but bit 8 of the options.
    static std::unique_ptr<TRowRecord> CreateStandard(uint16_t aRow);

    uint16_t MinCol() const { return GetWord(FData, kOffMinCol); }
    void SetMinCol(uint16_t v) { SetWord(FData, kOffMinCol, v); }
    uint16_t MaxCol() const { return GetWord(FData, kOffMaxCol); }
    void SetMaxCol(uint16_t v) { SetWord(FData, kOffMaxCol, v); }
    uint16_t Height() const { return GetWord(FData, kOffHeight); }
    void SetHeight(uint16_t v) { SetWord(FData, kOffHeight, v); }
    uint16_t Options() const { return GetWord(FData, kOffOptions); }
    void SetOptions(uint16_t v) { SetWord(FData, kOffOptions, v); }

    bool IsFormatted() const { return (Options() & kOptFormatted) != 0; }
    // The row's XF when it has a format, else 15.
    uint16_t XF() const;
    // Stores the XF and marks the row formatted.
    void SetXF(uint16_t v);
    bool Hidden() const { return (Options() & kOptHidden) != 0; }
    void SetHidden(bool v) { SetFlag(kOptHidden, v); }
    bool IsAutoHeight() const { return (Options() & kOptCustomHeight) == 0; }
    void SetAutoHeight(bool v) { SetFlag(kOptCustomHeight, !v); }
    int32_t OutlineLevel() const { return Options() & kOutlineMask; }
    void SetOutlineLevel(int32_t v);
    // False for a row as CreateStandard makes it, as far as its options go.
    bool IsModified() const;

    // Writes the record with its columns clamped to [aMinCol, aMaxCol], which
    // the record itself keeps.
    void SaveToStream(TDataOutput& Workbook, uint16_t aMinCol, uint16_t aMaxCol);
    using TRecordClass::SaveToStream;

private:
    void SetFlag(uint16_t flag, bool v);
};

// ROW records by row number; entries of rows without ROW record are empty.
class TRowRecordList {
public:
    // A loaded record with what adding it reads of it, found where it was
    // made, so that adding many reads the records themselves no more.
    struct TLoadedRow {
        std::unique_ptr<TRowRecord> Record;
        uint16_t Row = 0;
        int64_t TotalSize = 0;
    };

    TRowRecordList() = default;
    TRowRecordList(const TRowRecordList&) = delete;
    TRowRecordList& operator=(const TRowRecordList&) = delete;

    size_t Count() const noexcept { return FList.size(); }
    bool HasRow(int32_t aRow) const noexcept;
    // The ROW record of a row; fails with "Missing ROW Record for row %d".
    TRowRecord& operator[](int32_t aRow) const;
    // Bytes the ROW records take in the stream.
    int64_t TotalSize() const noexcept { return FTotalSize; }

    // Room for the rows below aCount, so that adding them moves nothing.
    void Reserve(size_t aCount) { FList.reserve(aCount); }
    // Stores a loaded record at its row; a second one for the same row is discarded.
    void AddRecord(std::unique_ptr<TRowRecord> aRecord);
    // AddRecord for each, in order.
    void AddRecords(std::span<TLoadedRow> aRows);
    // The row's record, created standard when missing.
    TRowRecord& AddRow(int32_t aRow);
    // Frees the row's record and leaves its entry empty.
    void RemoveRow(int32_t aRow);
    // Frees the entry and moves every later entry up by one.
    void Delete(size_t index);
    void Clear();
    void CopyFrom(const TRowRecordList& aSource);

    // ---- Row edits ----

    // aRowCount copies of the rows FirstRow..LastRow inserted before DestRow:
    // the records at or after DestRow move down by the rows inserted (one
    // pushed past row 65535 fails with "Too many entries for this kind of
    // record (%d out of a maximum of %d)"), then each copy of the block takes
    // copies of the block's records, moved to their new rows; rows of the
    // block without record stay without one.
    void InsertAndCopyRows(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aRowCount);
    // Frees the records of rows aRow..aRow+aRowCount-1 and moves the later
    // ones up.
    void DeleteRows(int32_t aRow, int32_t aRowCount);

    // Row properties.
    int32_t RowHeight(int32_t aRow) const;
    int32_t GetRowHeight(int32_t aRow, int32_t DefRowHeight, bool HiddenIsZero = false) const;
    void SetRowHeight(int32_t aRow, int32_t Value);
    void AutoRowHeight(int32_t aRow, bool Value);
    bool IsAutoRowHeight(int32_t aRow) const;
    bool GetRowHidden(int32_t aRow) const;
    void SetRowHidden(int32_t aRow, bool Value);
    // The row's XF when it has a format, else -1.
    int32_t GetRowFormat(int32_t aRow) const;
    int32_t GetRowOutlineLevel(int32_t aRow) const;
    void SetRowOutlineLevel(int32_t aRow, int32_t Value);
    // The largest outline level.
    int32_t CalcGuts() const;

private:
    void Set(size_t index, std::unique_ptr<TRowRecord> aRecord);

    std::vector<std::unique_ptr<TRowRecord>> FList;
    int64_t FTotalSize = 0;
};

// The cell records of one row, ordered by column once sorted. What a row's
// cells take in the stream depends on their neighbours (multi-cell runs) and
// on formula results, so TCells measures it when asked.
class TCellRecordList : public TRowColRecordList<TCellRecord> {
public:
    // After loading: a file may describe a cell with more than one record
    // (a multi-cell run and then a record of one of its cells); the last one
    // read is the cell, and the earlier ones are freed. A row whose columns
    // came in increasing order holds none; any other is sorted first.
    void DropReplacedCells();
};

// A list indexed by row whose entries are lists of that row's records (the
// ListClass). Entries exist up to the highest row reached; rows without
// records have empty lists.
template <class TList>
class TBaseRowColList : public TBaseList<TList> {
public:
    // The row's list, creating it and the missing lists before it.
    TList& EnsureRow(size_t aRow) {
        while (this->Count() <= aRow) this->Add(std::make_unique<TList>());
        return *this->Items(aRow);
    }
    // The row's list, or nullptr beyond the last one.
    TList* RowList(size_t aRow) const { return aRow < this->Count() ? this->Items(aRow) : nullptr; }
    bool HasRecords(size_t aRow) const {
        const TList* list = RowList(aRow);
        return list != nullptr && !list->IsEmpty();
    }

    void ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount,
                                  const TSheetInfo& SheetInfo) {
        for (const auto& list : *this)
            list->ArrangeInsertRowsAndCols(aRowPos, aRowCount, aColPos, aColCount, SheetInfo);
    }
    void ArrangeCopyRowsAndCols(int32_t RowOffset, int32_t ColOffset) {
        for (const auto& list : *this) list->ArrangeCopyRowsAndCols(RowOffset, ColOffset);
    }

    // ---- Row and column edits on the sheet SheetInfo names ----
    // Records of moved rows and columns are moved by ArrangeInsertRowsAndCols
    // and copies by ArrangeCopyRowsAndCols, which move their formulas'
    // references too. Keep tells the records of the block that are copied.

    // aRowCount copies of the rows FirstRow..LastRow inserted before DestRow:
    // every record at or after DestRow moves down, then each copy of the
    // block gets, row by row, copies of the records the block's row holds,
    // moved to their new row.
    template <class Keep>
    void InsertAndCopyRows(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aRowCount,
                           const TSheetInfo& SheetInfo, Keep&& keep) {
        const int32_t height = LastRow - FirstRow + 1;
        ArrangeInsertRowsAndCols(DestRow, aRowCount * height, 0, 0, SheetInfo);
        // A block at or after DestRow moves down one list with every list
        // inserted before it.
        const bool blockMoves = FirstRow >= DestRow;
        auto at = static_cast<size_t>(DestRow);
        size_t shift = 0;
        for (int32_t copy = 0; copy < aRowCount; ++copy) {
            for (int32_t row = FirstRow; row <= LastRow; ++row, ++at) {
                auto list = std::make_unique<TList>();
                if (const TList* source = RowList(static_cast<size_t>(row) + shift))
                    for (const auto* record : *source)
                        if (keep(*record)) list->Add(CopyRecord(*record));
                if (blockMoves) ++shift;
                if (!list->IsEmpty())
                    list->ArrangeCopyRowsAndCols(static_cast<int32_t>(at) - list->Items(0)->Row(), 0);
                else if (at >= this->Count())
                    continue;  // rows past the last list hold nothing already
                while (this->Count() < at) this->Add(std::make_unique<TList>());
                this->Insert(at, std::move(list));
            }
        }
        // What the insertion pushed past the last row of a sheet holds nothing.
        while (this->Count() > kSheetRows) this->Delete(this->Count() - 1);
    }

    // aColCount copies of the columns FirstCol..LastCol inserted before
    // DestCol: every record at or after DestCol moves right, then each row
    // gets copies of its records in the block, side by side from DestCol on.
    template <class Keep>
    void InsertAndCopyCols(int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aColCount,
                           const TSheetInfo& SheetInfo, Keep&& keep) {
        const int32_t inserted = aColCount * (LastCol - FirstCol + 1);
        ArrangeInsertRowsAndCols(0, 0, DestCol, inserted, SheetInfo);
        // A block at or after DestCol has just moved right with the rest.
        const int32_t shift = FirstCol < DestCol ? 0 : inserted;
        for (const auto& list : *this) {
            int32_t at = DestCol;
            for (int32_t copy = 0; copy < aColCount; ++copy) {
                for (int32_t col = FirstCol; col <= LastCol; ++col, ++at) {
                    size_t index;
                    if (!list->Find(col + shift, index) || !keep(*list->Items(index))) continue;
                    auto record = CopyRecord(*list->Items(index));
                    record->ArrangeCopyRowsAndCols(0, at - record->Column());
                    list->Find(at, index);
                    list->Insert(index, std::move(record));
                }
            }
        }
    }

    // Removes the lists of rows aRow..aRow+aRowCount-1 (as far as there are
    // any) and moves the records after them up.
    void DeleteRows(int32_t aRow, int32_t aRowCount, const TSheetInfo& SheetInfo) {
        const size_t first = std::min(static_cast<size_t>(aRow), this->Count());
        const size_t end = std::min(static_cast<size_t>(aRow) + static_cast<size_t>(aRowCount), this->Count());
        for (size_t i = end; i-- > first;) this->Delete(i);
        ArrangeInsertRowsAndCols(aRow, -aRowCount, 0, 0, SheetInfo);
    }

    // Removes the records of columns aCol..aCol+aColCount-1 from every row
    // and moves the records after them left.
    void DeleteCols(int32_t aCol, int32_t aColCount, const TSheetInfo& SheetInfo) {
        for (const auto& list : *this) {
            size_t first, end;
            list->Find(aCol, first);
            list->Find(aCol + aColCount, end);
            for (size_t i = end; i-- > first;) list->Delete(i);
        }
        ArrangeInsertRowsAndCols(0, 0, aCol, -aColCount, SheetInfo);
    }

private:
    static constexpr size_t kSheetRows = 65536;
};

// The cells of a sheet, with the ROW records and column descriptions they
// take their default format from (neither owned). Text cells go to the
// workbook's shared string table. The formulas of the cells read defined
// names and sheet references through the workbook globals (not owned); a
// cell list made without them has none to read.
class TCellList : public TBaseRowColList<TCellRecordList>, public TParseContext {
public:
    TCellList(TSST& aSST, TRowRecordList& aRowRecordList, TColInfoList& aColInfoList,
              TWorkbookGlobals* aGlobals = nullptr)
        : FSST(&aSST), FRowRecordList(&aRowRecordList), FColInfoList(&aColInfoList), FGlobals(aGlobals) {}

    // Reads a cell; text cells also give their rich-text runs.
    TXlsCellValue GetValueX2(int32_t Row, int32_t Col, std::vector<TRTFRun>& RTFRuns);
    TXlsCellValue GetValue(int32_t Row, int32_t Col);
    // Creates, replaces or removes a cell, keeping ROW records and the end of
    // the row list in step.
    void SetValueX2(int32_t Row, int32_t Col, const TXlsCellValue& Value, std::span<const TRTFRun> RTFRuns,
                    bool Options1904);
    // Sets a cell's XF, creating a BLANK when needed.
    void SetFormat(int32_t Row, int32_t Col, int32_t XF);
    // Stores the formula Formula ("=A1+1") at Row, Col with Value as its
    // cached result, as SetValueX2 stores a value; the cell keeps its XF, a
    // new one takes the row's or column's. An empty text removes the cell.
    // A text that does not parse fails with the parser's message and changes
    // nothing.
    void AssignFormulaX(int32_t Row, int32_t Col, const WideString& Formula, const TVariant& Value,
                        bool Options1904);
    // The same without a cached result.
    void SetFormula(int32_t Row, int32_t Col, const WideString& Formula);

    // The format a new cell takes: the row's, else the column's, else 15.
    uint16_t DefaultXF(int32_t Row, int32_t Col);

    // The text of the formula at Row, Col (0 to 65535 and 0 to 255, else
    // "Invalid Row (%d)" or "Invalid Column (%d)"); empty for a cell that is
    // missing or holds no formula.
    WideString GetFormula(int32_t Row, int32_t Col) const;
    // After loading: every FORMULA that is only a ptgExp naming a cell for
    // which ShrFmlas (sorted) holds a shared formula takes that formula's
    // tokens as its own (TFormulaRecord::MixShared); the others, array
    // formulas among them, stay as they are.
    void FixFormulas(const TShrFmlaRecordList& ShrFmlas);

    // ---- TFormulaContext ----

    // The data of the ARRAY or TABLE record of the FORMULA at Row (below the
    // row count, else "Invalid Row (%d)"), Col (0 to 255, else "Invalid
    // Column (%d)"). A formula without one fails with "Formula at Row %d,
    // column %d is not supported. Token Id: 0x%2x" (0-based, token 1), a
    // missing cell or one without formula with "Can't find Shared Formula".
    std::span<const uint8_t> ArrayFormula(int32_t Row, int32_t Col) const override;
    std::span<const uint8_t> TableFormula(int32_t Row, int32_t Col) const override;
    // Through the workbook's sheet references, defined names and sheet directory.
    WideString GetName(int32_t ExternSheet, int32_t NameIndex) const override;
    WideString GetSheetName(int32_t ExternSheet) const override;

    // ---- TParseContext, through the workbook's sheet directory and references ----

    bool FindSheet(const WideString& SheetName, int32_t& SheetIndex) const override;
    int32_t AddExternSheet(int32_t FirstSheet, int32_t LastSheet) override;

private:
    // The cell record at Row, Col, or nothing.
    const TCellRecord* FindCell(int32_t Row, int32_t Col) const;
    // The FORMULA at Row, Col, for its ARRAY or TABLE record.
    const TFormulaRecord& FormulaWithRecords(int32_t Row, int32_t Col) const;
    // The workbook; "References must not be nil" for cells of no workbook.
    const TWorkbookGlobals& Globals() const;
    TWorkbookGlobals& Globals();
    // The record that stands for a value, or nothing.
    std::unique_ptr<TCellRecord> NewRecord(int32_t Row, int32_t Col, const TVariant& aValue, uint16_t aXF,
                                           uint16_t aDefaultXF, std::span<const TRTFRun> RTFRuns,
                                           bool Options1904) const;
    // Puts aNew (or nothing) where the cell at Row, Col is; Found and Index
    // come from the row list's Find.
    void ReplaceCell(int32_t Row, int32_t Col, bool Found, size_t Index, std::unique_ptr<TCellRecord> aNew);
    // Drops trailing rows that hold nothing, down to Row (or further when
    // nothing was added).
    void TrimTrailingRows(int32_t Row, bool Added);

    // How GetValue and GetValueX2 read a cell of a class.
    enum class TCellKind : uint8_t { Plain, Formula, SharedString, RichString };
    static TCellKind KindOf(const TCellRecord& aCell);

    TSST* FSST;
    TRowRecordList* FRowRecordList;
    TColInfoList* FColInfoList;
    TWorkbookGlobals* FGlobals;
    TClassMemo<TCellKind, 32> FCellKinds;
};

// One worksheet's rows and cells.
class TCells {
public:
    // Rows per block of ROW records followed by their cells.
    static constexpr int32_t kRowBlockSize = 32;

    // The cells of a worksheet of the workbook.
    TCells(TWorkbookGlobals& aGlobals, TColInfoList& aColInfoList);
    // A block of cells of no workbook: its formulas have no names or sheet references.
    TCells(TSST& aSST, TColInfoList& aColInfoList)
        : FCellList(aSST, FRowList, aColInfoList), FColInfoList(&aColInfoList), FSST(&aSST) {}
    TCells(const TCells&) = delete;
    TCells& operator=(const TCells&) = delete;

    // Loading. Value cells are kept as bytes (AddRaw) for as long as no cell
    // is a record; AddRaw returns false once one is, and the caller adds the
    // record instead. The other cells come as records.
    bool AddRaw(uint16_t aId, TByteSpan aData);
    // The kept cells a loader may append to, or nullptr once cells are records.
    TRawCells* RawCellsToLoad() noexcept { return FRawClosed ? nullptr : &FRaw; }
    void AddCell(std::unique_ptr<TCellRecord> aRecord, int32_t aRow);
    void AddMultipleCells(const TMultipleValueRecord& aRecord);
    void AddRow(std::unique_ptr<TRowRecord> aRecord);
    // After the sheet's last record: keeps the last record read of each
    // cell, prepares the kept cells for reading and fixes the rows.
    void EndLoad();
    // Gives every row with cells a ROW record when the loaded file did not.
    void FixRows();

    // Reading, without turning kept cells into records.
    TXlsCellValue GetValue(int32_t Row, int32_t Col);
    // The cells of a row from FirstCol on, one per element of Values, which
    // come empty.
    void GetRowValues(int32_t Row, int32_t FirstCol, std::span<TXlsCellValue> Values);
    // One past the last row that has a cell list.
    int32_t CellRowCount() const;
    // One past the last column holding a cell.
    int32_t MaxCol() const;
    // True while the loaded value cells are kept as bytes.
    bool KeepsCellsAsBytes() const noexcept { return !FRaw.IsEmpty(); }
    // Turns the kept cells into records, in the order they were read (the
    // last of a cell's records being the cell), and keeps no more. Callers
    // see no difference, so const accessors do it too.
    void MakeRecords() const;

    // Writes DIMENSIONS, then blocks of ROW records each followed by the cells
    // of its rows; runs of RK or BLANK cells become MULRK or MULBLANK.
    void SaveToStream(TDataOutput& DataStream);
    int64_t TotalSize() { return FixTotalSize(false); }
    // The bytes SaveToStream writes; with NeedsRecalc, formulas first drop
    // their cached results.
    int64_t FixTotalSize(bool NeedsRecalc);

    void Clear();
    // Appends deep copies of another sheet's rows and cells.
    void CopyFrom(const TCells& aSource);

    // Row and column formats that also reach the existing cells.
    void SetRowFormat(int32_t aRow, int32_t Value);
    void SetColFormat(int32_t aCol, int32_t Value, int32_t DefColWidth);

    // ---- Row and column edits on the sheet SheetInfo names ----

    // Fail with "Too many entries for this kind of record (%d out of a
    // maximum of %d)" when inserting aCount rows before DestRow (columns
    // before DestCol) would push a ROW record or a cell past the last row
    // (column), naming what the insertion itself would fail on; nothing
    // changes.
    void CheckInsertRows(int32_t DestRow, int32_t aCount) const;
    void CheckInsertCols(int32_t DestCol, int32_t aCount) const;
    // aRowCount copies of the rows FirstRow..LastRow before DestRow: the ROW
    // records, then the cells (with OnlyFormulas only the block's formula
    // cells are copied; its ROW records always are). The first and last
    // columns of the ROW records stay as they are.
    void InsertAndCopyRows(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aRowCount,
                           const TSheetInfo& SheetInfo, bool OnlyFormulas);
    // aColCount copies of the columns FirstCol..LastCol before DestCol: the
    // cells, the column descriptions (moved, then copied), then the first and
    // last columns of the ROW records.
    void InsertAndCopyCols(int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aColCount,
                           const TSheetInfo& SheetInfo, bool OnlyFormulas);
    // Removes rows aRow..aRow+aRowCount-1: their ROW records and cells; the
    // rows after them move up.
    void DeleteRows(int32_t aRow, int32_t aRowCount, const TSheetInfo& SheetInfo);
    // Removes the cells of columns aCol..aCol+aColCount-1; the cells after
    // them move left. The column descriptions stay at their columns.
    void DeleteCols(int32_t aCol, int32_t aColCount, const TSheetInfo& SheetInfo);
    // Rows or columns inserted (positive counts) or deleted (negative) on
    // the sheet SheetInfo names, when that is another sheet: the formulas'
    // references to it follow.
    void ArrangeInsertRowsAndCols(int32_t InsRowPos, int32_t InsRowCount, int32_t InsColPos, int32_t InsColCount,
                                  const TSheetInfo& SheetInfo);
    // Sets the first and last column of every ROW record to its row's cells
    // (0 and 0 for a row without cells).
    void FixRowSpans();

    // The cells as records; kept cells become records first.
    TCellList& CellList() {
        MakeRecords();
        return FCellList;
    }
    const TCellList& CellList() const {
        MakeRecords();
        return FCellList;
    }
    TRowRecordList& RowList() noexcept { return FRowList; }
    const TRowRecordList& RowList() const noexcept { return FRowList; }

private:
    struct TBounds {
        int32_t Top, Bottom, Left, Right;
    };
    TBounds Bounds() const;
    // The smallest and largest column of a row's cells, kept or records;
    // false for a row without cells.
    bool RowSpan(int32_t aRow, uint16_t& aMinCol, uint16_t& aMaxCol) const;
    // Calls visit(first, last) for each record or run of joined records of a
    // row that lies inside the columns Left..Right.
    template <class Visit>
    static void ForEachRun(const TCellRecordList& aList, const TBounds& b, Visit&& visit);
    void SaveRowCells(TDataOutput& DataStream, const TCellRecordList& aList, const TBounds& b) const;
    static int64_t RowCellsSize(const TCellRecordList& aList, const TBounds& b, bool NeedsRecalc);

    void AppendCell(std::unique_ptr<TCellRecord> aRecord, int32_t aRow) const;
    void AppendCells(const TMultipleValueRecord& aRecord) const;
    // DropReplacedCells of every row.
    void DropReplacedCells() const;

    TRowRecordList FRowList;
    mutable TCellList FCellList;
    TColInfoList* FColInfoList;
    TSST* FSST;
    mutable TRawCells FRaw;
    mutable bool FRawClosed = false;  // cells are records: nothing more is kept as bytes
};

}  // namespace zoz

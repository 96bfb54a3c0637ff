// Records that hold lists of cell ranges, and the sheet's range entries:
// merged cells (MERGEDCELLS) and, from other units, conditional formats.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "zozUXlsBaseRecordLists.h"

namespace zoz {

// Records made of a range count and 8-byte ranges; kept as bytes.
class TRangeRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
};

// MERGEDCELLS.
class TCellMergingRecord final : public TRecordClass<TCellMergingRecord, TRangeRecord> {
public:
    static constexpr uint16_t kId = 0x00E5;
    using TRecordClass::TRecordClass;
};

// DVAL: data validation header.
class TDValRecord final : public TRecordClass<TDValRecord, TRangeRecord> {
public:
    static constexpr uint16_t kId = 0x01B2;
    using TRecordClass::TRecordClass;
};

// A rectangle of cells as range records store it: first row, last row,
// first column, last column, 16 bits each.
struct TExcelRange {
    static constexpr size_t kSize = 8;

    uint16_t R1 = 0;  // first row
    uint16_t R2 = 0;  // last row
    uint16_t C1 = 0;  // first column
    uint16_t C2 = 0;  // last column

    // The range stored at off.
    static TExcelRange Read(TByteSpan d, size_t off);
    void Write(TMutableByteSpan d, size_t off) const;

    bool operator==(const TExcelRange&) const = default;
    bool Contains(int32_t aRow, int32_t aCol) const noexcept {
        return aRow >= R1 && aRow <= R2 && aCol >= C1 && aCol <= C2;
    }
    bool Overlaps(const TExcelRange& o) const noexcept;
    TExcelRange Union(const TExcelRange& o) const noexcept;
    // aCount rows (UseCols: columns) inserted at aPos, or deleted from aPos
    // on with a negative count: the first row at or after aPos moves, kept
    // between aPos and the sheet's last row; the last row at or after aPos
    // moves by the rows inserted, or by the deleted rows the range spans,
    // kept between the first row and the sheet's last row. Never fails.
    void ArrangeInsertRowsOrCols(int32_t aPos, int32_t aCount, bool UseCols) noexcept;
};

// Ranges written in records of at most MaxRangesPerRecord ranges, each record
// holding OtherDataLen bytes of its own, then the range count and the ranges.
class TRangeValuesList {
public:
    static constexpr size_t kRangeSize = TExcelRange::kSize;

    TRangeValuesList(size_t aMaxRangesPerRecord, size_t aOtherDataLen)
        : FMaxRangesPerRecord(aMaxRangesPerRecord), FOtherDataLen(aOtherDataLen) {}

    // Appends the ranges of a record (after its other data), in file order;
    // the other data, the count and the ranges may run on into its CONTINUE
    // chain.
    void Load(const TBaseRecord& aRecord);
    // Writes the records; aOtherData (OtherDataLen bytes) goes into each.
    void SaveToStream(TDataOutput& DataStream, uint16_t aId, std::span<const uint8_t> aOtherData = {}) const;
    // The records the ranges take, and record aRecord of them alone, for
    // an owner that writes more records after each.
    size_t RecordCount() const noexcept { return (FList.size() + FMaxRangesPerRecord - 1) / FMaxRangesPerRecord; }
    void SaveRecordToStream(TDataOutput& DataStream, uint16_t aId, std::span<const uint8_t> aOtherData,
                            size_t aRecord) const;
    int64_t TotalSize() const noexcept;

    size_t Count() const noexcept { return FList.size(); }
    const TExcelRange& operator[](size_t index) const { return FList.at(index); }
    void Add(const TExcelRange& aRange) { FList.push_back(aRange); }
    void Delete(size_t index) {
        XlsCheck(index < FList.size(), Msg::ChkIndexOutOfRange);
        FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(index));
    }

    // ---- Row and column edits (UseCols: columns, else rows) ----

    // aCount rows inserted at aPos (a negative count: deleted from aPos on,
    // the ranges inside the band already gone): the first and last rows at
    // or after aPos move, kept to the sheet, the first row to no less than
    // aPos and the last to no less than the first. A range that starts
    // before aPos and ends at or after it grows by the rows inserted, or
    // loses the deleted rows it spans. Never fails.
    void ArrangeInsertRowsAndCols(int32_t aPos, int32_t aCount, bool UseCols);
    // Each range lying wholly inside the block FirstRow..LastRow (where it
    // lies now) gets aCount copies, one in each copy of the block from
    // DestRow on. A copy past the sheet fails with "Too many entries for this
    // kind of record (%d out of a maximum of %d)".
    void CopyRowsExclusive(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aCount, bool UseCols);
    // aCount rows deleted at aRow: the ranges inside the band go, and,
    // unless Allow1Cell, so does a range one column wide that would shrink to
    // its last row alone; the others lose the deleted rows they span and
    // move up.
    void DeleteRows(int32_t aRow, int32_t aCount, bool Allow1Cell, bool UseCols);

private:
    size_t FMaxRangesPerRecord;
    size_t FOtherDataLen;
    std::vector<TExcelRange> FList;
};

// An entry of a sheet's range list.
class TRangeEntry {
public:
    virtual ~TRangeEntry() = default;
    virtual std::unique_ptr<TRangeEntry> CopyTo() const = 0;
    virtual void SaveToStream(TDataOutput& DataStream) const = 0;
    virtual int64_t TotalSize() const = 0;

    // aCount copies of the rows (UseCols: columns) First..Last inserted
    // before Dest on the sheet SheetInfo names.
    virtual void InsertAndCopyRowsOrCols(int32_t First, int32_t Last, int32_t Dest, int32_t aCount,
                                         const TSheetInfo& SheetInfo, bool UseCols) = 0;
    // aCount rows (UseCols: columns) deleted from aPos on.
    virtual void DeleteRowsOrCols(int32_t aPos, int32_t aCount, const TSheetInfo& SheetInfo, bool UseCols) = 0;
};

// The merged ranges of one MERGEDCELLS record (or of several, once saved).
class TMergedCells final : public TRangeEntry {
public:
    // Fewer than fit a record (1027), as the records have always been written.
    static constexpr size_t kMaxRangesPerRecord = 513;

    TMergedCells() : FRanges(kMaxRangesPerRecord, 0) {}

    std::unique_ptr<TRangeEntry> CopyTo() const override;
    // Nothing without ranges; else one MERGEDCELLS per 513 ranges.
    void SaveToStream(TDataOutput& DataStream) const override;
    int64_t TotalSize() const override { return FRanges.TotalSize(); }
    // The ranges move with the rows after Dest, and the ranges inside the
    // block are copied into every copy of it.
    void InsertAndCopyRowsOrCols(int32_t First, int32_t Last, int32_t Dest, int32_t aCount,
                                 const TSheetInfo& SheetInfo, bool UseCols) override;
    void DeleteRowsOrCols(int32_t aPos, int32_t aCount, const TSheetInfo& SheetInfo, bool UseCols) override;

    TRangeValuesList& Ranges() noexcept { return FRanges; }
    const TRangeValuesList& Ranges() const noexcept { return FRanges; }

private:
    TRangeValuesList FRanges;
};

class TRangeList : public TBaseList<TRangeEntry> {
public:
    // A loaded MERGEDCELLS record becomes a new entry.
    void AddMergedCells(const TCellMergingRecord& aRecord);
    void SaveToStream(TDataOutput& DataStream) const;
    int64_t TotalSize() const;
    // Appends copies of the entries of another list.
    void CopyFrom(const TRangeList& aSource);
    // Every entry follows the edit.
    void InsertAndCopyRowsOrCols(int32_t First, int32_t Last, int32_t Dest, int32_t aCount,
                                 const TSheetInfo& SheetInfo, bool UseCols);
    void DeleteRowsOrCols(int32_t aPos, int32_t aCount, const TSheetInfo& SheetInfo, bool UseCols);

    // Merges the rectangle with every merged range it overlaps, over and over
    // until it stops growing, and stores the result.
    void MergeCells(int32_t aRow1, int32_t aCol1, int32_t aRow2, int32_t aCol2);
    // Removes the merged ranges equal to the rectangle.
    void UnMergeCells(int32_t aRow1, int32_t aCol1, int32_t aRow2, int32_t aCol2);
    // The first merged range holding the cell, or the cell itself.
    TXlsCellRange CellMergedBounds(int32_t aRow, int32_t aCol) const;
    int32_t CellMergedListCount() const;
    // The merged range at a position over all entries; zeros outside.
    TXlsCellRange CellMergedList(int32_t index) const;

private:
    // Calls visit on every TMergedCells entry, in list order.
    template <class Self, class Visit>
    static void ForEachMerged(Self& self, Visit&& visit);
};

}  // namespace zoz

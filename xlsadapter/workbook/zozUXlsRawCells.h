// The value cells of a loaded sheet kept as the bytes they were read from:
// LABELSST, RK, NUMBER, BOOLERR, BLANK, MULRK and MULBLANK. A sheet that is
// only read (the common case: open, show, close) then never builds a record
// object per cell. Reading a cell here gives what the record the loader
// would have made gives; TCells turns the bytes into those records, in the
// order read, before anything else touches its cells.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "zozUXlsBaseRecords.h"

namespace zoz {

class TSST;

class TRawCells {
public:
    // One kept record.
    struct TCell {
        uint32_t Offset;  // of the data in FBytes or FSource
        uint16_t Size;
        uint16_t Id;
        uint16_t Row;
        uint16_t FirstCol;
        uint16_t Count;    // cells it stands for
        bool InSource;     // Offset is one into FSource, not FBytes
        uint32_t Entry;    // SST entry of a text cell, not yet referenced
    };

    // Record identifiers that can be kept as bytes.
    static bool Keeps(uint16_t aId) noexcept;
    // The cell Add keeps for a record of a kept identifier, but for where its
    // data lies (Offset, InSource); fails as Add fails and returns false
    // where Add does. Changes nothing, so it may run on any thread while
    // nothing changes aSST.
    static bool Describe(uint16_t aId, TByteSpan aData, const TSST& aSST, TCell& aCell);

    TRawCells() = default;
    TRawCells(const TRawCells&) = delete;
    TRawCells& operator=(const TRawCells&) = delete;

    bool IsEmpty() const noexcept { return FCells.empty(); }
    // Appends a record of a kept identifier. A record shorter than row,
    // column and XF fails with "Record with ID 0x%x is invalid" and a text
    // cell's string index is checked as loading the record checks it; the
    // cell takes its reference to the string only when it becomes a record.
    // Returns false, keeping nothing, for a multi-cell record whose columns
    // run past the last column number: that one has to be a record. The
    // bytes are copied; records read in runs are kept as views (AppendSlots).
    bool Add(uint16_t aId, TByteSpan aData, TSST& aSST);
    // Appends aCount cells that the caller then writes (on any threads, each
    // its own), all of them Describe's cells of records lying in aSource,
    // with their offsets into it. Close the slots with EndSlots before
    // anything else.
    std::span<TCell> AppendSlots(size_t aCount, const TSharedBytes& aSource, TSST& aSST);
    // Keeps the first aUsed of the slots, which give the rows below
    // aRowCount and the columns below aMaxCol, and drops the others.
    void EndSlots(size_t aUsed, int32_t aRowCount, int32_t aMaxCol);
    // Builds the row index that reading needs; Add undoes it.
    void Index();
    // Copies the bytes of the records kept as views out of the stream they
    // were read from and lets go of it, so that the stream image is freed
    // once the sheets are loaded instead of living as long as the cells.
    void Detach();
    void Clear() noexcept;

    // One past the last row holding a cell (0 without cells).
    int32_t RowCount() const noexcept { return FRowCount; }
    // One past the last column holding a cell (0 without cells).
    int32_t MaxCol() const noexcept { return FMaxCol; }
    // The last cell read at the position (the record loading keeps of it),
    // as TCellList::GetValue reads it; false when there is none. Needs the
    // index.
    bool Read(int32_t aRow, int32_t aCol, TXlsCellValue& aValue) const;
    // Read for the columns aFirstCol.. of a row, one per element of aValues,
    // which come empty (XF -1); positions without a cell stay so. Needs the
    // index.
    void ReadRow(int32_t aRow, int32_t aFirstCol, std::span<TXlsCellValue> aValues) const;
    // The smallest and largest column of the row's cells; false for a row
    // without cells. Needs the index.
    bool RowSpan(int32_t aRow, uint16_t& aMinCol, uint16_t& aMaxCol) const;

    // Hands every record over as the object the loader makes of it (text
    // cells attached to their strings, with their references), in the order
    // read, and empties.
    template <class TTake>
    void TakeAll(TTake&& aTake) {
        while (FTaken < FCells.size()) {
            std::unique_ptr<TBaseRecord> record = MakeRecord(FCells[FTaken]);
            ++FTaken;
            aTake(std::move(record));
        }
        Clear();
    }

private:
    // Leaves new elements as they are: slots are written by their callers.
    template <class T>
    struct TUninitialized : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = TUninitialized<U>;
        };
        template <class U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };

    TByteSpan DataOf(const TCell& aCell) const {
        return TByteSpan(aCell.InSource ? *FSource : FBytes).subspan(aCell.Offset, aCell.Size);
    }
    std::unique_ptr<TBaseRecord> MakeRecord(const TCell& aCell) const;
    // Forgets the row index, which cells added since no longer fit.
    void DropIndex() noexcept;
    // The cell at aCol of a kept record into aValue, which it replaces.
    void ValueInto(const TCell& aCell, uint16_t aCol, TXlsCellValue& aValue) const;

    TSST* FSST = nullptr;
    TSharedBytes FSource;         // the stream the records were read from
    std::vector<uint8_t> FBytes;  // copies of records read from elsewhere
    std::vector<TCell, TUninitialized<TCell>> FCells;  // in the order read
    size_t FSlotsFrom = SIZE_MAX;  // the first slot while slots are open
    size_t FTaken = 0;          // cells already handed over
    int32_t FRowCount = 0;
    int32_t FMaxCol = 0;
    // Row index: the cells of row r are those at Ordered(k) for k in
    // FRowStart[r] .. FRowStart[r + 1], in the order read.
    std::vector<uint32_t> FRowStart;
    std::vector<uint32_t> FOrder;
    // Cells read in row order are indexed from here on, without FOrder.
    static constexpr size_t kNoOrderFrom = SIZE_MAX;
    size_t FOrderFrom = kNoOrderFrom;
    size_t Ordered(uint32_t k) const { return FOrderFrom != kNoOrderFrom ? FOrderFrom + k : FOrder[k]; }
};

}  // namespace zoz

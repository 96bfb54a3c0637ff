// The in-memory record: identifier, owned data bytes and an owned chain of
// CONTINUE records, with the virtual operations every record class shares.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUBinary.h"
#include "zozUDataStream.h"
#include "zozURecordData.h"
#include "zozUSheetInfo.h"
#include "zozUVariant.h"

namespace zoz {

struct TRecordHeader {
    uint16_t Id = 0;
    uint16_t Size = 0;
};

constexpr uint16_t xlr_CONTINUE = 0x003C;
constexpr uint16_t xlr_EOF = 0x000A;
constexpr uint16_t xlr_DBCELL = 0x00D7;
// No record carries more data than this; writers that build long data split it.
constexpr size_t MaxRecordDataSize = 8224;

class TContinueRecord;
class TBaseRecordList;

class TBaseRecord {
public:
    TBaseRecord(uint16_t aId, TRecordData aData);
    virtual ~TBaseRecord();
    TBaseRecord(const TBaseRecord&) = delete;
    TBaseRecord& operator=(const TBaseRecord&) = delete;

    // A deep copy of the same class, with its CONTINUE chain.
    virtual std::unique_ptr<TBaseRecord> DoCopyTo() const;
    // The virtual constructor: a new record of this record's class.
    virtual std::unique_ptr<TBaseRecord> Create(uint16_t aId, TRecordData aData) const;
    // Writes the record and its chain.
    virtual void SaveToStream(TDataOutput& Workbook);
    // Bytes the record takes in the stream, headers and chain included.
    virtual int64_t TotalSize() const;
    // Data bytes of the record and its chain.
    virtual int64_t TotalSizeNoHeaders() const;

    std::unique_ptr<TBaseRecord> CopyTo() const { return DoCopyTo(); }
    // Attaches the first CONTINUE record; a second one is refused.
    void AddContinue(std::unique_ptr<TContinueRecord> aContinue);
    // Writes Id, DataSize and the first DataSize bytes of aData.
    void SaveDataToStream(TDataOutput& Workbook, std::span<const uint8_t> aData) const;

    uint16_t Id() const noexcept { return FId; }
    uint16_t DataSize() const noexcept { return static_cast<uint16_t>(FData.size()); }
    TByteSpan Data() const noexcept { return FData; }
    TMutableByteSpan Data() noexcept { return FData; }
    TContinueRecord* Continue() const noexcept { return FContinue.get(); }
    // Hands over the chain, leaving the record without one.
    std::unique_ptr<TContinueRecord> ReleaseContinue() noexcept;

protected:
    // Copies the chain of this record onto a copy of it.
    void CopyContinueTo(TBaseRecord& copy) const;

    uint16_t FId;
    TRecordData FData;
    std::unique_ptr<TContinueRecord> FContinue;
};

// The data sizes of a record kind whose last fields are reserved, which
// writers may leave out: a record of at least MinSize bytes (the end of its
// last field that is not reserved) but fewer than FullSize is completed with
// zero bytes, so that its reserved fields read as zero and it is written in
// its full size. Shorter data is left as it is: reading a field it lacks
// raises "Error reading record".
struct TReservedTail {
    size_t MinSize;
    size_t FullSize;
};

// aData completed to aTail's full size when it reaches its minimum size.
TRecordData CompleteReservedTail(TRecordData aData, const TReservedTail& aTail);

// Gives a record class its virtual constructor, and completes the data of a
// kind that declares a TReservedTail as kReservedTail, however the record is
// made.
template <class Derived, class Base>
class TRecordClass : public Base {
public:
    using Base::Base;
    TRecordClass(uint16_t aId, TRecordData aData) : Base(aId, Completed(std::move(aData))) {}

    std::unique_ptr<TBaseRecord> Create(uint16_t aId, TRecordData aData) const override {
        return std::make_unique<Derived>(aId, std::move(aData));
    }

private:
    static TRecordData Completed(TRecordData aData) {
        if constexpr (requires { Derived::kReservedTail; })
            return CompleteReservedTail(std::move(aData), Derived::kReservedTail);
        else
            return aData;
    }
};

class TContinueRecord final : public TRecordClass<TContinueRecord, TBaseRecord> {
public:
    using TRecordClass::TRecordClass;
};

// Kept in memory but never written: index records the writer rebuilds or drops.
class TIgnoreRecord final : public TRecordClass<TIgnoreRecord, TBaseRecord> {
public:
    using TRecordClass::TRecordClass;
    void SaveToStream(TDataOutput& Workbook) override;
    int64_t TotalSize() const override;
};

// A placeholder (identifier 0, no data) standing where a list owned elsewhere
// is written: SaveToStream writes that list in place. It adds nothing to the
// size of its own list, since the sub-list is counted by its owner. A copy
// refers to no list until its new owner points it at one.
class TSubListRecord final : public TRecordClass<TSubListRecord, TBaseRecord> {
public:
    using TRecordClass::TRecordClass;
    static std::unique_ptr<TSubListRecord> CreateAndAssign(TBaseRecordList* aSubList);

    void SaveToStream(TDataOutput& Workbook) override;
    int64_t TotalSize() const override;

    TBaseRecordList* SubList() const noexcept { return FSubList; }
    void SetSubList(TBaseRecordList* aSubList) noexcept { FSubList = aSubList; }

private:
    TBaseRecordList* FSubList = nullptr;
};

// STRING: the cached text result of a formula. The formula that owns the
// result writes what it needs, so this record writes nothing by itself.
class TStringRecord final : public TRecordClass<TStringRecord, TBaseRecord> {
public:
    static constexpr size_t kOffValue = 0;

    using TRecordClass::TRecordClass;
    void SaveToStream(TDataOutput& Workbook) override;
    int64_t TotalSize() const override;

    // The string at offset 0 with a 16-bit character count; its characters
    // may run on into the CONTINUE chain.
    WideString Value() const;
};

// Copies aCount bytes of a record's data, running on into its CONTINUE chain,
// to aDest (nullptr skips them). The cursor (aRecord, aPos) ends just after the
// bytes read. Reading past the end of the chain raises "Error reading record".
void ReadContinuedBytes(const TBaseRecord*& aRecord, size_t& aPos, size_t aCount, void* aDest);

// Records whose data begins with row (offset 0) and column (offset 2).
class TBaseRowColRecord : public TBaseRecord {
public:
    static constexpr size_t kOffRow = 0;
    static constexpr size_t kOffColumn = 2;

    // Fails with "Record with ID 0x%x is invalid" for fewer than 4 data bytes.
    TBaseRowColRecord(uint16_t aId, TRecordData aData);

    // Moves the record when rows or columns are inserted on its own sheet.
    virtual void ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos,
                                          int32_t aColCount, const TSheetInfo& SheetInfo);
    // Adds the offsets to row and column.
    virtual void ArrangeCopyRowsAndCols(int32_t RowOffset, int32_t ColOffset);
    // Brings cached data up to date before saving; returns TotalSize.
    virtual int64_t FixTotalSize(bool NeedsRecalc);

    uint16_t Row() const { return GetWord(FData, kOffRow); }
    void SetRow(uint16_t v) { SetWord(FData, kOffRow, v); }
    uint16_t Column() const { return GetWord(FData, kOffColumn); }
    void SetColumn(uint16_t v) { SetWord(FData, kOffColumn, v); }
};

// A cell: row, column and XF index (offset 4), and a value. Cells that can be
// merged into multi-cell records (MULRK, MULBLANK) override the join and
// partial-save operations.
class TCellRecord : public TBaseRowColRecord {
public:
    static constexpr size_t kOffXF = 4;

    using TBaseRowColRecord::TBaseRowColRecord;

    virtual TVariant GetValue() const { return TVariant(); }
    virtual void SetValue(const TVariant& /*aValue*/) {}
    // True when this cell and the next one of the row go into one multi-cell record.
    virtual bool CanJoinNext(const TCellRecord* /*NextRecord*/, int32_t /*MaxCol*/) const { return false; }
    virtual void SaveFirstMul(TDataOutput& Workbook, int32_t /*JoinedRecordSize*/) { SaveToStream(Workbook); }
    virtual void SaveMidMul(TDataOutput& /*Workbook*/) {}
    virtual void SaveLastMul(TDataOutput& /*Workbook*/) {}
    virtual int64_t TotalSizeFirst() const { return TotalSize(); }
    virtual int64_t TotalSizeMid() const { return TotalSize(); }
    virtual int64_t TotalSizeLast() const { return TotalSize(); }

    uint16_t XF() const { return GetWord(FData, kOffXF); }
    void SetXF(uint16_t v) { SetWord(FData, kOffXF, v); }
};

}  // namespace zoz

// The in-memory record: identifier, owned data bytes and an owned chain of
// CONTINUE records, with the virtual operations every record class shares.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUBinary.h"
#include "zozUDataStream.h"

namespace zoz {

struct TRecordHeader {
    uint16_t Id = 0;
    uint16_t Size = 0;
};

constexpr uint16_t xlr_CONTINUE = 0x003C;
// No record carries more data than this; writers that build long data split it.
constexpr size_t MaxRecordDataSize = 8224;

class TContinueRecord;

class TBaseRecord {
public:
    TBaseRecord(uint16_t aId, TBytes aData);
    virtual ~TBaseRecord();
    TBaseRecord(const TBaseRecord&) = delete;
    TBaseRecord& operator=(const TBaseRecord&) = delete;

    // A deep copy of the same class, with its CONTINUE chain.
    virtual std::unique_ptr<TBaseRecord> DoCopyTo() const;
    // The virtual constructor: a new record of this record's class.
    virtual std::unique_ptr<TBaseRecord> Create(uint16_t aId, TBytes aData) const;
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
    TBytes& DataBytes() noexcept { return FData; }
    // Copies the chain of this record onto a copy of it.
    void CopyContinueTo(TBaseRecord& copy) const;

    uint16_t FId;
    TBytes FData;
    std::unique_ptr<TContinueRecord> FContinue;
};

// Gives a record class its virtual constructor.
template <class Derived, class Base>
class TRecordClass : public Base {
public:
    using Base::Base;
    std::unique_ptr<TBaseRecord> Create(uint16_t aId, TBytes aData) const override {
        return std::make_unique<Derived>(aId, std::move(aData));
    }
};

class TContinueRecord final : public TRecordClass<TContinueRecord, TBaseRecord> {
public:
    using TRecordClass::TRecordClass;
};

}  // namespace zoz

// Value cells (BLANK, NUMBER, RK, BOOLERR), the multi-cell records MULRK and
// MULBLANK that are split into them on load and rebuilt from them on save,
// and the DIMENSIONS record of a sheet.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "zozUXlsBaseRecords.h"

namespace zoz {

// The text of a value as failure messages name it: numbers with up to 15
// significant digits and the user's decimal separator, Booleans as
// "TRUE"/"FALSE", empty and null as the empty text.
WideString VariantToText(const TVariant& aValue);

// ---- RK numbers ----

// The number an RK value stands for.
double DecodeRK(uint32_t rk) noexcept;
// The RK value of a number, or nothing when the number has no exact RK form.
std::optional<uint32_t> EncodeRK(double x) noexcept;

// ---- Single cells ----

class TBlankRecord final : public TRecordClass<TBlankRecord, TCellRecord> {
public:
    static constexpr uint16_t kId = 0x0201;
    static constexpr uint16_t kJoinedId = 0x00BE;  // MULBLANK
    static constexpr size_t kDataSize = 6;

    using TRecordClass::TRecordClass;
    static std::unique_ptr<TBlankRecord> CreateFromData(uint16_t aRow, uint16_t aCol, uint16_t aXF);

    bool CanJoinNext(const TCellRecord* NextRecord, int32_t MaxCol) const override;
    void SaveFirstMul(TDataOutput& Workbook, int32_t JoinedRecordSize) override;
    void SaveMidMul(TDataOutput& Workbook) override;
    void SaveLastMul(TDataOutput& Workbook) override;
    int64_t TotalSizeFirst() const override;
    int64_t TotalSizeMid() const override;
    int64_t TotalSizeLast() const override;
};

class TNumberRecord final : public TRecordClass<TNumberRecord, TCellRecord> {
public:
    static constexpr uint16_t kId = 0x0203;
    static constexpr size_t kOffNumber = 6;
    static constexpr size_t kDataSize = 14;

    using TRecordClass::TRecordClass;
    static std::unique_ptr<TNumberRecord> CreateFromData(uint16_t aRow, uint16_t aCol, uint16_t aXF);

    // The value of a NUMBER record with these data bytes.
    static TVariant ValueOf(TByteSpan aData) { return TVariant::FromDouble(GetDouble(aData, kOffNumber)); }
    TVariant GetValue() const override { return ValueOf(FData); }
    // Accepts numbers only; anything else fails with "Invalid cell value".
    void SetValue(const TVariant& aValue) override;

    double Number() const { return GetDouble(FData, kOffNumber); }
    void SetNumber(double v) { SetDouble(FData, kOffNumber, v); }
};

class TRKRecord final : public TRecordClass<TRKRecord, TCellRecord> {
public:
    static constexpr uint16_t kId = 0x027E;
    static constexpr uint16_t kJoinedId = 0x00BD;  // MULRK
    static constexpr size_t kOffRK = 6;
    static constexpr size_t kDataSize = 10;

    using TRecordClass::TRecordClass;
    static std::unique_ptr<TRKRecord> CreateFromData(uint16_t aRow, uint16_t aCol, uint16_t aXF);

    // The value of an RK record with these data bytes.
    static TVariant ValueOf(TByteSpan aData) { return TVariant::FromDouble(DecodeRK(GetCardinal(aData, kOffRK))); }
    TVariant GetValue() const override { return ValueOf(FData); }
    // Accepts numbers with an RK form; anything else fails with "Invalid cell value".
    void SetValue(const TVariant& aValue) override;

    uint32_t RK() const { return GetCardinal(FData, kOffRK); }
    void SetRK(uint32_t v) { SetCardinal(FData, kOffRK, v); }

    bool CanJoinNext(const TCellRecord* NextRecord, int32_t MaxCol) const override;
    void SaveFirstMul(TDataOutput& Workbook, int32_t JoinedRecordSize) override;
    void SaveMidMul(TDataOutput& Workbook) override;
    void SaveLastMul(TDataOutput& Workbook) override;
    int64_t TotalSizeFirst() const override;
    int64_t TotalSizeMid() const override;
    int64_t TotalSizeLast() const override;
};

// The error values a cell can hold, by their stored code.
enum class TCellError : uint8_t { Null = 0, Div0 = 7, Value = 15, Ref = 23, Name = 29, Num = 36, NA = 42 };

// The text of a stored error code; unknown codes read as the text of
// aUnknown ("#NULL!" unless told otherwise).
WideString ErrorCodeText(uint8_t code, Msg aUnknown = Msg::TxtErrNull);
// The code whose text equals the text exactly, or nothing.
std::optional<uint8_t> ErrorCodeFromText(std::u16string_view text);

class TBoolErrRecord final : public TRecordClass<TBoolErrRecord, TCellRecord> {
public:
    static constexpr uint16_t kId = 0x0205;
    static constexpr size_t kOffValue = 6;
    static constexpr size_t kOffIsError = 7;
    static constexpr size_t kDataSize = 8;

    using TRecordClass::TRecordClass;
    static std::unique_ptr<TBoolErrRecord> CreateFromData(uint16_t aRow, uint16_t aCol, uint16_t aXF);

    // A Boolean, or the text of the error, of a BOOLERR record with these
    // data bytes.
    static TVariant ValueOf(TByteSpan aData);
    TVariant GetValue() const override { return ValueOf(FData); }
    void SetValue(const TVariant& aValue) override;

    bool IsError() const { return GetByte(FData, kOffIsError) == 1; }
    uint8_t ValueByte() const { return GetByte(FData, kOffValue); }
};

// ---- Multi-cell records ----

// A row of cells stored as one record: row, first column, one entry per
// cell, last column. Never kept: the sheet splits it into single cells. The
// static accessors read the layout from data bytes alone.
class TMultipleValueRecord : public TBaseRowColRecord {
public:
    static constexpr size_t kOffFirstEntry = 4;
    static constexpr size_t kFixedSize = kOffFirstEntry + 2;  // row, first column, last column

    using TBaseRowColRecord::TBaseRowColRecord;

    // The single records it stands for, in column order.
    std::vector<std::unique_ptr<TCellRecord>> SplitCells() const;

    // The cells data bytes with entries of aEntrySize bytes stand for.
    static size_t CellCount(TByteSpan aData, size_t aEntrySize) noexcept {
        return aData.size() >= kFixedSize ? (aData.size() - kFixedSize) / aEntrySize : 0;
    }
    static constexpr size_t EntryOffset(size_t aIndex, size_t aEntrySize) noexcept {
        return kOffFirstEntry + aIndex * aEntrySize;
    }

protected:
    virtual size_t EntrySize() const = 0;
    virtual std::unique_ptr<TCellRecord> CellAt(uint16_t aCol, size_t aIndex) const = 0;
};

// MULRK entries: XF, then the RK value.
class TMulRKRecord final : public TRecordClass<TMulRKRecord, TMultipleValueRecord> {
public:
    static constexpr uint16_t kId = 0x00BD;
    static constexpr size_t kEntrySize = 6;
    static constexpr size_t kOffEntryRK = 2;

    using TRecordClass::TRecordClass;

    static uint16_t XFAt(TByteSpan aData, size_t aIndex) { return GetWord(aData, EntryOffset(aIndex, kEntrySize)); }
    static uint32_t RKAt(TByteSpan aData, size_t aIndex) {
        return GetCardinal(aData, EntryOffset(aIndex, kEntrySize) + kOffEntryRK);
    }

protected:
    size_t EntrySize() const override { return kEntrySize; }
    std::unique_ptr<TCellRecord> CellAt(uint16_t aCol, size_t aIndex) const override;
};

// MULBLANK entries: the XF alone.
class TMulBlankRecord final : public TRecordClass<TMulBlankRecord, TMultipleValueRecord> {
public:
    static constexpr uint16_t kId = 0x00BE;
    static constexpr size_t kEntrySize = 2;

    using TRecordClass::TRecordClass;

    static uint16_t XFAt(TByteSpan aData, size_t aIndex) { return GetWord(aData, EntryOffset(aIndex, kEntrySize)); }

protected:
    size_t EntrySize() const override { return kEntrySize; }
    std::unique_ptr<TCellRecord> CellAt(uint16_t aCol, size_t aIndex) const override;
};

// ---- DIMENSIONS ----

struct TDimensionsRec {
    uint32_t FirstRow = 0;
    uint32_t LastRow = 0;  // last row + 1
    uint16_t FirstCol = 0;
    uint16_t LastCol = 0;  // last column + 1
    uint16_t Extra = 0;
    bool operator==(const TDimensionsRec&) const = default;
};

class TDimensionsRecord final : public TRecordClass<TDimensionsRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0200;
    static constexpr size_t kOffFirstRow = 0;
    static constexpr size_t kOffLastRow = 4;
    static constexpr size_t kOffFirstCol = 8;
    static constexpr size_t kOffLastCol = 10;
    static constexpr size_t kOffExtra = 12;
    static constexpr size_t kDataSize = 14;
    static constexpr TReservedTail kReservedTail{kOffExtra, kDataSize};

    using TRecordClass::TRecordClass;
    static std::unique_ptr<TDimensionsRecord> CreateFromData(const TDimensionsRec& aDim);

    TDimensionsRec Dim() const;
    void SetDim(const TDimensionsRec& aDim);
};

}  // namespace zoz

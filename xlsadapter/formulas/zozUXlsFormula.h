// Formula cells with their cached result, and the records that travel with
// formulas: shared formulas, array formulas and data tables (defined names
// are zozUXlsNames).
#pragma once

#include <cstdint>
#include <memory>

#include "zozUXlsBaseRecords.h"

namespace zoz {

// SHRFMLA: the token array shared by a block of formula cells. It follows
// the first FORMULA of the block, whose record owns it; the other formulas of
// the block point at that cell with a ptgExp token.
class TShrFmlaRecord final : public TRecordClass<TShrFmlaRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x04BC;

    using TRecordClass::TRecordClass;
    std::unique_ptr<TBaseRecord> DoCopyTo() const override;

    // Column × 65536 + row of the FORMULA that owns it: the cell the ptgExp
    // tokens of the block name.
    uint32_t Key() const noexcept { return FKey; }
    void SetKey(uint32_t v) noexcept { FKey = v; }

private:
    uint32_t FKey = 0;
};

// ARRAY: the token array of an array formula; follows its FORMULA. First
// and last row (16 bits each), first and last column (8 bits each), option
// flags, 4 reserved bytes, the formula length and the tokens.
class TArrayRecord final : public TRecordClass<TArrayRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0221;
    static constexpr size_t kOffOptions = 6;
    static constexpr size_t kOffCce = 12;
    static constexpr size_t kOffTokens = 14;
    using TRecordClass::TRecordClass;
};

// TABLE: a data table; follows its FORMULA. First and last row (16 bits
// each), first and last column (8 bits each), option flags, then the row
// (16 bits) and column (8 bits) of the first input cell and of the second.
class TTableRecord final : public TRecordClass<TTableRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0236;
    static constexpr size_t kOffOptions = 6;
    static constexpr size_t kOffFirstInputRow = 8;
    static constexpr size_t kOffFirstInputCol = 10;
    static constexpr size_t kOffSecondInputRow = 12;
    static constexpr size_t kOffSecondInputCol = 14;
    static constexpr uint16_t kOptTwoInputs = 0x0008;
    using TRecordClass::TRecordClass;
};

// FORMULA: row, column, XF, the cached result (8 bytes at offset 6), option
// flags (offset 14), 4 reserved bytes (offset 16) and the token array (from
// offset 20). The cached result is one of:
//   a double, when the word at offset 12 is not 0xFFFF;
//   else byte 6 names the kind: 0 text (held by the STRING record that
//   follows the formula), 1 Boolean (byte 8), 2 error (code at byte 8).
// The record owns its SHRFMLA, ARRAY or TABLE record, and writes them and the
// STRING record of a text result after itself, in that order.
class TFormulaRecord final : public TRecordClass<TFormulaRecord, TCellRecord> {
public:
    static constexpr uint16_t kId = 0x0006;
    static constexpr uint16_t kStringId = 0x0207;  // STRING
    static constexpr size_t kOffResult = 6;        // 8 bytes
    static constexpr size_t kOffResultKind = 6;
    static constexpr size_t kOffResultValue = 8;
    static constexpr size_t kOffResultMarker = 12;
    static constexpr size_t kOffOptions = 14;
    static constexpr size_t kOffReserved = 16;
    static constexpr size_t kOffTokens = 20;
    static constexpr uint16_t kResultIsNotNumber = 0xFFFF;
    static constexpr uint8_t kResultString = 0;
    static constexpr uint8_t kResultBoolean = 1;
    static constexpr uint8_t kResultError = 2;
    static constexpr uint16_t kOptCalcOnLoad = 0x0002;
    // Bytes of the text result the STRING record holds; every CONTINUE after
    // it holds up to kStringContinueShare more, after a copy of the option byte.
    static constexpr size_t kStringRecordShare = 8219;
    static constexpr size_t kStringContinueShare = 8218;

    // Decodes the cached result and marks the formula to be calculated when
    // the file is opened.
    TFormulaRecord(uint16_t aId, TRecordData aData);
    ~TFormulaRecord() override;

    std::unique_ptr<TBaseRecord> DoCopyTo() const override;
    // The formula, its SHRFMLA, ARRAY and TABLE records, and the STRING
    // record of a text result.
    void SaveToStream(TDataOutput& Workbook) override;
    int64_t TotalSize() const override;
    // With NeedsRecalc, drops the cached result so that no STRING record follows.
    int64_t FixTotalSize(bool NeedsRecalc) override;

    // The cached result: a number, text, Boolean, error text, or empty.
    TVariant GetValue() const override { return FFormulaValue; }
    // Stores a number, text, Boolean or empty value as the cached result.
    void SetValue(const TVariant& aValue) override;

    const TVariant& FormulaValue() const noexcept { return FFormulaValue; }
    // Sets the value alone, as the STRING record after a formula does on load.
    void SetFormulaValue(TVariant aValue) { FFormulaValue = std::move(aValue); }

    uint16_t OptionFlags() const { return GetWord(FData, kOffOptions); }
    // True when the cached result is text.
    bool HasStringResult() const;

    TShrFmlaRecord* ShrFmlaRecord() const noexcept { return FShrFmlaRecord.get(); }
    TTableRecord* TableRecord() const noexcept { return FTableRecord.get(); }
    TArrayRecord* ArrayRecord() const noexcept { return FArrayRecord.get(); }
    // Each replaces (and frees) the record held before. The shared formula
    // takes this cell's key.
    void SetShrFmlaRecord(std::unique_ptr<TShrFmlaRecord> aRecord);
    void SetTableRecord(std::unique_ptr<TTableRecord> aRecord);
    void SetArrayRecord(std::unique_ptr<TArrayRecord> aRecord);
    // Attaches a TABLE or ARRAY record read right after the formula; any other
    // record fails with "Error reading Excel records. File invalid".
    void SetTableOrArray(std::unique_ptr<TBaseRecord> aRecord);

private:
    TVariant DecodeResult() const;
    // A result that is not a number: its kind and value byte.
    void SetResultKind(uint8_t aKind, uint8_t aValue);
    // The STRING record and its CONTINUE records, as written.
    void SaveStringRecord(TDataOutput& Workbook) const;
    int64_t StringRecordSize() const;
    bool WritesStringRecord() const;

    TVariant FFormulaValue;
    std::unique_ptr<TShrFmlaRecord> FShrFmlaRecord;
    std::unique_ptr<TTableRecord> FTableRecord;
    std::unique_ptr<TArrayRecord> FArrayRecord;
};

}  // namespace zoz

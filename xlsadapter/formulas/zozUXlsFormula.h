// Formula cells with their cached result, and the records that travel with
// formulas: shared formulas, array formulas and data tables (defined names
// are zozUXlsNames).
#pragma once

#include <cstdint>
#include <memory>

#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsBaseRecords.h"
#include "zozUXlsTokenWalk.h"

namespace zoz {

// SHRFMLA: the token array shared by a block of formula cells, each of which
// holds only a ptgExp naming the block's first cell. First and last row (16
// bits each), first and last column (8 bits each), a reserved byte, the
// number of cells using it, the formula length, the tokens and their extra
// data. It follows the block's first FORMULA in the file; loading gives every
// cell of the block its own copy of the tokens (TFormulaRecord::MixShared)
// and frees the SHRFMLA records.
class TShrFmlaRecord final : public TRecordClass<TShrFmlaRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x04BC;
    static constexpr size_t kOffFirstRow = 0;
    static constexpr size_t kOffLastRow = 2;
    static constexpr size_t kOffFirstCol = 4;
    static constexpr size_t kOffLastCol = 5;
    static constexpr size_t kOffCce = 8;  // the formula part: cce, tokens, extra data

    using TRecordClass::TRecordClass;
    std::unique_ptr<TBaseRecord> DoCopyTo() const override;

    uint16_t FirstRow() const { return GetWord(FData, kOffFirstRow); }
    uint16_t LastRow() const { return GetWord(FData, kOffLastRow); }
    uint8_t FirstCol() const { return GetByte(FData, kOffFirstCol); }
    uint8_t LastCol() const { return GetByte(FData, kOffLastCol); }

    // Column × 65536 + row of the FORMULA it followed: the cell the ptgExp
    // tokens of the block name.
    uint32_t Key() const noexcept { return FKey; }
    void SetKey(uint32_t v) noexcept { FKey = v; }

private:
    uint32_t FKey = 0;
};

// The shared formulas of a sheet being loaded, looked up by key.
class TShrFmlaRecordList final : public TRecordList<TShrFmlaRecord> {
public:
    // Orders the records by key, those with equal keys as they came.
    void Sort();
    // The first record with aKey, by halving the sorted list; nullptr when
    // there is none.
    const TShrFmlaRecord* Find(uint32_t aKey) const;
};

// ARRAY: the token array of an array formula; follows its FORMULA. First
// and last row (16 bits each), first and last column (8 bits each), option
// flags, 4 reserved bytes, the formula length and the tokens.
class TArrayRecord final : public TRecordClass<TArrayRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0221;
    static constexpr size_t kOffFirstRow = 0;
    static constexpr size_t kOffLastRow = 2;
    static constexpr size_t kOffFirstCol = 4;
    static constexpr size_t kOffLastCol = 5;
    static constexpr size_t kOffOptions = 6;
    static constexpr size_t kOffCce = 12;
    static constexpr size_t kOffTokens = 14;
    using TRecordClass::TRecordClass;

    // Rows and columns inserted (negative counts: deleted) on the sheet
    // SheetInfo.InsSheet: when that is the sheet of the array, its range
    // moves with its cells (as a table's range does); its tokens move as a
    // formula's do. A token the moves do not know raises ETokenException.
    void ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount,
                                  const TSheetInfo& SheetInfo);
    // The array copied by the offsets: its range moves by them, its tokens
    // as a copied formula's.
    void ArrangeCopyRowsAndCols(int32_t RowOffset, int32_t ColOffset);

private:
    TMutableByteSpan TokenBytes();
};

// TABLE: a data table; follows its FORMULA. First and last row (16 bits
// each), first and last column (8 bits each), option flags, then the row
// (16 bits) and column (8 bits, in a 16-bit field) of the first input cell
// and of the second. A row field of 0xFFFF or a column of 0xFF names no line.
class TTableRecord final : public TRecordClass<TTableRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0236;
    static constexpr size_t kOffFirstRow = 0;
    static constexpr size_t kOffLastRow = 2;
    static constexpr size_t kOffFirstCol = 4;
    static constexpr size_t kOffLastCol = 5;
    static constexpr size_t kOffOptions = 6;
    static constexpr size_t kOffFirstInputRow = 8;
    static constexpr size_t kOffFirstInputCol = 10;
    static constexpr size_t kOffSecondInputRow = 12;
    static constexpr size_t kOffSecondInputCol = 14;
    static constexpr uint16_t kOptAlwaysCalc = 0x0001;
    static constexpr uint16_t kOptCalcOnLoad = 0x0002;
    static constexpr uint16_t kOptTwoInputs = 0x0008;
    static constexpr uint16_t kNoRow = 0xFFFF;
    static constexpr uint8_t kNoCol = 0xFF;

    // Marks the table to be calculated always and when the file is opened.
    TTableRecord(uint16_t aId, TRecordData aData);

    // Rows and columns inserted (negative counts: deleted) on the sheet
    // SheetInfo.InsSheet, when that is the sheet of the table's formula: the
    // table's lines at or after the insertion point move by the counts (a
    // line pushed past row 65535 or column 255, or before 0, fails with "Too
    // many entries for this kind of record (%d out of a maximum of %d)";
    // lines inside a deleted band close up on it), and so do its input
    // cells, of which one that is deleted or pushed off the sheet names no
    // cell any more (0xFFFF in its row and column fields).
    void ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount,
                                  const TSheetInfo& SheetInfo);
    // The table copied by the offsets: all its lines and input cells move
    // the same way.
    void ArrangeCopyRowsAndCols(int32_t RowOffset, int32_t ColOffset);

private:
    struct TInputCell {
        size_t Row;
        size_t Col;
    };
    static constexpr TInputCell kInputCells[] = {{kOffFirstInputRow, kOffFirstInputCol},
                                                 {kOffSecondInputRow, kOffSecondInputCol}};

    // Moves the range and the input cells; aCopy: by an offset, every line.
    void Shift(const TLineShift& aRows, const TLineShift& aCols, bool aCopy);
};

// FORMULA: row, column, XF, the cached result (8 bytes at offset 6), option
// flags (offset 14), 4 reserved bytes (offset 16) and the token array (from
// offset 20). The cached result is one of:
//   a double, when the word at offset 12 is not 0xFFFF;
//   else byte 6 names the kind: 0 text (held by the STRING record that
//   follows the formula), 1 Boolean (byte 8), 2 error (code at byte 8).
// The record owns its ARRAY and TABLE records, and writes them and the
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
    static constexpr size_t kOffTokens = 20;  // the formula part: cce, tokens, extra data
    static constexpr size_t kOffCce = 20;
    static constexpr size_t kOffFirstToken = 22;
    static constexpr uint16_t kResultIsNotNumber = 0xFFFF;
    static constexpr uint8_t kResultString = 0;
    static constexpr uint8_t kResultBoolean = 1;
    static constexpr uint8_t kResultError = 2;
    static constexpr uint16_t kOptCalcOnLoad = 0x0002;
    static constexpr uint16_t kOptSharedFormula = 0x0008;
    // A formula whose only token is a ptgExp: the cell of a shared or array
    // formula it stands for.
    static constexpr size_t kExpDataSize = 27;
    // Bytes of the text result the STRING record holds; every CONTINUE after
    // it holds up to kStringContinueShare more, after a copy of the option byte.
    static constexpr size_t kStringRecordShare = 8219;
    static constexpr size_t kStringContinueShare = 8218;

    // Decodes the cached result and marks the formula to be calculated when
    // the file is opened.
    TFormulaRecord(uint16_t aId, TRecordData aData);
    ~TFormulaRecord() override;

    std::unique_ptr<TBaseRecord> DoCopyTo() const override;
    // The formula, its ARRAY and TABLE records, and the STRING record of a
    // text result.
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

    TTableRecord* TableRecord() const noexcept { return FTableRecord.get(); }
    TArrayRecord* ArrayRecord() const noexcept { return FArrayRecord.get(); }
    // Each replaces (and frees) the record held before.
    void SetTableRecord(std::unique_ptr<TTableRecord> aRecord);
    void SetArrayRecord(std::unique_ptr<TArrayRecord> aRecord);
    // Attaches a TABLE or ARRAY record read right after the formula; any other
    // record fails with "Error reading Excel records. File invalid".
    void SetTableOrArray(std::unique_ptr<TBaseRecord> aRecord);

    // ---- Shared formulas ----

    // True when the formula is nothing but a ptgExp (27 data bytes, cce 5):
    // Key is then the column × 65536 + row it names.
    bool IsExp(uint32_t& Key) const;
    // Takes the formula part of a SHRFMLA record's data (from its offset 8:
    // cce, tokens, extra data) in place of its own, made this cell's own
    // (MakeSharedTokensOwn), and is no longer marked as part of a shared
    // formula. The data becomes the SHRFMLA's size + 12 bytes long. A
    // damaged SHRFMLA fails with "Error reading record", a token the token
    // table lacks with "Error reading formula, Token Id: 0x%2x is not
    // supported"; the record is unchanged then.
    void MixShared(TByteSpan aShrFmlaData);

    // ---- Moving references ----

    // Rows and columns inserted (negative counts: deleted) on the sheet
    // SheetInfo.InsSheet: the cell moves when it lies on that sheet, and so
    // do its TABLE and ARRAY records; the references of its tokens and of its
    // array's tokens follow (ArrangeTokensInsertRowsAndCols). A token the move cannot take fails with "Formula at Row %d, column %d is
    // not supported. Token Id: 0x%2x" (the 1-based cell before the move).
    void ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount,
                                  const TSheetInfo& SheetInfo) override;
    // The cell copied by the offsets: it moves, with its TABLE and ARRAY
    // records, and its relative references and its array's follow (ArrangeTokensCopyRowsAndCols); the
    // failure as for ArrangeInsertRowsAndCols.
    void ArrangeCopyRowsAndCols(int32_t RowOffset, int32_t ColOffset) override;
    // The cell's sheet copied: its references follow the copy
    // (ArrangeTokensCopySheet). A token the walk cannot take raises
    // ETokenException.
    void ArrangeCopySheet(const TSheetInfo& SheetInfo);

    // The token bytes, cce of them from offset 22; a length past the data
    // fails with "Error reading record".
    TMutableByteSpan TokenBytes();

private:
    // The message for a token ArrangeTokens* could not take at the cell.
    [[noreturn]] static void RaiseBadToken(uint16_t aRow, uint16_t aCol, const ETokenException& aError);

    TVariant DecodeResult() const;
    // A result that is not a number: its kind and value byte.
    void SetResultKind(uint8_t aKind, uint8_t aValue);
    // The STRING record and its CONTINUE records, as written.
    void SaveStringRecord(TDataOutput& Workbook) const;
    int64_t StringRecordSize() const;
    bool WritesStringRecord() const;

    TVariant FFormulaValue;
    std::unique_ptr<TTableRecord> FTableRecord;
    std::unique_ptr<TArrayRecord> FArrayRecord;
};

}  // namespace zoz

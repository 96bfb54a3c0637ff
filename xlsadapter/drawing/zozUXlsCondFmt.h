// Conditional formats: the CONDFMT record naming the cell ranges, the CF
// records of its conditions, and the sheet's range entry that holds both
// and follows row and column edits.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsBaseRecords.h"
#include "zozUXlsRangeRecords.h"

namespace zoz {

// CONDFMT: the count of the CF records after it, option flags, the range
// enclosing all of its ranges (first row, last row, first column, last
// column) and the ranges, each in that form.
class TCondFmtRecord final : public TRecordClass<TCondFmtRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x01B0;
    static constexpr size_t kOffCFCount = 0;
    static constexpr size_t kOffFlag = 2;
    static constexpr size_t kOffAllRange = 4;
    // The range count and the ranges follow these.
    static constexpr size_t kOtherDataLen = 12;

    using TRecordClass::TRecordClass;
};

// CF: one condition and the format it applies. The condition's two
// formulas are the last Cce1 + Cce2 bytes of the data, the first one first;
// the rest is kept as read.
class TCFRecord final : public TRecordClass<TCFRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x01B1;
    static constexpr size_t kOffConditionType = 0;
    static constexpr size_t kOffOperator = 1;
    static constexpr size_t kOffCce1 = 2;
    static constexpr size_t kOffCce2 = 4;
    // The formulas come after these.
    static constexpr size_t kFixedSize = 6;

    using TRecordClass::TRecordClass;

    // 1: the cell's value compared by the operator, 2: a formula.
    uint8_t ConditionType() const { return GetByte(FData, kOffConditionType); }
    uint8_t Operator() const { return GetByte(FData, kOffOperator); }
    uint16_t Cce1() const { return GetWord(FData, kOffCce1); }
    uint16_t Cce2() const { return GetWord(FData, kOffCce2); }
    // The tokens of each formula (empty when its length is 0). Lengths that
    // do not fit after the fixed fields fail with "Error reading record".
    TMutableByteSpan Formula1();
    TMutableByteSpan Formula2();

    // Rows and columns inserted (negative counts: deleted) on the sheet
    // SheetInfo.InsSheet: both formulas' references follow. A token that
    // cannot be moved fails with "Bad Conditional format. Token Id: 0x%2x";
    // the tokens moved before it stay moved.
    void ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount,
                                  const TSheetInfo& SheetInfo);
};

// What a conditional format reads the records after its CONDFMT from: the
// sheet's record stream, through the workbook's record factory.
class TCFRecordSource {
public:
    virtual ~TCFRecordSource() = default;
    // The identifier of the next record.
    virtual uint16_t NextId() const = 0;
    // The next record with its CONTINUE chain.
    virtual std::unique_ptr<TBaseRecord> ReadRecord() = 0;
};

// A conditional format of a sheet: its ranges and its conditions.
class TCondFmt final : public TRangeEntry {
public:
    // Ranges in one CONDFMT record.
    static constexpr size_t kMaxRangesPerRecord = 513;

    TCondFmt() : FRangeValuesList(kMaxRangesPerRecord, TCondFmtRecord::kOtherDataLen) {}

    // Takes the fields and ranges of First (frees it) and reads as many
    // records as its count says, each of which must be a CF record, else
    // the load fails with "Invalid conditional format record". Ranges that
    // run past the record's data fail with "Error reading record".
    void LoadFromStream(TCFRecordSource& DataStream, std::unique_ptr<TCondFmtRecord> First);

    std::unique_ptr<TRangeEntry> CopyTo() const override;
    // Nothing without ranges. Otherwise one CONDFMT per 513 ranges, each
    // followed by every CF record.
    void SaveToStream(TDataOutput& DataStream) const override;
    int64_t TotalSize() const override;

    // Rows and columns inserted (negative counts: deleted) on the sheet
    // SheetInfo names as InsSheet, this format's own: the ranges and the
    // enclosing range move as range entries do, kept to the sheet, and the
    // conditions' references follow (failing as TCFRecord says).
    void ArrangeInsertRowsAndCols(int32_t InsRowPos, int32_t InsRowCount, int32_t InsColPos, int32_t InsColCount,
                                  const TSheetInfo& SheetInfo);
    // The move above for aCount copies of the rows (UseCols: columns)
    // First..Last inserted before Dest; then each range lying wholly in the
    // block gets a copy in every copy of it (one that would leave the sheet
    // fails with "Too many entries for this kind of record (%d out of a
    // maximum of %d)"), and the enclosing range grows to take in the copies.
    void InsertAndCopyRowsOrCols(int32_t First, int32_t Last, int32_t Dest, int32_t aCount,
                                 const TSheetInfo& SheetInfo, bool UseCols) override;
    // aCount rows (UseCols: columns) deleted from aPos on: the ranges inside
    // the band go (a format left without ranges writes nothing), the others
    // and the enclosing range lose the deleted rows they span and move up,
    // and references into the band become #REF!.
    void DeleteRowsOrCols(int32_t aPos, int32_t aCount, const TSheetInfo& SheetInfo, bool UseCols) override;

    uint16_t Flag() const noexcept { return FFlag; }
    const TExcelRange& AllRange() const noexcept { return FAllRange; }
    const TRangeValuesList& RangeValuesList() const noexcept { return FRangeValuesList; }
    const TRecordList<TCFRecord>& CFs() const noexcept { return FCFs; }

private:
    // Count, flag and enclosing range, as every CONDFMT record of the
    // format begins.
    TBytes HeaderData() const;

    uint16_t FFlag = 0;
    TExcelRange FAllRange;
    TRangeValuesList FRangeValuesList;
    TRecordList<TCFRecord> FCFs;
};

}  // namespace zoz

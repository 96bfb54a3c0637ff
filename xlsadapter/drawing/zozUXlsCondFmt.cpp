/*
 * Loads, copies, edits and writes a sheet's conditional formats. Loading takes the header and
 * ranges from the CONDFMT record and then pulls the announced number of CF records from the
 * source; saving reverses this, repeating the conditions after each CONDFMT it needs. Row and
 * column edits change three things that have to stay in step: the range list, the enclosing range
 * and the references in the conditions' formulas. The ranges are edited before the formulas, so a
 * token that cannot be moved raises when the ranges have already changed.
 */
#include "zozUXlsCondFmt.h"

#include <array>

#include "zozUXlsTokenWalk.h"

namespace zoz {

// ---- TCFRecord ----

TMutableByteSpan TCFRecord::Formula1() {
    // The formulas are found from the end of the data, so the format bytes between need no
    // parsing. With 20 bytes, cce1 5 and cce2 3, the first formula is bytes 12 to 16 and the
    // second 17 to 19.
    const size_t cce1 = Cce1();
    const size_t cce2 = Cce2();
    // Must come before the subtraction below, which would wrap around on lengths larger than the
    // data.
    CheckRange(FData.size(), kFixedSize, cce1 + cce2);
    return TMutableByteSpan(FData).subspan(FData.size() - cce1 - cce2, cce1);
}

TMutableByteSpan TCFRecord::Formula2() {
    const size_t cce1 = Cce1();
    const size_t cce2 = Cce2();
    CheckRange(FData.size(), kFixedSize, cce1 + cce2);
    return TMutableByteSpan(FData).subspan(FData.size() - cce2, cce2);
}

void TCFRecord::ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount,
                                         const TSheetInfo& SheetInfo) {
    try {
        ArrangeTokensInsertRowsAndCols(Formula1(), aRowPos, aRowCount, aColPos, aColCount, SheetInfo);
        ArrangeTokensInsertRowsAndCols(Formula2(), aRowPos, aRowCount, aColPos, aColCount, SheetInfo);
    } catch (const ETokenException& e) {
        Raise(Msg::ErrBadCF, e.Token());
    }
}

// ---- TCondFmt: loading and saving ----

void TCondFmt::LoadFromStream(TCFRecordSource& DataStream, std::unique_ptr<TCondFmtRecord> First) {
    const TBaseRecord* record = First.get();
    size_t pos = TCondFmtRecord::kOffCFCount;
    std::array<uint8_t, TCondFmtRecord::kOtherDataLen> head{};
    // The header is read through the CONTINUE chain, since it need not lie wholly in the first
    // record.
    ReadContinuedBytes(record, pos, head.size(), head.data());
    const uint16_t count = GetWord(head, TCondFmtRecord::kOffCFCount);
    FFlag = GetWord(head, TCondFmtRecord::kOffFlag);
    FAllRange = TExcelRange::Read(head, TCondFmtRecord::kOffAllRange);
    // The range list reads from First itself, so First can be freed only after this.
    FRangeValuesList.Load(*First);
    First.reset();
    for (uint16_t i = 0; i < count; ++i) {
        if (DataStream.NextId() != TCFRecord::kId) Raise(Msg::ErrInvalidCF);
        std::unique_ptr<TBaseRecord> cf = DataStream.ReadRecord();
        // Checks the real type before ownership is released, which makes the static_cast below
        // valid.
        XlsCheck(dynamic_cast<TCFRecord*>(cf.get()) != nullptr);
        FCFs.Add(std::unique_ptr<TCFRecord>(static_cast<TCFRecord*>(cf.release())));
    }
}

std::unique_ptr<TRangeEntry> TCondFmt::CopyTo() const {
    auto copy = std::make_unique<TCondFmt>();
    copy->FFlag = FFlag;
    copy->FAllRange = FAllRange;
    copy->FRangeValuesList = FRangeValuesList;
    copy->FCFs.CopyFrom(FCFs);
    return copy;
}

TBytes TCondFmt::HeaderData() const {
    TBytes head(TCondFmtRecord::kOtherDataLen);
    // The count comes from the list as it is now, not from the value loaded.
    SetWord(head, TCondFmtRecord::kOffCFCount, static_cast<uint16_t>(FCFs.Count()));
    SetWord(head, TCondFmtRecord::kOffFlag, FFlag);
    FAllRange.Write(head, TCondFmtRecord::kOffAllRange);
    return head;
}

void TCondFmt::SaveToStream(TDataOutput& DataStream) const {
    const TBytes head = HeaderData();
    // The loop runs once per CONDFMT record: 600 ranges at 513 a record give two, both with the
    // same header and each followed by all conditions.
    for (size_t record = 0; record < FRangeValuesList.RecordCount(); ++record) {
        FRangeValuesList.SaveRecordToStream(DataStream, TCondFmtRecord::kId, head, record);
        FCFs.SaveToStream(DataStream);
    }
}

int64_t TCondFmt::TotalSize() const {
    // Has to mirror SaveToStream: the conditions count once for each CONDFMT record, so twice for
    // 600 ranges.
    return FRangeValuesList.TotalSize() + static_cast<int64_t>(FRangeValuesList.RecordCount()) * FCFs.TotalSize();
}

// ---- TCondFmt: row and column edits ----

void TCondFmt::ArrangeInsertRowsAndCols(int32_t InsRowPos, int32_t InsRowCount, int32_t InsColPos,
                                        int32_t InsColCount, const TSheetInfo& SheetInfo) {
    if (InsRowCount != 0) {
        FRangeValuesList.ArrangeInsertRowsAndCols(InsRowPos, InsRowCount, false);
        FAllRange.ArrangeInsertRowsOrCols(InsRowPos, InsRowCount, false);
    }
    if (InsColCount != 0) {
        FRangeValuesList.ArrangeInsertRowsAndCols(InsColPos, InsColCount, true);
        FAllRange.ArrangeInsertRowsOrCols(InsColPos, InsColCount, true);
    }
    for (TCFRecord* cf : FCFs) cf->ArrangeInsertRowsAndCols(InsRowPos, InsRowCount, InsColPos, InsColCount, SheetInfo);
}

void TCondFmt::InsertAndCopyRowsOrCols(int32_t First, int32_t Last, int32_t Dest, int32_t aCount,
                                       const TSheetInfo& SheetInfo, bool UseCols) {
    // Copying rows 2 to 4 twice before row 1 gives size 3 and inserted 6; the block then starts at
    // row 8, and that is where the ranges to copy are looked for.
    const int32_t size = Last - First + 1;
    const int32_t inserted = aCount * size;
    if (UseCols)
        ArrangeInsertRowsAndCols(0, 0, Dest, inserted, SheetInfo);
    else
        ArrangeInsertRowsAndCols(Dest, inserted, 0, 0, SheetInfo);
    // A block at or after Dest has just moved with the rest.
    const int32_t blockFirst = First < Dest ? First : First + inserted;
    // Ranges from this index on are the new copies; only they can enlarge the enclosing range.
    const size_t before = FRangeValuesList.Count();
    FRangeValuesList.CopyRowsExclusive(blockFirst, blockFirst + size - 1, Dest, aCount, UseCols);
    for (size_t i = before; i < FRangeValuesList.Count(); ++i) FAllRange = FAllRange.Union(FRangeValuesList[i]);
}

void TCondFmt::DeleteRowsOrCols(int32_t aPos, int32_t aCount, const TSheetInfo& SheetInfo, bool UseCols) {
    FRangeValuesList.DeleteRows(aPos, aCount, true, UseCols);
    FAllRange.ArrangeInsertRowsOrCols(aPos, -aCount, UseCols);
    for (TCFRecord* cf : FCFs) {
        if (UseCols)
            cf->ArrangeInsertRowsAndCols(0, 0, aPos, -aCount, SheetInfo);
        else
            cf->ArrangeInsertRowsAndCols(aPos, -aCount, 0, 0, SheetInfo);
    }
}

}  // namespace zoz

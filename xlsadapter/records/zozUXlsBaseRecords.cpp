/*
 * Holds and writes records: a record is its identifier and data bytes, and owns the next CONTINUE
 * record, so copying, sizing, saving and freeing all walk that chain in a loop. On output a record
 * becomes a 4-byte header plus its data. TotalSize has to agree with what SaveToStream writes,
 * because record lists add up TotalSize instead of measuring the stream; classes that write
 * nothing therefore report 0. Long values are read through a cursor of record and position that
 * ReadContinuedBytes moves along the chain.
 */
#include "zozUXlsBaseRecords.h"

#include <algorithm>
#include <cstring>

#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsStrings.h"

namespace zoz {

TBaseRecord::TBaseRecord(uint16_t aId, TRecordData aData) : FId(aId), FData(std::move(aData)) {}

// The assignment detaches the successor before it frees the current record, so a CONTINUE record
// dies with an empty chain and its destructor has nothing to recurse into.
TBaseRecord::~TBaseRecord() {
    // Free a long chain without deep recursion.
    std::unique_ptr<TContinueRecord> next = std::move(FContinue);
    while (next) next = next->ReleaseContinue();
}

std::unique_ptr<TBaseRecord> TBaseRecord::Create(uint16_t aId, TRecordData aData) const {
    return std::make_unique<TBaseRecord>(aId, std::move(aData));
}

// Create is virtual and gives the copy this record's class, but it carries over only identifier
// and data. A class with further state must override this, as TLabelSSTRecord does.
std::unique_ptr<TBaseRecord> TBaseRecord::DoCopyTo() const {
    auto copy = Create(FId, FData);
    CopyContinueTo(*copy);
    return copy;
}

void TBaseRecord::CopyContinueTo(TBaseRecord& copy) const {
    TBaseRecord* tail = &copy;
    for (const TContinueRecord* c = FContinue.get(); c != nullptr; c = c->Continue()) {
        tail->FContinue = std::make_unique<TContinueRecord>(c->Id(), TRecordData(c->FData));
        tail = tail->FContinue.get();
    }
}

void TBaseRecord::SaveToStream(TDataOutput& Workbook) {
    SaveDataToStream(Workbook, FData);
    // SaveDataToStream writes one record without its chain. Calling SaveToStream on the links
    // would write the later ones again: with two links, the second would appear twice.
    for (TContinueRecord* c = FContinue.get(); c != nullptr; c = c->Continue())
        c->SaveDataToStream(Workbook, c->Data());
}

int64_t TBaseRecord::TotalSize() const {
    // The 4 is the header of identifier and size: 10 data bytes with one CONTINUE of 6 give 14 +
    // 10 = 24.
    int64_t size = static_cast<int64_t>(FData.size()) + 4;
    for (const TContinueRecord* c = FContinue.get(); c != nullptr; c = c->Continue())
        size += static_cast<int64_t>(c->FData.size()) + 4;
    return size;
}

int64_t TBaseRecord::TotalSizeNoHeaders() const {
    int64_t size = static_cast<int64_t>(FData.size());
    for (const TContinueRecord* c = FContinue.get(); c != nullptr; c = c->Continue())
        size += static_cast<int64_t>(c->FData.size());
    return size;
}

// A longer chain is built by calling this on its last record.
void TBaseRecord::AddContinue(std::unique_ptr<TContinueRecord> aContinue) {
    if (FContinue) Raise(Msg::ErrTooManyContinue);
    FContinue = std::move(aContinue);
}

std::unique_ptr<TContinueRecord> TBaseRecord::ReleaseContinue() noexcept {
    return std::move(FContinue);
}

void TBaseRecord::SaveDataToStream(TDataOutput& Workbook, std::span<const uint8_t> aData) const {
    // The smaller length goes into both the header and the write, so they agree and neither
    // buffer's length is exceeded. Empty data still produces a header.
    const uint16_t size = static_cast<uint16_t>(std::min(aData.size(), FData.size()));
    Workbook.Write16(FId);
    Workbook.Write16(size);
    if (size > 0) Workbook.WriteMem(aData.data(), size);
}

void TIgnoreRecord::SaveToStream(TDataOutput& /*Workbook*/) {}

int64_t TIgnoreRecord::TotalSize() const { return 0; }

std::unique_ptr<TSubListRecord> TSubListRecord::CreateAndAssign(TBaseRecordList* aSubList) {
    auto r = std::make_unique<TSubListRecord>(0, TRecordData());
    // The pointer is not owned: the list must still exist when this record is saved.
    r->FSubList = aSubList;
    return r;
}

void TSubListRecord::SaveToStream(TDataOutput& Workbook) {
    if (FSubList != nullptr) FSubList->SaveToStream(Workbook);
}

int64_t TSubListRecord::TotalSize() const { return 0; }

void TStringRecord::SaveToStream(TDataOutput& /*Workbook*/) {}

int64_t TStringRecord::TotalSize() const { return 0; }

WideString TStringRecord::Value() const {
    const TBaseRecord* record = this;
    size_t pos = kOffValue;
    return TExcelString(2, record, pos).Value();
}

TRecordData CompleteReservedTail(TRecordData aData, const TReservedTail& aTail) {
    // With MinSize 6 and FullSize 10, 8 bytes grow to 10, while 5 bytes or 12 bytes come back
    // unchanged.
    if (aData.size() < aTail.MinSize || aData.size() >= aTail.FullSize) return aData;
    TRecordData full(aTail.FullSize);
    std::memcpy(full.data(), aData.data(), aData.size());
    return full;
}

// With 10 data bytes, aPos 8 and aCount 5, two bytes come from this record and three from the
// next, leaving the cursor there at 3. A failed read may already have moved the cursor and filled
// part of aDest.
void ReadContinuedBytes(const TBaseRecord*& aRecord, size_t& aPos, size_t aCount, void* aDest) {
    XlsCheck(aRecord != nullptr);
    auto* dest = static_cast<uint8_t*>(aDest);
    for (;;) {
        const TByteSpan data = aRecord->Data();
        if (aPos > data.size()) RaiseOutOfData();
        // Tested before moving on, so a read that ends exactly at a record's end leaves the cursor
        // there and needs no further record.
        if (aCount == 0) return;
        if (aPos == data.size()) {
            const TBaseRecord* next = aRecord->Continue();
            if (next == nullptr) RaiseOutOfData();
            aRecord = next;
            aPos = 0;
            continue;
        }
        const size_t n = std::min(aCount, data.size() - aPos);
        if (dest != nullptr) {
            std::memcpy(dest, data.data() + aPos, n);
            dest += n;
        }
        aPos += n;
        aCount -= n;
    }
}

TBaseRowColRecord::TBaseRowColRecord(uint16_t aId, TRecordData aData) : TBaseRecord(aId, std::move(aData)) {
    // Row and Column read these 4 bytes. The test uses FData because aData has been moved from.
    if (FData.size() < 4) Raise(Msg::ErrInvalidRecordId, FId);
}

void TBaseRowColRecord::ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos,
                                                 int32_t aColCount, const TSheetInfo& SheetInfo) {
    // Nothing moves unless the insertion is on a valid sheet and that sheet is the record's own.
    // Inserting 2 rows at row 5 then takes row 5 to 7 and leaves row 4.
    if (SheetInfo.InsSheet < 0 || SheetInfo.FormulaSheet != SheetInfo.InsSheet) return;
    if (aRowCount != 0 && Row() >= aRowPos) IncWord(FData, kOffRow, aRowCount, 65535);
    if (aColCount != 0 && Column() >= aColPos) IncWord(FData, kOffColumn, aColCount, 255);
}

void TBaseRowColRecord::ArrangeCopyRowsAndCols(int32_t RowOffset, int32_t ColOffset) {
    IncWord(FData, kOffRow, RowOffset, 65535);
    IncWord(FData, kOffColumn, ColOffset, 255);
}

int64_t TBaseRowColRecord::FixTotalSize(bool /*NeedsRecalc*/) {
    return TotalSize();
}

}  // namespace zoz

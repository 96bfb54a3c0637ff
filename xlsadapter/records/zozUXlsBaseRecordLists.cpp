/*
 * Keeps a running total of record sizes as records come and go, and for row and column records
 * tracks whether the list is in column order. Notify updates both; Insert and InsertAccepted put
 * the order flag back as it was, and Find sorts only when the flag is off. The range methods
 * select records by row and column.
 */
#include "zozUXlsBaseRecordLists.h"

namespace zoz {

namespace {

bool InRange(const TBaseRowColRecord& r, const TXlsCellRange& range) {
    return r.Row() >= range.Top && r.Row() <= range.Bottom && r.Column() >= range.Left &&
           r.Column() <= range.Right;
}

}  // namespace

// The running total dies with the list: the records go without notifying.
TBaseRecordList::~TBaseRecordList() = default;

// A record must report the same TotalSize when removed as when added, or the total drifts.
void TBaseRecordList::Notify(TBaseRecord& aItem, TListNotification action) {
    if (action == TListNotification::Added)
        FTotalSize += aItem.TotalSize();
    else
        FTotalSize -= aItem.TotalSize();
}

void TBaseRecordList::CopyFrom(const TBaseRecordList& aList) {
    // Copying a list into itself would append to the list the loop is walking.
    XlsCheck(&aList != this);
    FList.reserve(FList.size() + aList.Count());
    for (const auto& r : aList) Add(r->CopyTo());
}

void TBaseRecordList::SaveToStream(TDataOutput& DataStream) const {
    for (const auto& r : FList) r->SaveToStream(DataStream);
}

void TBaseRowColRecordList::Insert(size_t index, std::unique_ptr<TBaseRecord> aItem) {
    // Notify clears the flag for a record that is not placed last, so it is saved and put back.
    // The index must therefore fit the record's column, as the one from Find does, or later
    // searches run on an unordered list.
    const bool sorted = FSorted;
    TBaseRecordList::Insert(index, std::move(aItem));
    FSorted = sorted;
}

void TBaseRowColRecordList::InsertAccepted(size_t index, std::unique_ptr<TBaseRecord> aItem) {
    const bool sorted = FSorted;
    TBaseRecordList::InsertAccepted(index, std::move(aItem));
    FSorted = sorted;
}

void TBaseRowColRecordList::Notify(TBaseRecord& aItem, TListNotification action) {
    TBaseRecordList::Notify(aItem, action);
    if (action != TListNotification::Added) return;
    // A record appended after a smaller column keeps the order: cells load
    // that way.
    const auto column = [](const TBaseRecord& r) { return static_cast<const TBaseRowColRecord&>(r).Column(); };
    const size_t count = FList.size();
    // The record must already be in FList here. After columns 1 and 3, adding 5 keeps the flag;
    // adding 2 or a second 3 clears it.
    FSorted = FSorted && FList[count - 1].get() == &aItem &&
              (count == 1 || column(*FList[count - 2]) < column(aItem));
}

void TBaseRowColRecordList::Sort() {
    const auto byColumn = [](const auto& a, const auto& b) {
        return static_cast<const TBaseRowColRecord&>(*a).Column() <
               static_cast<const TBaseRowColRecord&>(*b).Column();
    };
    // Cells mostly arrive in column order; checking that needs no buffer.
    if (!std::is_sorted(FList.begin(), FList.end(), byColumn))
        std::stable_sort(FList.begin(), FList.end(), byColumn);
    FSorted = true;
}

bool TBaseRowColRecordList::Find(int32_t aColumn, size_t& Index) {
    if (!FSorted) Sort();
    const auto columnAt = [this](size_t i) { return static_cast<const TBaseRowColRecord&>(*FList[i]).Column(); };
    // A row without gaps holds the column at its distance from the first one:
    // try there before searching.
    if (!FList.empty() && aColumn >= columnAt(0)) {
        const auto guess = static_cast<size_t>(aColumn - columnAt(0));
        // The check on the previous record makes the guess return the first of equal columns, as
        // the search does: in 1, 3, 3 the guess for 3 is position 2, which is refused, and the
        // search gives 1.
        if (guess < FList.size() && columnAt(guess) == aColumn && (guess == 0 || columnAt(guess - 1) < aColumn)) {
            Index = guess;
            return true;
        }
    }
    const auto it = std::lower_bound(FList.begin(), FList.end(), aColumn, [](const auto& r, int32_t col) {
        return static_cast<const TBaseRowColRecord&>(*r).Column() < col;
    });
    // On a miss this is where the column would be inserted: 5 in 2, 3, 4, 7 gives position 3.
    Index = static_cast<size_t>(it - FList.begin());
    return it != FList.end() && static_cast<const TBaseRowColRecord&>(**it).Column() == aColumn;
}

void TBaseRowColRecordList::ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos,
                                                     int32_t aColCount, const TSheetInfo& SheetInfo) {
    for (size_t i = 0; i < FList.size(); ++i)
        Items(i)->ArrangeInsertRowsAndCols(aRowPos, aRowCount, aColPos, aColCount, SheetInfo);
}

void TBaseRowColRecordList::ArrangeCopyRowsAndCols(int32_t RowOffset, int32_t ColOffset) {
    for (size_t i = 0; i < FList.size(); ++i) Items(i)->ArrangeCopyRowsAndCols(RowOffset, ColOffset);
}

void TBaseRowColRecordList::SaveRangeToStream(TDataOutput& DataStream, const TXlsCellRange& CellRange) const {
    for (size_t i = 0; i < FList.size(); ++i) {
        TBaseRowColRecord* r = Items(i);
        if (InRange(*r, CellRange)) r->SaveToStream(DataStream);
    }
}

int64_t TBaseRowColRecordList::TotalRangeSize(const TXlsCellRange& CellRange) const {
    int64_t size = 0;
    for (size_t i = 0; i < FList.size(); ++i) {
        const TBaseRowColRecord* r = Items(i);
        // Uses the same test as SaveRangeToStream, so the size covers exactly the records written
        // there.
        if (InRange(*r, CellRange)) size += r->TotalSize();
    }
    return size;
}

}  // namespace zoz

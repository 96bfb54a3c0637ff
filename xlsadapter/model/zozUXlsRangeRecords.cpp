/*
 * Keeps lists of cell ranges in step with row and column edits, and merges, unmerges and looks up
 * merged cells. TExcelRange does the arithmetic on one rectangle, TRangeValuesList applies it to a
 * list and converts the list from and to records, and TMergedCells wraps such a list as one entry
 * of TRangeList. Edits go from TRangeList to every entry, while merge operations visit only the
 * TMergedCells entries. Rows and columns share the same code through TRangeSpan, and all bounds
 * are zero-based and inclusive.
 */
#include "zozUXlsRangeRecords.h"

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>

namespace zoz {

namespace {

constexpr size_t kOffR1 = 0;
constexpr size_t kOffR2 = 2;
constexpr size_t kOffC1 = 4;
constexpr size_t kOffC2 = 6;
constexpr size_t kCountSize = 2;
constexpr int64_t kHeaderSize = 4;

constexpr int32_t kMaxRow = 65535;
constexpr int32_t kMaxCol = 255;

// The target structure takes column before row, unlike TExcelRange, which keeps both rows first.
TXlsCellRange CellRange(const TExcelRange& r) { return {r.C1, r.R1, r.C2, r.R2}; }

// The rows of a range (or its columns, with UseCols) and how far they reach.
struct TRangeSpan {
    // First and Last refer into the range given to SpanOf, so assigning through them changes that
    // range, which must outlive the span.
    uint16_t& First;
    uint16_t& Last;
    bool Single;  // one column wide (one row, with UseCols)
    int32_t Max;
};

TRangeSpan SpanOf(TExcelRange& r, bool UseCols) {
    if (UseCols) return {r.C1, r.C2, r.R1 == r.R2, kMaxCol};
    return {r.R1, r.R2, r.C1 == r.C2, kMaxRow};
}

// The rectangle with its corners in order, or nothing when a corner lies
// outside the sheet.
bool OrderedRange(int32_t aRow1, int32_t aCol1, int32_t aRow2, int32_t aCol2, TExcelRange& out) {
    if (aRow1 > aRow2) std::swap(aRow1, aRow2);
    if (aCol1 > aCol2) std::swap(aCol1, aCol2);
    // With the corners in order, testing the smaller against 0 and the larger against the limit
    // covers all four values, and the casts below lose nothing.
    if (aRow1 < 0 || aRow2 > 65535 || aCol1 < 0 || aCol2 > 255) return false;
    out = {static_cast<uint16_t>(aRow1), static_cast<uint16_t>(aRow2), static_cast<uint16_t>(aCol1),
           static_cast<uint16_t>(aCol2)};
    return true;
}

}  // namespace

// ---- TExcelRange ----

TExcelRange TExcelRange::Read(TByteSpan d, size_t off) {
    return {GetWord(d, off + kOffR1), GetWord(d, off + kOffR2), GetWord(d, off + kOffC1), GetWord(d, off + kOffC2)};
}

void TExcelRange::Write(TMutableByteSpan d, size_t off) const {
    SetWord(d, off + kOffR1, R1);
    SetWord(d, off + kOffR2, R2);
    SetWord(d, off + kOffC1, C1);
    SetWord(d, off + kOffC2, C2);
}

bool TExcelRange::Overlaps(const TExcelRange& o) const noexcept {
    // Bounds are inclusive: rows 1-3 and 3-5 share row 3 and overlap, rows 1-3 and 4-5 do not.
    return std::max(R1, o.R1) <= std::min(R2, o.R2) && std::max(C1, o.C1) <= std::min(C2, o.C2);
}

// The bounding rectangle, which can cover cells that neither range holds; MergeCells has to look
// again for overlaps because of this.
TExcelRange TExcelRange::Union(const TExcelRange& o) const noexcept {
    return {std::min(R1, o.R1), std::max(R2, o.R2), std::min(C1, o.C1), std::max(C2, o.C2)};
}

// First is moved before Last because the moved First is the lower limit for Last. Deleting 4 rows
// at 8 turns rows 5-10 into 5-7: First stays, and Last loses only the 3 deleted rows it spans. The
// same deletion turns rows 10-12 into 8-8: First would reach 6 but is held at 8, then Last drops
// by 4 to 8.
void TExcelRange::ArrangeInsertRowsOrCols(int32_t aPos, int32_t aCount, bool UseCols) noexcept {
    const TRangeSpan span = SpanOf(*this, UseCols);
    if (span.First >= aPos) IncWordClamped(span.First, aCount, span.Max, aPos);
    if (span.Last < aPos) return;
    // A deletion takes away only the deleted rows the range spans.
    const int32_t shift = aCount >= 0 ? aCount : -std::min(-aCount, span.Last - aPos + 1);
    IncWordClamped(span.Last, shift, span.Max, span.First);
}

// ---- TRangeValuesList ----

void TRangeValuesList::Load(const TBaseRecord& aRecord) {
    // The pair record and pos is a cursor that each read moves on, across CONTINUE records where
    // needed, so the reads must stay in file order.
    const TBaseRecord* record = &aRecord;
    size_t pos = 0;
    ReadContinuedBytes(record, pos, FOtherDataLen, nullptr);
    std::array<uint8_t, kRangeSize> bytes{};
    ReadContinuedBytes(record, pos, kCountSize, bytes.data());
    const uint16_t count = GetWord(bytes, 0);
    // Counts the ranges already present, since loading appends to the list.
    FList.reserve(FList.size() + count);
    for (uint16_t i = 0; i < count; ++i) {
        ReadContinuedBytes(record, pos, kRangeSize, bytes.data());
        FList.push_back(TExcelRange::Read(bytes, 0));
    }
}

// An empty list has a record count of 0 and writes nothing.
void TRangeValuesList::SaveToStream(TDataOutput& DataStream, uint16_t aId, std::span<const uint8_t> aOtherData) const {
    for (size_t record = 0; record < RecordCount(); ++record) SaveRecordToStream(DataStream, aId, aOtherData, record);
}

void TRangeValuesList::SaveRecordToStream(TDataOutput& DataStream, uint16_t aId, std::span<const uint8_t> aOtherData,
                                          size_t aRecord) const {
    // The check on aRecord also keeps the subtraction below from wrapping. With 600 ranges and 513
    // per record, record 1 starts at range 513 and holds 87.
    XlsCheck(aOtherData.size() == FOtherDataLen && aRecord < RecordCount());
    const size_t first = aRecord * FMaxRangesPerRecord;
    const size_t count = std::min(FMaxRangesPerRecord, FList.size() - first);
    TBytes data(FOtherDataLen + kCountSize + count * kRangeSize, 0);
    std::copy(aOtherData.begin(), aOtherData.end(), data.begin());
    SetWord(data, FOtherDataLen, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        FList[first + i].Write(data, FOtherDataLen + kCountSize + i * kRangeSize);
    }
    DataStream.Write16(aId);
    DataStream.Write16(static_cast<uint16_t>(data.size()));
    DataStream.WriteMem(data.data(), data.size());
}

// Must match what SaveToStream writes, headers included: 600 ranges at 513 per record without
// other data give 2 * (4 + 2) + 600 * 8 = 4812 bytes.
int64_t TRangeValuesList::TotalSize() const noexcept {
    return static_cast<int64_t>(RecordCount() * (kHeaderSize + FOtherDataLen + kCountSize) +
                                FList.size() * kRangeSize);
}

void TRangeValuesList::ArrangeInsertRowsAndCols(int32_t aPos, int32_t aCount, bool UseCols) {
    for (size_t i = FList.size(); i-- > 0;) FList[i].ArrangeInsertRowsOrCols(aPos, aCount, UseCols);
}

void TRangeValuesList::CopyRowsExclusive(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aCount,
                                         bool UseCols) {
    const int32_t height = LastRow - FirstRow + 1;
    // Fixed before the loop so that the copies appended below are not copied in turn.
    const size_t existing = FList.size();
    for (size_t i = 0; i < existing; ++i) {
        // Taken by value, because push_back can reallocate the list and would leave a reference
        // dangling.
        TExcelRange source = FList[i];
        const TRangeSpan span = SpanOf(source, UseCols);
        if (span.First < FirstRow || span.Last > LastRow) continue;
        for (int32_t k = 0; k < aCount; ++k) {
            TExcelRange copy = source;
            const TRangeSpan target = SpanOf(copy, UseCols);
            // For block 2-3 and DestRow 10, the second copy (k = 1) has offset 10 + 2 - 2 = 10, so
            // a range on rows 2-3 lands on 12-13.
            const int32_t offset = DestRow + k * height - FirstRow;
            IncWordValue(target.First, offset, target.Max);
            IncWordValue(target.Last, offset, target.Max);
            FList.push_back(copy);
        }
    }
}

// Ranges must be dropped before the shift, which would otherwise squeeze those inside the band
// into a leftover row. Deleting rows 5-7 gives end = 8: a range on rows 5-7 goes, and so does a
// one-column range on rows 6-8 unless Allow1Cell, while a two-column one on rows 6-8 stays and
// becomes row 5.
void TRangeValuesList::DeleteRows(int32_t aRow, int32_t aCount, bool Allow1Cell, bool UseCols) {
    const int32_t end = aRow + aCount;
    // Runs backwards because Delete moves the later ranges down one position.
    for (size_t i = FList.size(); i-- > 0;) {
        const TRangeSpan span = SpanOf(FList[i], UseCols);
        if (span.First < aRow) continue;
        if (span.Last < end || (span.Last == end && span.Single && !Allow1Cell)) Delete(i);
    }
    ArrangeInsertRowsAndCols(aRow, -aCount, UseCols);
}

// ---- TMergedCells ----

std::unique_ptr<TRangeEntry> TMergedCells::CopyTo() const { return std::make_unique<TMergedCells>(*this); }

void TMergedCells::SaveToStream(TDataOutput& DataStream) const {
    FRanges.SaveToStream(DataStream, TCellMergingRecord::kId);
}

void TMergedCells::InsertAndCopyRowsOrCols(int32_t First, int32_t Last, int32_t Dest, int32_t aCount,
                                           const TSheetInfo& /*SheetInfo*/, bool UseCols) {
    const int32_t height = Last - First + 1;
    const int32_t inserted = aCount * height;
    // Makes room first; copying before this would shift the new copies along with the rest. With
    // First 10, Last 11, Dest 5 and two copies, 4 rows are inserted and the block is then found at
    // 14-15.
    FRanges.ArrangeInsertRowsAndCols(Dest, inserted, UseCols);
    // A block at or after Dest has just moved down with the rest.
    const int32_t blockFirst = First < Dest ? First : First + inserted;
    FRanges.CopyRowsExclusive(blockFirst, blockFirst + height - 1, Dest, aCount, UseCols);
}

void TMergedCells::DeleteRowsOrCols(int32_t aPos, int32_t aCount, const TSheetInfo& /*SheetInfo*/, bool UseCols) {
    // False, so a one-column merge reduced to the single row below the band is removed instead of
    // being kept as one cell.
    FRanges.DeleteRows(aPos, aCount, false, UseCols);
}

// ---- TRangeList ----

void TRangeList::AddMergedCells(const TCellMergingRecord& aRecord) {
    auto entry = std::make_unique<TMergedCells>();
    // Each loaded record gets its own entry, so a sheet can have several TMergedCells and lookups
    // must walk them all.
    entry->Ranges().Load(aRecord);
    Add(std::move(entry));
}

void TRangeList::SaveToStream(TDataOutput& DataStream) const {
    for (const auto& e : FList) e->SaveToStream(DataStream);
}

int64_t TRangeList::TotalSize() const {
    int64_t size = 0;
    for (const auto& e : FList) size += e->TotalSize();
    return size;
}

void TRangeList::CopyFrom(const TRangeList& aSource) {
    // Copying a list into itself would add to the container while the loop iterates over it.
    XlsCheck(&aSource != this);
    for (const auto& e : aSource) Add(e->CopyTo());
}

void TRangeList::InsertAndCopyRowsOrCols(int32_t First, int32_t Last, int32_t Dest, int32_t aCount,
                                         const TSheetInfo& SheetInfo, bool UseCols) {
    for (const auto& e : FList) e->InsertAndCopyRowsOrCols(First, Last, Dest, aCount, SheetInfo, UseCols);
}

void TRangeList::DeleteRowsOrCols(int32_t aPos, int32_t aCount, const TSheetInfo& SheetInfo, bool UseCols) {
    for (const auto& e : FList) e->DeleteRowsOrCols(aPos, aCount, SheetInfo, UseCols);
}

// Self is deduced as const or not, so one walk serves both lookups and edits; entries of other
// kinds fail the cast and are skipped.
template <class Self, class Visit>
void TRangeList::ForEachMerged(Self& self, Visit&& visit) {
    using TMerged = std::conditional_t<std::is_const_v<Self>, const TMergedCells, TMergedCells>;
    for (const auto& e : self.FList)
        if (auto* merged = dynamic_cast<TMerged*>(e.get())) visit(*merged);
}

void TRangeList::MergeCells(int32_t aRow1, int32_t aCol1, int32_t aRow2, int32_t aCol2) {
    TExcelRange rect;
    if (!OrderedRange(aRow1, aCol1, aRow2, aCol2, rect)) return;
    // A single cell is nothing to merge, and existing merges over it stay as they are.
    if (rect.R1 == rect.R2 && rect.C1 == rect.C2) return;

    TMergedCells* target = nullptr;
    TExcelRange before;
    // Absorbed ranges are deleted and rect grows, which can bring it onto ranges already passed
    // over. Merging rows 1-2, columns 1-2 with stored ranges rows 2-5, columns 2-3 and rows 5-6,
    // column 1 needs a second pass for the latter; a third finds no change and ends the loop.
    do {
        before = rect;
        ForEachMerged(*this, [&](TMergedCells& merged) {
            // Set for every entry visited, overlapping or not, so the result goes to the last
            // TMergedCells of the list.
            target = &merged;
            TRangeValuesList& ranges = merged.Ranges();
            for (size_t k = ranges.Count(); k-- > 0;) {
                if (!ranges[k].Overlaps(rect)) continue;
                rect = rect.Union(ranges[k]);
                ranges.Delete(k);
            }
        });
    } while (!(rect == before));

    if (target == nullptr) {
        auto entry = std::make_unique<TMergedCells>();
        // The raw pointer stays valid after the move, since only ownership passes to the list.
        target = entry.get();
        Add(std::move(entry));
    }
    target->Ranges().Add(rect);
}

// Corners may come in any order, but the match is exact: a rectangle that only overlaps a merged
// range, or lies inside it, removes nothing.
void TRangeList::UnMergeCells(int32_t aRow1, int32_t aCol1, int32_t aRow2, int32_t aCol2) {
    TExcelRange rect;
    if (!OrderedRange(aRow1, aCol1, aRow2, aCol2, rect)) return;
    ForEachMerged(*this, [&](TMergedCells& merged) {
        TRangeValuesList& ranges = merged.Ranges();
        for (size_t k = ranges.Count(); k-- > 0;)
            if (ranges[k] == rect) ranges.Delete(k);
    });
}

TXlsCellRange TRangeList::CellMergedBounds(int32_t aRow, int32_t aCol) const {
    std::optional<TXlsCellRange> found;
    ForEachMerged(*this, [&](const TMergedCells& merged) {
        const TRangeValuesList& ranges = merged.Ranges();
        // Testing found here keeps the first match when later entries are still visited.
        for (size_t k = 0; k < ranges.Count() && !found; ++k)
            if (ranges[k].Contains(aRow, aCol)) found = CellRange(ranges[k]);
    });
    return found.value_or(TXlsCellRange{aCol, aRow, aCol, aRow});
}

int32_t TRangeList::CellMergedListCount() const {
    size_t count = 0;
    ForEachMerged(*this, [&count](const TMergedCells& merged) { count += merged.Ranges().Count(); });
    return static_cast<int32_t>(count);
}

TXlsCellRange TRangeList::CellMergedList(int32_t index) const {
    if (index < 0) return {};
    // Counts down over the entries: with 3 and 4 ranges, index 5 leaves 2 after the first entry
    // and picks the third range of the second.
    size_t left = static_cast<size_t>(index);
    std::optional<TXlsCellRange> found;
    ForEachMerged(*this, [&](const TMergedCells& merged) {
        // The walk cannot be stopped early, so later entries must leave the result alone.
        if (found) return;
        if (left < merged.Ranges().Count()) found = CellRange(merged.Ranges()[left]);
        else left -= merged.Ranges().Count();
    });
    return found.value_or(TXlsCellRange{});
}

}  // namespace zoz

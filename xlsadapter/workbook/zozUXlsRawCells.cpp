/*
 * Keeps a sheet's value cells as record bytes with a small descriptor for each, and answers reads
 * straight from those bytes. Descriptors come one at a time through Add, which copies the data, or
 * in bulk between AppendSlots and EndSlots, where they point into a shared stream image until
 * Detach copies the bytes out. Index has to run after the last addition and before Read, ReadRow
 * or RowSpan, which check for it. MakeRecord turns a descriptor back into a record object when the
 * cells are handed over.
 */
#include "zozUXlsRawCells.h"

#include <algorithm>
#include <cstring>

#include "zozUExcelRecords.h"
#include "zozUXlsCellRecords.h"
#include "zozUXlsSST.h"

namespace zoz {

// An identifier added here needs a case in ValueInto as well: its default branch reads a record as
// BLANK, giving an XF and no value.
bool TRawCells::Keeps(uint16_t aId) noexcept {
    switch (aId) {
        case xlr_LABELSST:
        case TRKRecord::kId:
        case TNumberRecord::kId:
        case TBoolErrRecord::kId:
        case TBlankRecord::kId:
        case TMulRKRecord::kId:
        case TMulBlankRecord::kId:
            return true;
        default:
            return false;
    }
}

bool TRawCells::Describe(uint16_t aId, TByteSpan aData, const TSST& aSST, TCell& aCell) {
    // As a row/column record refuses it when made.
    if (aData.size() < 4) Raise(Msg::ErrInvalidRecordId, aId);
    const uint16_t row = GetWord(aData, TBaseRowColRecord::kOffRow);
    const uint16_t col = GetWord(aData, TBaseRowColRecord::kOffColumn);
    size_t count = 1;
    if (aId == TMulRKRecord::kId) count = TMultipleValueRecord::CellCount(aData, TMulRKRecord::kEntrySize);
    if (aId == TMulBlankRecord::kId) count = TMultipleValueRecord::CellCount(aData, TMulBlankRecord::kEntrySize);
    // Seven cells from column 65530 would end at 65536 and are refused; six end at 65535 and pass.
    // A count of 0 skips the test, since count - 1 would wrap.
    if (count > 0 && col + (count - 1) > 0xFFFF) return false;
    const uint32_t entry = aId == xlr_LABELSST ? TLabelSSTRecord::EntryOf(aSST, aData) : 0;
    // Written last, so a refusal or an error leaves aCell as it was. The caller still has to set
    // Offset and InSource.
    aCell = {0, static_cast<uint16_t>(aData.size()), aId, row, col, static_cast<uint16_t>(count), false, entry};
    return true;
}

bool TRawCells::Add(uint16_t aId, TByteSpan aData, TSST& aSST) {
    // While slots are open their span points into FCells; a push_back could move that storage
    // under whoever is writing them.
    XlsCheck(FSlotsFrom == SIZE_MAX);
    TCell cell;
    if (!Describe(aId, aData, aSST, cell)) return false;
    XlsCheck(FBytes.size() + aData.size() <= UINT32_MAX);
    if (aId == xlr_LABELSST) FSST = &aSST;
    cell.Offset = static_cast<uint32_t>(FBytes.size());
    FBytes.insert(FBytes.end(), aData.begin(), aData.end());
    FCells.push_back(cell);
    // A record that stands for no cells is kept but widens nothing. Row 9 with three cells from
    // column 2 gives at least 10 rows and 5 columns.
    if (cell.Count > 0) {
        FRowCount = std::max<int32_t>(FRowCount, cell.Row + 1);
        FMaxCol = std::max<int32_t>(FMaxCol, static_cast<int32_t>(cell.FirstCol + cell.Count));
    }
    DropIndex();
    return true;
}

// An empty FRowStart can't have FRowCount + 1 elements, so the checks in the reading methods fail
// until Index runs again.
void TRawCells::DropIndex() noexcept {
    FRowStart.clear();
    FOrder.clear();
    FOrderFrom = kNoOrderFrom;
}

std::span<TRawCells::TCell> TRawCells::AppendSlots(size_t aCount, const TSharedBytes& aSource, TSST& aSST) {
    // Views hold bare offsets into the one FSource, so a second image is refused as long as the
    // first is held.
    XlsCheck(FSlotsFrom == SIZE_MAX && aSource != nullptr && (FSource == nullptr || FSource == aSource));
    FSource = aSource;
    FSST = &aSST;
    FSlotsFrom = FCells.size();
    // The allocator leaves the new slots unwritten; what they hold means nothing until the caller
    // has filled them, and EndSlots must drop the rest.
    FCells.resize(FSlotsFrom + aCount);
    return std::span<TCell>(FCells).subspan(FSlotsFrom);
}

void TRawCells::EndSlots(size_t aUsed, int32_t aRowCount, int32_t aMaxCol) {
    XlsCheck(FSlotsFrom != SIZE_MAX && aUsed <= FCells.size() - FSlotsFrom);
    FCells.resize(FSlotsFrom + aUsed);
    FSlotsFrom = SIZE_MAX;
    FRowCount = std::max(FRowCount, aRowCount);
    FMaxCol = std::max(FMaxCol, aMaxCol);
    DropIndex();
}

// A counting sort by row that keeps the order read. Cells in rows 0, 2, 0 are counted as 0, 2, 0,
// 1, summed to the starts 0, 2, 2, 3, and FOrder becomes 0, 2, 1: row 0 has positions 0 and 1, row
// 1 none, row 2 position 2.
void TRawCells::Index() {
    FRowStart.assign(static_cast<size_t>(FRowCount) + 1, 0);
    // Writers put the cells in row order: then the cells of a row follow
    // each other and need no list of their own.
    bool inRowOrder = true;
    uint16_t lastRow = 0;
    for (size_t i = FTaken; i < FCells.size(); ++i) {
        const TCell& c = FCells[i];
        // A record without cells also rules out the shortcut: it isn't counted in FRowStart, so
        // every position after it would be off by one.
        inRowOrder = inRowOrder && c.Count > 0 && c.Row >= lastRow;
        lastRow = c.Row;
        if (c.Count > 0) ++FRowStart[c.Row + size_t{1}];
    }
    FOrderFrom = inRowOrder ? FTaken : kNoOrderFrom;
    for (size_t r = 1; r < FRowStart.size(); ++r) FRowStart[r] += FRowStart[r - 1];
    FOrder.clear();
    if (inRowOrder) return;
    FOrder.assign(FRowStart.back(), 0);
    std::vector<uint32_t> next(FRowStart.begin(), FRowStart.end() - 1);
    for (size_t i = FTaken; i < FCells.size(); ++i)
        if (FCells[i].Count > 0) FOrder[next[FCells[i].Row]++] = static_cast<uint32_t>(i);
}

void TRawCells::Detach() {
    if (FSource == nullptr) return;
    size_t total = FBytes.size();
    // The size is added up first so that FBytes grows once and the 32-bit offsets are checked
    // before any cell changes.
    for (size_t i = FTaken; i < FCells.size(); ++i)
        if (FCells[i].InSource) total += FCells[i].Size;
    XlsCheck(total <= UINT32_MAX);
    size_t at = FBytes.size();
    FBytes.resize(total);
    const TByteSpan source = *FSource;
    for (size_t i = FTaken; i < FCells.size(); ++i) {
        TCell& c = FCells[i];
        if (!c.InSource) continue;
        const TByteSpan data = source.subspan(c.Offset, c.Size);
        std::memcpy(FBytes.data() + at, data.data(), data.size());
        // Offset and InSource change together, because DataOf picks the buffer by the flag.
        c.Offset = static_cast<uint32_t>(at);
        c.InSource = false;
        at += data.size();
    }
    FSource.reset();
}

void TRawCells::Clear() noexcept {
    FSlotsFrom = SIZE_MAX;
    FSource.reset();
    FBytes.clear();
    FCells.clear();
    FTaken = 0;
    FRowCount = 0;
    FMaxCol = 0;
    DropIndex();
}

bool TRawCells::RowSpan(int32_t aRow, uint16_t& aMinCol, uint16_t& aMaxCol) const {
    XlsCheck(FRowStart.size() == static_cast<size_t>(FRowCount) + 1);
    if (aRow < 0 || aRow >= RowCount()) return false;
    const auto r = static_cast<size_t>(aRow);
    if (FRowStart[r + 1] == FRowStart[r]) return false;
    aMinCol = 0xFFFF;
    aMaxCol = 0;
    for (uint32_t k = FRowStart[r]; k < FRowStart[r + 1]; ++k) {
        const TCell& c = FCells[Ordered(k)];
        aMinCol = std::min(aMinCol, c.FirstCol);
        // Indexed cells have a Count of at least 1, so Count - 1 can't go below zero.
        aMaxCol = std::max(aMaxCol, static_cast<uint16_t>(c.FirstCol + (c.Count - 1)));
    }
    return true;
}

bool TRawCells::Read(int32_t aRow, int32_t aCol, TXlsCellValue& aValue) const {
    XlsCheck(FRowStart.size() == static_cast<size_t>(FRowCount) + 1);
    if (aRow < 0 || aRow >= RowCount()) return false;
    const auto r = static_cast<size_t>(aRow);
    // The last cell read at a position is the one that counts.
    for (uint32_t k = FRowStart[r + 1]; k-- > FRowStart[r];) {
        const TCell& c = FCells[Ordered(k)];
        if (aCol >= c.FirstCol && aCol < c.FirstCol + c.Count) {
            ValueInto(c, static_cast<uint16_t>(aCol), aValue);
            return true;
        }
    }
    return false;
}

void TRawCells::ReadRow(int32_t aRow, int32_t aFirstCol, std::span<TXlsCellValue> aValues) const {
    XlsCheck(FRowStart.size() == static_cast<size_t>(FRowCount) + 1);
    if (aRow < 0 || aRow >= RowCount()) return;
    const auto r = static_cast<size_t>(aRow);
    const int32_t lastCol = aFirstCol + static_cast<int32_t>(aValues.size()) - 1;
    for (uint32_t k = FRowStart[r]; k < FRowStart[r + 1]; ++k) {
        const TCell& c = FCells[Ordered(k)];
        // Only the overlap is written: with aFirstCol 2 and four values, a record over columns 4
        // to 9 fills columns 4 and 5, which are aValues[2] and aValues[3].
        const int32_t from = std::max<int32_t>(aFirstCol, c.FirstCol);
        const int32_t to = std::min<int32_t>(lastCol, c.FirstCol + c.Count - 1);
        // Cells come in the order read: a later cell at a position replaces
        // what an earlier one gave.
        for (int32_t col = from; col <= to; ++col)
            ValueInto(c, static_cast<uint16_t>(col), aValues[static_cast<size_t>(col - aFirstCol)]);
    }
}

void TRawCells::ValueInto(const TCell& aCell, uint16_t aCol, TXlsCellValue& value) const {
    const TByteSpan data = DataOf(aCell);
    // An earlier cell at the position may have left a value that this one, a BLANK for instance,
    // would not overwrite.
    value.Clear();
    const size_t i = aCol - aCell.FirstCol;
    switch (aCell.Id) {
        case TMulRKRecord::kId:
            value.Value = TVariant::FromDouble(DecodeRK(TMulRKRecord::RKAt(data, i)));
            value.XF = TMulRKRecord::XFAt(data, i);
            return;
        case TMulBlankRecord::kId:
            value.XF = TMulBlankRecord::XFAt(data, i);
            return;
        case xlr_LABELSST:
            value.Value.SetString() = FSST->EntryText(aCell.Entry);
            break;
        case TRKRecord::kId:
            value.Value = TRKRecord::ValueOf(data);
            break;
        case TNumberRecord::kId:
            value.Value = TNumberRecord::ValueOf(data);
            break;
        case TBoolErrRecord::kId:
            value.Value = TBoolErrRecord::ValueOf(data);
            break;
        default:  // BLANK
            break;
    }
    // Single-cell records have their XF at one fixed place; the multi-cell cases above return
    // early because theirs lies with each entry.
    value.XF = GetWord(data, TCellRecord::kOffXF);
}

std::unique_ptr<TBaseRecord> TRawCells::MakeRecord(const TCell& aCell) const {
    std::unique_ptr<TBaseRecord> record = CreateRecord(aCell.Id, TRecordData(DataOf(aCell)));
    if (aCell.Id == xlr_LABELSST) {
        // The kept cell held no reference to its string, so one is added for the record that
        // adopts the entry.
        FSST->AddRef(aCell.Entry);
        static_cast<TLabelSSTRecord&>(*record).AdoptEntry(FSST, aCell.Entry);
    }
    return record;
}

}  // namespace zoz

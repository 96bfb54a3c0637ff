/*
 * Expands COLINFO records into one description per column, reads and changes the properties of
 * single columns, and joins equal neighbours again when the sheet is saved. Loading only appends,
 * which leaves the list unsorted; lookups, run building and column insertion sort it first when
 * needed. Setters create a missing description through Ensure, which inserts at the place Find
 * reports, so the order survives. SaveToStream and TotalSize share ForEachRun, so the computed
 * size matches the records written.
 */
#include "zozUXlsColInfo.h"

#include <algorithm>
#include <vector>

namespace zoz {

namespace {

constexpr int64_t kColInfoTotalSize = 4 + TColInfoRecord::kDataSize;

void CheckColumn(int32_t aCol) {
    if (aCol < 0 || aCol > 255) Raise(Msg::ErrInvalidColumn, aCol);
}

}  // namespace

// ---- COLINFO ----

std::unique_ptr<TColInfoRecord> TColInfoRecord::CreateFromData(const TColInfoDat& aDat) {
    TBytes data(kDataSize, 0);
    SetWord(data, kOffFirstColumn, aDat.FirstColumn);
    SetWord(data, kOffLastColumn, aDat.LastColumn);
    SetWord(data, kOffWidth, aDat.Width);
    SetWord(data, kOffXF, aDat.XF);
    SetWord(data, kOffOptions, aDat.Options);
    SetWord(data, kOffReserved, aDat.Reserved);
    return std::make_unique<TColInfoRecord>(kId, std::move(data));
}

TColInfoDat TColInfoRecord::Dat() const {
    return {GetWord(FData, kOffFirstColumn), GetWord(FData, kOffLastColumn), GetWord(FData, kOffWidth),
            GetWord(FData, kOffXF),          GetWord(FData, kOffOptions),    GetWord(FData, kOffReserved)};
}

// ---- TColInfoList ----

void TColInfoList::Sort() {
    // Stable, so when loaded records overlap, the entry added first stays ahead of its duplicates,
    // and that is the one Find returns.
    std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) { return a->Column < b->Column; });
    FSorted = true;
}

bool TColInfoList::Find(int32_t aColumn, size_t& Index) {
    if (!FSorted) Sort();
    const auto it = std::lower_bound(FList.begin(), FList.end(), aColumn,
                                     [](const auto& c, int32_t col) { return c->Column < col; });
    // On a miss this is the first entry with a larger column, or the end of the list, so inserting
    // here keeps the order.
    Index = static_cast<size_t>(it - FList.begin());
    return it != FList.end() && (*it)->Column == aColumn;
}

TColInfo* TColInfoList::FindColumn(int32_t aColumn) {
    size_t index;
    return Find(aColumn, index) ? FList[index].get() : nullptr;
}

void TColInfoList::AddRecord(const TColInfoRecord& aRecord) {
    const TColInfoDat dat = aRecord.Dat();
    // Columns past the last one a sheet can describe are never written, so
    // they are not kept either (a damaged record may claim 65536 of them).
    const int32_t last = std::min<int32_t>(dat.LastColumn, kMaxColumn);
    for (int32_t col = dat.FirstColumn; col <= last; ++col)
        Add(std::make_unique<TColInfo>(TColInfo{static_cast<uint16_t>(col), dat.Width, dat.XF, dat.Options}));
}

void TColInfoList::CopyFrom(const TColInfoList& aSource) {
    XlsCheck(&aSource != this);
    for (const auto& c : aSource) Add(std::make_unique<TColInfo>(*c));
}

// Groups sorted entries into runs whose columns follow each other without a gap and whose
// properties equal those of the first entry. Columns 2, 3, 4 and 6, all alike, give the runs 2 to
// 4 and 6 to 6.
template <class Write>
void TColInfoList::ForEachRun(Write&& write) {
    if (!FSorted) Sort();
    size_t i = 0;
    while (i < FList.size()) {
        const TColInfo& first = *FList[i];
        // A run may end at kMaxColumn but not start there: 255 and 256, when equal, are written as
        // one run, while a lone description of 256 is not written.
        if (first.Column >= kMaxColumn) break;
        size_t last = i;
        while (last + 1 < FList.size() && FList[last + 1]->Column == FList[last]->Column + 1 &&
               FList[last + 1]->IsEqual(first))
            ++last;
        write(first.Column, std::min(FList[last]->Column, kMaxColumn), first);
        i = last + 1;
    }
}

void TColInfoList::SaveToStream(TDataOutput& DataStream) {
    ForEachRun([&DataStream](uint16_t firstCol, uint16_t lastCol, const TColInfo& info) {
        TColInfoRecord::CreateFromData({firstCol, lastCol, info.Width, info.XF, info.Options, 0})
            ->SaveToStream(DataStream);
    });
}

int64_t TColInfoList::TotalSize() {
    int64_t size = 0;
    ForEachRun([&size](uint16_t, uint16_t, const TColInfo&) { size += kColInfoTotalSize; });
    return size;
}

int32_t TColInfoList::CalcGuts() const {
    int32_t level = 0;
    for (const auto& c : FList) level = std::max(level, c->OutlineLevel());
    return level;
}

// The passed values serve only a new entry; an existing one comes back unchanged, so a setter
// still has to assign its own field.
TColInfo& TColInfoList::Ensure(int32_t aCol, uint16_t aWidth, uint16_t aXF, uint16_t aOptions) {
    size_t index;
    if (!Find(aCol, index))
        Insert(index, std::make_unique<TColInfo>(TColInfo{static_cast<uint16_t>(aCol), aWidth, aXF, aOptions}));
    return *FList[index];
}

int32_t TColInfoList::GetColWidth(int32_t aCol, int32_t DefColWidth, bool HiddenIsZero) {
    const TColInfo* c = FindColumn(aCol);
    if (c == nullptr) return DefColWidth;
    return HiddenIsZero && c->Hidden() ? 0 : c->Width;
}

void TColInfoList::SetColWidth(int32_t aCol, int32_t Value) {
    CheckColumn(aCol);
    Ensure(aCol, static_cast<uint16_t>(Value), kDefaultXF, 0).Width = static_cast<uint16_t>(Value);
}

bool TColInfoList::GetColHidden(int32_t aCol) {
    const TColInfo* c = FindColumn(aCol);
    return c != nullptr && c->Hidden();
}

void TColInfoList::SetColHidden(int32_t aCol, bool Value, int32_t DefColWidth) {
    CheckColumn(aCol);
    TColInfo* c = FindColumn(aCol);
    if (Value) {
        if (c == nullptr) c = &Ensure(aCol, static_cast<uint16_t>(DefColWidth), kDefaultXF, 0);
        c->Options |= TColInfo::kOptHidden;
    } else if (c != nullptr) {
        // With a width of 0 the column would stay invisible even after the hidden bit is cleared.
        if (c->Width == 0) c->Width = static_cast<uint16_t>(DefColWidth);
        c->Options &= static_cast<uint16_t>(~TColInfo::kOptHidden);
    }
}

int32_t TColInfoList::GetColFormat(int32_t aCol) {
    const TColInfo* c = FindColumn(aCol);
    return c == nullptr ? -1 : c->XF;
}

void TColInfoList::SetColFormat(int32_t aCol, int32_t Value, int32_t DefColWidth) {
    CheckColumn(aCol);
    Ensure(aCol, static_cast<uint16_t>(DefColWidth), kDefaultXF, 0).XF = static_cast<uint16_t>(Value);
}

int32_t TColInfoList::GetColOutlineLevel(int32_t aCol) {
    const TColInfo* c = FindColumn(aCol);
    return c == nullptr ? 0 : c->OutlineLevel();
}

void TColInfoList::SetColOutlineLevel(int32_t aCol, int32_t Value, int32_t DefColWidth) {
    CheckColumn(aCol);
    TColInfo& c = Ensure(aCol, static_cast<uint16_t>(DefColWidth), kDefaultXF, 0);
    // Only bits 8 to 10 change, so the hidden bit survives. Level 3 becomes 0x0300; the mask keeps
    // the low three bits of the value, so stored levels run from 0 to 7.
    c.Options = static_cast<uint16_t>((c.Options & ~TColInfo::kOutlineMask) |
                                      ((Value << TColInfo::kOutlineShift) & TColInfo::kOutlineMask));
}

// ---- Column insertion ----

void TColInfoList::ArrangeInsertCols(int32_t DestCol, int32_t aColCount) {
    if (!FSorted) Sort();
    // All entries from DestCol on move by the same amount, so the order holds and no new sort is
    // needed. Inserting 2 columns at 5 takes 5 to 7 and leaves 4 alone.
    for (size_t i = FList.size(); i-- > 0 && FList[i]->Column >= DestCol;)
        FList[i]->Column = static_cast<uint16_t>(FList[i]->Column + aColCount);
    // Past the last column a record can describe nothing is written: those
    // go, rather than move further with every insertion.
    while (!FList.empty() && FList.back()->Column > kMaxColumn) Delete(FList.size() - 1);
}

void TColInfoList::CopyCols(int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aColCount) {
    size_t index;
    Find(FirstCol, index);
    // Copied by value first, since the Delete and Insert calls below shift positions and may
    // replace entries of the block itself.
    std::vector<TColInfo> block;
    for (; index < FList.size() && FList[index]->Column <= LastCol; ++index) block.push_back(*FList[index]);

    const int32_t width = LastCol - FirstCol + 1;
    for (int32_t k = 0; k < aColCount; ++k) {
        for (const TColInfo& source : block) {
            // With the block 2 to 4, DestCol 10 and two copies, width is 3 and source column 3
            // lands on 11 and 14. Block columns without a description leave their targets
            // untouched.
            const int32_t target = DestCol + (source.Column - FirstCol) + width * k;
            if (target < 0 || target > kMaxColumn || target == source.Column) continue;
            // After Delete, index marks the gap, so the Insert below puts the copy in its sorted
            // place.
            if (Find(target, index)) Delete(index);
            TColInfo copy = source;
            copy.Column = static_cast<uint16_t>(target);
            Insert(index, std::make_unique<TColInfo>(copy));
        }
    }
}

}  // namespace zoz

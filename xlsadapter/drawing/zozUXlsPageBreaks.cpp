/*
 * Keeps page breaks sorted by line, one for each line, and converts them from and to their record.
 * Find supplies the position for lookups, insertions and the line edits, so the methods that
 * change the list must keep its order. Loading and saving both handle data that runs on into
 * CONTINUE records, and TotalSize has to predict exactly what SaveToStream writes.
 */
#include "zozUXlsPageBreaks.h"

#include <algorithm>
#include <array>

namespace zoz {

namespace {

constexpr size_t kHeaderSize = 4;

}  // namespace

bool TPageBreakList::Find(int32_t aLine, size_t& Index) const noexcept {
    const auto at = std::ranges::lower_bound(FBreaks, aLine, {}, [](const TPageBreak& b) { return int32_t{b.Line}; });
    Index = static_cast<size_t>(at - FBreaks.begin());
    return at != FBreaks.end() && at->Line == aLine;
}

void TPageBreakList::AddBreak(uint16_t aLine) {
    if (FBreaks.size() > kMaxBreaks) Raise(Msg::ErrTooManyPageBreaks);
    size_t at = 0;
    if (Find(aLine, at)) return;
    FBreaks.insert(FBreaks.begin() + static_cast<std::ptrdiff_t>(at), TPageBreak{aLine, 0, FSpanLast});
}

void TPageBreakList::DeleteBreak(int32_t aLine) {
    size_t at = 0;
    if (Find(aLine, at)) FBreaks.erase(FBreaks.begin() + static_cast<std::ptrdiff_t>(at));
}

void TPageBreakList::Load(const TPageBreakRecord& aRecord) {
    const TBaseRecord* record = &aRecord;
    size_t pos = TPageBreakRecord::kOffCount;
    std::array<uint8_t, TPageBreakRecord::kBreakSize> bytes{};
    // record and pos carry the reading position from call to call, so a break may begin in one
    // record and end in the next.
    ReadContinuedBytes(record, pos, sizeof(uint16_t), bytes.data());
    const uint16_t count = GetWord(bytes, 0);
    for (uint16_t i = 0; i < count; ++i) {
        ReadContinuedBytes(record, pos, bytes.size(), bytes.data());
        const TPageBreak pageBreak{GetWord(bytes, TPageBreakRecord::kOffLine),
                                   GetWord(bytes, TPageBreakRecord::kOffFirst),
                                   GetWord(bytes, TPageBreakRecord::kOffLast)};
        size_t at = 0;
        // Of several breaks on the same line the first one read is kept. Inserting at the found
        // position sorts the list whatever the order in the file.
        if (Find(pageBreak.Line, at)) continue;
        // The count of the record the list is written in has 16 bits.
        if (FBreaks.size() == UINT16_MAX) Raise(Msg::ErrTooManyPageBreaks);
        FBreaks.insert(FBreaks.begin() + static_cast<std::ptrdiff_t>(at), pageBreak);
    }
}

void TPageBreakList::CheckInsertLines(int32_t aDest, int32_t aCount) const {
    // The last break goes furthest.
    if (FBreaks.empty() || FBreaks.back().Line < aDest) return;
    uint16_t moved = FBreaks.back().Line;
    // The sum is made on a copy, just to raise if it passes FLastLine; the list is sorted, so when
    // its last break fits, the others do too.
    IncWordValue(moved, aCount, FLastLine);
}

void TPageBreakList::InsertLines(int32_t aDest, int32_t aCount) {
    // Checked before the loop, so a failure cannot leave some breaks moved and others not.
    CheckInsertLines(aDest, aCount);
    size_t at = 0;
    Find(aDest, at);
    for (size_t i = at; i < FBreaks.size(); ++i) IncWordValue(FBreaks[i].Line, aCount, FLastLine);
}

void TPageBreakList::DeleteLines(int32_t aPos, int32_t aCount) {
    size_t first = 0;
    size_t end = 0;
    // Both calls are made for the position alone. With breaks at 3, 5 and 8, deleting 3 lines from
    // 4 gives first 1 and end 2: the break at 5 goes and the one at 8 moves to 5.
    Find(aPos, first);
    Find(aPos + aCount, end);
    FBreaks.erase(FBreaks.begin() + static_cast<std::ptrdiff_t>(first),
                  FBreaks.begin() + static_cast<std::ptrdiff_t>(end));
    for (size_t i = first; i < FBreaks.size(); ++i) IncWordValue(FBreaks[i].Line, -aCount, FLastLine);
}

TBytes TPageBreakList::RecordData() const {
    TBytes data(TPageBreakRecord::kOffBreaks + FBreaks.size() * TPageBreakRecord::kBreakSize);
    SetWord(data, TPageBreakRecord::kOffCount, static_cast<uint16_t>(FBreaks.size()));
    for (size_t i = 0; i < FBreaks.size(); ++i) {
        const size_t off = TPageBreakRecord::kOffBreaks + i * TPageBreakRecord::kBreakSize;
        SetWord(data, off + TPageBreakRecord::kOffLine, FBreaks[i].Line);
        SetWord(data, off + TPageBreakRecord::kOffFirst, FBreaks[i].First);
        SetWord(data, off + TPageBreakRecord::kOffLast, FBreaks[i].Last);
    }
    return data;
}

void TPageBreakList::SaveToStream(TDataOutput& DataStream) const {
    if (FBreaks.empty()) return;
    const TBytes data = RecordData();
    // More breaks than a record holds (only a file can bring them) run on
    // into CONTINUE records.
    uint16_t id = FRecordId;
    // The data is cut by size alone, possibly inside a break, which Load can read back. The pieces
    // after the first take the CONTINUE id.
    for (size_t pos = 0; pos < data.size(); pos += MaxRecordDataSize) {
        const size_t size = std::min(data.size() - pos, MaxRecordDataSize);
        DataStream.Write16(id);
        DataStream.Write16(static_cast<uint16_t>(size));
        DataStream.WriteMem(data.data() + pos, size);
        id = xlr_CONTINUE;
    }
}

int64_t TPageBreakList::TotalSize() const noexcept {
    if (FBreaks.empty()) return 0;
    const size_t data = TPageBreakRecord::kOffBreaks + FBreaks.size() * TPageBreakRecord::kBreakSize;
    // Rounds up, so one byte over the maximum counts as two records, each with its own 4-byte
    // header.
    const size_t records = (data + MaxRecordDataSize - 1) / MaxRecordDataSize;
    return static_cast<int64_t>(records * kHeaderSize + data);
}

}  // namespace zoz

#include "zozUXlsCellRun.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "zozUExcelRecords.h"
#include "zozUXlsRawCells.h"
#include "zozUXlsRowColEntries.h"

namespace zoz {
namespace {

constexpr size_t kHeaderSize = 4;

// A place in the run: the data of a record, with the number of records,
// cells and rows before it. The scan notes the start and the end.
struct TMark {
    size_t Offset;
    size_t Record;
    size_t Cell;
    size_t Row;
};

bool BelongsToRun(uint16_t aId) noexcept {
    return TRawCells::Keeps(aId) || aId == TRowRecord::kId || aId == xlr_DBCELL;
}

// What the records made from the start on: all of them up to the end, or
// those before Stop, which failed (Failure) or has to be read as a record.
struct TRunResult {
    TMark From{};
    bool Stopped = false;
    TMark Stop{};
    std::exception_ptr Failure;
    int32_t RowCount = 0;
    int32_t MaxCol = 0;
};

class TCellRunLoader {
public:
    TCellRunLoader(TMemoryDataInput& aInput, TRecordHeader& aHeader, TCells& aCells, TSST& aSST)
        : FInput(aInput), FHeader(aHeader), FCells(aCells), FSST(aSST), FImage(*aInput.Image()),
          FStart(static_cast<size_t>(aInput.Position())) {}

    bool Load() {
        Scan();
        const TMark& end = FMarks.back();
        if (end.Record == 0) return false;
        FCellSlots = FCells.RawCellsToLoad()->AppendSlots(end.Cell, FInput.Image(), FSST);
        FRows.resize(end.Row);
        TRunResult run;
        run.From = FMarks.front();
        MakeRecords(run, end.Record);
        return Hand(run);
    }

private:
    // Finds where the run ends by the records' headers alone, noting marks.
    void Scan() {
        const TByteSpan rest = FInput.Available();
        TMark at{FStart, 0, 0, 0};
        uint16_t id = FHeader.Id;
        uint16_t size = FHeader.Size;
        while (BelongsToRun(id)) {
            const size_t next = at.Offset - FStart + size;
            // Offsets into the image and the distance moved stay in range.
            if (next + kHeaderSize > std::min<size_t>(rest.size(), INT32_MAX) || FStart + next > UINT32_MAX) break;
            const uint16_t nextId = GetWord(rest, next);
            if (NeedsRecordBefore(nextId)) break;
            if (at.Record == 0) FMarks.push_back(at);
            ++at.Record;
            if (id == TRowRecord::kId)
                ++at.Row;
            else if (id != xlr_DBCELL)
                ++at.Cell;
            at.Offset = FStart + next + kHeaderSize;
            id = nextId;
            size = GetWord(rest, next + 2);
        }
        FMarks.push_back(at);
        FEndId = id;
        FEndSize = size;
    }

    // Checks and makes the records from aResult.From up to record aEnd into
    // their slots; stops at the first that fails or that the kept cells
    // refuse.
    void MakeRecords(TRunResult& aResult, size_t aEnd) noexcept {
        TMark at = aResult.From;
        for (; at.Record < aEnd; ++at.Record) {
            const uint16_t id = GetWord(FImage, at.Offset - kHeaderSize);
            const uint16_t size = GetWord(FImage, at.Offset - 2);
            const TByteSpan data = TByteSpan(FImage).subspan(at.Offset, size);
            try {
                if (id == TRowRecord::kId) {
                    auto row = std::make_unique<TRowRecord>(id, TRecordData(data));
                    TRowRecordList::TLoadedRow& loaded = FRows[at.Row];
                    loaded.Row = row->Row();
                    loaded.TotalSize = row->TotalSize();
                    loaded.Record = std::move(row);
                    ++at.Row;
                } else if (id != xlr_DBCELL) {
                    TRawCells::TCell& cell = FCellSlots[at.Cell];
                    if (!TRawCells::Describe(id, data, FSST, cell)) break;
                    cell.Offset = static_cast<uint32_t>(at.Offset);
                    cell.InSource = true;
                    if (cell.Count > 0) {
                        aResult.RowCount = std::max<int32_t>(aResult.RowCount, cell.Row + 1);
                        aResult.MaxCol = std::max<int32_t>(aResult.MaxCol, cell.FirstCol + cell.Count);
                    }
                    ++at.Cell;
                }
            } catch (...) {
                aResult.Failure = std::current_exception();
                break;
            }
            at.Offset += size + kHeaderSize;
        }
        aResult.Stopped = at.Record < aEnd;
        aResult.Stop = at;
    }

    // Gives the sheet what the records made, up to the stop.
    bool Hand(const TRunResult& aRun) {
        const TMark stop = aRun.Stopped ? aRun.Stop : FMarks.back();
        const int32_t rowCount = aRun.RowCount;
        const int32_t maxCol = aRun.MaxCol;
        const std::exception_ptr failure = aRun.Failure;
        FCells.RawCellsToLoad()->EndSlots(stop.Cell, rowCount, maxCol);
        FCells.RowList().Reserve(static_cast<size_t>(rowCount));
        FCells.RowList().AddRecords(std::span(FRows).first(stop.Row));
        if (failure) std::rethrow_exception(failure);
        if (stop.Record == 0) return false;
        // The input moves to the record after the last one taken.
        FInput.Take(static_cast<int32_t>(stop.Offset - FStart));
        if (stop.Record < FMarks.back().Record)
            FHeader = TRecordHeader{GetWord(FImage, stop.Offset - kHeaderSize), GetWord(FImage, stop.Offset - 2)};
        else
            FHeader = TRecordHeader{FEndId, FEndSize};
        return true;
    }

    TMemoryDataInput& FInput;
    TRecordHeader& FHeader;
    TCells& FCells;
    TSST& FSST;
    const std::vector<uint8_t>& FImage;
    const size_t FStart;  // the position of the first record's data
    std::vector<TMark> FMarks;
    uint16_t FEndId = 0;  // the header of the record that ends the run
    uint16_t FEndSize = 0;
    std::span<TRawCells::TCell> FCellSlots;
    std::vector<TRowRecordList::TLoadedRow> FRows;
};

}  // namespace

bool LoadCellRun(TMemoryDataInput& aInput, TRecordHeader& aHeader, TCells& aCells, TSST& aSST) {
    if (aInput.Image() == nullptr || aCells.RawCellsToLoad() == nullptr) return false;
    return TCellRunLoader(aInput, aHeader, aCells, aSST).Load();
}

}  // namespace zoz

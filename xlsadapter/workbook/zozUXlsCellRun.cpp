#include "zozUXlsCellRun.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "zozGridBands.h"
#include "zozUExcelRecords.h"
#include "zozUXlsRawCells.h"
#include "zozUXlsRowColEntries.h"

namespace zoz {
namespace {

constexpr size_t kHeaderSize = 4;
// Records per thread below which another thread does not pay.
constexpr long long kRecordsPerThread = 32768;

// A place in the run: the data of a record, with the number of records,
// cells and rows before it. The scan notes one every kMarkEvery records and
// one at the end; threads work from mark to mark.
struct TMark {
    size_t Offset;
    size_t Record;
    size_t Cell;
    size_t Row;
};
constexpr size_t kMarkEvery = 4096;

bool BelongsToRun(uint16_t aId) noexcept {
    return TRawCells::Keeps(aId) || aId == TRowRecord::kId || aId == xlr_DBCELL;
}

// What one band made of the records from its first mark on: all of them up
// to the next band, or those before Stop, which failed (Failure) or has to
// be read as a record.
struct TBandResult {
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
        const int intervals = static_cast<int>(FMarks.size()) - 1;
        std::vector<TBandResult> bands;
        bands.reserve(static_cast<size_t>(intervals));  // no band allocates
        std::mutex lock;
        ForEachBand(0, intervals - 1, BandThreads(static_cast<long long>(end.Record), kRecordsPerThread), [&](int first, int last) {
            TBandResult band;
            band.From = FMarks[static_cast<size_t>(first)];
            MakeBand(band, FMarks[static_cast<size_t>(last) + 1].Record);
            std::lock_guard guard(lock);
            bands.push_back(band);
        });
        std::sort(bands.begin(), bands.end(),
                  [](const auto& a, const auto& b) { return a.From.Record < b.From.Record; });
        return Hand(bands);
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
            if (at.Record % kMarkEvery == 0) FMarks.push_back(at);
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
    // refuse. Runs on any thread.
    void MakeBand(TBandResult& aResult, size_t aEnd) noexcept {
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

    // Gives the sheet what the bands made, in order, up to the first stop.
    bool Hand(const std::vector<TBandResult>& aBands) {
        TMark stop = FMarks.back();
        int32_t rowCount = 0;
        int32_t maxCol = 0;
        std::exception_ptr failure;
        for (const TBandResult& band : aBands) {
            rowCount = std::max(rowCount, band.RowCount);
            maxCol = std::max(maxCol, band.MaxCol);
            if (band.Stopped) {
                stop = band.Stop;
                failure = band.Failure;
                break;
            }
        }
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

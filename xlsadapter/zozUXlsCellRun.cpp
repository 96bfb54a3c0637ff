#include "zozUXlsCellRun.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "zozGridBands.h"
#include "zozUExcelRecords.h"
#include "zozUXlsRawCells.h"
#include "zozUXlsRowColEntries.h"

namespace zoz {
namespace {

constexpr size_t kHeaderSize = 4;
// Records per thread below which another thread does not pay.
constexpr size_t kRecordsPerThread = 32768;
constexpr unsigned kMaxThreads = 16;

// One record of the run: where its data lies in the image, and its slot
// among the run's cells or rows.
struct TRunRecord {
    uint32_t Offset;
    uint16_t Id;
    uint16_t Size;
    uint32_t Slot;
};

bool BelongsToRun(uint16_t aId) noexcept {
    return TRawCells::Keeps(aId) || aId == TRowRecord::kId || aId == xlr_DBCELL;
}

// What one band made of its records: all of them, or those before the one
// at Stop, which failed (Failure) or has to be read as a record.
struct TBandResult {
    size_t First = 0;
    size_t Stop = SIZE_MAX;
    std::exception_ptr Failure;
    int32_t RowCount = 0;
    int32_t MaxCol = 0;
};

class TCellRunLoader {
public:
    TCellRunLoader(TMemoryDataInput& aInput, TRecordHeader& aHeader, TCells& aCells, TSST& aSST)
        : FInput(aInput), FHeader(aHeader), FCells(aCells), FSST(aSST), FImage(aInput.Image()),
          FStart(static_cast<size_t>(aInput.Position())) {}

    bool Load() {
        Scan();
        if (FRecords.empty()) return false;
        FCellSlots = FCells.RawCellsToLoad()->AppendSlots(FCellCount, FImage, FSST);
        FRows.resize(FRowCount);
        std::vector<TBandResult> bands;
        std::mutex lock;
        ForEachBand(0, static_cast<int>(FRecords.size()) - 1, Threads(FRecords.size()), [&](int first, int last) {
            TBandResult band;
            band.First = static_cast<size_t>(first);
            MakeBand(band.First, static_cast<size_t>(last), band);
            std::lock_guard guard(lock);
            bands.push_back(band);
        });
        std::sort(bands.begin(), bands.end(), [](const auto& a, const auto& b) { return a.First < b.First; });
        return Hand(bands);
    }

private:
    // Collects the run's records by their headers, leaving the input alone.
    void Scan() {
        const TByteSpan rest = FInput.Available();
        uint16_t id = FHeader.Id;
        uint16_t size = FHeader.Size;
        size_t at = 0;  // of the data, in rest
        while (BelongsToRun(id)) {
            const size_t next = at + size;
            // Offsets of the image and the distance moved stay in range.
            if (next + kHeaderSize > std::min<size_t>(rest.size(), INT32_MAX) || FStart + next > UINT32_MAX) break;
            const uint16_t nextId = GetWord(rest, next);
            if (NeedsRecordBefore(nextId)) break;
            uint32_t slot = 0;
            if (id == TRowRecord::kId)
                slot = static_cast<uint32_t>(FRowCount++);
            else if (id != xlr_DBCELL)
                slot = static_cast<uint32_t>(FCellCount++);
            FRecords.push_back({static_cast<uint32_t>(FStart + at), id, size, slot});
            id = nextId;
            size = GetWord(rest, next + 2);
            at = next + kHeaderSize;
        }
    }

    static int Threads(size_t aCount) {
        const unsigned available = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
        return static_cast<int>(std::clamp<size_t>(aCount / kRecordsPerThread, 1, available));
    }

    TByteSpan DataOf(const TRunRecord& aRecord) const {
        return TByteSpan(*FImage).subspan(aRecord.Offset, aRecord.Size);
    }

    // Checks and makes records first..last into their slots; stops at the
    // first that fails or that the kept cells refuse. Runs on any thread.
    void MakeBand(size_t aFirst, size_t aLast, TBandResult& aResult) noexcept {
        for (size_t i = aFirst; i <= aLast; ++i) {
            const TRunRecord& record = FRecords[i];
            try {
                if (record.Id == TRowRecord::kId) {
                    auto row = std::make_unique<TRowRecord>(record.Id, TRecordData(DataOf(record)));
                    row->Row();  // the row list reads it when the record is added
                    FRows[record.Slot] = std::move(row);
                } else if (record.Id != xlr_DBCELL) {
                    TRawCells::TCell& cell = FCellSlots[record.Slot];
                    if (!TRawCells::Describe(record.Id, DataOf(record), FSST, cell)) {
                        aResult.Stop = i;
                        return;
                    }
                    cell.Offset = record.Offset;
                    cell.InSource = true;
                    if (cell.Count > 0) {
                        aResult.RowCount = std::max<int32_t>(aResult.RowCount, cell.Row + 1);
                        aResult.MaxCol = std::max<int32_t>(aResult.MaxCol, cell.FirstCol + cell.Count);
                    }
                }
            } catch (...) {
                aResult.Stop = i;
                aResult.Failure = std::current_exception();
                return;
            }
        }
    }

    // Gives the sheet what the bands made, in order, up to the first stop.
    bool Hand(const std::vector<TBandResult>& aBands) {
        size_t stop = FRecords.size();
        int32_t rowCount = 0;
        int32_t maxCol = 0;
        std::exception_ptr failure;
        for (const TBandResult& band : aBands) {
            rowCount = std::max(rowCount, band.RowCount);
            maxCol = std::max(maxCol, band.MaxCol);
            if (band.Stop != SIZE_MAX) {
                stop = band.Stop;
                failure = band.Failure;
                break;
            }
        }
        size_t cells = 0;
        size_t rows = 0;
        for (size_t i = 0; i < stop; ++i) {
            if (FRecords[i].Id == TRowRecord::kId)
                ++rows;
            else if (FRecords[i].Id != xlr_DBCELL)
                ++cells;
        }
        FCells.RawCellsToLoad()->EndSlots(cells, rowCount, maxCol);
        for (size_t i = 0; i < rows; ++i) FCells.AddRow(std::move(FRows[i]));
        if (failure) std::rethrow_exception(failure);
        if (stop == 0) return false;
        // The input moves to the record after the last one taken.
        const size_t end = stop < FRecords.size() ? FRecords[stop].Offset
                                                  : FRecords.back().Offset + FRecords.back().Size + kHeaderSize;
        FInput.Take(static_cast<int32_t>(end - FStart));
        if (stop < FRecords.size()) {
            FHeader = TRecordHeader{FRecords[stop].Id, FRecords[stop].Size};
        } else {
            const TByteSpan next = TByteSpan(*FImage).subspan(end - kHeaderSize, kHeaderSize);
            FHeader = TRecordHeader{GetWord(next, 0), GetWord(next, 2)};
        }
        return true;
    }

    TMemoryDataInput& FInput;
    TRecordHeader& FHeader;
    TCells& FCells;
    TSST& FSST;
    const TSharedBytes& FImage;
    const size_t FStart;  // the position of the first record's data
    std::vector<TRunRecord> FRecords;
    size_t FCellCount = 0;
    size_t FRowCount = 0;
    std::span<TRawCells::TCell> FCellSlots;
    std::vector<std::unique_ptr<TRowRecord>> FRows;
};

}  // namespace

bool LoadCellRun(TMemoryDataInput& aInput, TRecordHeader& aHeader, TCells& aCells, TSST& aSST) {
    if (aInput.Image() == nullptr || aCells.RawCellsToLoad() == nullptr) return false;
    return TCellRunLoader(aInput, aHeader, aCells, aSST).Load();
}

}  // namespace zoz

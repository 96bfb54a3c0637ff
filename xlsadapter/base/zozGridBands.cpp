/*
 * Cuts a row range into contiguous bands of nearly equal size and runs a callback on them in
 * several threads. ForEachBand gives the first band to the caller and joins its helpers when they
 * go out of scope, while TBandRun offers all bands to helpers and keeps those no thread could be
 * started for until Wait.
 */
#include "zozGridBands.h"

#include <algorithm>
#include <system_error>

namespace zoz {
namespace {

// The first row of each of aBands bands of aFirst..aLast, and one past the end.
std::vector<int> BandStarts(int aFirst, int aLast, int aBands) {
    const long long rows = aLast - aFirst + 1;
    std::vector<int> starts;
    // Rows 0..9 in three bands start at 0, 3 and 6 and end before 10. The product is computed in
    // 64 bits.
    for (int band = 0; band <= aBands; ++band) starts.push_back(aFirst + static_cast<int>(rows * band / aBands));
    return starts;
}

int BandCount(int aFirst, int aLast, int aThreads) {
    const int rows = aLast - aFirst + 1;
    // Never more bands than rows, so no band is empty.
    return rows <= 0 ? 0 : std::clamp(aThreads, 1, rows);
}

constexpr unsigned kMaxBandThreads = 16;

}  // namespace

int BandThreads(long long aWork, long long aPerThread) {
    // hardware_concurrency may return 0, which becomes 1 here.
    const unsigned available = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxBandThreads);
    return static_cast<int>(std::clamp<long long>(aWork / aPerThread, 1, available));
}

void ForEachBand(int aFirst, int aLast, int aThreads, const std::function<void(int, int)>& aWork) {
    const int bands = BandCount(aFirst, aLast, aThreads);
    if (bands == 0) return;
    const std::vector<int> starts = BandStarts(aFirst, aLast, bands);
    std::vector<std::jthread> helpers;
    helpers.reserve(static_cast<size_t>(bands - 1));
    for (size_t band = 1; band < static_cast<size_t>(bands); ++band) {
        try {
            helpers.emplace_back(aWork, starts[band], starts[band + 1] - 1);
        } catch (const std::system_error&) {
            aWork(starts[band], starts[band + 1] - 1);
        }
    }
    aWork(starts[0], starts[1] - 1);
}

TBandRun::TBandRun(int aFirst, int aLast, int aThreads, const std::function<void(int, int)>& aWork)
    : FWork(aWork) {
    const int bands = BandCount(aFirst, aLast, aThreads);
    if (bands == 0) return;
    const std::vector<int> starts = BandStarts(aFirst, aLast, bands);
    FHelpers.reserve(static_cast<size_t>(bands));
    for (size_t band = 0; band < static_cast<size_t>(bands); ++band) {
        try {
            FHelpers.emplace_back(aWork, starts[band], starts[band + 1] - 1);
        } catch (const std::system_error&) {
            FLeft.push_back({starts[band], starts[band + 1] - 1});
        }
    }
}

void TBandRun::Wait() {
    // Left bands run here while the helpers may still be busy. Clearing both lists makes the later
    // call from the destructor do nothing.
    for (const TBand& band : FLeft) FWork(band.First, band.Last);
    FLeft.clear();
    for (std::jthread& helper : FHelpers) helper.join();
    FHelpers.clear();
}

}  // namespace zoz

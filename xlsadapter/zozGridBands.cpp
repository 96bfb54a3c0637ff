/*
 * Cuts a run of rows into nearly equal bands, gives each band after the first its own thread and
 * works the first on the caller; the jthread destructors join the helpers.
 */
#include "zozGridBands.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace zoz {

void ForEachBand(int aFirst, int aLast, int aThreads, const std::function<void(int, int)>& aWork) {
    const int rows = aLast - aFirst + 1;
    if (rows <= 0) return;
    const int bands = std::clamp(aThreads, 1, rows);
    // Multiplies in 64 bits against overflow; 10 rows from 0 in 3 bands start at 0, 3 and 6.
    const auto bandFirst = [&](int band) {
        return aFirst + static_cast<int>(static_cast<long long>(rows) * band / bands);
    };
    std::vector<std::jthread> helpers;
    helpers.reserve(static_cast<size_t>(bands - 1));
    for (int band = 1; band < bands; ++band) {
        const int first = bandFirst(band);
        const int last = bandFirst(band + 1) - 1;
        try {
            helpers.emplace_back(aWork, first, last);
        } catch (const std::system_error&) {
            aWork(first, last);
        }
    }
    aWork(aFirst, bandFirst(1) - 1);
}

}  // namespace zoz

/*
 * Times GetWord over an 8224-byte buffer, 4112 reads a pass at even offsets, and hands their sum
 * to DoNotOptimize so that the reads cannot be dropped as unused.
 */
#include <benchmark/benchmark.h>

#include "zozUBinary.h"

// Reading little-endian fields from a record buffer.
static void BM_GetWordScan(benchmark::State& state) {
    zoz::TBytes data(8224);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (size_t off = 0; off + 2 <= data.size(); off += 2) sum += zoz::GetWord(data, off);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_GetWordScan);

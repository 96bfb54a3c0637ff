// Rendering one million numbers through four number formats.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "zozULocale.h"
#include "zozUNumberFormat.h"

namespace {

constexpr size_t kValues = 1000000;

// Reproducible values: amounts with up to six integer digits and a fraction,
// or date serials from 1954 to 2064 with a time of day.
std::vector<zoz::TVariant> MakeValues(bool dates) {
    std::vector<zoz::TVariant> values;
    values.reserve(kValues);
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (size_t i = 0; i < kValues; ++i) {
        // The unsigned product wraps modulo 2^64, which the generator relies on; the fixed start
        // gives the same sequence on every run.
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The top 53 bits fit a double exactly, so unit is at least 0 and below 1.
        const double unit = static_cast<double>(state >> 11) / static_cast<double>(uint64_t{1} << 53);
        // A unit of 0.25 becomes the serial 30000 or the amount -500000.
        values.push_back(zoz::TVariant::FromDouble(dates ? 20000.0 + unit * 40000.0 : (unit - 0.5) * 2e6));
    }
    return values;
}

// The format settings and the values are prepared before the timed loop, so an iteration covers
// only the formatting of all values. The invariant settings keep the user's locale out of the
// result.
void RenderAll(benchmark::State& state, const char16_t* format, bool dates) {
    zoz::SetUserFormatSettings(zoz::InvariantFormatSettings());
    const std::vector<zoz::TVariant> values = MakeValues(dates);
    for (auto _ : state) {
        size_t length = 0;
        for (const zoz::TVariant& v : values) {
            // Starts afresh for each value, so no colour carries over from the one before.
            zoz::TFormatColor color = -1;
            // Adding up the text lengths gives the loop a result that depends on each rendered
            // text.
            length += zoz::FormatCellValue(v, format, false, color).Text.size();
        }
        benchmark::DoNotOptimize(length);
    }
    // Counts values, not passes, so the reported rate is numbers formatted per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(values.size()));
}

void BM_NumFmt_General(benchmark::State& state) { RenderAll(state, u"General", false); }
void BM_NumFmt_Fixed2(benchmark::State& state) { RenderAll(state, u"0.00", false); }
void BM_NumFmt_Grouped2(benchmark::State& state) { RenderAll(state, u"#,##0.00", false); }
void BM_NumFmt_DateTime(benchmark::State& state) { RenderAll(state, u"dd.mm.yyyy hh:mm", true); }

}  // namespace

BENCHMARK(BM_NumFmt_General)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumFmt_Fixed2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumFmt_Grouped2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumFmt_DateTime)->Unit(benchmark::kMillisecond);

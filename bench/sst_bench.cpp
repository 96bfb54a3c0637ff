// The shared string table at the size of a large workbook: 500,000 text
// cells, either all distinct or with 90% of them repeating 50,000 texts.
//
// LoadSave: an SST record chain (file order, shuffled) is loaded, every cell
// is attached to it, the table is sorted, unused strings dropped and the
// table written. Fill: the cells are given their texts one by one, the way a
// sheet is filled, and the table is written.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "zozUDataStream.h"
#include "zozUXlsSST.h"

namespace {

using namespace zoz;

constexpr size_t kCells = 500000;

// Texts like those of a reactions table: node names, load cases and notes.
std::vector<WideString> DistinctTexts(size_t aCount) {
    std::mt19937 rng(7);
    std::vector<WideString> texts;
    texts.reserve(aCount);
    for (size_t i = 0; i < aCount; ++i) {
        std::string s;
        switch (i % 4) {
            case 0: s = "N" + std::to_string(i); break;
            case 1: s = "LC " + std::to_string(i) + " / combination"; break;
            case 2: s = "Support reaction of node " + std::to_string(i) + " (envelope, max)"; break;
            default: s = "G+Q" + std::to_string(i % 97) + "-" + std::to_string(i); break;
        }
        texts.push_back(FromUtf8(s));
        if (i % 50 == 0) texts.back() += u'\u0416';  // some 16-bit strings
    }
    std::shuffle(texts.begin(), texts.end(), rng);
    return texts;
}

// The text of each cell: distinct, or 90% repeats of a tenth of them.
std::vector<WideString> CellTexts(bool aRepeats) {
    std::vector<WideString> distinct = DistinctTexts(aRepeats ? kCells / 10 : kCells);
    if (!aRepeats) return distinct;
    std::mt19937 rng(11);
    std::vector<WideString> cells;
    cells.reserve(kCells);
    for (size_t i = 0; i < kCells; ++i)
        cells.push_back(i < distinct.size() ? distinct[i] : distinct[rng() % distinct.size()]);
    std::shuffle(cells.begin(), cells.end(), rng);
    return cells;
}

// An SST record with CONTINUE records holding the distinct texts in the given
// order (each string kept whole inside one record), and the file index of
// every cell's text.
struct TLoadedSST {
    std::unique_ptr<TSSTRecord> Record;
    std::vector<uint32_t> CellIndexes;
};

TLoadedSST BuildSST(const std::vector<WideString>& aCells) {
    // File order: the order in which cells first use a text.
    std::vector<WideString> sorted = aCells;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<int32_t> fileIndex(sorted.size(), -1);
    std::vector<WideString> order;
    TLoadedSST result;
    result.CellIndexes.reserve(aCells.size());
    for (const WideString& t : aCells) {
        const auto k = static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), t) - sorted.begin());
        if (fileIndex[k] < 0) {
            fileIndex[k] = static_cast<int32_t>(order.size());
            order.push_back(t);
        }
        result.CellIndexes.push_back(static_cast<uint32_t>(fileIndex[k]));
    }

    std::vector<TBytes> records(1);
    PutCardinal(records[0], static_cast<uint32_t>(aCells.size()));
    PutCardinal(records[0], static_cast<uint32_t>(order.size()));
    for (const WideString& t : order) {
        TBytes image;
        TExcelString(2, t).AppendTo(image);
        if (records.back().size() + image.size() > MaxRecordDataSize) records.emplace_back();
        records.back().insert(records.back().end(), image.begin(), image.end());
    }
    result.Record = std::make_unique<TSSTRecord>(xlr_SST, std::move(records[0]));
    TBaseRecord* tail = result.Record.get();
    for (size_t i = 1; i < records.size(); ++i) {
        auto c = std::make_unique<TContinueRecord>(xlr_CONTINUE, std::move(records[i]));
        TContinueRecord* raw = c.get();
        tail->AddContinue(std::move(c));
        tail = raw;
    }
    return result;
}

const TLoadedSST& Loaded(bool aRepeats) {
    static const TLoadedSST distinct = BuildSST(CellTexts(false));
    static const TLoadedSST repeats = BuildSST(CellTexts(true));
    return aRepeats ? repeats : distinct;
}

const std::vector<WideString>& Texts(bool aRepeats) {
    static const std::vector<WideString> distinct = CellTexts(false);
    static const std::vector<WideString> repeats = CellTexts(true);
    return aRepeats ? repeats : distinct;
}

std::unique_ptr<TLabelSSTRecord> Cell(uint32_t aIndex) {
    TBytes data(TLabelSSTRecord::kDataSize, 0);
    SetWord(data, TLabelSSTRecord::kOffXF, 15);
    SetCardinal(data, TLabelSSTRecord::kOffSSTIndex, aIndex);
    return std::make_unique<TLabelSSTRecord>(xlr_LABELSST, std::move(data));
}

void BM_SST_LoadSave(benchmark::State& state) {
    const bool repeats = state.range(0) != 0;
    const TLoadedSST& src = Loaded(repeats);
    int64_t written = 0;
    for (auto _ : state) {
        TSST sst;
        std::vector<std::unique_ptr<TLabelSSTRecord>> cells;
        cells.reserve(src.CellIndexes.size());
        sst.Load(*src.Record);
        for (uint32_t index : src.CellIndexes) {
            cells.push_back(Cell(index));
            cells.back()->AttachToSST(&sst);
        }
        sst.Sort();
        sst.FixRefs();
        TMemoryDataOutput out;
        sst.SaveToStream(out);
        written = out.Position();
        benchmark::DoNotOptimize(written);
        state.PauseTiming();
        cells.clear();
        state.ResumeTiming();
    }
    state.counters["strings"] = static_cast<double>(GetCardinal(src.Record->Data(), TSSTRecord::kOffCount));
    state.counters["bytes_written"] = static_cast<double>(written);
}
BENCHMARK(BM_SST_LoadSave)->ArgName("repeats")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SST_FillSave(benchmark::State& state) {
    const bool repeats = state.range(0) != 0;
    const std::vector<WideString>& texts = Texts(repeats);
    int64_t written = 0;
    int32_t strings = 0;
    for (auto _ : state) {
        TSST sst;
        std::vector<std::unique_ptr<TLabelSSTRecord>> cells;
        cells.reserve(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            cells.push_back(TLabelSSTRecord::CreateFromData(static_cast<uint16_t>(i % 65536),
                                                            static_cast<uint16_t>(i / 65536), 15, &sst));
            cells.back()->SetAsString(texts[i]);
        }
        sst.FixRefs();
        TMemoryDataOutput out;
        sst.SaveToStream(out);
        written = out.Position();
        strings = sst.Count();
        benchmark::DoNotOptimize(written);
        state.PauseTiming();
        cells.clear();
        state.ResumeTiming();
    }
    state.counters["strings"] = strings;
    state.counters["bytes_written"] = static_cast<double>(written);
}
BENCHMARK(BM_SST_FillSave)->ArgName("repeats")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The size the table reports before it is written.
void BM_SST_TotalSize(benchmark::State& state) {
    const TLoadedSST& src = Loaded(false);
    TSST sst;
    sst.Load(*src.Record);
    for (int32_t i = 0; i < sst.Count(); ++i) sst.AddRef(sst[i]);
    sst.Sort();
    for (auto _ : state) benchmark::DoNotOptimize(sst.TotalSize());
}
BENCHMARK(BM_SST_TotalSize)->Unit(benchmark::kMillisecond);

}  // namespace

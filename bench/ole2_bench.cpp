// Sequential reading of a 10 MB workbook stream through the compound file
// reader, against a plain read of the same bytes from memory: the ratio of
// the two shows what the sector chain and the one-sector buffer cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "zozUDataStream.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"

namespace {

constexpr size_t StreamSize = 10 * 1024 * 1024;

struct TBenchFiles {
    std::vector<uint8_t> workbook;   // the stream's bytes
    std::vector<uint8_t> container;  // a compound file holding them as "Workbook"
};

// A real workbook stream repeated to 10 MB, written by the engine's writer
// into a copy of a real file.
const TBenchFiles& Files() {
    static const TBenchFiles files = [] {
        TBenchFiles f;
        const std::string path = std::string(TEST_DATA_DIR) + "/corpus/perf/big65535-xlwt.xls";
        std::ifstream in(path, std::ios::binary);
        zoz::TMemoryStream source(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
        zoz::TOle2File reader(source);
        reader.SelectStream(u"Workbook");
        std::vector<uint8_t> original(static_cast<size_t>(reader.Length()));
        reader.ReadMem(original.data(), static_cast<int32_t>(original.size()));
        while (f.workbook.size() < StreamSize) {
            const size_t n = std::min(original.size(), StreamSize - f.workbook.size());
            f.workbook.insert(f.workbook.end(), original.begin(), original.begin() + static_cast<ptrdiff_t>(n));
        }
        source.Seek(0);
        zoz::TOle2File writer(source);
        zoz::TMemoryStream out;
        writer.PrepareForWrite(out, u"Workbook");
        writer.WriteMem(f.workbook.data(), f.workbook.size());
        writer.Complete();
        f.container = out.Data();
        return f;
    }();
    return files;
}

// Reads the whole input in pieces of the given size.
int64_t ReadAll(zoz::TDataInput& input, std::vector<uint8_t>& buffer, int32_t piece) {
    int64_t sum = 0;
    while (input.Position() < input.Length()) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(piece, input.Length() - input.Position()));
        input.ReadMem(buffer.data(), n);
        sum += buffer[0];
    }
    return sum;
}

// Reads record by record, as the record reader does: a four-byte header,
// then the record's data.
int64_t ReadRecords(zoz::TDataInput& input, std::vector<uint8_t>& buffer) {
    int64_t sum = 0;
    uint8_t header[4];
    while (!input.NextEof(3)) {
        input.ReadMem(header, 4);
        const int32_t size = header[2] | (header[3] << 8);
        input.ReadMem(buffer.data(), static_cast<int32_t>(std::min<int64_t>(size, input.Length() - input.Position())));
        sum += header[0];
    }
    return sum;
}

void Report(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(StreamSize));
}

void BM_Ole2Read(benchmark::State& state) {
    const auto& files = Files();
    std::vector<uint8_t> buffer(65536);
    static zoz::TMemoryStream stream(files.container);
    for (auto _ : state) {
        stream.Seek(0);
        zoz::TOle2File file(stream);
        file.SelectStream(u"Workbook");
        benchmark::DoNotOptimize(state.range(0) == 0 ? ReadRecords(file, buffer)
                                                     : ReadAll(file, buffer, static_cast<int32_t>(state.range(0))));
    }
    Report(state);
}

void BM_MemoryRead(benchmark::State& state) {
    const auto& files = Files();
    std::vector<uint8_t> buffer(65536);
    for (auto _ : state) {
        zoz::TMemoryDataInput input(files.workbook);
        benchmark::DoNotOptimize(state.range(0) == 0 ? ReadRecords(input, buffer)
                                                     : ReadAll(input, buffer, static_cast<int32_t>(state.range(0))));
    }
    Report(state);
}

}  // namespace

// Argument: the piece size of each read; 0 reads record by record.
BENCHMARK(BM_Ole2Read)->Arg(0)->Arg(16)->Arg(512)->Arg(8224)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryRead)->Arg(0)->Arg(16)->Arg(512)->Arg(8224)->Unit(benchmark::kMillisecond);

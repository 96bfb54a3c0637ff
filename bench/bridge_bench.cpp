// The grid-workbook bridge on a large sheet: importing 65,535 rows x 8
// columns of an xlwt workbook into a cell table with display texts,
// compared in the same run with python3-xlrd loading the same file, and
// exporting a 65,536 x 8 cell table into a new workbook.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TBridgeWorkbookIO.h"
#include "TCellTable.h"
#include "TCellTableGrid.h"
#include "zozGridExcel.h"
#include "zozULocale.h"
#include "zozXLSAdapter.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kBigFile = std::string(TEST_DATA_DIR) + "/corpus/perf/big65535-xlwt.xls";
constexpr int kBigRows = 65536;  // the header row and 65,535 data rows
constexpr int kBigCols = 8;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The best of three loads of the file by python3-xlrd, in seconds, timed
// inside Python so that the interpreter's start is not counted.
double XlrdLoadSeconds() {
    static const double seconds = [] {
        const std::string command = "/usr/bin/python3 -c \"import time, xlrd\n"
                                    "best = 1e9\n"
                                    "for _ in range(3):\n"
                                    "    t = time.perf_counter(); xlrd.open_workbook('" +
                                    kBigFile +
                                    "'); best = min(best, time.perf_counter() - t)\n"
                                    "print(best)\"";
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return 0.0;
        double best = 0.0;
        if (std::fscanf(pipe, "%lf", &best) != 1) best = 0.0;
        if (pclose(pipe) != 0) best = 0.0;
        return best;
    }();
    return seconds;
}

void ImportBigSheet(benchmark::State& state) {
    zoz::SetUserFormatSettings(zoz::InvariantFormatSettings());
    Clock::duration spent{};
    for (auto _ : state) {
        tower2pad::TCellTable table({10, 200, 2, 3});
        tower2pad::TCellTableGrid grid(table);
        zoz::TGridExcelIO io;
        tower2pad::ApplyProgramSettings(io);
        io.SetCellGrid(&grid);
        const Clock::time_point start = Clock::now();
        io.XLSImport(zoz::FromUtf8(kBigFile));
        spent += Clock::now() - start;
        if (table.RowCount() != kBigRows || table.ColCount() != kBigCols) state.SkipWithError("wrong table size");
        benchmark::DoNotOptimize(table.Cells(7, kBigRows - 1));
    }
    const double perImport = Seconds(spent) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBigRows * kBigCols);
    state.counters["xlrd_load_s"] = XlrdLoadSeconds();
    state.counters["xlrd_over_import"] = XlrdLoadSeconds() / perImport;
}

// The part of the import that reads the file: the workbook load alone.
void LoadBigWorkbook(benchmark::State& state) {
    for (auto _ : state) {
        zoz::TXLSFile file;
        file.Connect();
        file.OpenFile(zoz::FromUtf8(kBigFile));
        benchmark::DoNotOptimize(file.MaxRow());
        file.Disconnect();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBigRows * kBigCols);
}

// An output table of 65,536 rows x 8 columns: a header row, then a node
// name, a load case and six numbers with a decimal point per row.
void FillBigTable(tower2pad::TCellTable& table) {
    const char16_t* header[kBigCols] = {u"Node", u"Case", u"N", u"Mx", u"My", u"Qx", u"Qy", u"Mz"};
    for (int c = 0; c < kBigCols; ++c) table.SetCells(c, 0, header[c]);
    for (int r = 1; r < kBigRows; ++r) {
        table.SetCells(0, r, zoz::FromUtf8(std::to_string(r)));
        table.SetCells(1, r, u"1 g");
        for (int c = 2; c < kBigCols; ++c)
            table.SetCells(c, r, zoz::FromUtf8(std::to_string((r * 37 + c * 101) % 20000 - 10000) + "." +
                                               std::to_string(10 + (r + c) % 90)));
    }
}

void ExportBigTable(benchmark::State& state) {
    zoz::SetUserFormatSettings(zoz::InvariantFormatSettings());
    tower2pad::TCellTable table({kBigCols, kBigRows, 1, 1});
    FillBigTable(table);
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "tower2pad-bridge-bench.xls";
    for (auto _ : state) {
        std::filesystem::remove(out);
        tower2pad::TCellTableGrid grid(static_cast<const tower2pad::TCellTable&>(table));
        zoz::TGridExcelIO io;
        tower2pad::ApplyProgramSettings(io);
        io.SetCellGrid(&grid);
        if (!io.XLSExport(zoz::FromUtf8(out.string()))) state.SkipWithError("not written");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBigRows * kBigCols);
    std::filesystem::remove(out);
}

}  // namespace

BENCHMARK(ImportBigSheet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(LoadBigWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ExportBigTable)->Unit(benchmark::kMillisecond)->UseRealTime();

// The jobs a user runs, timed as whole processes against the peers doing
// the same job, on the 65,535 x 8 workbook as LibreOffice writes it:
//   show     tower2pad-cli show (load, render every cell, print)
//            against python3-xlrd loading the file;
//   convert  tower2pad-cli convert (load, convert, save 65,535 x 6 typed
//            cells) against python3-xlrd reading and xlwt writing the
//            same cells;
//   show of a small workbook with a cell at IV65536, whose used area is
//            the whole sheet, to see that its time goes with that area.
// Each job runs on one core (taskset -c 0: CPU time of the process, user
// and system) and on all cores (wall time); the best of the repetitions
// counts. At the end the ratios and the peak memory of show are printed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kWorkDir = fs::path(BENCH_WORK_DIR);
const fs::path kSource = fs::path(TEST_DATA_DIR) / "corpus" / "perf" / "big65535-xlwt.xls";
const std::string kCli = TOWER2PAD_CLI;
const std::string kPython = "/usr/bin/python3";

// What one run of a process cost.
struct TRunCost {
    double CpuSeconds = 0;   // user + system of the process
    double WallSeconds = 0;
    double PeakMiB = 0;      // its largest resident set
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs argv with standard output sent to /dev/null; fails on a non-zero exit.
TRunCost RunProcess(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("lost " + argv[0]);
    TRunCost cost;
    cost.WallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(argv[0] + " failed");
    cost.CpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    cost.PeakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return cost;
}

// The workbook as LibreOffice saves it, made once in the work folder.
const fs::path& LibreOfficeFile() {
    static const fs::path file = [] {
        const fs::path made = kWorkDir / kSource.filename();
        if (!fs::exists(made)) {
            fs::create_directories(kWorkDir);
            RunProcess({"/usr/bin/soffice", "-env:UserInstallation=file://" + (kWorkDir / "lo-profile").string(),
                        "--headless", "--convert-to", "xls", "--outdir", kWorkDir.string(), kSource.string()});
        }
        return made;
    }();
    return file;
}

// A small workbook with one more cell at IV65536, the last cell of a sheet:
// a used area of 65,536 x 256 cells in a file of a few kilobytes, made once
// by tower2pad-cli copy.
const fs::path& FarCornerFile() {
    static const fs::path file = [] {
        const fs::path made = kWorkDir / "far-corner.xls";
        if (!fs::exists(made)) {
            fs::create_directories(kWorkDir);
            const fs::path small = fs::path(TEST_DATA_DIR) / "corpus" / "writers" / "reactions-libreoffice.xls";
            RunProcess({kCli, "copy", small.string(), made.string(), "--set", "IV65536=1"});
        }
        return made;
    }();
    return file;
}

// The peers' jobs as Python scripts, written once.
fs::path PeerScript(const std::string& name, const std::string& body) {
    const fs::path script = kWorkDir / name;
    if (!fs::exists(script)) {
        fs::create_directories(kWorkDir);
        std::FILE* f = std::fopen(script.c_str(), "w");
        if (f == nullptr) throw std::runtime_error("cannot write " + script.string());
        std::fputs(body.c_str(), f);
        std::fclose(f);
    }
    return script;
}

const char* const kXlrdLoad =
    "import sys, xlrd\n"
    "xlrd.open_workbook(sys.argv[1])\n";

// The six columns the converter copies, in its output order (layout Y).
const char* const kXlrdXlwtConvert =
    "import sys, xlrd, xlwt\n"
    "sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
    "out = xlwt.Workbook()\n"
    "target = out.add_sheet('Sheet1')\n"
    "columns = (0, 4, 7, 6, 3, 2)\n"
    "for r in range(sheet.nrows):\n"
    "    row = sheet.row_values(r)\n"
    "    for c, source in enumerate(columns):\n"
    "        if source < len(row):\n"
    "            target.write(r, c, row[source])\n"
    "out.save(sys.argv[2])\n";

// The best cost of each job, for the closing table.
std::map<std::string, TRunCost>& Best() {
    static std::map<std::string, TRunCost> best;
    return best;
}

void Remember(const std::string& job, const TRunCost& cost) {
    auto [it, fresh] = Best().try_emplace(job, cost);
    if (fresh) return;
    it->second.CpuSeconds = std::min(it->second.CpuSeconds, cost.CpuSeconds);
    it->second.WallSeconds = std::min(it->second.WallSeconds, cost.WallSeconds);
    it->second.PeakMiB = std::min(it->second.PeakMiB, cost.PeakMiB);
}

std::vector<std::string> OnOneCore(std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"/usr/bin/taskset", "-c", "0"});
    return argv;
}

// Times a job: on one core it reports CPU time, on all cores wall time.
void TimeJob(benchmark::State& state, const std::string& job, const std::vector<std::string>& argv, bool oneCore) {
    for (auto _ : state) {
        const TRunCost cost = RunProcess(oneCore ? OnOneCore(argv) : argv);
        state.SetIterationTime(oneCore ? cost.CpuSeconds : cost.WallSeconds);
        state.counters["peak_MiB"] = cost.PeakMiB;
        Remember(job + (oneCore ? " 1 core" : " all cores"), cost);
    }
}

std::vector<std::string> ShowJob() { return {kCli, "show", LibreOfficeFile().string()}; }
std::vector<std::string> FarCornerShowJob() { return {kCli, "show", FarCornerFile().string()}; }
std::vector<std::string> ConvertJob() {
    return {kCli, "convert", LibreOfficeFile().string(), (kWorkDir / "converted.xls").string(), "--force"};
}
std::vector<std::string> XlrdLoadJob() {
    return {kPython, PeerScript("xlrd_load.py", kXlrdLoad).string(), LibreOfficeFile().string()};
}
std::vector<std::string> XlrdXlwtJob() {
    return {kPython, PeerScript("xlrd_xlwt.py", kXlrdXlwtConvert).string(), LibreOfficeFile().string(),
            (kWorkDir / "xlwt-written.xls").string()};
}

void BM_Show(benchmark::State& s) { TimeJob(s, "tower2pad show", ShowJob(), s.range(0) == 1); }
void BM_ShowFarCorner(benchmark::State& s) {
    TimeJob(s, "tower2pad show far corner", FarCornerShowJob(), s.range(0) == 1);
}
void BM_Convert(benchmark::State& s) { TimeJob(s, "tower2pad convert", ConvertJob(), s.range(0) == 1); }
void BM_XlrdLoad(benchmark::State& s) { TimeJob(s, "xlrd load", XlrdLoadJob(), s.range(0) == 1); }
void BM_XlrdXlwt(benchmark::State& s) { TimeJob(s, "xlrd+xlwt convert", XlrdXlwtJob(), s.range(0) == 1); }

// Argument 1: one core (CPU time); 0: all cores (wall time).
#define JOB_BENCHMARK(fn) \
    BENCHMARK(fn)->ArgName("one_core")->Arg(1)->Arg(0)->UseManualTime()->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly(true)->Unit( \
        benchmark::kMillisecond)

JOB_BENCHMARK(BM_Show);
JOB_BENCHMARK(BM_XlrdLoad);
JOB_BENCHMARK(BM_Convert);
JOB_BENCHMARK(BM_XlrdXlwt);
JOB_BENCHMARK(BM_ShowFarCorner);

void PrintRatio(const char* what, const std::string& ours, const std::string& peer, double goal) {
    for (const char* where : {" 1 core", " all cores"}) {
        const auto oc = Best().find(ours + where);
        const auto pc = Best().find(peer + where);
        if (oc == Best().end() || pc == Best().end()) continue;
        const bool cpu = std::string(where) == " 1 core";
        const double a = cpu ? oc->second.CpuSeconds : oc->second.WallSeconds;
        const double b = cpu ? pc->second.CpuSeconds : pc->second.WallSeconds;
        std::printf("%-8s%-11s %s %8.1f ms   peer %8.1f ms   ratio %6.1fx   goal %gx\n", what, where,
                    cpu ? "CPU " : "wall", a * 1e3, b * 1e3, b / a, goal);
    }
}

void PrintSummary() {
    std::printf("\nBest of the repetitions (CPU time on one core, wall time on all cores):\n");
    PrintRatio("show", "tower2pad show", "xlrd load", 30);
    PrintRatio("convert", "tower2pad convert", "xlrd+xlwt convert", 40);
    const auto show = Best().find("tower2pad show 1 core");
    if (show != Best().end()) {
        const double fileMiB = static_cast<double>(fs::file_size(LibreOfficeFile())) / (1024.0 * 1024.0);
        std::printf("show peak memory %.1f MiB = %.1fx the file (%.1f MiB), goal 4x\n", show->second.PeakMiB,
                    show->second.PeakMiB / fileMiB, fileMiB);
    }
    // The time of a sheet whose used area is the whole sheet goes with the
    // area, not with the file: per cell of the area it is of the order of
    // the big workbook's time per cell.
    const auto far = Best().find("tower2pad show far corner 1 core");
    if (far != Best().end() && show != Best().end()) {
        constexpr double kFarCells = 65536.0 * 256.0;
        constexpr double kBigCells = 65535.0 * 8.0;
        std::printf("show of a %.0f KiB file with a 65,536 x 256 used area: CPU %.0f ms = %.1f ns a cell of the area"
                    " (the 65,535 x 8 workbook: %.1f ns a cell)\n",
                    static_cast<double>(fs::file_size(FarCornerFile())) / 1024.0, far->second.CpuSeconds * 1e3,
                    far->second.CpuSeconds * 1e9 / kFarCells, show->second.CpuSeconds * 1e9 / kBigCells);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}

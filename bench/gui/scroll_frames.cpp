// The window's table scrolled through a 65,535-row workbook, frame by
// frame: the workbook is imported into the input table as the Load command
// imports it, then the view scrolls from its first row to its last one page
// at a time (and back by single rows over the last pages), each step painted
// at once. Prints the import time and the paint time of the frames: the
// median, the 99th percentile and the longest one, against the 100 ms a
// frame may take while the user scrolls. Runs on the offscreen platform
// unless another one is set; not a test, a measurement.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TBridgeWorkbookIO.h"
#include "TCellGrid.h"
#include "TCellTableGrid.h"
#include "zozGridExcel.h"
#include "zozULocale.h"

namespace {

constexpr int kFrameBudgetMs = 100;

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const size_t at = static_cast<size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

// The time of one synchronous paint of the table's view after it scrolled
// to the row.
double FrameAt(tower2pad::TCellGrid& grid, int value) {
    QElapsedTimer timer;
    timer.start();
    grid.verticalScrollBar()->setValue(value);
    grid.viewport()->repaint();
    QCoreApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string file = argc > 1 ? argv[1] : std::string(CORPUS_DIR "/perf/big65535-xlwt.xls");

    tower2pad::TCellGrid grid;
    grid.resize(520, 560);
    grid.show();
    tower2pad::TCellTableGrid view(grid.Table());
    zoz::TGridExcelIO io;
    tower2pad::ApplyProgramSettings(io);
    io.SetCellGrid(&view);

    QElapsedTimer import;
    import.start();
    try {
        io.XLSImport(zoz::FromUtf8(file));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), e.what());
        return 1;
    }
    grid.viewport()->update();
    QCoreApplication::processEvents();
    const double importMs = static_cast<double>(import.nsecsElapsed()) / 1e6;

    QScrollBar* bar = grid.verticalScrollBar();
    const int page = std::max(1, bar->pageStep());
    std::vector<double> frames;
    for (int value = bar->minimum(); value <= bar->maximum(); value += page) frames.push_back(FrameAt(grid, value));
    frames.push_back(FrameAt(grid, bar->maximum()));
    for (int value = bar->maximum(); value > std::max(bar->minimum(), bar->maximum() - 4 * page); --value)
        frames.push_back(FrameAt(grid, value));

    const double longest = *std::max_element(frames.begin(), frames.end());
    std::printf("%s: %d rows x %d columns imported in %.0f ms\n", file.c_str(), grid.Table().RowCount(),
                grid.Table().ColCount(), importMs);
    std::printf("%zu frames scrolling first to last row: median %.2f ms, 99th percentile %.2f ms, longest %.2f ms"
                " (budget %d ms: %s)\n",
                frames.size(), Percentile(frames, 0.5), Percentile(frames, 0.99), longest, kFrameBudgetMs,
                longest <= kFrameBudgetMs ? "kept" : "exceeded");
    return 0;
}

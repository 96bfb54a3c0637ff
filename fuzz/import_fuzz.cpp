// Fuzz target for the paths a user takes: the bytes as an ".xls" file that
// the window's Load imports into the input table (cell results, then formula
// texts), whose table is then saved as a new workbook, and whose workbook is
// saved again as it was loaded. Inputs whose used area passes a bound are
// skipped: a file of a few kilobytes can reach IV65536, and the import of 16
// million cells is the file's own size, not a hang. Damage may only end in
// the engine's messages.
// Built by fuzz/CMakeLists.txt (`make fuzz`: libFuzzer; a replay of the seeds
// in CTest otherwise).
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "TBridgeWorkbookIO.h"
#include "TCellTable.h"
#include "TConversion.h"
#include "zozUCoreMessages.h"
#include "zozUStreams.h"
#include "zozUXlsWorkSheet.h"
#include "zozUXlsWorkbook.h"
#include "zozXLSAdapter.h"
#include "zozXlsBaseTemplateStore.h"

namespace {

using namespace zoz;

// Cells of the used areas of all sheets that an input may have: a table of
// reactions of 400 rows and 10 columns. An import and export take some
// hundred microseconds per cell under the sanitizers, so that a larger area
// passes the time limit by its size alone.
constexpr int64_t UsedAreaLimit = 1 << 12;

// Every file name reads the input.
class TInputStore final : public TXlsBaseTemplateStore {
public:
    TInputStore(const uint8_t* data, size_t size) : FData(data, data + size) {}
    TBytes GetStoredFile(const WideString&) const override { return FData; }
    bool IsUpToDate() const override { return true; }
    void Refresh() override {}

private:
    TBytes FData;
};

// The rows of a sheet's used area reach its last ROW record or cell, as the
// import sizes the table; a sheet of rows without cells still has a column.
int64_t UsedArea(TXLSFile& file) {
    const TWorkbook* book = file.Workbook();
    int64_t area = 0;
    for (int32_t i = 0; book != nullptr && i < book->SheetCount(); ++i)
        if (const TWorkSheet* sheet = book->WorkSheets(i); sheet != nullptr) {
            const TCells& cells = sheet->Cells();
            const int64_t rows = std::max<int64_t>(cells.RowList().Count(), cells.CellRowCount());
            area += rows * std::max(cells.MaxCol(), 1);
        }
    return area;
}

// The file the table is saved as: one per fuzzing process.
std::string SavedTableName() {
    return (std::filesystem::temp_directory_path() / ("import_fuzz-" + std::to_string(::getpid()) + ".xls")).string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string saved = SavedTableName();
    TInputStore store(data, size);
    TXLSAdapter adapter;
    adapter.TemplateStore = &store;
    TXLSFile file(&adapter);
    try {
        file.OpenFile(u"input.xls");
    } catch (const Exception&) {
        return 0;
    }
    if (UsedArea(file) > UsedAreaLimit) return 0;

    tower2pad::TBridgeWorkbookIO io(adapter);
    tower2pad::TCellTable table(tower2pad::InputTableShape);
    try {
        io.ImportSheet(u"input.xls", 1, table, {}, tower2pad::TSheetTexts::Formulas);
        io.ImportSheet(u"input.xls", 1, table, {}, tower2pad::TSheetTexts::Results);
    } catch (const Exception&) {
        return 0;
    }
    try {
        tower2pad::TBridgeWorkbookIO().Export(table, FromUtf8(saved), [](const std::u16string&) { return true; });
    } catch (const Exception&) {
    }
    std::error_code ignored;
    std::filesystem::remove(saved, ignored);
    try {
        TMemoryStream out;
        file.Save(false, u"", {}, {}, &out);
    } catch (const Exception&) {
    }
    return 0;
}

// libFuzzer entry: the bytes as a compound file whose stream "Workbook" is
// loaded as a whole workbook, its cells (those that exist), hyperlinks and
// defined names read and, when that succeeds, saved again. Damage may only end in the engine's general
// exception; a save that succeeds must place every sheet where the size
// computation said.
// Built by fuzz/CMakeLists.txt (`make fuzz`: libFuzzer; a replay of the seeds
// in CTest otherwise).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zozUCoreMessages.h"
#include "zozUDataStream.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"
#include "zozUXlsNameFormulas.h"
#include "zozUXlsWorkSheet.h"
#include "zozUXlsWorkbook.h"

namespace {

// Cells of a used area read one by one: a file of a few bytes can place a
// cell at IV65536, whose area of 16 million cells is the file's own size.
constexpr int64_t ReadAreaLimit = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zoz::TMemoryStream input(std::vector<uint8_t>(data, data + size));
    zoz::TWorkbook book;
    try {
        zoz::TOle2File file(input);
        file.SelectStream(u"Workbook");
        // As the program loads: from the stream read into memory.
        zoz::TMemoryDataInput image = file.ReadStreamImage();
        book.LoadFromStream(image);
    } catch (const zoz::Exception&) {
        return 0;
    }
    // The cells, as an import reads them (row by row, while they are still
    // kept as bytes) when the used area is small enough to walk, and then
    // every cell record that exists, as an edit reads it.
    for (int32_t i = 0; i < book.SheetCount(); ++i) {
        zoz::TWorkSheet* sheet = book.WorkSheets(i);
        if (sheet == nullptr) continue;
        zoz::TCells& cells = sheet->Cells();
        const int32_t rows = cells.CellRowCount();
        const int32_t cols = cells.MaxCol();
        if (int64_t{rows} * cols <= ReadAreaLimit) {
            std::vector<zoz::TXlsCellValue> values(static_cast<size_t>(cols));
            for (int32_t r = 0; r < rows; ++r) {
                std::fill(values.begin(), values.end(), zoz::TXlsCellValue{});
                try {
                    cells.GetRowValues(r, 0, values);
                } catch (const zoz::Exception&) {
                }
            }
        }
        for (const auto& row : cells.CellList())
            for (const auto& cell : *row) {
                try {
                    cells.GetValue(cell->Row(), cell->Column());
                } catch (const zoz::Exception&) {
                }
            }
    }
    // Every hyperlink's range and properties, as inspect reads them.
    for (int32_t i = 0; i < book.SheetCount(); ++i) {
        const zoz::TWorkSheet* sheet = book.WorkSheets(i);
        if (sheet == nullptr) continue;
        for (const zoz::THLinkRecord* link : sheet->HLinks()) {
            try {
                link->GetCellRange();
                link->GetProperties();
            } catch (const zoz::Exception&) {
            }
        }
    }
    // Every defined name's rectangle and formula text, as inspect reads them.
    const zoz::TWorkbookGlobals& globals = book.Globals();
    const zoz::TWorkbookFormulaContext context(globals.References(), globals.Names(), globals.BoundSheets());
    for (const zoz::TNameRecord* name : globals.Names()) {
        try {
            name->GetR1();
            name->RefersToSheet([&](int32_t externSheet) { return globals.References().GetSheet(externSheet); });
            zoz::NameFormulaText(*name, context);
        } catch (const zoz::Exception&) {
        }
    }
    try {
        zoz::TMemoryDataOutput output;
        book.SaveToStream(output, false);
        int64_t computed = book.Globals().TotalSize();
        for (const auto& sheet : book.Sheets()) computed += sheet->FixTotalSize(false);
        if (computed != output.Position()) std::abort();
    } catch (const zoz::Exception&) {
    }
    return 0;
}

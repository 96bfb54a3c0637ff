// libFuzzer entry: the bytes as a compound file whose stream "Workbook" is
// loaded as a whole workbook, its cells, hyperlinks and defined names read
// and, when that succeeds, saved again. Damage may only end in the engine's general
// exception; a save that succeeds must place every sheet where the size
// computation said.
// Built by fuzz/CMakeLists.txt (libFuzzer with TOWER2PAD_FUZZ, a replay of
// the test fixtures otherwise).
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
    // Every cell of the used area, read as an import reads it.
    for (int32_t i = 0; i < book.SheetCount(); ++i) {
        zoz::TWorkSheet* sheet = book.WorkSheets(i);
        if (sheet == nullptr) continue;
        zoz::TCells& cells = sheet->Cells();
        const int32_t rows = std::min(cells.CellRowCount(), 65536);
        const int32_t cols = std::min(cells.MaxCol(), 256);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c) {
                try {
                    cells.GetValue(r, c);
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

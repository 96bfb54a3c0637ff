// Fuzz target for drawing records: the input is records (identifier, length,
// data); MSODRAWINGGROUP records and the CONTINUE records after them are
// placed in the globals of the embedded one-sheet workbook, all others
// (MSODRAWING, OBJ, TXO, NOTE, CONTINUE...) in its sheet before WINDOW2. The
// workbook is loaded; its pictures, their anchors and bytes are read; rows
// and columns are inserted and deleted across the objects, the sheet is
// copied and the workbook saved, where the size computation says. Damage
// may only end in the engine's messages.
// Built by fuzz/CMakeLists.txt (`make fuzz`: libFuzzer; a replay of the seeds
// in CTest otherwise).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zozUCoreMessages.h"
#include "zozUDataStream.h"
#include "zozUEscherRecords.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"
#include "zozUXlsSheetRecords.h"
#include "zozUXlsWorkSheet.h"
#include "zozUXlsWorkbook.h"
#include "zozXlsBaseTemplateStore.h"

namespace {

using namespace zoz;

constexpr uint16_t kEof = xlr_EOF;
constexpr uint16_t kWindow2 = TWindow2Record::kId;
constexpr uint16_t kDrawingGroup = TDrawingGroupRecord::kId;
constexpr uint16_t kContinue = xlr_CONTINUE;
constexpr size_t kHeaderSize = sizeof(uint16_t) * 2;  // identifier and data size

// The workbook stream of the embedded empty workbook, cut where the records
// go: before the globals' EOF and before the sheet's WINDOW2.
struct TFrame {
    std::vector<uint8_t> Stream;
    size_t GlobalsEnd = 0;
    size_t SheetPlace = 0;
};

TFrame LoadFrame() {
    const std::span<const uint8_t> file = EmbeddedEmptySheet();
    TMemoryStream input(std::vector<uint8_t>(file.begin(), file.end()));
    TOle2File container(input);
    container.SelectStream(u"Workbook");
    TFrame frame;
    frame.Stream = *container.ReadStreamImage().Image();
    for (size_t pos = 0; pos + kHeaderSize <= frame.Stream.size();) {
        const uint16_t id = GetWord(frame.Stream, pos);
        if (id == kEof && frame.GlobalsEnd == 0) frame.GlobalsEnd = pos;
        if (id == kWindow2 && frame.SheetPlace == 0) frame.SheetPlace = pos;
        pos += kHeaderSize + GetWord(frame.Stream, pos + 2);
    }
    if (frame.GlobalsEnd == 0 || frame.SheetPlace <= frame.GlobalsEnd) std::abort();
    return frame;
}

// The frame with the input's records in their places.
std::vector<uint8_t> Spliced(const TFrame& frame, const uint8_t* data, size_t size) {
    std::vector<uint8_t> globals;
    std::vector<uint8_t> sheet;
    bool inGroup = false;
    for (size_t pos = 0; pos + kHeaderSize <= size;) {
        const uint16_t id = GetWord({data, size}, pos);
        const size_t len = std::min<size_t>(GetWord({data, size}, pos + 2), size - pos - kHeaderSize);
        inGroup = id == kDrawingGroup || (inGroup && id == kContinue);
        std::vector<uint8_t>& target = inGroup ? globals : sheet;
        const size_t at = target.size();
        target.insert(target.end(), data + pos, data + pos + kHeaderSize + len);
        SetWord(TMutableByteSpan(target).subspan(at), 2, static_cast<uint16_t>(len));
        pos += kHeaderSize + len;
    }
    const auto& s = frame.Stream;
    std::vector<uint8_t> out(s.begin(), s.begin() + static_cast<ptrdiff_t>(frame.GlobalsEnd));
    out.insert(out.end(), globals.begin(), globals.end());
    out.insert(out.end(), s.begin() + static_cast<ptrdiff_t>(frame.GlobalsEnd),
               s.begin() + static_cast<ptrdiff_t>(frame.SheetPlace));
    out.insert(out.end(), sheet.begin(), sheet.end());
    out.insert(out.end(), s.begin() + static_cast<ptrdiff_t>(frame.SheetPlace), s.end());
    return out;
}

template <class F>
void Quietly(F&& operation) {
    try {
        operation();
    } catch (const Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TFrame frame = LoadFrame();
    const std::vector<uint8_t> stream = Spliced(frame, data, size);
    TWorkbook book;
    try {
        TMemoryDataInput in({stream.data(), stream.size()});
        book.LoadFromStream(in);
    } catch (const Exception&) {
        return 0;
    }
    TWorkSheet* sheet = book.WorkSheets(0);
    if (sheet == nullptr) return 0;
    TDrawing& drawing = sheet->Drawing();
    for (int32_t i = 0; i < drawing.DrawingCount(); ++i) {
        Quietly([&] { drawing.GetDrawingName(i); });
        Quietly([&] { drawing.GetDrawingRow(i); });
        Quietly([&] { drawing.SetAnchor(i, drawing.GetAnchor(i)); });
        Quietly([&] { drawing.GetDrawingFromStream(i); });
    }
    Quietly([&] { book.InsertAndCopyRowsAndCols(0, 0, 1, 3, 2, 0, 1, 3, 1, false); });
    Quietly([&] { book.DeleteRowsAndCols(0, 1, 2, 0, 1); });
    Quietly([&] { book.InsertSheets(0, 1, 1); });
    try {
        TMemoryDataOutput output;
        book.SaveToStream(output, false);
        int64_t computed = book.Globals().TotalSize();
        for (const auto& s : book.Sheets()) computed += s->FixTotalSize(false);
        if (computed != output.Position()) std::abort();
    } catch (const Exception&) {
    }
    return 0;
}

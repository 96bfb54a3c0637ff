// Fuzz target for hyperlink records: the input is records as a worksheet
// holds them (identifier, length, data), HLINK records each with the
// HLINKTOOLTIP that may follow it. Every link's range and properties are
// read; a link whose properties read is rebuilt from them, which must give
// the same properties back, and is written, alone and as a copy, in the
// bytes its size says. Damage may only end in the engine's messages.
// Built by fuzz/CMakeLists.txt (`make fuzz`: libFuzzer; a replay of the seeds
// in CTest otherwise).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "zozUCoreMessages.h"
#include "zozUDataStream.h"
#include "zozUExcelRecords.h"
#include "zozUXlsHLinks.h"
#include "zozUXlsSheet.h"

namespace {

using namespace zoz;

void CheckSize(TBaseRecord& r) {
    TCountingDataOutput counting;
    r.SaveToStream(counting);
    if (counting.Position() != r.TotalSize()) std::abort();
}

void Exercise(THLinkRecord& link) {
    THyperLink properties;
    try {
        link.GetCellRange();
        properties = link.GetProperties();
    } catch (const Exception&) {
        return;
    }
    try {
        link.SetProperties(properties);
    } catch (const Exception&) {
        return;
    }
    if (link.GetProperties() != properties) std::abort();
    CheckSize(link);
    std::unique_ptr<TBaseRecord> copy = link.CopyTo();
    CheckSize(*copy);
    try {
        link.Offset(1, 1);
    } catch (const Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryDataInput in({data, size});
    std::unique_ptr<THLinkRecord> link;
    try {
        TRecordHeader header;
        ReadRecordHeader(in, header);
        for (;;) {
            const bool last = in.NextEof(3);
            std::unique_ptr<TBaseRecord> record = LoadRecord(in, header);
            if (dynamic_cast<THLinkRecord*>(record.get()) != nullptr) {
                if (link) Exercise(*link);
                link = RecordAs<THLinkRecord>(record);
            } else if (dynamic_cast<TScreenTipRecord*>(record.get()) != nullptr && link) {
                link->SetScreenTip(RecordAs<TScreenTipRecord>(record));
            }
            if (last) break;
        }
    } catch (const Exception&) {
    }
    if (link) Exercise(*link);
    return 0;
}

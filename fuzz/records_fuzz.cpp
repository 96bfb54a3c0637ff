// Reads arbitrary bytes as a workbook stream, record by record, the way the
// section loaders do. Every record must be refused with the engine's message
// or be held so that its size matches what it writes, alone and as a copy.
// Built by fuzz/CMakeLists.txt (`make fuzz`: libFuzzer; a replay of the seeds
// in CTest otherwise).
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "zozUCoreMessages.h"
#include "zozUDataStream.h"
#include "zozUExcelRecords.h"

namespace {

void CheckSize(zoz::TBaseRecord& r) {
    zoz::TCountingDataOutput counting;
    r.SaveToStream(counting);
    if (counting.Position() != r.TotalSize()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zoz::TMemoryDataInput in({data, size});
    zoz::TRecordHeader header;
    try {
        zoz::ReadRecordHeader(in, header);
        for (;;) {
            // With fewer than four bytes after this header, the next one is
            // the closing EOF and the stream is done.
            const bool last = in.NextEof(3);
            std::unique_ptr<zoz::TBaseRecord> record = zoz::LoadRecord(in, header);
            CheckSize(*record);
            std::unique_ptr<zoz::TBaseRecord> copy = record->CopyTo();
            CheckSize(*copy);
            if (last) break;
        }
    } catch (const zoz::Exception&) {
        // A damaged stream is refused with a message.
    }
    return 0;
}

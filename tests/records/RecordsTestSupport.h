// Shared pieces of the record tests: record data filled with counting
// bytes and a reader that loads records from bytes as a section loader
// does.
#pragma once

#include <memory>
#include <string>

#include "FailureOf.h"
#include "RecordBytes.h"
#include "zozUDataStream.h"
#include "zozUExcelRecords.h"

namespace zoz::test {

using testsupport::FailureOf;

// Record data of size bytes, counting up from first.
inline Bytes Filled(size_t size, uint8_t first = 0) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(first + i);
    return out;
}

// Reads records from bytes the way a section loader does.
class TRecordReader {
public:
    explicit TRecordReader(Bytes aBytes) : FBytes(std::move(aBytes)), FInput(FBytes) {
        ReadRecordHeader(FInput, Header);
    }
    std::unique_ptr<TBaseRecord> Next() { return LoadRecord(FInput, Header); }
    const TMemoryDataInput& Input() const { return FInput; }

    TRecordHeader Header;

private:
    Bytes FBytes;
    TMemoryDataInput FInput;
};

}  // namespace zoz::test

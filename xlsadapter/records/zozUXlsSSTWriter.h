// Writes the shared string table as an SST record with CONTINUE records.
// The same walk sizes the table when it runs against a counting output, so
// the size and the bytes always agree.
#pragma once

#include <cstdint>

#include "zozUDataStream.h"
#include "zozUXlsSST.h"

namespace zoz {

class TSSTWriter {
public:
    // Bytes of a whole record: header and the largest data a record carries.
    static constexpr size_t kRecordSize = 4 + MaxRecordDataSize;
    // A string never starts with less room than this left in a record.
    static constexpr size_t kMinStringRoom = 32;

    // With aStamp set, every entry of it receives its index, stream position
    // and record offset; aStamp is the table being written or none.
    TSSTWriter(const TSST& aSST, TDataOutput& aOut, TSST* aStamp);
    TSSTWriter(const TSSTWriter&) = delete;
    TSSTWriter& operator=(const TSSTWriter&) = delete;

    void Write();

private:
    size_t Room() const noexcept { return kRecordSize - FFilled; }
    void Start(uint16_t aId);
    void WriteRecord();
    // Writes the record built so far and starts a CONTINUE record.
    void Flush();
    void Put(const void* aBytes, size_t aCount);
    void Put8(uint8_t v) { Put(&v, 1); }
    void Put16(uint16_t v);
    void Put32(uint32_t v);

    void WriteEntry(uint32_t aEntry);
    // How many of the aCount characters from aFrom have an 8-bit form.
    static size_t NarrowPrefix(const TExcelStringImage& aImage, size_t aFrom, size_t aCount);
    void PutChars(const TExcelStringImage& aImage, size_t aFrom, size_t aCount, bool aWide);
    // The characters in parts, each 8-bit or 16-bit, whichever holds more.
    void WriteChars(const TExcelStringImage& aImage, size_t aOptionAt);
    // Bytes in pieces of whole 4-byte units, with no option byte at a boundary.
    void WritePieces(TByteSpan aBytes);

    const TSST& FSST;
    TDataOutput& FOut;
    TSST* FStamp;
    int64_t FRecordStart = 0;
    size_t FFilled = 0;
    uint8_t FRecord[kRecordSize];
};

}  // namespace zoz

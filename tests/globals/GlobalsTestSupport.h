// Shared helpers of the workbook-globals tests: the workbook stream of a
// corpus file, loading the globals section from a stream, and the records
// of small hand-made streams.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CompoundStreams.h"
#include "FailureOf.h"
#include "RecordBytes.h"
#include "TestFiles.h"
#include "zozUExcelRecords.h"
#include "zozUXlsWorkbookGlobals.h"

namespace zoz::test {

using testsupport::DataPath;
using testsupport::FailureOf;
using testsupport::ReadBytes;

// The stream "Workbook" of a compound file, read through the container.
inline Bytes WorkbookStream(const std::string& xlsPath) {
    return testsupport::StreamOf(ReadBytes(xlsPath), u"Workbook");
}

// Loads the globals section at the start of the input, the way the workbook
// does: the BOF is read first and handed to the section.
inline void LoadGlobals(TDataInput& in, TWorkbookGlobals& globals, TRecordHeader& header) {
    ReadRecordHeader(in, header);
    std::unique_ptr<TBaseRecord> first = LoadRecord(in, header);
    auto* bof = dynamic_cast<TBOFRecord*>(first.get());
    if (bof == nullptr) throw std::runtime_error("the stream does not start with a BOF");
    first.release();
    globals.LoadFromStream(in, header, std::unique_ptr<TBOFRecord>(bof), globals.SST());
}

inline void LoadGlobals(const Bytes& stream, TWorkbookGlobals& globals) {
    TMemoryDataInput in(stream);
    TRecordHeader header;
    LoadGlobals(in, globals, header);
}

inline std::vector<uint16_t> Ids(const std::vector<TRawRecord>& records) {
    std::vector<uint16_t> out;
    for (const TRawRecord& r : records) out.push_back(r.Id);
    return out;
}

// BOUNDSHEET data: offset, option flags, an 8-bit name.
inline Bytes BoundSheetData(uint16_t flags, const std::string& name) {
    Bytes d;
    d.reserve(8 + name.size());
    for (uint8_t b : {uint8_t{0}, uint8_t{0}, uint8_t{0}, uint8_t{0}, static_cast<uint8_t>(flags),
                      static_cast<uint8_t>(flags >> 8), static_cast<uint8_t>(name.size()), uint8_t{0}})
        d.push_back(b);
    d.insert(d.end(), name.begin(), name.end());
    return d;
}

// A WINDOW1 record with the active sheet and the first visible tab.
inline Bytes Window1(uint16_t width, uint16_t height, uint16_t active) {
    return Rec(0x003D, {0, 0, 0, 0, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                        static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 0x38, 0,
                        static_cast<uint8_t>(active), 0, 0, 0, 1, 0, 0x58, 2});
}

}  // namespace zoz::test

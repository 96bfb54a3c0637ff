// Shared helpers of the workbook-globals tests: fixture files, the workbook
// stream of a corpus file, loading the globals section from a stream, and
// building small record streams by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "zozUExcelRecords.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"
#include "zozUXlsWorkbookGlobals.h"

namespace zoz::test {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    EXPECT_TRUE(f.good()) << path;
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline std::string DataPath(const std::string& relative) { return std::string(TEST_DATA_DIR) + "/" + relative; }

// The stream "Workbook" of a compound file, read through the container.
inline Bytes WorkbookStream(const std::string& xlsPath) {
    TMemoryStream file(ReadBytes(xlsPath));
    TOle2File ole(file);
    ole.SelectStream(u"Workbook");
    Bytes out(static_cast<size_t>(ole.Length()));
    ole.ReadMem(out.data(), static_cast<int32_t>(out.size()));
    return out;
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

// One record as it stands in a stream: header and data.
inline Bytes Rec(uint16_t id, const Bytes& data = {}) {
    Bytes out = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(data.size()),
                 static_cast<uint8_t>(data.size() >> 8)};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct TRawRecord {
    uint16_t Id;
    Bytes Data;
    bool operator==(const TRawRecord&) const = default;
};

// The records of a stream, split by their headers.
inline std::vector<TRawRecord> Split(const Bytes& b) {
    std::vector<TRawRecord> out;
    for (size_t pos = 0; pos + 4 <= b.size();) {
        const uint16_t id = static_cast<uint16_t>(b[pos] | (b[pos + 1] << 8));
        const size_t size = static_cast<size_t>(b[pos + 2] | (b[pos + 3] << 8));
        const size_t end = std::min(b.size(), pos + 4 + size);
        out.push_back({id, Bytes(b.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                                 b.begin() + static_cast<std::ptrdiff_t>(end))});
        pos += 4 + size;
    }
    return out;
}

inline std::vector<uint16_t> Ids(const std::vector<TRawRecord>& records) {
    std::vector<uint16_t> out;
    for (const TRawRecord& r : records) out.push_back(r.Id);
    return out;
}

// The message of the engine failure f raises.
inline std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no failure)";
}

// A BIFF8 BOF of the globals and an EOF.
inline Bytes GlobalsBOF() { return Rec(0x0809, {0x00, 0x06, 0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }
inline Bytes EOFRec() { return Rec(0x000A); }

// BOUNDSHEET data: offset, option flags, an 8-bit name.
inline Bytes BoundSheetData(uint16_t flags, const std::string& name) {
    Bytes d = {0, 0, 0, 0, static_cast<uint8_t>(flags), static_cast<uint8_t>(flags >> 8),
               static_cast<uint8_t>(name.size()), 0};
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

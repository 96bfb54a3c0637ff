// Shared helpers of the template tests: the committed and the embedded
// template, and a plain walk of the records of the workbook stream.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeerScript.h"
#include "TestFiles.h"
#include "zozUBinary.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"
#include "zozXlsBaseTemplateStore.h"

namespace templatetest {

constexpr size_t kTemplateSize = 13824;
constexpr size_t kSectorSize = 512;
constexpr size_t kStreamSize = 4096;

using testsupport::ReadBytes;
using testsupport::RunPeerScript;
using testsupport::SourcePath;
using testsupport::TCommandResult;
using testsupport::TempPath;
using testsupport::WriteBytes;

inline std::string CommittedTemplatePath() { return SourcePath("resources/ZOZXLSEMPTYSHEET.xls"); }

inline std::vector<uint8_t> EmbeddedBytes() {
    const auto bytes = zoz::EmbeddedEmptySheet();
    return {bytes.begin(), bytes.end()};
}

// The named stream of the template, read through the engine's container.
inline std::vector<uint8_t> ReadTemplateStream(std::u16string_view name) {
    zoz::TMemoryStream source(EmbeddedBytes());
    zoz::TOle2File ole(source);
    ole.SelectStream(name);
    std::vector<uint8_t> bytes(static_cast<size_t>(ole.Length()));
    ole.ReadMem(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_TRUE(ole.NextEof(0));
    return bytes;
}

struct RawRecord {
    uint16_t Id = 0;
    size_t Offset = 0;  // of the record header in the stream
    zoz::TByteSpan Data;
};

constexpr uint16_t kBofId = 0x0809;
constexpr uint16_t kEofId = 0x000A;

// The records of the workbook stream up to and including the EOF of the
// given substream (1 = globals, 2 = the first sheet).
inline std::vector<RawRecord> WalkRecords(zoz::TByteSpan stream, int substreams = 2) {
    std::vector<RawRecord> records;
    size_t pos = 0;
    while (substreams > 0) {
        RawRecord r;
        r.Offset = pos;
        r.Id = zoz::GetWord(stream, pos);
        const size_t size = zoz::GetWord(stream, pos + 2);
        zoz::CheckRange(stream.size(), pos + 4, size);
        r.Data = stream.subspan(pos + 4, size);
        records.push_back(r);
        pos += 4 + size;
        if (r.Id == kEofId) --substreams;
    }
    return records;
}

inline size_t EndOf(const RawRecord& r) { return r.Offset + 4 + r.Data.size(); }

}  // namespace templatetest

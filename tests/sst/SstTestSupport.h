// Shared pieces of the string and string-table tests: building record chains,
// splitting written bytes back into records and reading back written tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FailureOf.h"
#include "zozUXlsBaseRecords.h"
#include "zozUXlsSST.h"

namespace zoz::test {

using testsupport::FailureOf;

struct TRawRecord {
    uint16_t Id = 0;
    TBytes Data;
};

// Little-endian byte builder for hand-made record data.
class TBytesBuilder {
public:
    TBytesBuilder& B(uint8_t v) { FBytes.push_back(v); return *this; }
    TBytesBuilder& W(uint16_t v) { PutWord(FBytes, v); return *this; }
    TBytesBuilder& C(uint32_t v) { PutCardinal(FBytes, v); return *this; }
    TBytesBuilder& Narrow(std::u16string_view s) {
        for (char16_t c : s) FBytes.push_back(static_cast<uint8_t>(c));
        return *this;
    }
    TBytesBuilder& Wide(std::u16string_view s) {
        for (char16_t c : s) PutWord(FBytes, c);
        return *this;
    }
    TBytesBuilder& Raw(const TBytes& b) { FBytes.insert(FBytes.end(), b.begin(), b.end()); return *this; }
    TBytes Take() { return std::move(FBytes); }
    operator TBytes() { return Take(); }
    operator TRecordData() { return TRecordData(Take()); }

private:
    TBytes FBytes;
};

// A record of class T with the given data, followed by CONTINUE records.
template <class T = TBaseRecord>
std::unique_ptr<T> MakeChain(uint16_t aId, TBytes aData, const std::vector<TBytes>& aContinues = {}) {
    auto first = std::make_unique<T>(aId, std::move(aData));
    TBaseRecord* tail = first.get();
    for (const TBytes& c : aContinues) {
        auto next = std::make_unique<TContinueRecord>(xlr_CONTINUE, c);
        TContinueRecord* raw = next.get();
        tail->AddContinue(std::move(next));
        tail = raw;
    }
    return first;
}

// The records of a written byte stream, in order.
inline std::vector<TRawRecord> SplitRecords(const std::vector<uint8_t>& aBytes) {
    std::vector<TRawRecord> records;
    size_t pos = 0;
    while (pos < aBytes.size()) {
        EXPECT_LE(pos + 4, aBytes.size()) << "record header cut off";
        if (pos + 4 > aBytes.size()) break;
        TRawRecord r;
        r.Id = GetWord(aBytes, pos);
        const size_t size = GetWord(aBytes, pos + 2);
        EXPECT_LE(pos + 4 + size, aBytes.size()) << "record data cut off";
        if (pos + 4 + size > aBytes.size()) break;
        r.Data.assign(aBytes.begin() + static_cast<ptrdiff_t>(pos + 4),
                      aBytes.begin() + static_cast<ptrdiff_t>(pos + 4 + size));
        records.push_back(std::move(r));
        pos += 4 + size;
    }
    return records;
}

// The SST record at the start of aRecords with the CONTINUE records after it.
inline std::unique_ptr<TSSTRecord> SSTChain(const std::vector<TRawRecord>& aRecords) {
    EXPECT_FALSE(aRecords.empty());
    EXPECT_EQ(aRecords[0].Id, xlr_SST);
    std::vector<TBytes> continues;
    for (size_t i = 1; i < aRecords.size() && aRecords[i].Id == xlr_CONTINUE; ++i)
        continues.push_back(aRecords[i].Data);
    return MakeChain<TSSTRecord>(xlr_SST, aRecords[0].Data, continues);
}

// A string of the table read back: its text, runs and far-east block.
struct TEntryContent {
    WideString Text;
    std::vector<TRTFRun> Runs;
    TBytes FarEast;
    bool operator==(const TEntryContent&) const = default;
};

inline TEntryContent ContentOf(const TSST& aSST, int32_t aIndex) {
    const TExcelStringImage img = TExcelStringImage::Parse(aSST.StringImage(aSST[aIndex]), 0, 2);
    return {img.Text(), img.RTFRuns(), TBytes(img.FarEast.begin(), img.FarEast.end())};
}

inline std::vector<TEntryContent> ContentsOf(const TSST& aSST) {
    std::vector<TEntryContent> out;
    for (int32_t i = 0; i < aSST.Count(); ++i) out.push_back(ContentOf(aSST, i));
    return out;
}

}  // namespace zoz::test

// Loads an SST record chain from arbitrary bytes. The input is the records
// as a workbook stream holds them (identifier, length, data): the first is
// the SST record, the CONTINUE records after it its chain. A table that loads is sorted,
// written, and read back; the written size must match TotalSize and the
// strings read back must be those written.
// Built by fuzz/CMakeLists.txt (`make fuzz`: libFuzzer; a replay of the seeds
// in CTest otherwise).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "zozUDataStream.h"
#include "zozUXlsSST.h"

namespace {

using namespace zoz;

// The records as a workbook stream holds them: a 16-bit identifier, a 16-bit
// length and that many data bytes. The first record is the SST record and
// the CONTINUE records after it its chain; any other record ends the chain.
// Strict: a length past the end is a fault of the writer (the table read
// back); otherwise the last record takes what bytes remain.
std::unique_ptr<TSSTRecord> ChainFrom(TByteSpan aBytes, bool aStrict) {
    std::unique_ptr<TSSTRecord> first;
    TBaseRecord* tail = nullptr;
    for (size_t pos = 0; pos + 4 <= aBytes.size();) {
        const uint16_t id = GetWord(aBytes, pos);
        size_t len = GetWord(aBytes, pos + 2);
        if (pos + 4 + len > aBytes.size()) {
            if (aStrict) std::abort();
            len = aBytes.size() - pos - 4;
        }
        TBytes data(aBytes.begin() + static_cast<ptrdiff_t>(pos + 4),
                    aBytes.begin() + static_cast<ptrdiff_t>(pos + 4 + len));
        pos += 4 + len;
        if (!first) {
            first = std::make_unique<TSSTRecord>(xlr_SST, std::move(data));
            tail = first.get();
        } else if (id == xlr_CONTINUE) {
            auto next = std::make_unique<TContinueRecord>(xlr_CONTINUE, std::move(data));
            TContinueRecord* raw = next.get();
            tail->AddContinue(std::move(next));
            tail = raw;
        } else {
            break;
        }
    }
    return first;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    std::unique_ptr<TSSTRecord> chain = ChainFrom({aData, aSize}, false);
    if (!chain) return 0;
    TSST sst;
    try {
        sst.Load(*chain);
    } catch (const Exception&) {
        return 0;
    }
    for (int32_t i = 0; i < sst.Count(); ++i) sst.AddRef(sst[i]);
    sst.Sort();
    const int64_t predicted = sst.TotalSize();
    TMemoryDataOutput out;
    sst.SaveToStream(out);
    if (out.Position() != predicted) std::abort();

    TSST back;
    back.Load(*ChainFrom(out.Bytes(), true));
    if (back.Count() != sst.Count()) std::abort();
    for (int32_t i = 0; i < sst.Count(); ++i) {
        const TRichString a = sst.EntryRichText(sst[i]);
        const TRichString b = back.EntryRichText(back[i]);
        if (a.Value != b.Value || a.RTFRuns != b.RTFRuns) std::abort();
    }
    return 0;
}

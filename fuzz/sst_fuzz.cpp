// Loads an SST record chain from arbitrary bytes. The input is a sequence of
// records, each a 16-bit length and that many data bytes: the first is the SST
// record, the others its CONTINUE records. A table that loads is sorted,
// written, and read back; the written size must match TotalSize and the
// strings read back must be those written.
// Built by fuzz/CMakeLists.txt (libFuzzer with TOWER2PAD_FUZZ, a replay of
// the test fixtures otherwise).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "zozUDataStream.h"
#include "zozUXlsSST.h"

namespace {

using namespace zoz;

std::unique_ptr<TSSTRecord> ChainFrom(const uint8_t* aData, size_t aSize) {
    std::unique_ptr<TSSTRecord> first;
    TBaseRecord* tail = nullptr;
    size_t pos = 0;
    while (pos + 2 <= aSize) {
        const size_t len = std::min<size_t>(aData[pos] | (aData[pos + 1] << 8), aSize - pos - 2);
        TBytes data(aData + pos + 2, aData + pos + 2 + len);
        pos += 2 + len;
        if (!first) {
            first = std::make_unique<TSSTRecord>(xlr_SST, std::move(data));
            tail = first.get();
        } else {
            auto next = std::make_unique<TContinueRecord>(xlr_CONTINUE, std::move(data));
            TContinueRecord* raw = next.get();
            tail->AddContinue(std::move(next));
            tail = raw;
        }
    }
    return first;
}

std::unique_ptr<TSSTRecord> ChainFromWritten(const std::vector<uint8_t>& aBytes) {
    std::unique_ptr<TSSTRecord> first;
    TBaseRecord* tail = nullptr;
    for (size_t pos = 0; pos + 4 <= aBytes.size();) {
        const uint16_t id = GetWord(aBytes, pos);
        const size_t len = GetWord(aBytes, pos + 2);
        if (pos + 4 + len > aBytes.size()) std::abort();
        TBytes data(aBytes.begin() + static_cast<ptrdiff_t>(pos + 4),
                    aBytes.begin() + static_cast<ptrdiff_t>(pos + 4 + len));
        pos += 4 + len;
        if (id == xlr_SST) {
            first = std::make_unique<TSSTRecord>(id, std::move(data));
            tail = first.get();
        } else if (id == xlr_CONTINUE && tail != nullptr) {
            auto next = std::make_unique<TContinueRecord>(id, std::move(data));
            TContinueRecord* raw = next.get();
            tail->AddContinue(std::move(next));
            tail = raw;
        }
    }
    return first;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    std::unique_ptr<TSSTRecord> chain = ChainFrom(aData, aSize);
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
    back.Load(*ChainFromWritten(out.Bytes()));
    if (back.Count() != sst.Count()) std::abort();
    for (int32_t i = 0; i < sst.Count(); ++i) {
        const TRichString a = sst.EntryRichText(sst[i]);
        const TRichString b = back.EntryRichText(back[i]);
        if (a.Value != b.Value || a.RTFRuns != b.RTFRuns) std::abort();
    }
    return 0;
}

// Building record streams byte by byte for the record tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace zoz::test {

using Bytes = std::vector<uint8_t>;

// One record as it stands in a stream: identifier, length, data.
inline Bytes Rec(uint16_t id, const Bytes& data) {
    Bytes out{static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(data.size()),
              static_cast<uint8_t>(data.size() >> 8)};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A record whose data is size bytes, counting up from first.
inline Bytes Filled(size_t size, uint8_t first = 0) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(first + i);
    return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Little-endian words.
inline Bytes W(std::initializer_list<uint16_t> words) {
    Bytes out;
    for (uint16_t w : words) {
        out.push_back(static_cast<uint8_t>(w));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    return out;
}

}  // namespace zoz::test

#include <memory>
#include <string>

#include "zozUDataStream.h"
#include "zozUExcelRecords.h"

namespace zoz::test {

// The message a call fails with, or "(no failure)".
template <class F>
std::string FailureOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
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

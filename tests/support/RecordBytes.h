// Record streams byte by byte, independently of the engine: little-endian
// words, records with their headers, the BOF and EOF of a section, and the
// records of a stream split back by their headers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace zoz::test {

using Bytes = std::vector<uint8_t>;

// Little-endian words.
inline Bytes W(std::initializer_list<uint16_t> words) {
    Bytes out;
    for (uint16_t w : words) {
        out.push_back(static_cast<uint8_t>(w));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    return out;
}

// A little-endian double word.
inline Bytes D(uint32_t v) { return W({static_cast<uint16_t>(v), static_cast<uint16_t>(v >> 16)}); }

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One record as it stands in a stream: identifier, length, data.
inline Bytes Rec(uint16_t id, const Bytes& data = {}) {
    return Cat({W({id, static_cast<uint16_t>(data.size())}), data});
}

// The BIFF8 BOF of a section: 0x0005 the globals, 0x0010 a worksheet,
// 0x0020 a chart.
inline Bytes Bof(uint16_t type) { return Rec(0x0809, Cat({W({0x0600, type}), Bytes(12, 0)})); }
inline Bytes Eof() { return Rec(0x000A); }

struct TRawRecord {
    uint16_t Id;
    Bytes Data;
    bool operator==(const TRawRecord&) const = default;
};

// The records of a stream, split by their headers; the data of a record
// cut short by the end of the stream is what there is of it.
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

}  // namespace zoz::test

// Little-endian field access over record bytes, the bounded counters that
// shift fields in place, and the measuring and reading of stored strings.
// Every access is bounds-checked: a field past the end of the data raises
// "Error reading record".
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "zozUCoreMessages.h"

namespace zoz {

using TBytes = std::vector<uint8_t>;
using TByteSpan = std::span<const uint8_t>;
using TMutableByteSpan = std::span<uint8_t>;

[[noreturn]] void RaiseOutOfData();

inline void CheckRange(size_t size, size_t offset, size_t count) {
    if (offset > size || count > size - offset) [[unlikely]]
        RaiseOutOfData();
}

inline uint8_t GetByte(TByteSpan d, size_t off) {
    CheckRange(d.size(), off, 1);
    return d[off];
}

inline uint16_t GetWord(TByteSpan d, size_t off) {
    CheckRange(d.size(), off, 2);
    return static_cast<uint16_t>(d[off] | (d[off + 1] << 8));
}

inline uint32_t GetCardinal(TByteSpan d, size_t off) {
    CheckRange(d.size(), off, 4);
    return static_cast<uint32_t>(d[off]) | (static_cast<uint32_t>(d[off + 1]) << 8) |
           (static_cast<uint32_t>(d[off + 2]) << 16) | (static_cast<uint32_t>(d[off + 3]) << 24);
}

inline int16_t GetSmallInt(TByteSpan d, size_t off) {
    return static_cast<int16_t>(GetWord(d, off));
}

inline int32_t GetInteger(TByteSpan d, size_t off) {
    return static_cast<int32_t>(GetCardinal(d, off));
}

inline uint64_t GetUInt64(TByteSpan d, size_t off) {
    return static_cast<uint64_t>(GetCardinal(d, off)) |
           (static_cast<uint64_t>(GetCardinal(d, off + 4)) << 32);
}

inline double GetDouble(TByteSpan d, size_t off) {
    const uint64_t bits = GetUInt64(d, off);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline void SetByte(TMutableByteSpan d, size_t off, uint8_t v) {
    CheckRange(d.size(), off, 1);
    d[off] = v;
}

inline void SetWord(TMutableByteSpan d, size_t off, uint16_t v) {
    CheckRange(d.size(), off, 2);
    d[off] = static_cast<uint8_t>(v);
    d[off + 1] = static_cast<uint8_t>(v >> 8);
}

inline void SetCardinal(TMutableByteSpan d, size_t off, uint32_t v) {
    CheckRange(d.size(), off, 4);
    d[off] = static_cast<uint8_t>(v);
    d[off + 1] = static_cast<uint8_t>(v >> 8);
    d[off + 2] = static_cast<uint8_t>(v >> 16);
    d[off + 3] = static_cast<uint8_t>(v >> 24);
}

inline void SetUInt64(TMutableByteSpan d, size_t off, uint64_t v) {
    SetCardinal(d, off, static_cast<uint32_t>(v));
    SetCardinal(d, off + 4, static_cast<uint32_t>(v >> 32));
}

inline void SetDouble(TMutableByteSpan d, size_t off, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    SetUInt64(d, off, bits);
}

// Appending little-endian values to a growing buffer.
inline void PutByte(TBytes& out, uint8_t v) { out.push_back(v); }
inline void PutWord(TBytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutCardinal(TBytes& out, uint32_t v) {
    PutWord(out, static_cast<uint16_t>(v));
    PutWord(out, static_cast<uint16_t>(v >> 16));
}

// ---- Bounded counters ----
// Each adds a signed amount in a wider type; a result below 0 or above the
// maximum raises "Too many entries for this kind of record" and leaves the
// field unchanged.

void IncWord(TMutableByteSpan d, size_t off, int32_t amount, int32_t maximum);
void IncByte(TMutableByteSpan d, size_t off, int32_t amount, int32_t maximum);
void IncWordValue(uint16_t& value, int32_t amount, int32_t maximum);
// Adds the amount and clamps the result to [minimum, maximum]; never fails.
void IncWordClamped(uint16_t& value, int32_t amount, int32_t maximum, int32_t minimum);
// Adds the amount to the 32-bit field, wrapping.
void IncCardinal(TMutableByteSpan d, size_t off, int32_t amount);

// ---- Stored strings ----
// Layout: [count (0, 1 or 2 bytes)] option byte [run count if bit 3]
// [far-east size if bit 2] characters (doubled if bit 0) [4 bytes a run]
// [far-east block].

enum class TCountField : uint8_t { None = 0, Byte = 1, Word = 2 };

struct TStoredString {
    WideString Text;
    size_t Size = 0;  // bytes the whole string takes in the data
};

// Size in bytes of the string at the offset. With TCountField::None the
// character count is knownCount and no count field is present.
size_t StoredStringSize(TByteSpan d, size_t off, TCountField count, size_t knownCount = 0);
// Reads the text and its size with the same walk.
TStoredString ReadStoredString(TByteSpan d, size_t off, TCountField count, size_t knownCount = 0);

}  // namespace zoz

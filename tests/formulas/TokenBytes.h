// Formula tokens as bytes, for token arrays written out by hand in tests.
// Reference and function tokens default to the reference class (ids 0x24,
// 0x25, 0x3A, 0x3B, 0x21, 0x22); + 0x20 is the value class, + 0x40 the array
// class.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "RecordBytes.h"

namespace zoz::test::tokens {

inline Bytes B(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }

// Column fields: the column, and the bits of a relative column and row.
constexpr uint16_t kColRel = 0x4000;
constexpr uint16_t kRowRel = 0x8000;
constexpr uint16_t kRel = kColRel | kRowRel;

inline Bytes Ref(uint16_t row, uint16_t colField, uint8_t id = 0x24) { return Cat({B({id}), W({row, colField})}); }
inline Bytes Area(uint16_t r1, uint16_t r2, uint16_t c1, uint16_t c2, uint8_t id = 0x25) {
    return Cat({B({id}), W({r1, r2, c1, c2})});
}
inline Bytes Ref3d(uint16_t externSheet, uint16_t row, uint16_t colField, uint8_t id = 0x3A) {
    return Cat({B({id}), W({externSheet, row, colField})});
}
inline Bytes Area3d(uint16_t externSheet, uint16_t r1, uint16_t r2, uint16_t c1, uint16_t c2, uint8_t id = 0x3B) {
    return Cat({B({id}), W({externSheet, r1, r2, c1, c2})});
}
// ptgExp (0x01) or ptgTbl (0x02): the cell of the ARRAY, SHRFMLA or TABLE.
inline Bytes Exp(uint16_t row, uint16_t col, uint8_t id = 0x01) { return Cat({B({id}), W({row, col})}); }
inline Bytes Int(uint16_t v) { return Cat({B({0x1E}), W({v})}); }
inline Bytes Num(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return Cat({B({0x1F}), D(static_cast<uint32_t>(bits)), D(static_cast<uint32_t>(bits >> 32))});
}
// The 8 bytes of a double, without a token id.
inline Bytes Double(double v) {
    const Bytes token = Num(v);
    return Bytes(token.begin() + 1, token.end());
}
// ptgStr with 8-bit characters.
inline Bytes Str(const std::string& s) {
    return Cat({B({0x17, static_cast<uint8_t>(s.size()), 0}), Bytes(s.begin(), s.end())});
}
inline Bytes Bool(uint8_t v) { return B({0x1D, v}); }
inline Bytes Err(uint8_t code) { return B({0x1C, code}); }
inline Bytes Func(uint16_t id, uint8_t token = 0x21) { return Cat({B({token}), W({id})}); }
inline Bytes FuncVar(uint8_t count, uint16_t id, uint8_t token = 0x22) {
    return Cat({B({token, count}), W({id})});
}
// ptgAttr with the spaces flag: kind (0 before a token, 2 before "(", 4
// before ")"; odd kinds are line breaks) and count.
inline Bytes Spaces(uint8_t kind, uint8_t count) { return B({0x19, 0x40, kind, count}); }
inline Bytes Attr(uint8_t flags, uint16_t data) { return Cat({B({0x19, flags}), W({data})}); }
inline Bytes Name(uint16_t index) { return Cat({B({0x23}), W({index, 0})}); }
inline Bytes NameX(uint16_t externSheet, uint16_t index) { return Cat({B({0x39}), W({externSheet, index, 0})}); }

}  // namespace zoz::test::tokens

// Directory entries of a compound file: 128 bytes each, read in place from a
// directory sector or held as a private copy by TOle2Directory.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "zozUBinary.h"

namespace zoz {

enum STGTY : uint8_t {
    STGTY_INVALID = 0,
    STGTY_STORAGE = 1,
    STGTY_STREAM = 2,
    STGTY_LOCKBYTES = 3,
    STGTY_PROPERTY = 4,
    STGTY_ROOT = 5,
};

enum DECOLOR : uint8_t { DECOLOR_RED = 0, DECOLOR_BLACK = 1 };

// Field access over one entry wherever its bytes are.
namespace ole2dir {

constexpr size_t deName = 0;
constexpr size_t deNameCapacity = 64;
constexpr size_t deNameSize = 64;  // low byte of the name length, terminator included
constexpr size_t deObjType = 66;
constexpr size_t deColor = 67;
constexpr size_t deLeftSid = 68;
constexpr size_t deRightSid = 72;
constexpr size_t deChildSid = 76;
constexpr size_t deSectStart = 116;
constexpr size_t deSize = 120;  // 64 bits; readers take the low 32

// The name; empty when the stored length is below 2 or above 64 bytes.
WideString Name(TByteSpan entry);
inline uint8_t ObjType(TByteSpan entry) { return GetByte(entry, deObjType); }
inline uint32_t SectStart(TByteSpan entry) { return GetCardinal(entry, deSectStart); }
inline uint32_t Size(TByteSpan entry) { return GetCardinal(entry, deSize); }

inline void SetSectStart(TMutableByteSpan entry, uint32_t v) { SetCardinal(entry, deSectStart, v); }
// Stores the whole 64-bit size field.
inline void SetSize(TMutableByteSpan entry, uint64_t v) { SetUInt64(entry, deSize, v); }

}  // namespace ole2dir

// Name equality of the directory: ASCII letters A-Z match regardless of
// case, every other character only itself.
bool SameOle2Name(std::u16string_view a, std::u16string_view b);

// One directory entry, copied out of its sector.
class TOle2Directory {
public:
    static constexpr size_t EntrySize = 128;

    explicit TOle2Directory(TByteSpan entry);

    TByteSpan Data() const { return FData; }
    TMutableByteSpan Data() { return FData; }

    WideString Name() const { return ole2dir::Name(FData); }
    uint8_t ObjType() const { return ole2dir::ObjType(FData); }
    uint8_t Color() const { return GetByte(FData, ole2dir::deColor); }
    uint32_t LeftSid() const { return GetCardinal(FData, ole2dir::deLeftSid); }
    uint32_t RightSid() const { return GetCardinal(FData, ole2dir::deRightSid); }
    uint32_t ChildSid() const { return GetCardinal(FData, ole2dir::deChildSid); }
    uint32_t SectStart() const { return ole2dir::SectStart(FData); }
    void SetSectStart(uint32_t v) { ole2dir::SetSectStart(FData, v); }

    // The stream size: as stored while reading, the bytes written so far in
    // write mode. Only the stored field's low 32 bits are read.
    int64_t ulSize() const { return FulSize; }
    void SetulSize(int64_t v) { FulSize = v; }
    // Writes ulSize into the entry's size field.
    void StoreSize() { ole2dir::SetSize(FData, static_cast<uint64_t>(FulSize)); }

private:
    std::array<uint8_t, EntrySize> FData{};
    int64_t FulSize = 0;
};

}  // namespace zoz

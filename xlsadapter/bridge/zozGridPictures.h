// Pictures between a sheet and a table: the stored picture data made ready
// for a table to decode.
#pragma once

#include "zozUBinary.h"

namespace zoz {

// The OfficeArt header in front of a stored metafile.
class TStoredMetafileHeader {
public:
    static constexpr size_t kOffUncompressedSize = 0;
    static constexpr size_t kOffBoundsLeft = 4;
    static constexpr size_t kOffBoundsTop = 8;
    static constexpr size_t kOffBoundsRight = 12;
    static constexpr size_t kOffBoundsBottom = 16;
    static constexpr size_t kOffSizeCx = 20;
    static constexpr size_t kOffSizeCy = 24;
    static constexpr size_t kOffStoredSize = 28;
    static constexpr size_t kOffCompression = 32;
    static constexpr size_t kOffFilter = 33;
    static constexpr size_t kSize = 34;
    static constexpr uint8_t kDeflate = 0;

    explicit TStoredMetafileHeader(TByteSpan data) : FData(data) {}

    uint32_t UncompressedSize() const { return GetCardinal(FData, kOffUncompressedSize); }
    int32_t BoundsLeft() const { return GetInteger(FData, kOffBoundsLeft); }
    int32_t BoundsTop() const { return GetInteger(FData, kOffBoundsTop); }
    int32_t BoundsRight() const { return GetInteger(FData, kOffBoundsRight); }
    int32_t BoundsBottom() const { return GetInteger(FData, kOffBoundsBottom); }
    bool Deflated() const { return GetByte(FData, kOffCompression) == kDeflate; }
    TByteSpan Body() const;

private:
    TByteSpan FData;
};

// The metafile as a metafile reader takes it: inflated when stored
// deflated, and a WMF with the placeable header in front. A damaged
// compressed body raises "Wmf file is invalid".
TBytes UnpackStoredMetafile(TByteSpan stored, bool wmf);

}  // namespace zoz

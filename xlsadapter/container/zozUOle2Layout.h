// The tail of a compound file being written: after the F copied sectors come
// the N sectors of the new stream, one reserved sector of zeros where the new
// stream's chain ends, D DIF sectors and C FAT sectors. This unit computes D
// and C and produces the bytes of the header DIFAT and of those sectors.
#pragma once

#include <cstdint>
#include <vector>

#include "zozUBinary.h"

namespace zoz {

class TOle2Allocation {
public:
    // copiedSectors = F; streamBytes = the bytes the new stream takes in its
    // sectors (N of them, the last one padded).
    TOle2Allocation(uint32_t copiedSectors, uint64_t streamBytes, uint32_t sectorShift);

    uint32_t F() const { return FF; }
    uint32_t N() const { return FN; }
    uint32_t D() const { return FD; }
    uint32_t C() const { return FC; }

    uint32_t ReservedSector() const { return FF + FN; }
    uint32_t FirstDifSector() const { return FF + FN + 1; }
    uint32_t FirstFatSector() const { return FF + FN + 1 + FD; }
    uint32_t SectorCount() const { return FF + FN + 1 + FD + FC; }

    // The 109 FAT sector numbers of the header, FREESECT where unused.
    void StoreHeaderDifat(TMutableByteSpan difat) const;
    // The D DIF sectors, in order.
    TBytes DifSectors() const;
    // The C FAT sectors: the entries of the copied sectors, then the new
    // stream's chain, the reserved sector as free, the DIF and FAT sectors'
    // own marks and free entries to the end.
    TBytes FatSectors(const std::vector<uint32_t>& copiedEntries) const;

private:
    uint32_t EntriesPerSector() const { return 1u << (FSectorShift - 2); }

    uint32_t FSectorShift;
    uint32_t FF;
    uint32_t FN = 0;
    uint32_t FD = 0;
    uint32_t FC = 0;
};

}  // namespace zoz

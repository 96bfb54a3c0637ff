#include "zozUOle2Layout.h"

#include "zozUOle2Header.h"

namespace zoz {

namespace {

// Sector numbers stay below the special values.
constexpr uint64_t MaxSectorCount = 0xFFFFFFFB;

}  // namespace

TOle2Allocation::TOle2Allocation(uint32_t copiedSectors, uint64_t streamBytes, uint32_t sectorShift)
    : FSectorShift(sectorShift), FF(copiedSectors) {
    const uint64_t sectorSize = uint64_t{1} << sectorShift;
    const uint32_t entryShift = sectorShift - 2;
    const uint64_t difEntries = EntriesPerSector() - 1;
    const uint64_t n = (streamBytes + sectorSize - 1) >> sectorShift;

    // More FAT sectors may need DIF sectors, which need FAT entries in turn:
    // repeat until both counts settle.
    uint64_t d = 0;
    uint64_t c = 0;
    for (;;) {
        const uint64_t t = FF + n + 1 + d;
        c = ((t - 1) >> entryShift) + 1;
        for (uint64_t next; (next = ((t + c - 1) >> entryShift) + 1) != c;) c = next;
        const uint64_t nextD = c > ole2::HeaderDifatCount ? (c - ole2::HeaderDifatCount - 1) / difEntries + 1 : 0;
        if (nextD == d) break;
        d = nextD;
    }
    XlsCheck(FF + n + 1 + d + c <= MaxSectorCount, Msg::ChkNewStreamIo);
    FN = static_cast<uint32_t>(n);
    FD = static_cast<uint32_t>(d);
    FC = static_cast<uint32_t>(c);
}

void TOle2Allocation::StoreHeaderDifat(TMutableByteSpan difat) const {
    for (uint32_t i = 0; i < ole2::HeaderDifatCount; ++i)
        SetCardinal(difat, 4 * i, i < FC ? FirstFatSector() + i : FREESECT);
}

TBytes TOle2Allocation::DifSectors() const {
    const uint32_t perSector = EntriesPerSector();
    const uint32_t listed = perSector - 1;  // the last entry links to the next DIF sector
    TBytes out(static_cast<size_t>(FD) * perSector * 4);
    for (uint32_t k = 0; k < FD; ++k) {
        TMutableByteSpan sector = TMutableByteSpan(out).subspan(static_cast<size_t>(k) * perSector * 4, perSector * 4);
        for (uint32_t j = 0; j < listed; ++j) {
            const uint64_t fatIndex = ole2::HeaderDifatCount + static_cast<uint64_t>(k) * listed + j;
            SetCardinal(sector, 4 * j, fatIndex < FC ? FirstFatSector() + static_cast<uint32_t>(fatIndex) : FREESECT);
        }
        SetCardinal(sector, 4 * listed, k + 1 < FD ? FirstDifSector() + k + 1 : FREESECT);
    }
    return out;
}

TBytes TOle2Allocation::FatSectors(const std::vector<uint32_t>& copiedEntries) const {
    XlsCheck(copiedEntries.size() == FF, Msg::ChkNewStreamIo);
    TBytes out;
    out.reserve(static_cast<size_t>(FC) * EntriesPerSector() * 4);
    for (uint32_t next : copiedEntries) PutCardinal(out, next);
    // The new stream's chain ends in its own last sector: readers that check
    // a chain against the stream's size refuse one that runs on into the
    // reserved sector. An empty stream starts at the reserved sector.
    for (uint32_t s = FF; s + 1 < ReservedSector(); ++s) PutCardinal(out, s + 1);
    if (FN > 0) PutCardinal(out, ENDOFCHAIN);
    PutCardinal(out, FN > 0 ? FREESECT : ENDOFCHAIN);
    for (uint32_t i = 0; i < FD; ++i) PutCardinal(out, DIFSECT);
    for (uint32_t i = 0; i < FC; ++i) PutCardinal(out, FATSECT);
    out.resize(static_cast<size_t>(FC) * EntriesPerSector() * 4, 0xFF);
    return out;
}

}  // namespace zoz

#include "zozUOle2Fat.h"

#include <algorithm>

namespace zoz {

void TSectorChainGuard::Visit(uint32_t sect) {
    if (sect >= FSeen.size() || FSeen[sect]) Raise(Msg::ErrExcelInvalid);
    FSeen[sect] = true;
}

// ---- TOle2FAT ----

TOle2FAT::TOle2FAT(const TOle2Header& header, TStream& stream) {
    FEntries.reserve(static_cast<size_t>(header.csectFat()) * header.EntriesPerSector());
    uint64_t slots = 0;

    std::array<uint8_t, ole2::HeaderDifatCount * 4> difat{};
    ReadAt(stream, static_cast<uint64_t>(header.StartOfs()) + ole2::hdrDifat, difat);
    AppendDifat(header, stream, difat, slots);

    // The DIF chain: each sector lists further FAT sectors and ends with the
    // number of the next DIF sector.
    const size_t linkOfs = header.SectorSize() - 4;
    TSectorChainGuard guard(header.InputSectors());
    std::vector<uint8_t> dif(header.SectorSize());
    uint32_t n = header.sectDifStart();
    for (uint32_t i = 0; i < header.csectDif(); ++i) {
        if (n == ENDOFCHAIN) Raise(Msg::ErrExcelInvalid);
        guard.Visit(n);
        header.ReadSector(stream, n, dif);
        AppendDifat(header, stream, TByteSpan(dif).first(linkOfs), slots);
        n = GetCardinal(dif, linkOfs);
    }
}

// Appends the FAT sectors of one DIFAT list. ENDOFCHAIN ends the list;
// FREESECT, or a sector past the end of the input, stands for a missing FAT
// sector, whose entries are all free, so that the sectors listed after it
// keep their numbers. A FAT never needs more sectors than the input holds (or
// than the header lists): free slots past that are dropped, and a FAT sector
// there is refused.
void TOle2FAT::AppendDifat(const TOle2Header& header, TStream& stream, TByteSpan difat, uint64_t& slots) {
    const uint64_t slotLimit = std::max<uint64_t>(header.InputSectors(), ole2::HeaderDifatCount);
    const uint32_t perSector = header.EntriesPerSector();
    std::vector<uint8_t> sector(header.SectorSize());
    for (size_t off = 0; off + 4 <= difat.size(); off += 4) {
        const uint32_t sect = GetCardinal(difat, off);
        if (sect == ENDOFCHAIN) return;
        if (slots >= slotLimit) {
            if (sect == FREESECT) continue;
            Raise(Msg::ErrExcelInvalid);
        }
        ++slots;
        // A FAT sector the input does not hold is missing as well: nothing
        // is read for it.
        if (sect == FREESECT || sect >= header.InputSectors()) {
            FEntries.insert(FEntries.end(), perSector, FREESECT);
            continue;
        }
        header.ReadSector(stream, sect, sector);
        for (uint32_t j = 0; j < perSector; ++j) FEntries.push_back(GetCardinal(sector, 4 * j));
    }
}

void TOle2FAT::SetEntry(uint32_t sect, uint32_t next) {
    XlsCheck(sect < FEntries.size(), Msg::ChkIndexOutOfRange);
    FEntries[sect] = next;
}

uint32_t TOle2FAT::GetNextSector(uint32_t Sect) const {
    if (Sect >= FEntries.size()) Raise(Msg::ErrExcelInvalid);
    return FEntries[Sect];
}

uint32_t TOle2FAT::FindSector(uint32_t StartSect, uint32_t SectOfs) {
    // A chain with more links than the table has entries loops.
    if (SectOfs > FEntries.size()) Raise(Msg::ErrExcelInvalid);
    uint32_t sect = StartSect;
    uint32_t links = SectOfs;
    if (StartSect == LastFindSectorStart && SectOfs >= LastFindSectorOfs) {
        sect = static_cast<uint32_t>(LastFindSectorRes);
        links = static_cast<uint32_t>(SectOfs - LastFindSectorOfs);
    }
    for (; links > 0; --links) sect = GetNextSector(sect);
    LastFindSectorStart = StartSect;
    LastFindSectorOfs = SectOfs;
    LastFindSectorRes = sect;
    return sect;
}

uint32_t TOle2FAT::ChainLimit(const TOle2Header& header) const {
    return std::min(Count(), header.InputSectors());
}

// ---- TOle2MiniFAT ----

TOle2MiniFAT::TOle2MiniFAT(const TOle2Header& header, TStream& stream, const TOle2FAT& fat) {
    const uint32_t perSector = header.EntriesPerSector();
    FEntries.reserve(static_cast<size_t>(header.csectMiniFat()) * perSector);
    TSectorChainGuard guard(fat.ChainLimit(header));
    std::vector<uint8_t> sector(header.SectorSize());
    uint32_t n = header.sectMiniFatStart();
    for (uint32_t i = 0; i < header.csectMiniFat(); ++i) {
        if (n == ENDOFCHAIN) Raise(Msg::ErrExcelInvalid);
        guard.Visit(n);
        header.ReadSector(stream, n, sector);
        for (uint32_t j = 0; j < perSector; ++j) FEntries.push_back(GetCardinal(sector, 4 * j));
        n = fat.GetNextSector(n);
    }
}

uint32_t TOle2MiniFAT::GetNextSector(uint32_t Sect) const {
    if (Sect >= FEntries.size()) Raise(Msg::ErrExcelInvalid);
    return FEntries[Sect];
}

uint32_t TOle2MiniFAT::FindSector(uint32_t StartSect, uint32_t SectOfs) const {
    if (SectOfs > FEntries.size()) Raise(Msg::ErrExcelInvalid);
    uint32_t sect = StartSect;
    for (uint32_t links = SectOfs; links > 0; --links) sect = GetNextSector(sect);
    return sect;
}

// ---- TSectorBuffer ----

void TSectorBuffer::Load(uint32_t SectNo) {
    if (FSectorId == SectNo) return;
    FSectorId = -1;
    FHeader.ReadSector(FDataStream, SectNo, FData);
    FSectorId = SectNo;
}

}  // namespace zoz

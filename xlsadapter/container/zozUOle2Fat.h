// The allocation tables of a compound file (FAT and mini FAT), the guard that
// keeps every chain walk finite, and the one-sector buffer through which
// stream data is read.
#pragma once

#include <cstdint>
#include <vector>

#include "zozUOle2Header.h"

namespace zoz {

// Marks the sectors of the chains walked with it. A sector outside the limit,
// or one met a second time (a loop, or two chains sharing a sector), raises
// "Error reading Excel records. File invalid".
class TSectorChainGuard {
public:
    explicit TSectorChainGuard(uint32_t limit) : FSeen(limit, false) {}
    void Visit(uint32_t sect);

private:
    std::vector<bool> FSeen;
};

// Entry n is the sector that follows sector n.
class TOle2FAT {
public:
    // An empty table, for a file being written.
    TOle2FAT() = default;
    // Loads the FAT sectors listed in the header DIFAT and the DIF chain.
    TOle2FAT(const TOle2Header& header, TStream& stream);

    uint32_t Count() const { return static_cast<uint32_t>(FEntries.size()); }
    const std::vector<uint32_t>& Entries() const { return FEntries; }
    void Append(uint32_t next) { FEntries.push_back(next); }
    void SetEntry(uint32_t sect, uint32_t next);

    // Raises "Error reading Excel records. File invalid" for a sector that
    // has no entry.
    uint32_t GetNextSector(uint32_t Sect) const;
    // The sector SectOfs links after StartSect. Resumes the previous walk
    // when it is on the same chain and not behind it.
    uint32_t FindSector(uint32_t StartSect, uint32_t SectOfs);

    // Sectors a chain of this file can use: those with an entry that lie in
    // the input.
    uint32_t ChainLimit(const TOle2Header& header) const;

private:
    void AppendDifat(const TOle2Header& header, TStream& stream, TByteSpan difat, uint64_t& slots);

    std::vector<uint32_t> FEntries;
    int64_t LastFindSectorStart = -1;
    int64_t LastFindSectorOfs = -1;
    int64_t LastFindSectorRes = 0;
};

// Entry n is the mini sector that follows mini sector n.
class TOle2MiniFAT {
public:
    TOle2MiniFAT(const TOle2Header& header, TStream& stream, const TOle2FAT& fat);

    uint32_t Count() const { return static_cast<uint32_t>(FEntries.size()); }
    uint32_t GetNextSector(uint32_t Sect) const;
    uint32_t FindSector(uint32_t StartSect, uint32_t SectOfs) const;

private:
    std::vector<uint32_t> FEntries;
};

// One sector of the input, reread only when another one is asked for.
class TSectorBuffer {
public:
    TSectorBuffer(const TOle2Header& header, TStream& dataStream)
        : FData(header.SectorSize()), FHeader(header), FDataStream(dataStream) {}

    void Load(uint32_t SectNo);
    TByteSpan Data() const { return FData; }
    int64_t SectorId() const { return FSectorId; }

private:
    std::vector<uint8_t> FData;
    int64_t FSectorId = -1;
    const TOle2Header& FHeader;
    TStream& FDataStream;
};

}  // namespace zoz

// The header of a compound file: its signature, the geometry of its sectors
// and the starting points of its allocation tables and directory, kept as the
// 76 bytes that precede the header DIFAT. Also the one way every part of the
// container reads bytes of its input (at a position, with whatever the input
// lacks read as zeros) and writes zero padding.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "zozUBinary.h"
#include "zozUStreams.h"

namespace zoz {

// Special sector numbers.
constexpr uint32_t ENDOFCHAIN = 0xFFFFFFFE;
constexpr uint32_t FREESECT = 0xFFFFFFFF;
constexpr uint32_t FATSECT = 0xFFFFFFFD;
constexpr uint32_t DIFSECT = 0xFFFFFFFC;

namespace ole2 {

constexpr std::array<uint8_t, 8> Signature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Offsets inside the header.
constexpr size_t hdrSignature = 0;
constexpr size_t hdrSectorShift = 30;
constexpr size_t hdrMiniSectorShift = 32;
constexpr size_t hdrCsectFat = 44;
constexpr size_t hdrSectDirStart = 48;
constexpr size_t hdrMiniSectorCutoff = 56;
constexpr size_t hdrSectMiniFatStart = 60;
constexpr size_t hdrCsectMiniFat = 64;
constexpr size_t hdrSectDifStart = 68;
constexpr size_t hdrCsectDif = 72;
constexpr size_t hdrDifat = 76;

constexpr size_t HeaderDataSize = hdrDifat;  // the bytes TOle2Header keeps
constexpr size_t HeaderDifatCount = 109;     // FAT sector numbers in the header
constexpr size_t HeaderSize = 512;           // header plus header DIFAT
constexpr size_t DirEntrySize = 128;

// Sector shifts accepted from a file: every directory sector holds whole
// entries, and a sector stays small enough to buffer.
constexpr uint32_t MinSectorShift = 7;
constexpr uint32_t MaxSectorShift = 16;

}  // namespace ole2

// Reads target.size() bytes at the position; bytes past the end of the stream
// read as zeros.
void ReadAt(TStream& stream, uint64_t position, TMutableByteSpan target);

// Appends count zero bytes at the stream's position.
void WriteZeros(TStream& stream, uint64_t count);

class TOle2Header {
public:
    // Reads and checks the header that begins at the stream's position.
    // Raises "The file "" is invalid" when fewer than 76 bytes remain or the
    // signature is wrong, and "Error reading Excel records. File invalid"
    // when the sector sizes are unusable or a stored count claims more
    // sectors than the input holds.
    explicit TOle2Header(TStream& aStream);

    TByteSpan FileSignature() const { return TByteSpan(FData).first(ole2::Signature.size()); }
    TByteSpan Data() const { return FData; }

    int64_t StartOfs() const { return FStartOfs; }
    uint32_t SectorSize() const { return FSectorSize; }
    uint32_t uSectorShift() const { return FuSectorShift; }
    uint32_t uMiniSectorShift() const { return GetWord(FData, ole2::hdrMiniSectorShift); }
    uint32_t MiniSectorSize() const { return 1u << uMiniSectorShift(); }
    // log2 of the FAT entries in one sector.
    uint32_t uFATEntryShift() const { return FuSectorShift - 2; }
    uint32_t EntriesPerSector() const { return FSectorSize / 4; }
    uint32_t ulMiniSectorCutoff() const { return FulMiniSectorCutoff; }

    uint32_t csectFat() const { return GetCardinal(FData, ole2::hdrCsectFat); }
    uint32_t sectDirStart() const { return GetCardinal(FData, ole2::hdrSectDirStart); }
    uint32_t sectMiniFatStart() const { return GetCardinal(FData, ole2::hdrSectMiniFatStart); }
    uint32_t csectMiniFat() const { return GetCardinal(FData, ole2::hdrCsectMiniFat); }
    uint32_t sectDifStart() const { return GetCardinal(FData, ole2::hdrSectDifStart); }
    uint32_t csectDif() const { return GetCardinal(FData, ole2::hdrCsectDif); }

    void SetcsectFat(uint32_t v) { SetCardinal(FData, ole2::hdrCsectFat, v); }
    void SetsectDirStart(uint32_t v) { SetCardinal(FData, ole2::hdrSectDirStart, v); }
    void SetsectMiniFatStart(uint32_t v) { SetCardinal(FData, ole2::hdrSectMiniFatStart, v); }
    void SetsectDifStart(uint32_t v) { SetCardinal(FData, ole2::hdrSectDifStart, v); }
    void SetcsectDif(uint32_t v) { SetCardinal(FData, ole2::hdrCsectDif, v); }

    // The header moves with the file when a copy is written elsewhere.
    void SetStartOfs(int64_t v) { FStartOfs = v; }

    // Sector 0 follows the header, which fills one sector of at least the
    // header's 512 bytes.
    uint64_t HeaderAreaSize() const { return FSectorSize > ole2::HeaderSize ? FSectorSize : ole2::HeaderSize; }
    uint64_t SectToStPos(uint32_t sect) const {
        return static_cast<uint64_t>(FStartOfs) + HeaderAreaSize() + static_cast<uint64_t>(sect) * FSectorSize;
    }

    // Reads the start of sector sect into target (at most one sector long);
    // what the input lacks reads as zeros. A sector past the input is not
    // looked for: its position may lie beyond what the system can seek to.
    void ReadSector(TStream& stream, uint32_t sect, TMutableByteSpan target) const {
        if (sect < FInputSectors)
            ReadAt(stream, SectToStPos(sect), target);
        else
            std::fill(target.begin(), target.end(), uint8_t{0});
    }

    // Sectors the input holds from sector 0 on, a last partial one included.
    uint32_t InputSectors() const { return FInputSectors; }

private:
    std::array<uint8_t, ole2::HeaderDataSize> FData{};
    int64_t FStartOfs = 0;
    uint32_t FSectorSize = 0;
    uint32_t FuSectorShift = 0;
    uint32_t FulMiniSectorCutoff = 0;
    uint32_t FInputSectors = 0;
};

}  // namespace zoz

/*
 * Loads a compound file header and derives the sector geometry and the number of sectors the input
 * holds, which later bounds sector reads and chain walks. The constructor checks in order of
 * dependence: length, signature, shifts, then the stored table counts against the sector count.
 */
#include "zozUOle2Header.h"

#include <algorithm>
#include <cstring>

namespace zoz {

void ReadAt(TStream& stream, uint64_t position, TMutableByteSpan target) {
    stream.Seek(position);
    const size_t got = stream.Read(target.data(), target.size());
    // Callers reuse their buffers, so an unfilled tail would show bytes of an earlier sector.
    std::fill(target.begin() + static_cast<ptrdiff_t>(got), target.end(), uint8_t{0});
}

void WriteZeros(TStream& stream, uint64_t count) {
    static constexpr std::array<uint8_t, 4096> zeros{};
    while (count > 0) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(count, zeros.size()));
        stream.Write(zeros.data(), n);
        count -= n;
    }
}

namespace {

// Regular sector numbers end below the special values.
constexpr uint64_t MaxSectorCount = 0xFFFFFFFB;

}  // namespace

TOle2Header::TOle2Header(TStream& aStream) {
    FStartOfs = static_cast<int64_t>(aStream.Position());
    const uint64_t size = aStream.Size();
    // A start beyond the end gives 0; the unsigned subtraction would wrap.
    const uint64_t available = size > static_cast<uint64_t>(FStartOfs) ? size - FStartOfs : 0;
    if (available < ole2::HeaderDataSize) Raise(Msg::ErrFileIsInvalid, "");
    ReadAt(aStream, FStartOfs, FData);
    if (!std::equal(ole2::Signature.begin(), ole2::Signature.end(), FData.begin() + ole2::hdrSignature))
        Raise(Msg::ErrFileIsInvalid, "");

    FuSectorShift = GetWord(FData, ole2::hdrSectorShift);
    FulMiniSectorCutoff = GetCardinal(FData, ole2::hdrMiniSectorCutoff);
    // A sector size outside the buffered range, or mini sectors larger than
    // sectors, cannot describe a file.
    if (FuSectorShift < ole2::MinSectorShift || FuSectorShift > ole2::MaxSectorShift ||
        uMiniSectorShift() > FuSectorShift)
        Raise(Msg::ErrExcelInvalid);
    // Must be set before HeaderAreaSize, which reads it.
    FSectorSize = 1u << FuSectorShift;

    const uint64_t area = HeaderAreaSize();
    // Rounds up: 1300 bytes with 512-byte sectors leave 788 after the header, giving 2 sectors.
    const uint64_t sectors = available > area ? (available - area + FSectorSize - 1) >> FuSectorShift : 0;
    // Capped before narrowing, since a larger count would wrap to a small one.
    FInputSectors = static_cast<uint32_t>(std::min(sectors, MaxSectorCount));

    // Each of these counts names distinct sectors of the file.
    if (csectFat() > FInputSectors || csectDif() > FInputSectors || csectMiniFat() > FInputSectors)
        Raise(Msg::ErrExcelInvalid);
}

}  // namespace zoz

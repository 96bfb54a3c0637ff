#include "zozUOle2Impl.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "zozUOle2Layout.h"

namespace zoz {

namespace {

// The mini stream cutoff of every ordinary file.
constexpr uint32_t StandardMiniSectorCutoff = 4096;

// Walks count sectors of the chain from start, each of which must lie below
// the limit and appear once.
void CheckChain(const TOle2FAT& fat, uint32_t start, uint64_t count, uint32_t limit) {
    TSectorChainGuard guard(limit);
    uint32_t sect = start;
    for (uint64_t i = 0; i < count; ++i) {
        if (i > 0) sect = fat.GetNextSector(sect);
        guard.Visit(sect);
    }
}

// Copies source sectors to the end of a new file one at a time, each with
// its entry in the new FAT. No source sector is copied twice.
class TSectorCopy {
public:
    TSectorCopy(const TOle2Header& source, TStream& in, const TOle2FAT& sourceFat, const TOle2Header& target,
                TStream& out, TOle2FAT& targetFat)
        : FSource(source), FIn(in), FSourceFat(sourceFat), FTarget(target), FOut(out), FTargetFat(targetFat),
          FGuard(sourceFat.ChainLimit(source)), FSector(source.SectorSize()) {}

    // The number the next written sector gets.
    uint32_t Next() const { return FTargetFat.Count(); }

    void Read(uint32_t sect, TMutableByteSpan target) {
        FGuard.Visit(sect);
        FSource.ReadSector(FIn, sect, target);
    }

    void Write(TByteSpan sector, uint32_t next) {
        FOut.Write(sector.data(), sector.size());
        FTargetFat.Append(next);
        XlsCheck(FOut.Position() == FTarget.SectToStPos(FTargetFat.Count()), Msg::ChkNewStreamIo);
    }

    // Copies the sectors of the chain from start that hold size bytes, or
    // up to the chain's end; returns the new first sector.
    uint32_t CopyStream(uint32_t start, uint64_t size) {
        const uint32_t first = Next();
        uint64_t copied = 0;
        for (uint32_t sect = start; sect != ENDOFCHAIN && copied < size;) {
            Read(sect, FSector);
            copied += FSector.size();
            const uint32_t next = FSourceFat.GetNextSector(sect);
            const bool more = next != ENDOFCHAIN && copied < size;
            Write(FSector, more ? Next() + 1 : ENDOFCHAIN);
            sect = next;
        }
        return first;
    }

    // Copies a chain of sectors (directory or mini FAT), letting each change
    // its sector first (which may copy further chains), linking each to the
    // one before; returns the first new sector, or none.
    template <typename EachSector>
    std::optional<uint32_t> CopyLinked(uint32_t start, EachSector&& each) {
        std::vector<uint8_t> sector(FSource.SectorSize());
        std::optional<uint32_t> first, last;
        for (uint32_t sect = start; sect != ENDOFCHAIN; sect = FSourceFat.GetNextSector(sect)) {
            Read(sect, sector);
            each(TMutableByteSpan(sector));
            const uint32_t here = Next();
            if (last) FTargetFat.SetEntry(*last, here);
            else first = here;
            Write(sector, ENDOFCHAIN);
            last = here;
        }
        return first;
    }

    TStream& Out() { return FOut; }

private:
    const TOle2Header& FSource;
    TStream& FIn;
    const TOle2FAT& FSourceFat;
    const TOle2Header& FTarget;
    TStream& FOut;
    TOle2FAT& FTargetFat;
    TSectorChainGuard FGuard;
    std::vector<uint8_t> FSector;
};

}  // namespace

// ---- Opening and reading ----

TOle2File::TOle2File(TStream& aStream) : FStream(&aStream) {
    FHeader = std::make_unique<TOle2Header>(aStream);
    FFAT = std::make_unique<TOle2FAT>(*FHeader, aStream);
    FMiniFAT = std::make_unique<TOle2MiniFAT>(*FHeader, aStream, *FFAT);
    std::array<uint8_t, TOle2Directory::EntrySize> root{};
    FHeader->ReadSector(aStream, FHeader->sectDirStart(), root);
    FROOT = std::make_unique<TOle2Directory>(root);
    FSectorBuffer = std::make_unique<TSectorBuffer>(*FHeader, aStream);
}

TOle2File::~TOle2File() {
    try {
        Complete();
    } catch (...) {
        // A destructor cannot report; callers that care call Complete.
    }
}

std::unique_ptr<TOle2Directory> TOle2File::FindDir(std::u16string_view name) const {
    TSectorChainGuard guard(FFAT->ChainLimit(*FHeader));
    std::vector<uint8_t> sector(FHeader->SectorSize());
    for (uint32_t n = FHeader->sectDirStart(); n != ENDOFCHAIN; n = FFAT->GetNextSector(n)) {
        guard.Visit(n);
        FHeader->ReadSector(*FStream, n, sector);
        for (size_t off = 0; off + TOle2Directory::EntrySize <= sector.size(); off += TOle2Directory::EntrySize) {
            const TByteSpan entry = TByteSpan(sector).subspan(off, TOle2Directory::EntrySize);
            if (SameOle2Name(ole2dir::Name(entry), name)) return std::make_unique<TOle2Directory>(entry);
        }
    }
    return nullptr;
}

// A stream's data must lie in sectors of the input, each used once: checked
// at selection, so that reading never loops nor leaves the file.
void TOle2File::CheckStreamChains(const TOle2Directory& dir) const {
    const uint64_t size = static_cast<uint64_t>(dir.ulSize());
    if (size == 0) return;
    const uint32_t limit = FFAT->ChainLimit(*FHeader);
    if (size >= FHeader->ulMiniSectorCutoff()) {
        const uint64_t sectors = (size + FHeader->SectorSize() - 1) >> FHeader->uSectorShift();
        if (sectors > limit) Raise(Msg::ErrExcelInvalid);
        CheckChain(*FFAT, dir.SectStart(), sectors, limit);
        return;
    }
    const uint64_t miniSectors = (size + FHeader->MiniSectorSize() - 1) >> FHeader->uMiniSectorShift();
    if (miniSectors > FMiniFAT->Count()) Raise(Msg::ErrExcelInvalid);
    TSectorChainGuard guard(FMiniFAT->Count());
    uint32_t m = dir.SectStart();
    uint32_t highest = 0;
    for (uint64_t i = 0; i < miniSectors; ++i) {
        if (i > 0) m = FMiniFAT->GetNextSector(m);
        guard.Visit(m);
        highest = std::max(highest, m);
    }
    const uint32_t perSector = FHeader->SectorSize() / FHeader->MiniSectorSize();
    CheckChain(*FFAT, FROOT->SectStart(), highest / perSector + 1, limit);
}

void TOle2File::SelectStream(std::u16string_view StreamName) {
    if (FPreparedForWrite) Raise(Msg::ErrInvalidOleStreamOperation, StreamName);
    FDIR.reset();
    FStreamPos = 0;
    std::unique_ptr<TOle2Directory> dir = FindDir(StreamName);
    if (!dir) Raise(Msg::ErrFileIsInvalid, FileName());
    CheckStreamChains(*dir);
    FDIR = std::move(dir);
}

void TOle2File::ReadMem(void* aBuffer, int32_t Count) {
    if (Count <= 0 || !FDIR) return;
    if (FPreparedForWrite) Raise(Msg::ErrInvalidOleStreamOperation, "");
    const int64_t end = FStreamPos + Count;
    if (end > FDIR->ulSize()) Raise(Msg::ErrEndOfStream, end - FDIR->ulSize());
    auto* dest = static_cast<uint8_t*>(aBuffer);
    if (FDIR->ulSize() >= FHeader->ulMiniSectorCutoff()) ReadRegular(dest, static_cast<size_t>(Count));
    else ReadSmall(dest, static_cast<size_t>(Count));
}

TMemoryDataInput TOle2File::ReadStreamImage() {
    const int64_t length = Length();
    auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(length - FStreamPos));
    const int64_t unit = FDIR != nullptr && FDIR->ulSize() >= FHeader->ulMiniSectorCutoff()
                             ? FHeader->SectorSize()
                             : FHeader->MiniSectorSize();
    const int64_t start = FStreamPos;
    std::exception_ptr failure;
    try {
        // All at once, in runs of consecutive sectors.
        ReadWhole(bytes->data(), bytes->size());
    } catch (...) {
        // A failed read stops at the start of the run or sector it could not
        // read; from there on, a sector at a time finds the first sector that
        // cannot be read.
        try {
            while (FStreamPos < length) {
                const int64_t n = std::min<int64_t>(unit - (FStreamPos % unit), length - FStreamPos);
                ReadMem(bytes->data() + (FStreamPos - start), static_cast<int32_t>(n));
            }
        } catch (...) {
            failure = std::current_exception();
        }
        bytes->resize(static_cast<size_t>(FStreamPos - start));
    }
    return TMemoryDataInput(std::move(bytes), length, failure);
}

void TOle2File::ReadWhole(uint8_t* dest, size_t count) {
    constexpr size_t kMaxRead = 1 << 30;  // what one ReadMem takes
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(count - done, kMaxRead);
        ReadMem(dest + done, static_cast<int32_t>(n));
        done += n;
    }
}

void TOle2File::ReadRegular(uint8_t* dest, size_t count) {
    const uint32_t sectorSize = FHeader->SectorSize();
    const auto firstSector = static_cast<uint32_t>(FStreamPos >> FHeader->uSectorShift());
    uint32_t sect = FFAT->FindSector(FDIR->SectStart(), firstSector);
    for (size_t done = 0;;) {
        const size_t ofs = static_cast<size_t>(FStreamPos) & (sectorSize - 1);
        size_t n = std::min<size_t>(count - done, sectorSize - ofs);
        if (n == sectorSize) {
            // Whole sectors go straight to their destination, in one read
            // while the chain runs through consecutive sectors.
            const uint32_t first = sect;
            while (count - done - n >= sectorSize && FFAT->GetNextSector(sect) == sect + 1) {
                ++sect;
                n += sectorSize;
            }
            ReadAt(*FStream, FHeader->SectToStPos(first), TMutableByteSpan(dest + done, n));
        } else {
            FSectorBuffer->Load(sect);
            std::memcpy(dest + done, FSectorBuffer->Data().data() + ofs, n);
        }
        done += n;
        FStreamPos += static_cast<int64_t>(n);
        if (done == count) return;
        sect = FFAT->GetNextSector(sect);
    }
}

void TOle2File::ReadSmall(uint8_t* dest, size_t count) {
    const uint32_t miniSize = FHeader->MiniSectorSize();
    const uint32_t perSector = FHeader->SectorSize() / miniSize;
    const auto firstMini = static_cast<uint32_t>(FStreamPos >> FHeader->uMiniSectorShift());
    uint32_t mini = FMiniFAT->FindSector(FDIR->SectStart(), firstMini);
    for (size_t done = 0;;) {
        FSectorBuffer->Load(FFAT->FindSector(FROOT->SectStart(), mini / perSector));
        const size_t slot = mini % perSector;
        const size_t ofs = slot * miniSize + (static_cast<size_t>(FStreamPos) & (miniSize - 1));
        const size_t n = std::min<size_t>(count - done, (slot + 1) * miniSize - ofs);
        std::memcpy(dest + done, FSectorBuffer->Data().data() + ofs, n);
        done += n;
        FStreamPos += static_cast<int64_t>(n);
        if (done == count) return;
        mini = FMiniFAT->GetNextSector(mini);
    }
}

bool TOle2File::NextEof(int32_t Count) const {
    if (FPreparedForWrite) Raise(Msg::ErrInvalidOleStreamOperation, "");
    return FStreamPos + Count >= Length();
}

int64_t TOle2File::Position() const {
    return FPreparedForWrite ? FDIR->ulSize() : FStreamPos;
}

int64_t TOle2File::Length() const {
    return FDIR ? FDIR->ulSize() : 0;
}

// ---- Writing ----

void TOle2File::PrepareForWrite(TStream& OutStream, std::u16string_view OStreamName) {
    if (FPreparedForWrite) Raise(Msg::ErrInvalidOleStreamOperation, "");
    const TOle2Header& source = *FHeader;
    const uint32_t cutoff = source.ulMiniSectorCutoff();
    // The new stream is padded up to the cutoff: one larger than both the
    // ordinary value and the whole source cannot be genuine.
    const uint64_t sourceBytes = static_cast<uint64_t>(source.InputSectors()) << source.uSectorShift();
    if (cutoff > std::max<uint64_t>(StandardMiniSectorCutoff, sourceBytes)) Raise(Msg::ErrExcelInvalid);
    FDIR.reset();

    auto header = std::make_unique<TOle2Header>(source);
    header->SetStartOfs(static_cast<int64_t>(OutStream.Position()));
    auto fat = std::make_unique<TOle2FAT>();
    WriteZeros(OutStream, header->HeaderAreaSize());  // the header is written at completion
    TSectorCopy copy(source, *FStream, *FFAT, *header, OutStream, *fat);

    std::unique_ptr<TOle2Directory> dir;
    uint64_t dirStartPos = 0;
    const auto copyEntries = [&](TMutableByteSpan sector) {
        std::optional<size_t> replacedAt;
        for (size_t off = 0; off + TOle2Directory::EntrySize <= sector.size(); off += TOle2Directory::EntrySize) {
            const TMutableByteSpan entry = sector.subspan(off, TOle2Directory::EntrySize);
            const uint8_t type = ole2dir::ObjType(entry);
            if (type != STGTY_STREAM && type != STGTY_ROOT) continue;
            const uint32_t size = ole2dir::Size(entry);
            const bool replaced = SameOle2Name(ole2dir::Name(entry), OStreamName);
            if (replaced) {
                ole2dir::SetSectStart(entry, ENDOFCHAIN);
                ole2dir::SetSize(entry, 0);
                dir = std::make_unique<TOle2Directory>(entry);
                replacedAt = off;
            } else if (type == STGTY_STREAM && size < cutoff) {
                // Lives in the mini stream, which is copied as the root's data.
            } else if (ole2dir::SectStart(entry) != ENDOFCHAIN) {
                ole2dir::SetSectStart(entry, copy.CopyStream(ole2dir::SectStart(entry), size));
            }
        }
        if (replacedAt) dirStartPos = copy.Out().Position() + *replacedAt;
    };
    if (const auto first = copy.CopyLinked(source.sectDirStart(), copyEntries)) header->SetsectDirStart(*first);
    if (!dir) Raise(Msg::ErrInvalidOleStreamOperation, "");
    // The mini FAT is copied unchanged: the mini stream it describes was
    // copied whole as the root's data.
    if (const auto first = copy.CopyLinked(source.sectMiniFatStart(), [](TMutableByteSpan) {}))
        header->SetsectMiniFatStart(*first);

    dir->SetSectStart(fat->Count());
    dir->SetulSize(0);
    FSectorBuffer.reset();
    FMiniFAT.reset();
    FROOT.reset();
    FHeader = std::move(header);
    FFAT = std::move(fat);
    FStream = &OutStream;
    FDIR = std::move(dir);
    FDIRStartPos = dirStartPos;
    FPreparedForWrite = true;
}

void TOle2File::WriteMem(const void* Buffer, size_t Count) {
    if (!FDIR) return;
    if (!FPreparedForWrite || FCompleted) Raise(Msg::ErrInvalidOleStreamOperation, "");
    if (FWritten.size() + Count > kWritePiece) FlushWritten();
    if (Count >= kWritePiece) {
        FStream->Write(Buffer, Count);
    } else {
        if (FWritten.capacity() < kWritePiece) FWritten.reserve(kWritePiece);
        const auto* bytes = static_cast<const uint8_t*>(Buffer);
        FWritten.insert(FWritten.end(), bytes, bytes + Count);
    }
    FDIR->SetulSize(FDIR->ulSize() + static_cast<int64_t>(Count));
}

void TOle2File::FlushWritten() {
    if (FWritten.empty()) return;
    FStream->Write(FWritten.data(), FWritten.size());
    FWritten.clear();
}

void TOle2File::Complete() {
    if (!FPreparedForWrite || FCompleted) return;
    FlushWritten();
    FCompleted = true;
    TStream& out = *FStream;
    TOle2Header& header = *FHeader;

    // Never stored in the mini stream: at least the cutoff long, in whole
    // sectors; the recorded size stays unpadded beyond the cutoff.
    int64_t size = FDIR->ulSize();
    if (size < header.ulMiniSectorCutoff()) {
        WriteZeros(out, header.ulMiniSectorCutoff() - size);
        size = header.ulMiniSectorCutoff();
    }
    const uint64_t tail = static_cast<uint64_t>(size) & (header.SectorSize() - 1);
    if (tail != 0) WriteZeros(out, header.SectorSize() - tail);

    const TOle2Allocation alloc(FFAT->Count(), static_cast<uint64_t>(size), header.uSectorShift());
    XlsCheck(out.Position() == header.SectToStPos(alloc.ReservedSector()), Msg::ChkNewStreamIo);
    WriteZeros(out, header.SectorSize());
    const TBytes difSectors = alloc.DifSectors();
    out.Write(difSectors.data(), difSectors.size());
    const TBytes fatSectors = alloc.FatSectors(FFAT->Entries());
    out.Write(fatSectors.data(), fatSectors.size());
    XlsCheck(out.Position() == header.SectToStPos(alloc.SectorCount()), Msg::ChkNewStreamIo);
    const uint64_t end = out.Position();

    FDIR->SetSectStart(alloc.F());
    FDIR->SetulSize(static_cast<uint32_t>(size));
    FDIR->StoreSize();
    out.Seek(FDIRStartPos);
    out.Write(FDIR->Data().data(), TOle2Directory::EntrySize);

    header.SetcsectFat(alloc.C());
    header.SetcsectDif(alloc.D());
    header.SetsectDifStart(alloc.D() > 0 ? alloc.FirstDifSector() : ENDOFCHAIN);
    std::array<uint8_t, ole2::HeaderSize> bytes{};
    std::copy(header.Data().begin(), header.Data().end(), bytes.begin());
    alloc.StoreHeaderDifat(TMutableByteSpan(bytes).subspan(ole2::hdrDifat));
    out.Seek(static_cast<uint64_t>(header.StartOfs()));
    out.Write(bytes.data(), bytes.size());
    out.Seek(end);
}

}  // namespace zoz

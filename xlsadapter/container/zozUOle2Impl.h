// The compound document container: reads one named stream of an OLE2
// structured-storage file, and writes a copy of the file in which that stream
// is replaced by new data while every other stream and storage is carried
// over unchanged. It never owns the byte streams it reads or writes.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "zozUDataStream.h"
#include "zozUOle2Dir.h"
#include "zozUOle2Fat.h"
#include "zozUOle2Header.h"
#include "zozUStreams.h"

namespace zoz {

class TOle2File final : public TDataInput, public TDataOutput {
public:
    // Opens the container that begins at aStream's current position, which
    // must stay alive as long as this object reads from it.
    explicit TOle2File(TStream& aStream);
    // Completes a written file when Complete was not called, swallowing any
    // failure; writes nothing in read mode.
    ~TOle2File() override;

    TOle2File(const TOle2File&) = delete;
    TOle2File& operator=(const TOle2File&) = delete;

    // ---- Reading ----

    // Makes the first directory entry of that name (ASCII letters in any
    // case) the current stream and rewinds it.
    void SelectStream(std::u16string_view StreamName);
    void ReadMem(void* aBuffer, int32_t Count) override;
    // The rest of the selected stream, read into memory up to the first
    // sector that cannot be read.
    TMemoryDataInput ReadStreamImage();
    bool NextEof(int32_t Count) const override;
    // The read position, or in write mode the bytes of the new stream so far.
    int64_t Position() const override;
    int64_t Length() const override;
    WideString FileName() const { return {}; }

    // ---- Writing ----

    // Copies every stream, storage and the mini stream of the source to
    // OutStream from its current position, except the stream OStreamName,
    // and switches to write mode. OutStream must outlive this object.
    void PrepareForWrite(TStream& OutStream, std::u16string_view OStreamName);
    // Appends bytes to the new stream. They are gathered and handed to
    // OutStream in pieces: a sheet is written a record of a few bytes at a
    // time.
    void WriteMem(const void* Buffer, size_t Count) override;
    // Finishes the written file: pads the new stream, writes the reserved
    // sector, the allocation tables, the stream's directory entry and the
    // header. Call it before destruction to see its failures; later calls
    // and calls in read mode do nothing.
    void Complete();

    bool PreparedForWrite() const { return FPreparedForWrite; }

private:
    std::unique_ptr<TOle2Directory> FindDir(std::u16string_view name) const;
    void CheckStreamChains(const TOle2Directory& dir) const;
    void ReadRegular(uint8_t* dest, size_t count);
    // ReadMem for any count.
    void ReadWhole(uint8_t* dest, size_t count);
    void ReadSmall(uint8_t* dest, size_t count);
    // Hands the gathered bytes of the new stream to OutStream.
    void FlushWritten();

    static constexpr size_t kWritePiece = size_t{1} << 16;

    TStream* FStream;
    std::unique_ptr<TOle2Header> FHeader;
    std::unique_ptr<TOle2FAT> FFAT;
    std::unique_ptr<TOle2MiniFAT> FMiniFAT;
    std::unique_ptr<TSectorBuffer> FSectorBuffer;
    std::unique_ptr<TOle2Directory> FROOT;
    std::unique_ptr<TOle2Directory> FDIR;
    int64_t FStreamPos = 0;
    bool FPreparedForWrite = false;
    bool FCompleted = false;
    uint64_t FDIRStartPos = 0;
    TBytes FWritten;  // bytes of the new stream not yet handed on
};

}  // namespace zoz

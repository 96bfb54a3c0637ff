// What the record layer reads records from and writes them to: the workbook
// stream of a compound file, or memory. Writing through a counting output
// measures a record without producing bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <span>
#include <vector>

namespace zoz {

class TDataInput {
public:
    virtual ~TDataInput() = default;
    // Copies the next count bytes, or raises "End of stream reached with %d
    // bytes left to read" when fewer remain.
    virtual void ReadMem(void* buffer, int32_t count) = 0;
    // True when Position + count reaches the end of the stream.
    virtual bool NextEof(int32_t count) const = 0;
    virtual int64_t Position() const = 0;
    virtual int64_t Length() const = 0;
};

class TDataOutput {
public:
    virtual ~TDataOutput() = default;
    virtual void WriteMem(const void* buffer, size_t count) = 0;
    // Bytes written so far.
    virtual int64_t Position() const = 0;

    void Write16(uint16_t value) {
        const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        WriteMem(b, 2);
    }
};

// Bytes several owners keep alive together.
using TSharedBytes = std::shared_ptr<const std::vector<uint8_t>>;

// Reads from bytes in memory: bytes held elsewhere, or a stream image shared
// with its readers, who may then keep views into it. Where a stream could
// not be read any further its image ends before Length, and reading past the
// image raises what reading the stream raised there.
class TMemoryDataInput final : public TDataInput {
public:
    explicit TMemoryDataInput(std::span<const uint8_t> bytes)
        : FBytes(bytes), FLength(static_cast<int64_t>(bytes.size())) {}
    TMemoryDataInput(TSharedBytes aImage, int64_t aLength, std::exception_ptr aFailure)
        : FImage(std::move(aImage)), FBytes(*FImage), FLength(aLength), FFailure(std::move(aFailure)) {}

    void ReadMem(void* buffer, int32_t count) override {
        const std::span<const uint8_t> view = Take(count);
        if (!view.empty()) std::memcpy(buffer, view.data(), view.size());
    }
    bool NextEof(int32_t count) const override { return FPos + static_cast<int64_t>(count) >= FLength; }
    int64_t Position() const override { return FPos; }
    int64_t Length() const override { return FLength; }

    // The next count bytes, read as ReadMem reads them, as a view.
    std::span<const uint8_t> Take(int32_t count) {
        if (count <= 0) return {};
        if (FPos + count > static_cast<int64_t>(FBytes.size())) RaisePastEnd(FPos + count);
        const std::span<const uint8_t> view = FBytes.subspan(static_cast<size_t>(FPos), static_cast<size_t>(count));
        FPos += count;
        return view;
    }
    // The bytes from the position on that reading gives without an error or
    // the end of the stream (a damaged stream's image can stop short).
    std::span<const uint8_t> Available() const noexcept {
        const int64_t end = std::min(FLength, static_cast<int64_t>(FBytes.size()));
        return end > FPos ? FBytes.subspan(static_cast<size_t>(FPos), static_cast<size_t>(end - FPos))
                          : std::span<const uint8_t>();
    }
    // The shared image, empty for bytes held elsewhere.
    const TSharedBytes& Image() const noexcept { return FImage; }

private:
    [[noreturn]] void RaisePastEnd(int64_t end) const;

    TSharedBytes FImage;
    std::span<const uint8_t> FBytes;
    int64_t FLength;
    std::exception_ptr FFailure;
    int64_t FPos = 0;
};

// Appends to an owned byte vector.
class TMemoryDataOutput final : public TDataOutput {
public:
    void WriteMem(const void* buffer, size_t count) override;
    int64_t Position() const override { return static_cast<int64_t>(FBytes.size()); }
    const std::vector<uint8_t>& Bytes() const noexcept { return FBytes; }

private:
    std::vector<uint8_t> FBytes;
};

// Counts the bytes it is given and keeps none.
class TCountingDataOutput final : public TDataOutput {
public:
    void WriteMem(const void*, size_t count) override { FCount += static_cast<int64_t>(count); }
    int64_t Position() const override { return FCount; }

private:
    int64_t FCount = 0;
};

}  // namespace zoz

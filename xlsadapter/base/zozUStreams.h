// Seekable byte streams over files and memory: position, size, a read that
// returns the count read, a write that grows the stream past its end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zoz {

class TStream {
public:
    virtual ~TStream() = default;
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    virtual uint64_t Position() const = 0;
    virtual void Seek(uint64_t position) = 0;
    virtual uint64_t Size() const = 0;
    // Reads up to count bytes; returns how many were read.
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Writes all bytes at the position, growing the stream when needed.
    virtual void Write(const void* buffer, size_t count) = 0;
};

class TMemoryStream final : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> bytes) : FData(std::move(bytes)) {}

    uint64_t Position() const override { return FPosition; }
    void Seek(uint64_t position) override { FPosition = position; }
    uint64_t Size() const override { return FData.size(); }
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;

    const std::vector<uint8_t>& Data() const noexcept { return FData; }
    std::vector<uint8_t>& Data() noexcept { return FData; }

private:
    std::vector<uint8_t> FData;
    uint64_t FPosition = 0;
};

enum class TFileMode { OpenRead, Create };

// A file on disk. OpenRead leaves the file open to other readers and writers
// and opens only a regular file. Failing to open raises the general exception
// with the system's reason.
class TFileStream final : public TStream {
public:
    TFileStream(const std::string& fileName, TFileMode mode);
    ~TFileStream() override;

    uint64_t Position() const override;
    void Seek(uint64_t position) override;
    uint64_t Size() const override;
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    // Pushes buffered bytes to the file; raises when the system refuses.
    void Flush();

private:
    // A stdio stream must be repositioned between a write and a read.
    enum class TLastOp : uint8_t { None, Read, Write };
    void SwitchTo(TLastOp op);

    std::FILE* FFile = nullptr;
    std::string FFileName;
    TLastOp FLastOp = TLastOp::None;
};

}  // namespace zoz

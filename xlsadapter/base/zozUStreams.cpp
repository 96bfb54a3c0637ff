/*
 * Moves bytes between callers and either a growing byte vector or a stdio file, with one current
 * position that reads and writes share. The memory stream does its own bounds arithmetic, while
 * the file stream leaves position and buffering to stdio and turns failed opens, seeks, writes and
 * flushes into exceptions. File reads and writes both pass through SwitchTo first, which keeps the
 * stdio handle usable in either direction.
 */
#include "zozUStreams.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "zozUCoreMessages.h"

namespace zoz {

size_t TMemoryStream::Read(void* buffer, size_t count) {
    // A seek may leave the position past the end; returning here keeps the unsigned subtraction
    // below from wrapping.
    if (FPosition >= FData.size()) return 0;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, FData.size() - FPosition));
    std::memcpy(buffer, FData.data() + FPosition, n);
    FPosition += n;
    return n;
}

void TMemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0) return;
    const uint64_t end = FPosition + count;
    // Writing 3 bytes at position 6 of a 4-byte stream resizes it to 9, and resize zeroes the gap
    // at bytes 4 and 5.
    if (end > FData.size()) FData.resize(static_cast<size_t>(end));
    std::memcpy(FData.data() + FPosition, buffer, count);
    FPosition = end;
}

namespace {

[[noreturn]] void RaiseIo(const std::string& fileName, int err) {
    throw Exception(fileName + ": " + std::strerror(err));
}

// Only a regular file is read: a folder, a device or a pipe is refused
// before it is opened, since opening a pipe without a writer never returns.
void CheckRegularFile(const std::string& fileName) {
    struct stat info {};
    if (stat(fileName.c_str(), &info) != 0) RaiseIo(fileName, errno);
    if (S_ISDIR(info.st_mode)) RaiseIo(fileName, EISDIR);
    if (!S_ISREG(info.st_mode)) throw Exception(fileName + ": Not a regular file");
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : FFileName(fileName) {
    // Create skips the check because its file may not exist yet, and stat would fail.
    if (mode == TFileMode::OpenRead) CheckRegularFile(fileName);
    FFile = std::fopen(fileName.c_str(), mode == TFileMode::OpenRead ? "rb" : "w+b");
    if (FFile == nullptr) RaiseIo(fileName, errno);
}

TFileStream::~TFileStream() {
    if (FFile != nullptr) std::fclose(FFile);
}

uint64_t TFileStream::Position() const {
    const long long p = ftello(FFile);
    return p < 0 ? 0 : static_cast<uint64_t>(p);
}

void TFileStream::Seek(uint64_t position) {
    if (position > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) ||
        fseeko(FFile, static_cast<off_t>(position), SEEK_SET) != 0)
        RaiseIo(FFileName, errno != 0 ? errno : EINVAL);
    FLastOp = TLastOp::None;
}

void TFileStream::SwitchTo(TLastOp op) {
    // Seeking by zero moves nothing but satisfies stdio's rule; after Seek the state is None, so
    // none is needed.
    if (FLastOp != TLastOp::None && FLastOp != op && fseeko(FFile, 0, SEEK_CUR) != 0) RaiseIo(FFileName, errno);
    FLastOp = op;
}

uint64_t TFileStream::Size() const {
    const off_t here = ftello(FFile);
    fseeko(FFile, 0, SEEK_END);
    const off_t end = ftello(FFile);
    fseeko(FFile, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<uint64_t>(end);
}

size_t TFileStream::Read(void* buffer, size_t count) {
    if (count == 0) return 0;
    SwitchTo(TLastOp::Read);
    return std::fread(buffer, 1, count, FFile);
}

void TFileStream::Write(const void* buffer, size_t count) {
    if (count == 0) return;
    SwitchTo(TLastOp::Write);
    if (std::fwrite(buffer, 1, count, FFile) != count) RaiseIo(FFileName, errno);
}

void TFileStream::Flush() {
    if (std::fflush(FFile) != 0) RaiseIo(FFileName, errno);
}

}  // namespace zoz

/*
 * Copies or lends bytes from input held in memory and appends bytes to a growing output; a read
 * past the end raises an error carrying the number of missing bytes.
 */
#include "zozUDataStream.h"

#include <cstring>

#include "zozUCoreMessages.h"

namespace zoz {

void TMemoryDataInput::ReadMem(void* buffer, int32_t count) {
    if (count <= 0) return;
    const int64_t left = static_cast<int64_t>(FBytes.size()) - FPos;
    if (count > left) Raise(Msg::ErrEndOfStream, static_cast<int64_t>(count) - left);
    std::memcpy(buffer, FBytes.data() + FPos, static_cast<size_t>(count));
    FPos += count;
}

std::span<const uint8_t> TStreamImageInput::TakeSlow(int32_t count) {
    if (count <= 0) return {};
    const int64_t end = FPos + count;
    if (end > FLength) Raise(Msg::ErrEndOfStream, end - FLength);
    // The request fits FLength but not the bytes held, so the stored failure is raised again
    // instead of returning a view past the buffer.
    if (end > static_cast<int64_t>(FBytes->size())) std::rethrow_exception(FFailure);
    const std::span<const uint8_t> view(FBytes->data() + FPos, static_cast<size_t>(count));
    FPos = end;
    return view;
}

void TMemoryDataOutput::WriteMem(const void* buffer, size_t count) {
    const auto* p = static_cast<const uint8_t*>(buffer);
    FBytes.insert(FBytes.end(), p, p + count);
}

}  // namespace zoz

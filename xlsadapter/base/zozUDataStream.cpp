/*
 * Appends written bytes to the memory output's vector and picks the error for a memory read that
 * runs too far.
 */
#include "zozUDataStream.h"

#include "zozUCoreMessages.h"

namespace zoz {

void TMemoryDataInput::RaisePastEnd(int64_t end) const {
    // The stored failure is rethrown only for a read that ends within FLength; otherwise the
    // message counts the bytes beyond FLength.
    if (end > FLength || !FFailure) Raise(Msg::ErrEndOfStream, end - FLength);
    std::rethrow_exception(FFailure);
}

void TMemoryDataOutput::WriteMem(const void* buffer, size_t count) {
    const auto* p = static_cast<const uint8_t*>(buffer);
    FBytes.insert(FBytes.end(), p, p + count);
}

}  // namespace zoz

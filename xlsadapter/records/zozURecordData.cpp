/*
 * Keeps a record's bytes in the object itself up to 16 and on the heap beyond that; copies build a
 * fresh buffer, and moves hand the buffer over and leave the source with size 0.
 */
#include "zozURecordData.h"

#include <algorithm>
#include <utility>

namespace zoz {

TRecordData::TRecordData(size_t aSize) : FSize(static_cast<uint32_t>(aSize)) {
    if (aSize > kInlineSize) FHeap = std::make_unique<uint8_t[]>(aSize);
}

TRecordData::TRecordData(std::span<const uint8_t> aBytes) : FSize(static_cast<uint32_t>(aBytes.size())) {
    if (aBytes.size() > kInlineSize) FHeap = std::make_unique_for_overwrite<uint8_t[]>(aBytes.size());
    std::copy(aBytes.begin(), aBytes.end(), data());
}

TRecordData::TRecordData(TRecordData&& aOther) noexcept
    : FHeap(std::move(aOther.FHeap)), FSize(std::exchange(aOther.FSize, 0)), FInline(aOther.FInline) {}

TRecordData& TRecordData::operator=(const TRecordData& aOther) {
    // Copies into a temporary first, so a failed allocation leaves the target as it was.
    if (this != &aOther) *this = TRecordData(aOther);
    return *this;
}

TRecordData& TRecordData::operator=(TRecordData&& aOther) noexcept {
    FHeap = std::move(aOther.FHeap);
    FSize = std::exchange(aOther.FSize, 0);
    FInline = aOther.FInline;
    return *this;
}

}  // namespace zoz

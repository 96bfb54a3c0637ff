/*
 * Stores and regrows the slots of the hash index; Insert keeps at least half of them free, and
 * those free slots are what ends the probing loops.
 */
#include "zozUXlsSSTIndex.h"

#include <functional>
#include <string_view>

namespace zoz {

uint32_t TSSTIndex::HashOf(TByteSpan aImage) noexcept {
    const uint64_t h =
        std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(aImage.data()), aImage.size()));
    return static_cast<uint32_t>(h ^ (h >> 32));
}

void TSSTIndex::Clear() noexcept {
    FSlots.clear();
    FCount = 0;
}

void TSSTIndex::Place(const TSlot& aSlot) noexcept {
    size_t i = aSlot.Hash & Mask();
    while (FSlots[i].Entry != kFree) i = (i + 1) & Mask();
    FSlots[i] = aSlot;
}

void TSSTIndex::Insert(uint32_t aHash, uint32_t aEntry) {
    // The 33rd entry in 64 slots gives 33 * 2 = 66 > 64, so the slots double to 128 first.
    if ((FCount + 1) * 2 > FSlots.size()) {
        std::vector<TSlot> old(std::max(FSlots.size() * 2, kMinSlots));
        old.swap(FSlots);
        for (const TSlot& slot : old)
            if (slot.Entry != kFree) Place(slot);
    }
    Place({aHash, aEntry});
    ++FCount;
}

}  // namespace zoz

// The entries of the shared string table by the hash of their string
// images: open addressing over (hash, entry) pairs, so that looking a string
// up touches one slot and, only when the hashes agree, one stored image.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "zozUBinary.h"

namespace zoz {

class TSSTIndex {
public:
    static uint32_t HashOf(TByteSpan aImage) noexcept;

    void Clear() noexcept;
    // The entry of this hash for which aEqual(entry) holds.
    template <class F>
    std::optional<uint32_t> Find(uint32_t aHash, F&& aEqual) const {
        if (FSlots.empty()) return std::nullopt;
        for (size_t i = aHash & Mask();; i = (i + 1) & Mask()) {
            const TSlot& slot = FSlots[i];
            if (slot.Entry == kFree) return std::nullopt;
            if (slot.Hash == aHash && aEqual(slot.Entry)) return slot.Entry;
        }
    }
    // Adds an entry that is not in the index yet.
    void Insert(uint32_t aHash, uint32_t aEntry);

private:
    static constexpr uint32_t kFree = UINT32_MAX;  // no entry starts there
    static constexpr size_t kMinSlots = 64;
    struct TSlot {
        uint32_t Hash = 0;
        uint32_t Entry = kFree;
    };

    size_t Mask() const noexcept { return FSlots.size() - 1; }
    void Place(const TSlot& aSlot) noexcept;

    std::vector<TSlot> FSlots;  // a power of two of them, at most half used
    size_t FCount = 0;
};

}  // namespace zoz

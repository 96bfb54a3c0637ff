// A memo of what a caller works out from the class of an object: the first
// look-up for a class asks the caller's classifier, later ones find the answer
// by the class's type_info. It stands in for a run of dynamic_casts per
// object where many objects of few classes go through one place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace zoz {

template <class TInfo, size_t Slots = 64>
class TClassMemo {
    static_assert(Slots > 0 && (Slots & (Slots - 1)) == 0, "the slot count is a power of two");

public:
    // The answer for the class of aObject; aClassify(aObject) gives it the
    // first time. The answer must depend on the object's class alone.
    template <class TObject, class TClassify>
    const TInfo& Get(const TObject& aObject, TClassify&& aClassify) {
        const std::type_info* type = &typeid(aObject);
        size_t slot = (reinterpret_cast<uintptr_t>(type) >> 4) & (Slots - 1);
        for (size_t probe = 0; probe < Slots; ++probe, slot = (slot + 1) & (Slots - 1)) {
            TEntry& entry = FEntries[slot];
            if (entry.Type == type) return entry.Info;
            if (entry.Type == nullptr) {
                entry.Info = aClassify(aObject);
                entry.Type = type;
                return entry.Info;
            }
        }
        // Every slot holds another class: answer without keeping it.
        FOverflow = aClassify(aObject);
        return FOverflow;
    }

private:
    struct TEntry {
        // Two type_info objects may stand for one class (one per shared
        // library); each then gets its own slot with the same answer.
        const std::type_info* Type = nullptr;
        TInfo Info{};
    };
    std::array<TEntry, Slots> FEntries{};
    TInfo FOverflow{};
};

}  // namespace zoz

// The texts of one table row, ordered by column, in a single buffer: a text
// costs its characters and eight bytes of index, not a string object and a
// heap block of its own. Rows of a big sheet hold a few short texts each, so
// this is most of what a loaded table weighs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tower2pad {

class TRowTexts {
public:
    bool empty() const noexcept { return Count() == 0; }
    size_t size() const noexcept { return Count(); }

    // The text at col, empty when there is none.
    std::u16string_view Find(int col) const noexcept;
    // Stores text at col, or removes the text there when text is empty.
    // Returns whether the row changed.
    bool Store(int col, std::u16string_view text);
    // Every text of the row at once: cells ascending by column; empty texts
    // are left out.
    void Assign(std::span<const std::pair<int, std::u16string>> cells);
    void clear() noexcept { FData.clear(); }

    // Calls visit(col, text) for each text, ascending by column.
    template <class F>
    void ForEach(F&& visit) const {
        const size_t count = Count();
        for (size_t i = 0; i < count; ++i) visit(ColumnAt(i), TextAt(i));
    }

private:
    // FData: the number of texts, then for each its column and the end of
    // its characters (each 32-bit value as two code units, low first), then
    // the characters of every text one after another.
    static constexpr size_t kCountUnits = 2;
    static constexpr size_t kEntryUnits = 4;
    static constexpr size_t kOffColumn = 0;
    static constexpr size_t kOffEnd = 2;

    size_t Count() const noexcept { return FData.empty() ? 0 : Get32(0); }
    uint32_t Get32(size_t at) const noexcept { return FData[at] | (static_cast<uint32_t>(FData[at + 1]) << 16); }
    int ColumnAt(size_t i) const noexcept { return static_cast<int>(Get32(kCountUnits + i * kEntryUnits + kOffColumn)); }
    size_t EndAt(size_t i) const noexcept { return Get32(kCountUnits + i * kEntryUnits + kOffEnd); }
    size_t BeginAt(size_t i) const noexcept { return i == 0 ? 0 : EndAt(i - 1); }
    std::u16string_view TextAt(size_t i) const noexcept;
    // The first entry whose column is not below col.
    size_t LowerBound(int col) const noexcept;

    std::vector<char16_t> FData;
};

}  // namespace tower2pad

// The texts of one table row, ordered by column, in a single block: a text
// costs its characters and four bytes of index (eight in a row with a column
// beyond 65,535 or more than 65,535 characters), not a string object and a
// heap block of its own. Rows of a big sheet hold a few short texts each, so
// this is most of what a loaded table weighs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tower2pad {

class TRowTexts {
public:
    TRowTexts() = default;
    TRowTexts(TRowTexts&&) noexcept = default;
    TRowTexts& operator=(TRowTexts&&) noexcept = default;

    bool empty() const noexcept { return !FData; }
    size_t size() const noexcept { return Count(); }

    // The text at col, empty when there is none.
    std::u16string_view Find(int col) const noexcept;
    // Stores text at col, or removes the text there when text is empty.
    // Returns whether the row changed.
    bool Store(int col, std::u16string_view text);
    // Every text of the row at once: cells ascending by column; empty texts
    // are left out.
    void Assign(std::span<const std::pair<int, std::u16string>> cells);
    void clear() noexcept { FData.reset(); }

    // Calls visit(col, text) for each text, ascending by column.
    template <class F>
    void ForEach(F&& visit) const {
        if (!FData) return;
        const size_t count = Count();
        const char16_t* entry = FData.get() + kHeaderUnits;
        if (Wide()) {
            const char16_t* chars = entry + count * kWideEntryUnits;
            size_t begin = 0;
            for (size_t i = 0; i < count; ++i, entry += kWideEntryUnits) {
                const size_t end = Join(entry[2], entry[3]);
                visit(static_cast<int>(Join(entry[0], entry[1])), std::u16string_view(chars + begin, end - begin));
                begin = end;
            }
        } else {
            const char16_t* chars = entry + count * kNarrowEntryUnits;
            size_t begin = 0;
            for (size_t i = 0; i < count; ++i, entry += kNarrowEntryUnits) {
                const size_t end = entry[1];
                visit(static_cast<int>(entry[0]), std::u16string_view(chars + begin, end - begin));
                begin = end;
            }
        }
    }

private:
    // The block: a header of two code units (the number of texts, with
    // kWideBit set for the wide layout), then for each text its column and
    // the end of its characters, then the characters of every text one
    // after another. The narrow layout gives column and end a code unit
    // each; the wide one two each (low unit first).
    static constexpr size_t kHeaderUnits = 2;
    static constexpr uint32_t kWideBit = 0x80000000u;
    static constexpr size_t kNarrowEntryUnits = 2;
    static constexpr size_t kWideEntryUnits = 4;

    uint32_t Header() const noexcept { return FData ? Get32(0) : 0; }
    size_t Count() const noexcept { return Header() & ~kWideBit; }
    bool Wide() const noexcept { return (Header() & kWideBit) != 0; }
    size_t EntryUnits() const noexcept { return Wide() ? kWideEntryUnits : kNarrowEntryUnits; }
    static uint32_t Join(char16_t low, char16_t high) noexcept { return low | (static_cast<uint32_t>(high) << 16); }
    uint32_t Get32(size_t at) const noexcept { return Join(FData[at], FData[at + 1]); }
    // Field f (0 the column, 1 the end) of entry i.
    uint32_t Field(size_t i, size_t f) const noexcept;
    int ColumnAt(size_t i) const noexcept;
    size_t EndAt(size_t i) const noexcept { return Field(i, 1); }
    size_t BeginAt(size_t i) const noexcept { return i == 0 ? 0 : EndAt(i - 1); }
    std::u16string_view TextAt(size_t i) const noexcept;
    // The first entry whose column is not below col.
    size_t LowerBound(int col) const noexcept;

    std::unique_ptr<char16_t[]> FData;  // none for a row without texts
};

}  // namespace tower2pad

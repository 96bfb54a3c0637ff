/*
 * Stores a row's texts in one block that is never edited in place. Store and Assign first count
 * the texts and characters of the new row, choose the narrow or wide layout, and let TRowBuilder
 * fill a block of exactly that size, which then replaces the old one. Lookups search the column
 * entries by halves and find where a text begins from the end of the one before. The views they
 * return point into the block, so they are valid only until the row changes.
 */
#include "TRowTexts.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tower2pad {

namespace {

constexpr uint32_t kNarrowLimit = 0xFFFF;  // the largest column or end a code unit holds

// Writes the block of a row of a known number of texts and characters,
// entry by entry in column order.
class TRowBuilder {
public:
    // count and chars must be exactly what the Add calls will bring, since they fix where the
    // characters start and how large the block is.
    TRowBuilder(size_t count, size_t chars, bool wide, uint32_t wideBit, size_t headerUnits, size_t entryUnits)
        : FWide(wide), FEntry(headerUnits), FEntryUnits(entryUnits), FChars(headerUnits + count * entryUnits) {
        // The top bit of the header is the wide flag, so the count has to stay below it. Checked
        // before anything is allocated.
        if (chars >= wideBit || count >= wideBit) throw std::length_error("row texts too long");
        FData = std::make_unique_for_overwrite<char16_t[]>(FChars + chars);
        Put32(0, static_cast<uint32_t>(count) | (wide ? wideBit : 0));
    }

    // Columns must come in ascending order, as LowerBound relies on it. "ab" at column 3 and "c"
    // at column 7 give the narrow block 2, 0, 3, 2, 7, 3, a, b, c.
    void Add(int col, std::u16string_view text) {
        std::copy(text.begin(), text.end(), FData.get() + FChars + FEnd);
        FEnd += text.size();
        if (FWide) {
            Put32(FEntry, static_cast<uint32_t>(col));
            Put32(FEntry + 2, static_cast<uint32_t>(FEnd));
        } else {
            FData[FEntry] = static_cast<char16_t>(col);
            FData[FEntry + 1] = static_cast<char16_t>(FEnd);
        }
        FEntry += FEntryUnits;
    }

    std::unique_ptr<char16_t[]> Take() { return std::move(FData); }

private:
    void Put32(size_t at, uint32_t value) {
        FData[at] = static_cast<char16_t>(value & 0xFFFF);
        FData[at + 1] = static_cast<char16_t>(value >> 16);
    }

    bool FWide;
    size_t FEntry;
    size_t FEntryUnits;
    size_t FChars;
    size_t FEnd = 0;
    std::unique_ptr<char16_t[]> FData;
};

// A negative column does not fit and makes the row wide, where the 32 bits bring it back
// unchanged.
bool FitsNarrow(int col) { return col >= 0 && static_cast<uint32_t>(col) <= kNarrowLimit; }

}  // namespace

uint32_t TRowTexts::Field(size_t i, size_t f) const noexcept {
    return Wide() ? Get32(kHeaderUnits + i * kWideEntryUnits + 2 * f) : FData[kHeaderUnits + i * kNarrowEntryUnits + f];
}

int TRowTexts::ColumnAt(size_t i) const noexcept { return static_cast<int>(Field(i, 0)); }

// The characters start behind the last entry, so their place depends on the count and the layout.
// i must be below Count().
std::u16string_view TRowTexts::TextAt(size_t i) const noexcept {
    const size_t chars = kHeaderUnits + Count() * EntryUnits();
    const size_t begin = BeginAt(i);
    return {FData.get() + chars + begin, EndAt(i) - begin};
}

// Gives Count() when every column is below col, so callers check the result before using it as an
// entry.
size_t TRowTexts::LowerBound(int col) const noexcept {
    size_t low = 0;
    size_t high = Count();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (ColumnAt(mid) < col)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

std::u16string_view TRowTexts::Find(int col) const noexcept {
    const size_t at = LowerBound(col);
    return at < Count() && ColumnAt(at) == col ? TextAt(at) : std::u16string_view();
}

// The old block lives until the new one is complete, so text may be a view into this same row.
bool TRowTexts::Store(int col, std::u16string_view text) {
    const size_t count = Count();
    const size_t at = LowerBound(col);
    const bool found = at < count && ColumnAt(at) == col;
    if (!found && text.empty()) return false;
    if (found && TextAt(at) == text) return false;

    // One more for a new column, the same for a replaced text, one less for a removal. Removing
    // what is not there has already returned, so this cannot go below zero.
    const size_t newCount = count + (found ? 0 : 1) - (text.empty() ? 1 : 0);
    // A row without texts holds no block; empty() tests just that.
    if (newCount == 0) {
        FData.reset();
        return true;
    }
    const size_t oldChars = count == 0 ? 0 : EndAt(count - 1);
    // The last end is the old total. Replacing "abc" by "x" in a row of 10 characters gives 10 - 3
    // + 1 = 8.
    const size_t newChars = oldChars - (found ? TextAt(at).size() : 0) + text.size();
    bool wide = newChars > kNarrowLimit || (!text.empty() && !FitsNarrow(col));
    for (size_t i = 0; i < count && !wide; ++i) wide = !FitsNarrow(ColumnAt(i));
    TRowBuilder out(newCount, newChars, wide, kWideBit, kHeaderUnits, wide ? kWideEntryUnits : kNarrowEntryUnits);
    for (size_t i = 0; i < count; ++i) {
        // The new text goes in ahead of the first higher column, and an old text at the same
        // column is left out.
        if (i == at && !text.empty()) out.Add(col, text);
        if (i != at || !found) out.Add(ColumnAt(i), TextAt(i));
    }
    if (at == count && !text.empty()) out.Add(col, text);
    FData = out.Take();
    return true;
}

// The cells must already be ascending with no column twice; neither is checked here. The first
// pass only measures, the second copies.
void TRowTexts::Assign(std::span<const std::pair<int, std::u16string>> cells) {
    size_t count = 0;
    size_t chars = 0;
    bool wide = false;
    for (const auto& [col, text] : cells) {
        if (text.empty()) continue;
        ++count;
        chars += text.size();
        wide = wide || !FitsNarrow(col);
    }
    if (count == 0) {
        FData.reset();
        return;
    }
    wide = wide || chars > kNarrowLimit;
    TRowBuilder out(count, chars, wide, kWideBit, kHeaderUnits, wide ? kWideEntryUnits : kNarrowEntryUnits);
    for (const auto& [col, text] : cells)
        if (!text.empty()) out.Add(col, text);
    FData = out.Take();
}

}  // namespace tower2pad

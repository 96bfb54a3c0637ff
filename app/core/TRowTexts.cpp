#include "TRowTexts.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tower2pad {

namespace {

// Writes a row's buffer of a known number of texts and characters, entry
// by entry in column order.
class TRowBuilder {
public:
    TRowBuilder(size_t count, size_t chars, size_t countUnits, size_t entryUnits)
        : FEntryUnits(entryUnits), FEntry(countUnits), FChars(countUnits + count * entryUnits) {
        if (chars > std::numeric_limits<uint32_t>::max() || count > std::numeric_limits<uint32_t>::max())
            throw std::length_error("row texts too long");
        FData.resize(FChars + chars);
        Put32(0, static_cast<uint32_t>(count));
    }

    void Add(int col, std::u16string_view text, size_t offColumn, size_t offEnd) {
        std::copy(text.begin(), text.end(), FData.begin() + static_cast<std::ptrdiff_t>(FChars + FEnd));
        FEnd += text.size();
        Put32(FEntry + offColumn, static_cast<uint32_t>(col));
        Put32(FEntry + offEnd, static_cast<uint32_t>(FEnd));
        FEntry += FEntryUnits;
    }

    std::vector<char16_t> Take() { return std::move(FData); }

private:
    void Put32(size_t at, uint32_t value) {
        FData[at] = static_cast<char16_t>(value & 0xFFFF);
        FData[at + 1] = static_cast<char16_t>(value >> 16);
    }

    size_t FEntryUnits;
    size_t FEntry;
    size_t FChars;
    size_t FEnd = 0;
    std::vector<char16_t> FData;
};

}  // namespace

std::u16string_view TRowTexts::TextAt(size_t i) const noexcept {
    const size_t chars = kCountUnits + Count() * kEntryUnits;
    const size_t begin = BeginAt(i);
    return {FData.data() + chars + begin, EndAt(i) - begin};
}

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

bool TRowTexts::Store(int col, std::u16string_view text) {
    const size_t count = Count();
    const size_t at = LowerBound(col);
    const bool found = at < count && ColumnAt(at) == col;
    if (!found && text.empty()) return false;
    if (found && TextAt(at) == text) return false;

    const size_t newCount = count + (found ? 0 : 1) - (text.empty() ? 1 : 0);
    if (newCount == 0) {
        FData = {};
        return true;
    }
    const size_t oldChars = count == 0 ? 0 : EndAt(count - 1);
    const size_t newChars = oldChars - (found ? TextAt(at).size() : 0) + text.size();
    TRowBuilder out(newCount, newChars, kCountUnits, kEntryUnits);
    const auto add = [&](int c, std::u16string_view t) { out.Add(c, t, kOffColumn, kOffEnd); };
    for (size_t i = 0; i < count; ++i) {
        if (i == at && !text.empty()) add(col, text);
        if (i != at || !found) add(ColumnAt(i), TextAt(i));
    }
    if (at == count && !text.empty()) add(col, text);
    FData = out.Take();
    return true;
}

void TRowTexts::Assign(std::span<const std::pair<int, std::u16string>> cells) {
    size_t count = 0;
    size_t chars = 0;
    for (const auto& [col, text] : cells) {
        if (text.empty()) continue;
        ++count;
        chars += text.size();
    }
    if (count == 0) {
        FData = {};
        return;
    }
    TRowBuilder out(count, chars, kCountUnits, kEntryUnits);
    for (const auto& [col, text] : cells)
        if (!text.empty()) out.Add(col, text, kOffColumn, kOffEnd);
    FData = out.Take();
}

}  // namespace tower2pad

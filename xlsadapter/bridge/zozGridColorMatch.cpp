/*
 * Turns 24-bit colours into palette indexes by least squared distance, working on a copy of the
 * palette read at construction. With redefinition on, Match may write a colour into an unused
 * entry of the workbook, then updates its copy and the used flags so that later searches see the
 * change.
 */
#include "zozGridColorMatch.h"

namespace zoz {
namespace {

constexpr int kAlwaysUsedUpTo = 2;  // the unused slot 0, black and white

int Channel(TGridColor c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

}  // namespace

TPaletteMatcher::TPaletteMatcher(TExcelFile& file, bool redefineFree) : FFile(file), FRedefineFree(redefineFree) {
    for (int i = kFirstIndex; i <= kLastIndex; ++i) FColors[static_cast<size_t>(i)] = file.GetColorPalette(i);
    if (!redefineFree) return;
    FUsed = file.GetUsedPaletteColors();
    for (int i = 0; i <= kAlwaysUsedUpTo; ++i) FUsed[static_cast<size_t>(i)] = true;
}

// The sum of the squared channel differences is at most 3 * 255 * 255 = 195075, so it cannot
// overflow.
uint32_t TPaletteMatcher::Distance(TGridColor a, TGridColor b) {
    uint32_t sum = 0;
    for (int shift : {0, 8, 16}) {
        const int d = Channel(a, shift) - Channel(b, shift);
        sum += static_cast<uint32_t>(d * d);
    }
    return sum;
}

// A result of 0 means that freeOnly left no entry to choose; Match relies on it.
int TPaletteMatcher::Nearest(TGridColor color, bool freeOnly) const {
    int best = 0;
    uint32_t bestDistance = UINT32_MAX;
    for (int i = kFirstIndex; i <= kLastChosenIndex; ++i) {
        if (freeOnly && FUsed[static_cast<size_t>(i)]) continue;
        const uint32_t d = Distance(color, FColors[static_cast<size_t>(i)]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int TPaletteMatcher::Match(TGridColor color) {
    // The high byte is dropped first, so that it neither splits the cache nor spoils the equality
    // test below.
    color &= 0xFFFFFF;
    if (const auto found = FMatched.find(color); found != FMatched.end()) return found->second;
    int index = Nearest(color, false);
    if (FRedefineFree && FColors[static_cast<size_t>(index)] != color) {
        if (const int free = Nearest(color, true); free != 0) {
            FFile.SetColorPalette(free, color);
            FColors[static_cast<size_t>(free)] = color;
            index = free;
        }
    }
    // An entry a cell now shows is in use: it must not be redefined later.
    if (FRedefineFree) FUsed[static_cast<size_t>(index)] = true;
    FMatched.emplace(color, index);
    return index;
}

}  // namespace zoz

// Matching the colours of a table to the entries of a workbook palette.
#pragma once

#include <array>
#include <unordered_map>

#include "zozGridAccess.h"
#include "zozUExcelAdapter.h"

namespace zoz {

class TPaletteMatcher {
public:
    static constexpr int kFirstIndex = 1;
    static constexpr int kLastChosenIndex = 55;  // entry 56 is never chosen
    static constexpr int kLastIndex = 56;

    // With redefineFree, the entries no cell format or font of the workbook
    // uses may be redefined to the exact colours asked for; entries 1 and 2
    // (black and white) are always kept.
    TPaletteMatcher(TExcelFile& file, bool redefineFree);

    // The palette index (1 to 55) for the colour: an exact match, else a
    // free entry redefined to it when allowed and available, else the
    // nearest entry (the lower index on ties).
    int Match(TGridColor color);

private:
    static uint32_t Distance(TGridColor a, TGridColor b);
    int Nearest(TGridColor color, bool freeOnly) const;

    TExcelFile& FFile;
    bool FRedefineFree;
    std::array<TGridColor, kLastIndex + 1> FColors{};
    TUsedColors FUsed{};
    std::unordered_map<TGridColor, int> FMatched;
};

}  // namespace zoz

// Texts of the cell-table tests: 8-bit test texts as table texts and back,
// and the texts of a row.
#pragma once

#include <string>
#include <vector>

#include "TCellTable.h"

namespace celltabletest {

inline std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }
inline std::string N(std::u16string_view s) { return std::string(s.begin(), s.end()); }

// The texts of the first cols cells of a row.
inline std::vector<std::string> RowTexts(const tower2pad::TCellTable& t, int row, int cols) {
    std::vector<std::string> texts;
    for (int c = 0; c < cols; ++c) texts.push_back(N(t.Cells(c, row)));
    return texts;
}

inline std::vector<std::string> RowTexts(const tower2pad::TCellTable& t, int row) {
    return RowTexts(t, row, t.ColCount());
}

}  // namespace celltabletest

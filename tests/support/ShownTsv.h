// The NAME.shown.tsv beside a corpus file: LibreOffice's display texts of
// its first sheet, tab-separated with LibreOffice's quoting.
#pragma once

#include <string>
#include <vector>

#include "TestFiles.h"

namespace testsupport {

using TShownGrid = std::vector<std::vector<std::string>>;

// A field that starts with a double quote runs to the closing one, ""
// standing for one quote.
inline TShownGrid ReadShownTsv(const std::string& path) {
    const std::string text = ReadText(path);
    TShownGrid grid(1);
    std::string field;
    bool quoted = false;
    bool fieldStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"' && fieldStart) {
            quoted = true;
            fieldStart = false;
        } else if (c == '\t' || c == '\n') {
            grid.back().push_back(field);
            field.clear();
            fieldStart = true;
            if (c == '\n') grid.emplace_back();
        } else {
            field += c;
            fieldStart = false;
        }
    }
    if (!field.empty() || !grid.back().empty()) grid.back().push_back(field);
    if (grid.back().empty()) grid.pop_back();
    return grid;
}

// The text shown in a cell; empty outside the grid.
inline std::string Shown(const TShownGrid& grid, size_t row, size_t col) {
    if (row >= grid.size() || col >= grid[row].size()) return std::string();
    return grid[row][col];
}

}  // namespace testsupport

// TXLSFile: copying cells to the clipboard as tab-separated text and
// pasting such text into cells (the rules are told with the operations in
// zozXLSAdapter.h).
#include <algorithm>

#include "zozUClipboardText.h"
#include "zozUShownCells.h"
#include "zozXLSAdapter.h"

namespace zoz {

namespace {

// The limits of the sheet in 1-based counting. Read as 0-based numbers they name the first row and
// column outside it, which is how the paste reports them.
constexpr int32_t kLastRow = 65536;
constexpr int32_t kLastColumn = 256;

TTextClipboard& ClipboardOf(TTextClipboard* clipboard) {
    if (clipboard == nullptr) throw Exception("There is no clipboard");
    return *clipboard;
}

}  // namespace

void TXLSFile::CopyToClipboard() {
    TTextClipboard& clipboard = ClipboardOf(FClipboard);
    const int32_t rows = MaxRow();
    const int32_t cols = MaxCol();
    // An empty sheet empties the clipboard. Passed on as a range, a zero size would be swapped
    // with the 1 by the other overload and read row or column 0.
    if (rows == 0 || cols == 0) return clipboard.SetText({});
    CopyToClipboard(TXlsCellRange{1, 1, cols, rows});
}

void TXLSFile::CopyToClipboard(const TXlsCellRange& Range) {
    TTextClipboard& clipboard = ClipboardOf(FClipboard);
    const int32_t left = std::min(Range.Left, Range.Right);
    const int32_t right = std::max(Range.Left, Range.Right);
    const int32_t top = std::min(Range.Top, Range.Bottom);
    const int32_t bottom = std::max(Range.Top, Range.Bottom);
    TShownCells cells(*this);
    TClipboardRows rows;
    for (int32_t row = top; row <= bottom; ++row) {
        // Every row gets a text for each column, empty ones too, so the columns stay aligned in
        // the tab-separated text.
        std::vector<WideString>& texts = rows.emplace_back();
        for (int32_t col = left; col <= right; ++col) texts.push_back(cells.Cell(row, col).Text);
    }
    clipboard.SetText(ClipboardText(rows));
}

void TXLSFile::PasteFromClipboard(int32_t aRow, int32_t aCol) {
    const TClipboardRows rows = ParseClipboardText(ClipboardOf(FClipboard).GetText());
    if (ActiveWorkSheet() == nullptr || rows.empty()) return;
    size_t widest = 0;
    for (const std::vector<WideString>& texts : rows) widest = std::max(widest, texts.size());
    // The first cell outside the sheet, as the cells report it (0-based).
    const int64_t lastRow = aRow + static_cast<int64_t>(rows.size()) - 1;
    // Computed in 64 bits so the sum cannot overflow. Three columns pasted at column 255 end at
    // 255 + 3 - 1 = 257 and are refused.
    const int64_t lastCol = aCol + static_cast<int64_t>(widest) - 1;
    if (aRow < 1) Raise(Msg::ErrInvalidRow, aRow - 1);
    if (lastRow > kLastRow) Raise(Msg::ErrInvalidRow, kLastRow);
    if (aCol < 1) Raise(Msg::ErrInvalidColumn, aCol - 1);
    if (lastCol > kLastColumn) Raise(Msg::ErrInvalidColumn, kLastColumn);
    // The whole block has been checked by now, so one that does not fit changes no cell. The texts
    // are read as typed input: formulas and numbers are recognised. A row shorter than the widest
    // leaves the cells to its right alone.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            SetCellString(aRow + static_cast<int32_t>(r), aCol + static_cast<int32_t>(c), rows[r][c], u"", u"");
}

}  // namespace zoz

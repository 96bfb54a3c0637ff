#include "TClipboardText.h"

#include <algorithm>

#include "TRichText.h"

namespace tower2pad {

std::u16string ClipboardCellText(std::u16string_view text) {
    std::u16string plain = text.find(u"{\\") != std::u16string_view::npos ? RichTextToPlainText(text)
                                                                           : std::u16string(text);
    if (plain.find(u'\r') == std::u16string::npos) return plain;
    std::replace(plain.begin(), plain.end(), u'\r', u'\n');
    return u'"' + plain + u'"';
}

std::u16string RangeText(const TCellTable& table, const TGridRect& range) {
    const int left = std::max(range.Left, 0);
    const int top = std::max(range.Top, 0);
    const int right = std::min(range.Right, table.ColCount() - 1);
    const int bottom = std::min(range.Bottom, table.RowCount() - 1);
    std::u16string text;
    if (left > right || top > bottom) return text;
    const bool lineEnds = bottom > top;
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            if (col > left) text += u'\t';
            text += ClipboardCellText(table.Cells(col, row));
        }
        if (lineEnds) text += u"\r\n";
    }
    return text;
}

std::u16string SelectionText(const TCellTable& table) { return RangeText(table, table.Selection()); }

}  // namespace tower2pad

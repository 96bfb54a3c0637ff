/*
 * Turns the selection into clipboard text: SelectionText hands the selected rectangle to
 * RangeText, which limits it to the table's bounds and joins the cells, each converted and quoted
 * by ClipboardCellText.
 */
#include "TClipboardText.h"

#include <algorithm>
#include <string_view>

#include "TRichText.h"

namespace tower2pad {

namespace {

// The characters that would break the tab-separated lines of a clipboard
// text, or that a reader takes for the start of a quoted cell.
constexpr std::u16string_view QuotedCellCharacters = u"\r\n\t\"";

}  // namespace

std::u16string ClipboardCellText(std::u16string_view text) {
    const std::u16string plain = text.find(u"{\\") != std::u16string_view::npos ? RichTextToPlainText(text)
                                                                                 : std::u16string(text);
    // Tested after the conversion, because the plain text, not the rich source, has to fit in one
    // cell.
    if (plain.find_first_of(QuotedCellCharacters) == std::u16string::npos) return plain;
    std::u16string quoted = u"\"";
    for (size_t i = 0; i < plain.size(); ++i) {
        const char16_t c = plain[i];
        if (c == u'\r') {
            quoted += u'\n';
            if (i + 1 < plain.size() && plain[i + 1] == u'\n') ++i;  // CR LF is one line end
        } else {
            if (c == u'"') quoted += u'"';
            quoted += c;
        }
    }
    quoted += u'"';
    return quoted;
}

std::u16string RangeText(const TCellTable& table, const TGridRect& range) {
    // Cells also returns texts kept outside the bounds, so these limits keep hidden cells out;
    // with no columns, right is at most -1 and the result is empty.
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
            // Cells reads through the base cell, so a merged range repeats its text at each
            // position it covers.
            text += ClipboardCellText(table.Cells(col, row));
        }
        if (lineEnds) text += u"\r\n";
    }
    return text;
}

std::u16string SelectionText(const TCellTable& table) { return RangeText(table, table.Selection()); }

}  // namespace tower2pad

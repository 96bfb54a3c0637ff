// The text a table puts on the clipboard: its selection as tab-separated
// lines.
#pragma once

#include <string>

#include "TCellTable.h"

namespace tower2pad {

// One cell as it appears in the clipboard text: a rich text (one holding
// "{\") becomes its plain text; a text holding a CR, LF, TAB or double quote
// is written in double quotes, its double quotes doubled and each line end
// (CR LF, a lone CR or a lone LF) written as one LF. Other texts stay as
// they are.
std::u16string ClipboardCellText(std::u16string_view text);

// The cells of the rectangle that lie inside the bounds, row by row: TAB
// between the cells of a row; when there is more than one row, CR LF after
// every row, the last one included.
std::u16string RangeText(const TCellTable& table, const TGridRect& range);

// RangeText of the table's selection.
std::u16string SelectionText(const TCellTable& table);

}  // namespace tower2pad

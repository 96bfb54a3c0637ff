// The clipboard a workbook file copies cells to and pastes them from, and
// its text: rows of cells as tab-separated lines, the form spreadsheets and
// the program's window exchange.
#pragma once

#include <string_view>
#include <vector>

#include "zozUCoreMessages.h"

namespace zoz {

// The text of the system clipboard, as the platform offers it. The window
// gives one; without it a workbook file has no clipboard.
class TTextClipboard {
public:
    TTextClipboard() = default;
    virtual ~TTextClipboard();
    TTextClipboard(const TTextClipboard&) = delete;
    TTextClipboard& operator=(const TTextClipboard&) = delete;

    // The clipboard's text; empty when it holds none.
    virtual WideString GetText() = 0;
    // Replaces the clipboard's content by the text.
    virtual void SetText(const WideString& Text) = 0;
};

// Cell texts row by row, top to bottom, each row from left to right.
using TClipboardRows = std::vector<std::vector<WideString>>;

// One cell as the clipboard text holds it. A text holding a CR, LF, TAB or
// double quote is written in double quotes, its double quotes doubled and
// each of its line ends (CR LF, a lone CR or a lone LF) written as one LF;
// any other text stays as it is.
WideString ClipboardCellText(std::u16string_view Text);

// The rows as clipboard text: a TAB between neighbouring cells and none
// after the last; with more than one row, CR LF after every row, the last
// one included. No rows give the empty text.
WideString ClipboardText(const TClipboardRows& Rows);

// Reads a clipboard text back into rows. Rows end at CR LF, a lone CR or a
// lone LF, cells at a TAB; a line end at the very end starts no new row, so
// the empty text has no rows. A cell that starts with a double quote is
// quoted: it runs to the next double quote that is not doubled, a doubled
// one stands for one, and its line ends may be anything (each becomes one
// LF); characters between the closing quote and the next TAB or line end
// are kept, and a quote that is never closed takes the rest of the text.
TClipboardRows ParseClipboardText(std::u16string_view Text);

}  // namespace zoz

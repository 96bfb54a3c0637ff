// The text rules of the grid-workbook bridge: line ends between a table
// (CR LF) and a sheet (LF), and the HTML a table text may carry.
#pragma once

#include <string_view>

#include "zozUCoreMessages.h"

namespace zoz {

// Makes a sheet text the text a table takes. With wide text a CR goes in front of
// every LF (a CR already there stays, so CR LF becomes CR CR LF); otherwise
// every line end (CR LF, LF or CR) becomes CR LF.
void MakeTableLineEnds(WideString& text, bool useUnicode);

// A table text as a sheet takes it: CR LF and a lone CR become LF.
WideString SheetLineEnds(std::u16string_view text);

// "<br>" in any case becomes CR LF; a text holding "</" also loses every
// tag, with "&nbsp;" becoming a blank, "&amp;" "&" and "&quot;" a double
// quote. Other texts come back unchanged.
WideString PlainTextOfHtml(std::u16string_view text);

// Whether the text starts with the rich-text signature "{\rtf".
bool IsRichText(std::u16string_view text);

}  // namespace zoz

// The plain text of a rich text (RTF) cell.
#pragma once

#include <string>
#include <string_view>

namespace tower2pad {

// A text that starts with "{\rtf" is read as rich text: groups, control
// words and the destinations that hold no visible text (font and colour
// tables, style sheets, document information, pictures, "\*" groups) are
// dropped; \par and \line end a line with CR, \tab gives TAB, \'hh gives the
// character of the document's ANSI code page (1251 and 1252 are known,
// others read as Latin-1) and \uN gives the character N, skipping the
// fallback characters that \ucN announces. Trailing line ends are dropped.
// Any other text is returned unchanged.
std::u16string RichTextToPlainText(std::u16string_view text);

}  // namespace tower2pad

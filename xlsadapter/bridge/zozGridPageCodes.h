// The page header and footer of a sheet made from a table's print
// settings, in the codes of a sheet's header text ("&L", "&C", "&R" for the
// three parts, "&P" the page number, "&N" the page count, "&D" the date,
// "&T" the time, and the font codes).
#pragma once

#include "zozGridAccess.h"

namespace zoz {

// The font code of a part: "&" and the size in points, "&" and the quoted
// font name with its style, "&U" when underlined, "&S" when struck out and
// "&K" with the colour as RRGGBB when it is not black.
WideString PageFontCode(const TGridFont& font, int pixelsPerInch);

WideString BuildPageHeader(const TGridPrintSettings& settings, int pixelsPerInch);
WideString BuildPageFooter(const TGridPrintSettings& settings, int pixelsPerInch);

}  // namespace zoz

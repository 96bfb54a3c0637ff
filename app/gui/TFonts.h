// Fonts and colours of the cell table as Qt draws them.
#pragma once

#include <QColor>
#include <QFont>

#include "TCellTable.h"

namespace tower2pad {

// Puts the system's sans-serif face behind the font's own family, for
// systems without it (Tahoma on most Linux desktops).
void AddSansSerifFallback(QFont& font);

// A cell font: its family with the sans-serif fallback, its styles, and its
// height as a Windows font height (negative: character height in pixels,
// positive: height of the character cell).
QFont CellFont(const TCellFont& font);

inline QColor ToQColor(TColor color) { return QColor::fromRgb(static_cast<QRgb>(color)); }

}  // namespace tower2pad

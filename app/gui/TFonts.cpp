/*
 * Builds Qt fonts from the table's cell fonts, with the system's general font as a fallback
 * family.
 */
#include "TFonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <cmath>

namespace tower2pad {

void AddSansSerifFallback(QFont& font) {
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    const QString fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (!fallback.isEmpty() && !families.contains(fallback)) families << fallback;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
}

QFont CellFont(const TCellFont& cellFont) {
    QFont font(QString::fromStdU16String(cellFont.Name));
    AddSansSerifFallback(font);
    font.setBold(cellFont.Style.Bold);
    font.setItalic(cellFont.Style.Italic);
    font.setUnderline(cellFont.Style.Underline);
    font.setStrikeOut(cellFont.Style.StrikeOut);
    // Qt accepts only pixel sizes above zero.
    const int height = std::max(cellFont.PixelHeight(), 1);
    font.setPixelSize(height);
    if (cellFont.Height > 0) {
        // The whole character cell is given: scale the em size to fit it.
        const int cell = QFontMetrics(font).height();
        // With a height of 16 and a measured cell of 20, the size becomes 16 * 16 / 20 = 12.8,
        // rounded to 13. The double keeps the division from being cut to a whole number.
        if (cell > 0) font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * double(height) / cell))));
    }
    return font;
}

}  // namespace tower2pad

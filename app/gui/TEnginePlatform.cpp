/*
 * Measures text and reaches the clipboard for the workbook engine through Qt. The adapter is given
 * pointers to the measure and the clipboard that live beside it in TEnginePlatform.
 */
#include "TEnginePlatform.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>

#include "TFonts.h"

namespace tower2pad {

namespace {

// Dots per metre of 96 dots per inch.
constexpr int kDotsPerMetre96 = 3780;

// A one-pixel image that serves only for its resolution: at 96 dpi a 12 point font is 16 pixels
// high on every screen, so measured widths do not depend on the display.
QImage MeasuringDevice() {
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(kDotsPerMetre96);
    device.setDotsPerMeterY(kDotsPerMetre96);
    return device;
}

QFont MeasuredFont(const zoz::TCellFont& cellFont) {
    QFont font(QString::fromStdU16String(cellFont.Name));
    AddSansSerifFallback(font);
    font.setPointSizeF(zoz::FontPoints(cellFont));
    font.setBold(cellFont.Style.Contains(zoz::TCellFontStyle::flsBold));
    font.setItalic(cellFont.Style.Contains(zoz::TCellFontStyle::flsItalic));
    return font;
}

}  // namespace

TQtTextMeasure::TQtTextMeasure() : FDevice(MeasuringDevice()) {}

zoz::TTextExtent TQtTextMeasure::MeasureLine(std::u16string_view Line, const zoz::TCellFont& Font) const {
    const QFontMetricsF metrics(MeasuredFont(Font), &FDevice);
    const QString line = QString::fromUtf16(Line.data(), static_cast<qsizetype>(Line.size()));
    return {metrics.horizontalAdvance(line), metrics.lineSpacing()};
}

zoz::WideString TQtClipboard::GetText() { return QGuiApplication::clipboard()->text().toStdU16String(); }

void TQtClipboard::SetText(const zoz::WideString& Text) {
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(Text));
}

// The pointers lead to members of this same object, which is why it cannot be copied.
TEnginePlatform::TEnginePlatform() {
    FAdapter.TextMeasure = &FMeasure;
    FAdapter.Clipboard = &FClipboard;
}

}  // namespace tower2pad

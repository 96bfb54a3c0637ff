// What the window gives the workbook engine of the platform: text measures
// from Qt's font metrics for autofit, and Qt's clipboard for the workbook
// files' clipboard operations. The window's workbook files come from the
// adapter, which carries both.
#pragma once

#include <QImage>

#include "zozUClipboardText.h"
#include "zozUTextMeasure.h"
#include "zozXLSAdapter.h"

namespace tower2pad {

// Qt's font metrics on a 96 dpi device. A font's name is looked up with the
// sans-serif fallback of the window's fonts. Needs the Qt application.
class TQtTextMeasure final : public zoz::TTextMeasure {
public:
    TQtTextMeasure();

    // Width: the line's advance; height: the font's line spacing.
    zoz::TTextExtent MeasureLine(std::u16string_view Line, const zoz::TCellFont& Font) const override;

private:
    QImage FDevice;
};

// The system clipboard's plain text through Qt. Needs the Qt application.
class TQtClipboard final : public zoz::TTextClipboard {
public:
    zoz::WideString GetText() override;
    void SetText(const zoz::WideString& Text) override;
};

// The measure, the clipboard and the adapter that hands them to every
// workbook file it makes. Made once the Qt application exists.
class TEnginePlatform {
public:
    TEnginePlatform();
    TEnginePlatform(const TEnginePlatform&) = delete;
    TEnginePlatform& operator=(const TEnginePlatform&) = delete;

    zoz::TXLSAdapter& Adapter() { return FAdapter; }

private:
    TQtTextMeasure FMeasure;
    TQtClipboard FClipboard;
    zoz::TXLSAdapter FAdapter;
};

}  // namespace tower2pad

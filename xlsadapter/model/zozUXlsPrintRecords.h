// Records of how a sheet is printed: page header and footer, grid lines,
// centring, margins, the page setup and the printer driver settings.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUXlsBaseRecords.h"
#include "zozUXlsOtherRecords.h"

namespace zoz {

// HEADER and FOOTER: the text printed at the top or bottom of each page.
class TPageHeaderFooterRecord : public TBaseRecord {
public:
    static constexpr size_t kOffText = 0;
    using TBaseRecord::TBaseRecord;

    // Empty for a record without data.
    WideString Text() const;
};

class TPageHeaderRecord final : public TRecordClass<TPageHeaderRecord, TPageHeaderFooterRecord> {
public:
    static constexpr uint16_t kId = 0x0014;
    using TRecordClass::TRecordClass;
};

class TPageFooterRecord final : public TRecordClass<TPageFooterRecord, TPageHeaderFooterRecord> {
public:
    static constexpr uint16_t kId = 0x0015;
    using TRecordClass::TRecordClass;
};

class TPrintGridLinesRecord final : public TRecordClass<TPrintGridLinesRecord, TWordFlagRecord> {
public:
    static constexpr uint16_t kId = 0x002B;
    using TRecordClass::TRecordClass;
    bool PrintGridLines() const { return FlagWord() == 1; }
    void SetPrintGridLines(bool v) { SetFlagWord(v ? 1 : 0); }
};

// HCENTER and VCENTER: the page is centred horizontally or vertically.
class TPrintCenteredRecord final : public TRecordClass<TPrintCenteredRecord, TWordFlagRecord> {
public:
    static constexpr uint16_t kHCenterId = 0x0083;
    static constexpr uint16_t kVCenterId = 0x0084;
    using TRecordClass::TRecordClass;
    bool Centered() const { return FlagWord() == 1; }
    void SetCentered(bool v) { SetFlagWord(v ? 1 : 0); }
};

// LEFTMARGIN, RIGHTMARGIN, TOPMARGIN and BOTTOMMARGIN: a margin in inches.
class TMarginRecord final : public TRecordClass<TMarginRecord, TBaseRecord> {
public:
    static constexpr uint16_t kLeftId = 0x0026;
    static constexpr uint16_t kRightId = 0x0027;
    static constexpr uint16_t kTopId = 0x0028;
    static constexpr uint16_t kBottomId = 0x0029;
    static constexpr size_t kOffValue = 0;
    static constexpr size_t kDataSize = 8;

    using TRecordClass::TRecordClass;

    // Both fail the check "Error in Margin Record" on a record of another size.
    double Value() const;
    void SetValue(double v);
};

// SETUP: paper, scale, fitting, options, resolution, header and footer
// margins and copies. When the options say the printer settings are not
// valid (bit 2), the printer fields read as their defaults.
class TSetupRecord final : public TRecordClass<TSetupRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x00A1;
    static constexpr size_t kOffPaperSize = 0;
    static constexpr size_t kOffScale = 2;
    static constexpr size_t kOffFitWidth = 6;
    static constexpr size_t kOffFitHeight = 8;
    static constexpr size_t kOffOptions = 10;
    static constexpr size_t kOffHResolution = 12;
    static constexpr size_t kOffVResolution = 14;
    static constexpr size_t kOffHeaderMargin = 16;
    static constexpr size_t kOffFooterMargin = 24;
    static constexpr size_t kOffCopies = 32;
    static constexpr size_t kDataSize = 34;
    static constexpr uint16_t kOptNoPrinterSettings = 1 << 2;

    using TRecordClass::TRecordClass;

    // Every accessor fails the check "Error in Setup Record" on a record of
    // another size.
    uint16_t PaperSize() const { return PrinterField(kOffPaperSize, 0); }
    void SetPaperSize(uint16_t v) { SetPrinterField(kOffPaperSize, v); }
    uint16_t Scale() const { return PrinterField(kOffScale, 100); }
    void SetScale(uint16_t v) { SetPrinterField(kOffScale, v); }
    uint16_t HResolution() const { return PrinterField(kOffHResolution, 100); }
    void SetHResolution(uint16_t v) { SetPrinterField(kOffHResolution, v); }
    uint16_t VResolution() const { return PrinterField(kOffVResolution, 100); }
    void SetVResolution(uint16_t v) { SetPrinterField(kOffVResolution, v); }
    uint16_t Copies() const { return PrinterField(kOffCopies, 1); }
    void SetCopies(uint16_t v) { SetPrinterField(kOffCopies, v); }

    uint16_t FitWidth() const { return Word(kOffFitWidth); }
    void SetFitWidth(uint16_t v) { SetWordAt(kOffFitWidth, v); }
    uint16_t FitHeight() const { return Word(kOffFitHeight); }
    void SetFitHeight(uint16_t v) { SetWordAt(kOffFitHeight, v); }
    uint16_t Options() const { return Word(kOffOptions); }
    // Keeps the low 8 bits.
    void SetOptions(uint16_t v) { SetWordAt(kOffOptions, v & 0xFF); }
    double HeaderMargin() const;
    void SetHeaderMargin(double v);
    double FooterMargin() const;
    void SetFooterMargin(double v);

private:
    bool PrinterSettingsValid() const { return (Options() & kOptNoPrinterSettings) == 0; }
    uint16_t PrinterField(size_t ofs, uint16_t whenNotValid) const;
    // Writing a printer field makes the printer settings valid.
    void SetPrinterField(size_t ofs, uint16_t v);
    uint16_t Word(size_t ofs) const;
    void SetWordAt(size_t ofs, uint16_t v);
    void CheckSize() const;
};

// PLS: the printer driver settings: the operating environment, then the
// driver's data, which may run on into CONTINUE records.
class TPlsRecord final : public TRecordClass<TPlsRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x004D;
    static constexpr size_t kOffEnvironment = 0;
    static constexpr size_t kOffDriverData = 2;
    static constexpr uint16_t kWindows = 0;

    using TRecordClass::TRecordClass;
    // A record of the settings, split into CONTINUE records where it exceeds
    // the record size.
    static std::unique_ptr<TPlsRecord> CreateFromData(uint16_t aEnvironment, TByteSpan aDriverData);

    uint16_t Environment() const { return GetWord(FData, kOffEnvironment); }
    // The driver data, gathered from the record and its CONTINUE chain.
    TBytes DriverData() const;
};

}  // namespace zoz

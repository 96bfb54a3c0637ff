/*
 * Reads and writes print settings directly in the records' bytes at fixed offsets. Margin and
 * setup accessors check the exact record size before touching a field. Printer fields of the setup
 * record also depend on one shared option bit, and driver settings are cut into a chain of records
 * on creation and joined again on reading.
 */
#include "zozUXlsPrintRecords.h"

#include <algorithm>

#include "zozUXlsStrings.h"

namespace zoz {

WideString TPageHeaderFooterRecord::Text() const {
    // A record without data has no string to parse, so it must be caught first.
    if (FData.empty()) return WideString();
    return TExcelStringImage::Parse(FData, kOffText, 2).Text();
}

double TMarginRecord::Value() const {
    XlsCheck(FData.size() == kDataSize, Msg::ChkMarginRecord);
    return GetDouble(FData, kOffValue);
}

void TMarginRecord::SetValue(double v) {
    XlsCheck(FData.size() == kDataSize, Msg::ChkMarginRecord);
    SetDouble(FData, kOffValue, v);
}

void TSetupRecord::CheckSize() const {
    XlsCheck(FData.size() == kDataSize, Msg::ChkSetupRecord);
}

uint16_t TSetupRecord::Word(size_t ofs) const {
    CheckSize();
    return GetWord(FData, ofs);
}

void TSetupRecord::SetWordAt(size_t ofs, uint16_t v) {
    CheckSize();
    SetWord(FData, ofs, v);
}

uint16_t TSetupRecord::PrinterField(size_t ofs, uint16_t whenNotValid) const {
    const uint16_t v = Word(ofs);
    return PrinterSettingsValid() ? v : whenNotValid;
}

// The option bit covers all printer fields: once one is written, the others also return their
// stored words instead of their defaults.
void TSetupRecord::SetPrinterField(size_t ofs, uint16_t v) {
    SetWordAt(ofs, v);
    SetWordAt(kOffOptions, static_cast<uint16_t>(Options() & ~kOptNoPrinterSettings));
}

double TSetupRecord::HeaderMargin() const {
    CheckSize();
    return GetDouble(FData, kOffHeaderMargin);
}

void TSetupRecord::SetHeaderMargin(double v) {
    CheckSize();
    SetDouble(FData, kOffHeaderMargin, v);
}

double TSetupRecord::FooterMargin() const {
    CheckSize();
    return GetDouble(FData, kOffFooterMargin);
}

void TSetupRecord::SetFooterMargin(double v) {
    CheckSize();
    SetDouble(FData, kOffFooterMargin, v);
}

// Lays out the environment word and driver data as one block, then cuts it, so the word counts
// towards the first record's limit.
std::unique_ptr<TPlsRecord> TPlsRecord::CreateFromData(uint16_t aEnvironment, TByteSpan aDriverData) {
    TBytes all;
    all.reserve(kOffDriverData + aDriverData.size());
    PutWord(all, aEnvironment);
    all.insert(all.end(), aDriverData.begin(), aDriverData.end());

    const size_t first = std::min(all.size(), MaxRecordDataSize);
    auto r = std::make_unique<TPlsRecord>(kId, TBytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(first)));
    TBaseRecord* tail = r.get();
    // Each piece hangs on the one before it, giving a single chain in data order; a block of two
    // full records plus 5 bytes ends in a 5-byte piece.
    for (size_t pos = first; pos < all.size();) {
        const size_t n = std::min(all.size() - pos, MaxRecordDataSize);
        const auto from = all.begin() + static_cast<std::ptrdiff_t>(pos);
        tail->AddContinue(std::make_unique<TContinueRecord>(xlr_CONTINUE, TBytes(from, from + static_cast<std::ptrdiff_t>(n))));
        tail = tail->Continue();
        pos += n;
    }
    return r;
}

TBytes TPlsRecord::DriverData() const {
    const TBaseRecord* record = this;
    size_t pos = kOffDriverData;
    const auto total = static_cast<size_t>(TotalSizeNoHeaders());
    // Without this check the unsigned subtraction below would wrap to a huge size.
    if (total < kOffDriverData) RaiseOutOfData();
    TBytes out(total - kOffDriverData);
    ReadContinuedBytes(record, pos, out.size(), out.data());
    return out;
}

}  // namespace zoz

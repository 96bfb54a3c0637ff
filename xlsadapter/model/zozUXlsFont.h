// Fonts: the FONT record and its conversions to and from TCellFont.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsBaseRecords.h"
#include "zozUXlsCellFormat.h"

namespace zoz {

constexpr uint16_t xlr_FONT = 0x0031;

class TFontRecord final : public TRecordClass<TFontRecord, TBaseRecord> {
public:
    static constexpr size_t kOffHeight = 0;
    static constexpr size_t kOffOptions = 2;
    static constexpr size_t kOffColor = 4;
    static constexpr size_t kOffWeight = 6;
    static constexpr size_t kOffEscapement = 8;
    static constexpr size_t kOffUnderline = 10;
    static constexpr size_t kOffFamily = 11;
    static constexpr size_t kOffCharset = 12;
    static constexpr size_t kOffReserved = 13;
    static constexpr size_t kOffName = 14;

    using TRecordClass::TRecordClass;

    // A FONT record describing aFont. A name of 256 characters or more fails
    // with "Invalid String record".
    static std::unique_ptr<TFontRecord> CreateFromCellFont(const TCellFont& aFont);
    TCellFont ToCellFont() const;

    WideString Name() const;
    uint16_t Height() const { return GetWord(FData, kOffHeight); }
    // Stored colour number - 8: the palette entry.
    int32_t ColorIndex() const { return static_cast<int32_t>(GetWord(FData, kOffColor)) - 8; }
    uint8_t Family() const { return GetByte(FData, kOffFamily); }
    uint8_t Charset() const { return GetByte(FData, kOffCharset); }
    TCellFontStyles Style() const;
    TCellUnderline Underline() const;
};

// The FONT records of a workbook. Font indexes skip 4: the record at list
// position p has font index p below 4 and p + 1 from 4 on.
class TFontRecordList final : public TRecordList<TFontRecord> {
public:
    static constexpr int32_t kSkippedFontIndex = 4;

    static int32_t FontIndexOfPosition(size_t position);

    // The font index of a FONT record equal to aFont in every data byte,
    // appending one when there is none. Names of 256 characters or more fail
    // with "Invalid String record"; a failure while scanning or appending
    // returns -1.
    int32_t AddFont(const TCellFont& aFont);

private:
    // The record last built by AddFont and the font it was built from:
    // exports ask for the same font cell after cell.
    TCellFont FBuiltFrom;
    std::unique_ptr<TFontRecord> FBuilt;
};

}  // namespace zoz

// Cell formats: the XF record, its conversions to and from TCellFormat, and
// the list the workbook keeps them in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsBaseRecords.h"
#include "zozUXlsCellFormat.h"

namespace zoz {

constexpr uint16_t xlr_XF = 0x00E0;

class TFontRecordList;
class TFormatRecordList;

using BooleanArray = std::vector<bool>;

// Colour numbers in XF records are 7 bits; 8-63 are palette entries 0-55.
class TXFRecord final : public TRecordClass<TXFRecord, TBaseRecord> {
public:
    static constexpr size_t kDataSize = 20;
    static constexpr size_t kOffFont = 0;
    static constexpr size_t kOffFormat = 2;
    static constexpr size_t kOffProtection = 4;   // locked, hidden, style flag, parent
    static constexpr size_t kOffAlignment = 6;    // horizontal, wrap, vertical
    static constexpr size_t kOffRotation = 7;
    static constexpr size_t kOffIndent = 8;       // indent, shrink, used-attribute flags
    static constexpr size_t kOffLineStyles = 10;  // left, right (byte 10); top, bottom (byte 11)
    static constexpr size_t kOffSideColors = 12;  // left and right colours, diagonal lines
    static constexpr size_t kOffTopBottomFill = 14;  // 32 bits: top, bottom, diagonal, pattern
    static constexpr size_t kOffFillColors = 18;

    using TRecordClass::TRecordClass;

    // A new XF describing Fmt; adds its font and number format to the lists
    // as needed. A font name of 256 characters or more fails with "Invalid
    // String record" before anything is added.
    static std::unique_ptr<TXFRecord> CreateFromFormat(const TCellFormat& Fmt, TFontRecordList& FontList,
                                                       TFormatRecordList& FormatList);
    // The cell format the record describes. Reading the number format sorts
    // the FORMAT list.
    TCellFormat ToCellFormat(const TFontRecordList& FontList, TFormatRecordList& FormatList) const;

    uint16_t FontIndex() const { return GetWord(FData, kOffFont); }
    uint16_t FormatIndex() const { return GetWord(FData, kOffFormat); }
    // List position of the record's font; 0 when the font index leads nowhere.
    size_t GetActualFontIndex(const TFontRecordList& FontList) const;

    // A line style: 4 bits from FirstBit of the byte at aPos.
    TCellBorderStyle GetBorderStyle(size_t aPos, unsigned FirstBit) const;
    // A line colour: 7 bits from FirstBit of the 16-bit value at aPos.
    int32_t GetBorderColorIndex(size_t aPos, unsigned FirstBit) const;
    // The same from the 32-bit value at aPos.
    TCellBorderStyle GetBorderStyleExt(size_t aPos, unsigned FirstBit) const;
    int32_t GetBorderColorIndexExt(size_t aPos, unsigned FirstBit) const;

    TCellDiagonalBorder DiagonalStyle() const;
    THCellAlignment HAlign() const;
    TVCellAlignment VAlign() const;
    uint8_t Rotation() const { return GetByte(FData, kOffRotation); }
    bool WrapText() const;
    // The stored 6-bit fill pattern (TCellFillPattern::Pattern - 1).
    uint8_t CellPattern() const;
    // The stored 7-bit fill colours minus 7, with no floor.
    int32_t CellFgColorIndex() const;
    int32_t CellBgColorIndex() const;

    // Fills Locked, Hidden, Parent, WrapText, ShrinkToFit, Rotation and Indent.
    void FillMisc(TCellFormat& Fmt) const;
    // Marks every colour index the record uses that lies inside UsedColors.
    void FillUsedColors(BooleanArray& UsedColors, const TFontRecordList& FontList) const;

private:
    TCellBorders GetBorders() const;
    TCellFillPattern GetFillPattern() const;
};

class TXFRecordList final : public TRecordList<TXFRecord> {
public:
    // The first record whose data equals the data of XF.
    bool FindFormat(const TXFRecord& XF, size_t& Index) const;
    // Which of the colour indexes 0..ColorCount - 1 the cell formats use.
    BooleanArray GetUsedColors(int32_t ColorCount, const TFontRecordList& FontList) const;
    // The XF index of a record describing Fmt, appending one when no record
    // has exactly its data.
    size_t AddCellFormat(const TCellFormat& Fmt, TFontRecordList& FontList, TFormatRecordList& FormatList);
};

}  // namespace zoz

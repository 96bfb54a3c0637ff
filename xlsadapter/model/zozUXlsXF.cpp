/*
 * Packs a TCellFormat into the bit fields of a 20-byte XF record and unpacks it again, both
 * directions sharing the shifts and masks below. CreateFromFormat enters the font and number
 * format in their lists first, because the record holds only their indexes; ToCellFormat follows
 * those indexes back. The record list shares records by exact bytes: AddCellFormat builds a
 * candidate and drops it when FindFormat has an equal one. FillUsedColors reads colours through
 * the same getters.
 */
#include "zozUXlsXF.h"

#include <algorithm>
#include <new>

#include "zozUXlsFont.h"
#include "zozUXlsFormat.h"

namespace zoz {

namespace {

// Offset 4
constexpr uint16_t kLockedBit = 0x0001;
constexpr uint16_t kHiddenBit = 0x0002;
constexpr unsigned kParentShift = 4;
// Offset 6
constexpr uint16_t kHAlignMask = 0x0007;
constexpr uint16_t kWrapTextBit = 0x0008;
constexpr unsigned kVAlignShift = 4;
constexpr uint16_t kVAlignMask = 0x0007;
constexpr unsigned kRotationShift = 8;
// Offset 8
constexpr uint16_t kIndentMask = 0x000F;
constexpr uint16_t kShrinkToFitBit = 0x0010;
// Set in every new record, so AddCellFormat does not reuse a loaded record whose upper six bits
// differ.
constexpr uint16_t kUsedAttributeFlags = 0xFC00;
// Offset 10: a nibble per line, left and right in byte 10, top and bottom in byte 11.
constexpr size_t kOffLeftRightStyles = TXFRecord::kOffLineStyles;
constexpr size_t kOffTopBottomStyles = TXFRecord::kOffLineStyles + 1;
constexpr unsigned kLowNibble = 0;
constexpr unsigned kHighNibble = 4;
constexpr uint32_t kStyleMask = 0x0F;
// Offset 12
constexpr unsigned kLeftColorShift = 0;
constexpr unsigned kRightColorShift = 7;
constexpr unsigned kDiagonalLinesShift = 14;
constexpr uint32_t kDiagonalLinesMask = 0x03;
// Offset 14 (32 bits)
constexpr unsigned kTopColorShift = 0;
constexpr unsigned kBottomColorShift = 7;
constexpr unsigned kDiagonalColorShift = 14;
constexpr unsigned kDiagonalStyleShift = 21;
// The diagonal style ends at bit 24 and bit 25 is left 0, so the pattern fills bits 26 to 31.
constexpr unsigned kPatternShift = 26;
constexpr uint32_t kPatternMask = 0x3F;
// Offset 18
constexpr unsigned kFgColorShift = 0;
constexpr unsigned kBgColorShift = 7;

constexpr uint32_t kColorMask = 0x7F;
// Stored colour numbers: the first palette entry and the automatic colour.
constexpr uint32_t kFirstPaletteColor = 8;
constexpr uint32_t kAutomaticColor = 64;
constexpr int32_t kColorOffset = 7;

// A colour index as a 7-bit colour number.
constexpr uint32_t StoredColor(int32_t colorIndex) {
    // Index 1 becomes 8 and 57 becomes 64. The unsigned sum wraps for negative indexes, so -7
    // becomes 0, and the mask wraps past 127: 121 also becomes 0.
    return (static_cast<uint32_t>(colorIndex) + kColorOffset) & kColorMask;
}

// A line colour as stored by new records: a palette entry or automatic.
constexpr uint32_t ClampedColor(int32_t colorIndex) {
    // The limits act on the wrapped number: index 0 gives 7 and is raised to 8, 60 gives 67 and is
    // lowered to 64, so they read back as 1 and 57.
    return std::clamp(StoredColor(colorIndex), kFirstPaletteColor, kAutomaticColor);
}

// A stored line colour read back; numbers below 8 read as colour index 1.
constexpr int32_t LineColorIndex(uint32_t stored) {
    return stored > static_cast<uint32_t>(kColorOffset) ? static_cast<int32_t>(stored) - kColorOffset : 1;
}

constexpr uint32_t StyleBits(const TCellOneBorder& b, unsigned shift) {
    return (static_cast<uint32_t>(b.Style) & kStyleMask) << shift;
}

// The 6-bit pattern field holds Pattern - 1; Pattern 0 is stored as no fill.
constexpr uint32_t StoredPattern(TCellPatternStyle pattern) {
    // Pattern 2 is stored as 1. Pattern 0 needs its own case, since 0 - 1 would be masked to 63;
    // it reads back as 1.
    return pattern == 0 ? 0 : (static_cast<uint32_t>(pattern) - 1) & kPatternMask;
}

void Mark(BooleanArray& used, int32_t colorIndex) {
    if (colorIndex >= 0 && static_cast<size_t>(colorIndex) < used.size()) used[static_cast<size_t>(colorIndex)] = true;
}

}  // namespace

std::unique_ptr<TXFRecord> TXFRecord::CreateFromFormat(const TCellFormat& Fmt, TFontRecordList& FontList,
                                                       TFormatRecordList& FormatList) {
    const int32_t fontIndex = FontList.AddFont(Fmt.Font);
    // Stopping here keeps the number format list untouched when the font gets no index.
    if (fontIndex < 0) throw std::bad_alloc();
    const uint16_t formatId = FormatList.AddFormat(Fmt.Format);
    const TCellBorders& b = Fmt.Borders;
    const TCellFillPattern& fill = Fmt.FillPattern;

    // The writes below cover all 20 bytes, so equal fields give equal bytes, which FindFormat
    // relies on.
    TBytes data(kDataSize);
    SetWord(data, kOffFont, static_cast<uint16_t>(fontIndex));
    SetWord(data, kOffFormat, formatId);
    SetWord(data, kOffProtection, static_cast<uint16_t>((Fmt.Locked ? kLockedBit : 0) | (Fmt.Hidden ? kHiddenBit : 0)));
    // Rotation lands in the high byte of this word, which is byte 7 of the record, where
    // Rotation() reads it alone.
    SetWord(data, kOffAlignment,
            static_cast<uint16_t>((static_cast<uint32_t>(Fmt.HAlignment) & kHAlignMask) |
                                  (Fmt.WrapText ? kWrapTextBit : 0) |
                                  ((static_cast<uint32_t>(Fmt.VAlignment) & kVAlignMask) << kVAlignShift) |
                                  (static_cast<uint32_t>(Fmt.Rotation) << kRotationShift)));
    SetWord(data, kOffIndent,
            static_cast<uint16_t>((Fmt.Indent & kIndentMask) | (Fmt.ShrinkToFit ? kShrinkToFitBit : 0) |
                                  kUsedAttributeFlags));
    SetByte(data, kOffLeftRightStyles,
            static_cast<uint8_t>(StyleBits(b.Left, kLowNibble) | StyleBits(b.Right, kHighNibble)));
    SetByte(data, kOffTopBottomStyles,
            static_cast<uint8_t>(StyleBits(b.Top, kLowNibble) | StyleBits(b.Bottom, kHighNibble)));
    // Left index 1, right index 57 and diagonal value 3 give 8 | 64 << 7 | 3 << 14 = 0xE008.
    SetWord(data, kOffSideColors,
            static_cast<uint16_t>((ClampedColor(b.Left.ColorIndex) << kLeftColorShift) |
                                  (ClampedColor(b.Right.ColorIndex) << kRightColorShift) |
                                  ((static_cast<uint32_t>(b.DiagonalStyle) & kDiagonalLinesMask) << kDiagonalLinesShift)));
    // The diagonal colour is not clamped.
    SetCardinal(data, kOffTopBottomFill,
                (ClampedColor(b.Top.ColorIndex) << kTopColorShift) |
                    (ClampedColor(b.Bottom.ColorIndex) << kBottomColorShift) |
                    (StoredColor(b.Diagonal.ColorIndex) << kDiagonalColorShift) |
                    StyleBits(b.Diagonal, kDiagonalStyleShift) | (StoredPattern(fill.Pattern) << kPatternShift));
    // Nor are the fill colours.
    SetWord(data, kOffFillColors,
            static_cast<uint16_t>((StoredColor(fill.FgColorIndex) << kFgColorShift) |
                                  (StoredColor(fill.BgColorIndex) << kBgColorShift)));
    return std::make_unique<TXFRecord>(xlr_XF, std::move(data));
}

TCellFormat TXFRecord::ToCellFormat(const TFontRecordList& FontList, TFormatRecordList& FormatList) const {
    TCellFormat fmt;
    // Position 0, the fallback of GetActualFontIndex, exists only when the list has fonts; with
    // none, the default font stays.
    if (!FontList.IsEmpty()) fmt.Font = FontList.Items(GetActualFontIndex(FontList))->ToCellFont();
    fmt.Borders = GetBorders();
    fmt.Format = FormatList.GetFormat(FormatIndex());
    fmt.FillPattern = GetFillPattern();
    fmt.HAlignment = HAlign();
    fmt.VAlignment = VAlign();
    FillMisc(fmt);
    return fmt;
}

size_t TXFRecord::GetActualFontIndex(const TFontRecordList& FontList) const {
    size_t position = FontIndex();
    // Font indexes leave out kSkippedFontIndex, so those above it lie one position lower:
    // kSkippedFontIndex + 1 is at position kSkippedFontIndex. The skipped index itself, if stored,
    // maps to the position before it.
    if (position >= TFontRecordList::kSkippedFontIndex) --position;
    return position < FontList.Count() ? position : 0;
}

TCellBorderStyle TXFRecord::GetBorderStyle(size_t aPos, unsigned FirstBit) const {
    return static_cast<TCellBorderStyle>((GetByte(FData, aPos) >> FirstBit) & kStyleMask);
}

int32_t TXFRecord::GetBorderColorIndex(size_t aPos, unsigned FirstBit) const {
    // The right colour spans both bytes of the word. With 0xE008, shifting by 7 gives 448, masked
    // to 64, which is index 57.
    return LineColorIndex((static_cast<uint32_t>(GetWord(FData, aPos)) >> FirstBit) & kColorMask);
}

TCellBorderStyle TXFRecord::GetBorderStyleExt(size_t aPos, unsigned FirstBit) const {
    return static_cast<TCellBorderStyle>((GetCardinal(FData, aPos) >> FirstBit) & kStyleMask);
}

int32_t TXFRecord::GetBorderColorIndexExt(size_t aPos, unsigned FirstBit) const {
    // The diagonal colour covers bits 14 to 20 and so runs past the first 16 bits, which is why
    // the 32-bit value is read. It is stored unclamped, so a stored 67 reads back as index 60.
    return LineColorIndex((GetCardinal(FData, aPos) >> FirstBit) & kColorMask);
}

TCellDiagonalBorder TXFRecord::DiagonalStyle() const {
    return static_cast<TCellDiagonalBorder>((GetWord(FData, kOffSideColors) >> kDiagonalLinesShift) &
                                            kDiagonalLinesMask);
}

THCellAlignment TXFRecord::HAlign() const {
    return static_cast<THCellAlignment>(GetWord(FData, kOffAlignment) & kHAlignMask);
}

TVCellAlignment TXFRecord::VAlign() const {
    return static_cast<TVCellAlignment>((GetWord(FData, kOffAlignment) >> kVAlignShift) & kVAlignMask);
}

bool TXFRecord::WrapText() const {
    return (GetWord(FData, kOffAlignment) & kWrapTextBit) != 0;
}

uint8_t TXFRecord::CellPattern() const {
    return static_cast<uint8_t>((GetCardinal(FData, kOffTopBottomFill) >> kPatternShift) & kPatternMask);
}

int32_t TXFRecord::CellFgColorIndex() const {
    // Stored 0 gives -7 here, where a line colour would give 1, so fill indexes from -7 to 120
    // survive a round trip unchanged.
    return static_cast<int32_t>((GetWord(FData, kOffFillColors) >> kFgColorShift) & kColorMask) - kColorOffset;
}

int32_t TXFRecord::CellBgColorIndex() const {
    return static_cast<int32_t>((GetWord(FData, kOffFillColors) >> kBgColorShift) & kColorMask) - kColorOffset;
}

void TXFRecord::FillMisc(TCellFormat& Fmt) const {
    const uint16_t protection = GetWord(FData, kOffProtection);
    const uint16_t indent = GetWord(FData, kOffIndent);
    Fmt.Locked = (protection & kLockedBit) != 0;
    Fmt.Hidden = (protection & kHiddenBit) != 0;
    // A value of 0x0013 gives parent 1 with locked and hidden set; bits 2 and 3 are not part of
    // the parent.
    Fmt.Parent = protection >> kParentShift;
    Fmt.WrapText = WrapText();
    Fmt.ShrinkToFit = (indent & kShrinkToFitBit) != 0;
    Fmt.Rotation = Rotation();
    Fmt.Indent = static_cast<uint8_t>(indent & kIndentMask);
}

TCellBorders TXFRecord::GetBorders() const {
    TCellBorders b;
    b.Left = {GetBorderStyle(kOffLeftRightStyles, kLowNibble), GetBorderColorIndex(kOffSideColors, kLeftColorShift)};
    b.Right = {GetBorderStyle(kOffLeftRightStyles, kHighNibble), GetBorderColorIndex(kOffSideColors, kRightColorShift)};
    b.Top = {GetBorderStyle(kOffTopBottomStyles, kLowNibble), GetBorderColorIndexExt(kOffTopBottomFill, kTopColorShift)};
    b.Bottom = {GetBorderStyle(kOffTopBottomStyles, kHighNibble),
                GetBorderColorIndexExt(kOffTopBottomFill, kBottomColorShift)};
    b.Diagonal = {GetBorderStyleExt(kOffTopBottomFill, kDiagonalStyleShift),
                  GetBorderColorIndexExt(kOffTopBottomFill, kDiagonalColorShift)};
    b.DiagonalStyle = DiagonalStyle();
    return b;
}

TCellFillPattern TXFRecord::GetFillPattern() const {
    return {static_cast<TCellPatternStyle>(CellPattern() + 1), CellFgColorIndex(), CellBgColorIndex()};
}

void TXFRecord::FillUsedColors(BooleanArray& UsedColors, const TFontRecordList& FontList) const {
    const TCellBorders b = GetBorders();
    // A line without a style still has a colour number: in a new record the four side lines store
    // at least 8, which would mark index 1 or higher though nothing is drawn.
    for (const TCellOneBorder* line : {&b.Left, &b.Right, &b.Top, &b.Bottom, &b.Diagonal})
        if (line->Style != TCellBorderStyle::fbs_None) Mark(UsedColors, line->ColorIndex);

    // The colour fields hold numbers whatever the pattern, so the pattern decides which count: 0
    // neither, 1 the foreground alone, higher ones both.
    const uint8_t pattern = CellPattern();
    if (pattern != 0) Mark(UsedColors, CellFgColorIndex());
    if (pattern > 1) Mark(UsedColors, CellBgColorIndex());

    if (!FontList.IsEmpty()) Mark(UsedColors, FontList.Items(GetActualFontIndex(FontList))->ToCellFont().ColorIndex);
}

bool TXFRecordList::FindFormat(const TXFRecord& XF, size_t& Index) const {
    const TByteSpan data = XF.Data();
    // Index is left as it was when nothing matches. Records of different lengths never match.
    for (size_t i = 0; i < Count(); ++i) {
        if (std::ranges::equal(Items(i)->Data(), data)) {
            Index = i;
            return true;
        }
    }
    return false;
}

BooleanArray TXFRecordList::GetUsedColors(int32_t ColorCount, const TFontRecordList& FontList) const {
    BooleanArray used(static_cast<size_t>(std::max(ColorCount, 0)), false);
    for (const TXFRecord* xf : *this) xf->FillUsedColors(used, FontList);
    return used;
}

size_t TXFRecordList::AddCellFormat(const TCellFormat& Fmt, TFontRecordList& FontList, TFormatRecordList& FormatList) {
    // The record has to be built before the search, since the font and format indexes are part of
    // its bytes. Formats that pack alike share a record, such as two that differ only in a left
    // line colour of 57 or 60.
    std::unique_ptr<TXFRecord> xf = TXFRecord::CreateFromFormat(Fmt, FontList, FormatList);
    size_t index = 0;
    if (FindFormat(*xf, index)) return index;
    return Add(std::move(xf));
}

}  // namespace zoz

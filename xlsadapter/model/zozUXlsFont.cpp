/*
 * Builds FONT record data from a TCellFont, reads it back, and reuses an equal record when a font
 * is added to the list. AddFont compares the bytes of the built record with those of the stored
 * ones and answers with a font index, not a list position, as index 4 is skipped. The last built
 * record is kept until the list takes it, so repeated requests for one font skip the building.
 */
#include "zozUXlsFont.h"

#include <algorithm>
#include <new>

#include "zozUXlsStrings.h"

namespace zoz {

namespace {

constexpr uint16_t kOptionItalic = 0x0002;
constexpr uint16_t kOptionStrikeOut = 0x0008;
constexpr uint16_t kWeightBold = 700;
constexpr uint16_t kWeightNormal = 400;
constexpr uint16_t kEscapementSuperscript = 1;
constexpr uint16_t kEscapementSubscript = 2;
// Font names carry an 8-bit character count.
constexpr TStrLenLength kNameLenLength = 1;

struct TUnderlineCode {
    TCellUnderline Underline;
    uint8_t Stored;
};

// Used in both directions. fu_None has no row: it is stored as 0, and a stored code not listed
// here reads back as fu_None.
constexpr TUnderlineCode kUnderlineCodes[] = {
    {TCellUnderline::fu_Single, 0x01},
    {TCellUnderline::fu_Double, 0x02},
    {TCellUnderline::fu_SingleAccounting, 0x21},
    {TCellUnderline::fu_DoubleAccounting, 0x22},
};

uint8_t StoredUnderline(TCellUnderline u) {
    for (const TUnderlineCode& c : kUnderlineCodes)
        if (c.Underline == u) return c.Stored;
    return 0;
}

}  // namespace

std::unique_ptr<TFontRecord> TFontRecord::CreateFromCellFont(const TCellFont& aFont) {
    // New records always store the name in 16-bit characters.
    const TExcelString name(kNameLenLength, aFont.Name, /*ForceWide=*/true);
    const TCellFontStyles& style = aFont.Style;
    uint16_t options = 0;
    if (style.Contains(TCellFontStyle::flsItalic)) options |= kOptionItalic;
    if (style.Contains(TCellFontStyle::flsStrikeOut)) options |= kOptionStrikeOut;
    uint16_t escapement = 0;
    // One field holds both positions, so subscript wins when a style has both.
    if (style.Contains(TCellFontStyle::flsSubscript))
        escapement = kEscapementSubscript;
    else if (style.Contains(TCellFontStyle::flsSuperscript))
        escapement = kEscapementSuperscript;

    TBytes data(kOffName);
    SetWord(data, kOffHeight, aFont.Size20);
    SetWord(data, kOffOptions, options);
    // TCellFont numbers colours one higher than the record's ColorIndex(): 1 is stored as 8, for
    // which ColorIndex() gives 0.
    SetWord(data, kOffColor, static_cast<uint16_t>(aFont.ColorIndex + 7));
    SetWord(data, kOffWeight, style.Contains(TCellFontStyle::flsBold) ? kWeightBold : kWeightNormal);
    SetWord(data, kOffEscapement, escapement);
    SetByte(data, kOffUnderline, StoredUnderline(aFont.Underline));
    SetByte(data, kOffFamily, aFont.Family);
    SetByte(data, kOffCharset, aFont.CharSet);
    SetByte(data, kOffReserved, 0);
    name.AppendTo(data);
    return std::make_unique<TFontRecord>(xlr_FONT, std::move(data));
}

TCellFont TFontRecord::ToCellFont() const {
    TCellFont f;
    f.Name = Name();
    f.Size20 = Height();
    f.ColorIndex = static_cast<int32_t>(GetWord(FData, kOffColor)) - 7;
    f.Style = Style();
    f.Underline = Underline();
    f.Family = Family();
    f.CharSet = Charset();
    return f;
}

WideString TFontRecord::Name() const {
    return ReadStoredString(FData, kOffName, TCountField::Byte).Text;
}

TCellFontStyles TFontRecord::Style() const {
    TCellFontStyles s;
    const uint16_t options = GetWord(FData, kOffOptions);
    // Only exactly 700 counts as bold; a weight of 600 reads as not bold.
    if (GetWord(FData, kOffWeight) == kWeightBold) s.Include(TCellFontStyle::flsBold);
    if (options & kOptionItalic) s.Include(TCellFontStyle::flsItalic);
    if (options & kOptionStrikeOut) s.Include(TCellFontStyle::flsStrikeOut);
    const uint16_t escapement = GetWord(FData, kOffEscapement);
    if (escapement == kEscapementSuperscript) s.Include(TCellFontStyle::flsSuperscript);
    if (escapement == kEscapementSubscript) s.Include(TCellFontStyle::flsSubscript);
    return s;
}

TCellUnderline TFontRecord::Underline() const {
    const uint8_t stored = GetByte(FData, kOffUnderline);
    for (const TUnderlineCode& c : kUnderlineCodes)
        if (c.Stored == stored) return c.Underline;
    return TCellUnderline::fu_None;
}

int32_t TFontRecordList::FontIndexOfPosition(size_t position) {
    const auto p = static_cast<int32_t>(position);
    // Position 3 keeps index 3, position 4 becomes index 5.
    return p < kSkippedFontIndex ? p : p + 1;
}

int32_t TFontRecordList::AddFont(const TCellFont& aFont) {
    // The building stands outside the try block, so a name that is too long raises to the caller
    // instead of giving -1. FBuilt is empty on the first call and after it was moved into the
    // list.
    if (!FBuilt || !(FBuiltFrom == aFont)) {
        FBuilt = TFontRecord::CreateFromCellFont(aFont);
        FBuiltFrom = aFont;
    }
    try {
        const TByteSpan data = FBuilt->Data();
        for (size_t p = 0; p < Count(); ++p) {
            const TByteSpan other = Items(p)->Data();
            // New records have 16-bit names, so a loaded record of the same font with an 8-bit
            // name differs in its bytes and does not match.
            if (std::ranges::equal(data, other)) return FontIndexOfPosition(p);
        }
        return FontIndexOfPosition(Add(std::move(FBuilt)));
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

}  // namespace zoz

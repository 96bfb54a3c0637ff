/*
 * Builds NAME records from a name and its formula text, and reads and changes them as raw bytes.
 * No position is cached: the tokens are found anew from the stored size of the name, so a record
 * may be replaced by a longer one. The bounds all depend on the shape of the first token, and
 * moves pass the token bytes to the shared token walk. The list renumbers its names before it
 * copies any, because the copying compares sheet numbers as they are after the insertion.
 */
#include "zozUXlsNames.h"

#include <algorithm>
#include <array>

#include "zozUXlsBoundSheets.h"
#include "zozUXlsFormulaParser.h"
#include "zozUXlsSheet.h"
#include "zozUXlsStrings.h"
#include "zozUXlsTokenArray.h"
#include "zozUXlsTokenWalk.h"

namespace zoz {

namespace {

constexpr int32_t kMaxRow = 65535;
constexpr int32_t kMaxCol = 255;
// The highest sheet field: the sheet number the references hold at most, + 1.
constexpr int32_t kMaxSheetField = 65001;

// The built-in names by the code they are stored as.
constexpr std::array<const char16_t*, 14> kBuiltInNames = {
    u"Consolidate_Area", u"Auto_Open",       u"Auto_Close",   u"Extract",         u"Database",
    u"Criteria",         u"Print_Area",      u"Print_Titles", u"Recorder",        u"Data_Form",
    u"Auto_Activate",    u"Auto_Deactivate", u"Sheet_Title",  u"_FilterDatabase",
};

// The text without the blanks and control characters at its ends.
std::u16string_view Trimmed(std::u16string_view text) {
    constexpr char16_t kLastBlank = u' ';
    while (!text.empty() && text.front() <= kLastBlank) text.remove_prefix(1);
    while (!text.empty() && text.back() <= kLastBlank) text.remove_suffix(1);
    return text;
}

}  // namespace

std::unique_ptr<TNameRecord> TNameRecord::CreateFromData(const TXlsNamedRange& Range, const TBoundSheetList& Sheets,
                                                         TParseContext& CellList) {
    using L = TNameRecordLayout;
    const std::u16string_view formula = Trimmed(Range.RangeFormula);
    TBytes tokens;
    if (!formula.empty()) {
        // A workbook name (-1) is parsed as if on sheet 0. Clamping has to precede the cast, or -1
        // would become a huge index and fail the check below.
        const auto sheet = static_cast<size_t>(std::max(Range.NameSheetIndex, 0));
        if (sheet >= Sheets.Count())
            Raise(Msg::ErrInvalidSheetNumber, sheet, 0, static_cast<int64_t>(Sheets.Count()) - 1);
        TParseString parser =
            TParseString::CreateExt(WideString(formula), CellList, true, Sheets.SheetName(sheet), TFmReturnType::fmRef);
        parser.Parse();
        tokens = parser.ParsedData();
    }
    // The name's count byte stands at kOffNameLength, its option byte and
    // characters at kOffName.
    const TExcelString name(1, Range.Name);
    // TotalSize includes the count byte, which is stored apart, hence the - 1. A four-letter name
    // in one-byte characters takes 1 + 1 + 4 = 6 bytes, so its tokens start at 14 + 6 - 1 = 19.
    const size_t tokensAt = L::kOffName + name.TotalSize() - 1;
    // The zero fill matters: a workbook name leaves both sheet fields unwritten, and 0 there reads
    // back as sheet -1.
    TBytes data(tokensAt + tokens.size(), 0);
    SetWord(data, L::kOffOptionFlags, static_cast<uint16_t>(Range.OptionFlags));
    SetByte(data, L::kOffNameLength, static_cast<uint8_t>(name.StrLen()));
    SetWord(data, L::kOffCce, static_cast<uint16_t>(tokens.size()));
    if (Range.NameSheetIndex >= 0) {
        SetWord(data, L::kOffSheetCopy, static_cast<uint16_t>(Range.NameSheetIndex + 1));
        SetWord(data, L::kOffSheet, static_cast<uint16_t>(Range.NameSheetIndex + 1));
    }
    name.CopyToPtr(data, L::kOffName, false);
    std::ranges::copy(tokens, data.begin() + static_cast<std::ptrdiff_t>(tokensAt));
    return std::make_unique<TNameRecord>(kId, std::move(data));
}

WideString TNameRecord::Name() const {
    // The count is passed in because it does not stand directly before the characters.
    return ReadStoredString(FData, TNameRecordLayout::kOffName, TCountField::None,
                            GetByte(FData, TNameRecordLayout::kOffNameLength))
        .Text;
}

bool TNameRecord::IsBuiltIn() const {
    return (GetWord(FData, TNameRecordLayout::kOffOptionFlags) & TNameRecordLayout::kOptBuiltIn) != 0;
}

WideString TNameRecord::ShownName() const {
    WideString name = Name();
    // The size test guards name[0]. Codes run from 0 to 13; a built-in name with a higher code
    // comes back as stored.
    if (IsBuiltIn() && name.size() == 1 && name[0] < kBuiltInNames.size()) return kBuiltInNames[name[0]];
    return name;
}

int32_t TNameRecord::RangeSheet() const {
    return static_cast<int32_t>(GetWord(FData, TNameRecordLayout::kOffSheet)) - 1;
}

uint16_t TNameRecord::Cce() const { return GetWord(FData, TNameRecordLayout::kOffCce); }

size_t TNameRecord::TokensOffset() const {
    // The length byte counts characters, not bytes, so the size has to be worked out from the
    // stored string: two-byte characters push the tokens further back.
    return TNameRecordLayout::kOffName + StoredStringSize(FData, TNameRecordLayout::kOffName, TCountField::None,
                                                          GetByte(FData, TNameRecordLayout::kOffNameLength));
}

std::span<const uint8_t> TNameRecord::Tokens() const {
    const size_t offset = TokensOffset();
    // Only the token bytes are checked, yet the span runs to the end of the record, so callers
    // need Cce to tell tokens from extra data.
    CheckRange(FData.size(), offset, Cce());
    return FData.Span().subspan(offset);
}

TNameRecord::TShape TNameRecord::Shape() const {
    // Without tokens, the byte at the token offset may be extra data or lie past the end, so it
    // must not be read as an identifier.
    if (Cce() == 0) return TShape::None;
    const size_t at = TokensOffset();
    switch (TokenBaseId(GetByte(FData, at))) {
        case ptgRef3d:
            // Checking the whole token here lets the bound readers and WidenToArea use its fields
            // without checks of their own.
            CheckRange(FData.size(), at, TPtgRef3dLayout::kSize);
            return TShape::Ref3d;
        case ptgArea3d:
            CheckRange(FData.size(), at, TPtgArea3dLayout::kSize);
            return TShape::Area3d;
        default:
            return TShape::None;
    }
}

int32_t TNameRecord::RefersToSheet(const TGetSheet& GetSheet) const {
    if (Shape() == TShape::None) return -1;
    // One offset serves both shapes, as the sheet index stands at the same place in a cell token
    // and an area token.
    return GetSheet(GetWord(FData, TokensOffset() + TPtgRef3dLayout::kOffExternSheet));
}

size_t TNameRecord::BoundOffset(TShape Shape, TBound Bound) {
    // Indexed by the value of TBound, so the order must stay R1, R2, C1, C2.
    static constexpr size_t kAreaOffsets[] = {TPtgArea3dLayout::kOffFirstRow, TPtgArea3dLayout::kOffLastRow,
                                              TPtgArea3dLayout::kOffFirstCol, TPtgArea3dLayout::kOffLastCol};
    if (Shape == TShape::Ref3d) return IsRow(Bound) ? TPtgRef3dLayout::kOffRow : TPtgRef3dLayout::kOffCol;
    return kAreaOffsets[static_cast<size_t>(Bound)];
}

int32_t TNameRecord::GetBound(TBound Bound) const {
    const TShape shape = Shape();
    if (shape == TShape::None) return -1;
    const uint16_t field = GetWord(FData, TokensOffset() + BoundOffset(shape, Bound));
    // The high bits of a column field hold the relative flags: a field of 0xC001 gives column 1.
    return IsRow(Bound) ? field : field & TColumnField::kColumnMask;
}

int32_t TNameRecord::GetR1() const { return GetBound(TBound::R1); }
int32_t TNameRecord::GetR2() const { return GetBound(TBound::R2); }
int32_t TNameRecord::GetC1() const { return GetBound(TBound::C1); }
int32_t TNameRecord::GetC2() const { return GetBound(TBound::C2); }

void TNameRecord::WidenToArea() {
    constexpr size_t kGrowth = TPtgArea3dLayout::kSize - TPtgRef3dLayout::kSize;
    const size_t at = TokensOffset();
    const TByteSpan ref = FData;
    const uint16_t row = GetWord(ref, at + TPtgRef3dLayout::kOffRow);
    const uint16_t col = GetWord(ref, at + TPtgRef3dLayout::kOffCol);
    // The new record is built beside the old one, since ref still views the old bytes until the
    // final move.
    TRecordData area(ref.size() + kGrowth);
    const TMutableByteSpan out = area;
    // Everything up to the token's fields, then the fields as an area, then
    // what followed the token.
    std::copy_n(ref.begin(), at + TPtgRef3dLayout::kOffRow, out.begin());
    SetByte(out, at, static_cast<uint8_t>(ref[at] + (ptgArea3d - ptgRef3d)));  // the same class
    SetWord(out, at + TPtgArea3dLayout::kOffFirstRow, row);
    SetWord(out, at + TPtgArea3dLayout::kOffLastRow, row);
    // The column field is copied whole, so both corners keep the relative flags of the cell.
    SetWord(out, at + TPtgArea3dLayout::kOffFirstCol, col);
    SetWord(out, at + TPtgArea3dLayout::kOffLastCol, col);
    std::copy(ref.begin() + static_cast<std::ptrdiff_t>(at + TPtgRef3dLayout::kSize), ref.end(),
              out.begin() + static_cast<std::ptrdiff_t>(at + TPtgArea3dLayout::kSize));
    // Cce still reads the old record here. A formula of one cell token goes from 7 to 11 bytes.
    SetWord(out, TNameRecordLayout::kOffCce, static_cast<uint16_t>(Cce() + kGrowth));
    FData = std::move(area);
}

void TNameRecord::SetBound(TBound Bound, int32_t Value) {
    // The value is checked before the shape, so a bad one fails even for a name without a
    // rectangle.
    if (IsRow(Bound) && (Value < 0 || Value > kMaxRow)) Raise(Msg::ErrInvalidRow, Value);
    if (!IsRow(Bound) && (Value < 0 || Value > kMaxCol)) Raise(Msg::ErrInvalidColumn, Value);
    const TShape shape = Shape();
    if (shape == TShape::None) return;
    if (shape == TShape::Ref3d) WidenToArea();
    // The shape is an area by now in either case. With a cell on row 4, setting R2 to 9 gives rows
    // 4 to 9, because widening has put 4 in both row fields.
    SetWord(FData, TokensOffset() + BoundOffset(TShape::Area3d, Bound), static_cast<uint16_t>(Value));
}

void TNameRecord::SetR1(int32_t Value) { SetBound(TBound::R1, Value); }
void TNameRecord::SetR2(int32_t Value) { SetBound(TBound::R2, Value); }
void TNameRecord::SetC1(int32_t Value) { SetBound(TBound::C1, Value); }
void TNameRecord::SetC2(int32_t Value) { SetBound(TBound::C2, Value); }

// ---- Moving references ----

TMutableByteSpan TNameRecord::TokenBytes() {
    const size_t offset = TokensOffset();
    CheckRange(FData.size(), offset, Cce());
    // Cutting the view at Cce keeps the walk from taking extra data for tokens. It points into
    // FData, so it is valid only until the record is replaced.
    return TMutableByteSpan(FData).subspan(offset, Cce());
}

template <class Move>
void TNameRecord::ArrangeTokens(Move&& aMove) {
    try {
        aMove(TokenBytes());
    } catch (const ETokenException& e) {
        Raise(Msg::ErrBadName, Name(), e.Token());
    }
}

void TNameRecord::ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount,
                                           const TSheetInfo& SheetInfo) {
    // A copy is needed because the sheet differs from name to name while the caller's SheetInfo is
    // const.
    TSheetInfo info = SheetInfo;
    info.FormulaSheet = RangeSheet();
    ArrangeTokens([&](TMutableByteSpan tokens) {
        ArrangeTokensInsertRowsAndCols(tokens, aRowPos, aRowCount, aColPos, aColCount, info);
    });
}

void TNameRecord::ArrangeInsertSheets(int32_t FirstSheet, int32_t SheetCount) {
    const int32_t sheet = RangeSheet();
    // With 3 sheets inserted before sheet 2, a name on sheet 2 has its field raised from 3 to 6,
    // which is sheet 5; one on sheet 1 stays.
    if (sheet < 0 || sheet < FirstSheet) return;
    IncWord(FData, TNameRecordLayout::kOffSheet, SheetCount, kMaxSheetField);
}

void TNameRecord::ArrangeCopySheet(const TSheetInfo& SheetInfo) {
    SetWord(FData, TNameRecordLayout::kOffSheet, static_cast<uint16_t>(SheetInfo.InsSheet + 1));
    // SheetInfo goes on unchanged, as its FormulaSheet already is the sheet the name is copied
    // from.
    ArrangeTokens([&](TMutableByteSpan tokens) { ArrangeTokensCopySheet(tokens, SheetInfo); });
}

void TNameRecordList::InsertSheets(int32_t CopyFrom, int32_t BeforeSheet, const TSheetInfo& SheetInfo,
                                   int32_t SheetCount) {
    // Taken once, so that the copies appended below are not visited and copied again.
    const size_t count = Count();
    for (size_t i = 0; i < count; ++i) Items(i)->ArrangeInsertSheets(BeforeSheet, SheetCount);
    if (CopyFrom < 0) return;
    for (size_t i = 0; i < count; ++i) {
        // Names carry their new numbers by now. If sheet 1 is copied twice before sheet 0, its
        // names have moved to sheet 3, which FormulaSheet must give, and the copies go to sheets 0
        // and 1.
        if (Items(i)->RangeSheet() != SheetInfo.FormulaSheet) continue;
        for (int32_t k = 0; k < SheetCount; ++k) {
            std::unique_ptr<TNameRecord> copy = CopyRecord(*Items(i));
            TSheetInfo info = SheetInfo;
            info.InsSheet = BeforeSheet + k;
            // The copy is arranged before it is added, so one whose tokens fail never enters the
            // list.
            copy->ArrangeCopySheet(info);
            Add(std::move(copy));
        }
    }
}

}  // namespace zoz

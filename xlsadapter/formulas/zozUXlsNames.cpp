#include "zozUXlsNames.h"

#include <algorithm>
#include <array>

#include "zozUXlsTokenArray.h"

namespace zoz {

namespace {

constexpr int32_t kMaxRow = 65535;
constexpr int32_t kMaxCol = 255;

// The built-in names by the code they are stored as.
constexpr std::array<const char16_t*, 14> kBuiltInNames = {
    u"Consolidate_Area", u"Auto_Open",       u"Auto_Close",   u"Extract",         u"Database",
    u"Criteria",         u"Print_Area",      u"Print_Titles", u"Recorder",        u"Data_Form",
    u"Auto_Activate",    u"Auto_Deactivate", u"Sheet_Title",  u"_FilterDatabase",
};

}  // namespace

WideString TNameRecord::Name() const {
    return ReadStoredString(FData, TNameRecordLayout::kOffName, TCountField::None,
                            GetByte(FData, TNameRecordLayout::kOffNameLength))
        .Text;
}

bool TNameRecord::IsBuiltIn() const {
    return (GetWord(FData, TNameRecordLayout::kOffOptionFlags) & TNameRecordLayout::kOptBuiltIn) != 0;
}

WideString TNameRecord::ShownName() const {
    WideString name = Name();
    if (IsBuiltIn() && name.size() == 1 && name[0] < kBuiltInNames.size()) return kBuiltInNames[name[0]];
    return name;
}

int32_t TNameRecord::RangeSheet() const {
    return static_cast<int32_t>(GetWord(FData, TNameRecordLayout::kOffSheet)) - 1;
}

uint16_t TNameRecord::Cce() const { return GetWord(FData, TNameRecordLayout::kOffCce); }

size_t TNameRecord::TokensOffset() const {
    return TNameRecordLayout::kOffName + StoredStringSize(FData, TNameRecordLayout::kOffName, TCountField::None,
                                                          GetByte(FData, TNameRecordLayout::kOffNameLength));
}

std::span<const uint8_t> TNameRecord::Tokens() const {
    const size_t offset = TokensOffset();
    CheckRange(FData.size(), offset, Cce());
    return FData.Span().subspan(offset);
}

TNameRecord::TShape TNameRecord::Shape() const {
    if (Cce() == 0) return TShape::None;
    const size_t at = TokensOffset();
    switch (TokenBaseId(GetByte(FData, at))) {
        case ptgRef3d:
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
    return GetSheet(GetWord(FData, TokensOffset() + TPtgRef3dLayout::kOffExternSheet));
}

size_t TNameRecord::BoundOffset(TShape Shape, TBound Bound) {
    static constexpr size_t kAreaOffsets[] = {TPtgArea3dLayout::kOffFirstRow, TPtgArea3dLayout::kOffLastRow,
                                              TPtgArea3dLayout::kOffFirstCol, TPtgArea3dLayout::kOffLastCol};
    if (Shape == TShape::Ref3d) return IsRow(Bound) ? TPtgRef3dLayout::kOffRow : TPtgRef3dLayout::kOffCol;
    return kAreaOffsets[static_cast<size_t>(Bound)];
}

int32_t TNameRecord::GetBound(TBound Bound) const {
    const TShape shape = Shape();
    if (shape == TShape::None) return -1;
    const uint16_t field = GetWord(FData, TokensOffset() + BoundOffset(shape, Bound));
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
    TRecordData area(ref.size() + kGrowth);
    const TMutableByteSpan out = area;
    // Everything up to the token's fields, then the fields as an area, then
    // what followed the token.
    std::copy_n(ref.begin(), at + TPtgRef3dLayout::kOffRow, out.begin());
    SetByte(out, at, static_cast<uint8_t>(ref[at] + (ptgArea3d - ptgRef3d)));  // the same class
    SetWord(out, at + TPtgArea3dLayout::kOffFirstRow, row);
    SetWord(out, at + TPtgArea3dLayout::kOffLastRow, row);
    SetWord(out, at + TPtgArea3dLayout::kOffFirstCol, col);
    SetWord(out, at + TPtgArea3dLayout::kOffLastCol, col);
    std::copy(ref.begin() + static_cast<std::ptrdiff_t>(at + TPtgRef3dLayout::kSize), ref.end(),
              out.begin() + static_cast<std::ptrdiff_t>(at + TPtgArea3dLayout::kSize));
    SetWord(out, TNameRecordLayout::kOffCce, static_cast<uint16_t>(Cce() + kGrowth));
    FData = std::move(area);
}

void TNameRecord::SetBound(TBound Bound, int32_t Value) {
    if (IsRow(Bound) && (Value < 0 || Value > kMaxRow)) Raise(Msg::ErrInvalidRow, Value);
    if (!IsRow(Bound) && (Value < 0 || Value > kMaxCol)) Raise(Msg::ErrInvalidColumn, Value);
    const TShape shape = Shape();
    if (shape == TShape::None) return;
    if (shape == TShape::Ref3d) WidenToArea();
    SetWord(FData, TokensOffset() + BoundOffset(TShape::Area3d, Bound), static_cast<uint16_t>(Value));
}

void TNameRecord::SetR1(int32_t Value) { SetBound(TBound::R1, Value); }
void TNameRecord::SetR2(int32_t Value) { SetBound(TBound::R2, Value); }
void TNameRecord::SetC1(int32_t Value) { SetBound(TBound::C1, Value); }
void TNameRecord::SetC2(int32_t Value) { SetBound(TBound::C2, Value); }

}  // namespace zoz

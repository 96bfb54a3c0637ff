/*
 * Creates, fills and writes the records of blank, numeric, boolean and error cells, and the record
 * of a sheet's dimensions. SetValue checks a value before it changes the record's bytes; for an RK
 * cell it relies on EncodeRK, which accepts a number only if DecodeRK returns it exactly.
 * Neighbouring blank or RK cells can be saved as one joined record: CanJoinNext tests each pair,
 * then SaveFirstMul, SaveMidMul for the cells between and SaveLastMul write its parts in that
 * order. SplitCells goes the other way and turns a multi-cell record into single cells.
 */
#include "zozUXlsCellRecords.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "zozULocale.h"

namespace zoz {

// ---- RK numbers ----

namespace {

// The two lowest bits of an RK are flags: bit 0 says the value is to be divided by 100, bit 1 that
// the upper 30 bits are a signed integer rather than the top of a double.
constexpr uint32_t kRKDiv100 = 0x1;
constexpr uint32_t kRKInteger = 0x2;
constexpr uint32_t kRKFlags = kRKDiv100 | kRKInteger;
// Keeps x * 100 in EncodeRK finite.
constexpr double kRKMaxMagnitude = 1e300;
// The range of a signed integer in the 30 bits that the flags leave free.
constexpr double kRKMinInteger = -536870912.0;  // -2^29
constexpr double kRKMaxInteger = 536870911.0;   // 2^29 - 1

// Copying the bytes reads the bit pattern without a pointer cast, which the aliasing rules forbid.
uint64_t DoubleBits(double x) noexcept {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double BitsDouble(uint64_t bits) noexcept {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// The RK value of y, flagged with f, when y has one of the two forms.
std::optional<uint32_t> RKForm(double y, uint32_t f) noexcept {
    const uint64_t bits = DoubleBits(y);
    const auto high = static_cast<uint32_t>(bits >> 32);
    // A double fits when its low 34 bits are 0: 1.5 is 0x3FF8000000000000 and is kept as
    // 0x3FF80000. Because the flag bits are 0, adding f just sets the flag.
    if (static_cast<uint32_t>(bits) == 0 && (high & kRKFlags) == 0) return high + f;
    if (y >= kRKMinInteger && y <= kRKMaxInteger && std::floor(y) == y) {
        const auto i = static_cast<int32_t>(y);
        // The unsigned product moves the integer above the flags and wraps for negatives: -1 gives
        // 0xFFFFFFFC, and with the integer flag 0xFFFFFFFE.
        return static_cast<uint32_t>(i) * 4u + f + kRKInteger;
    }
    return std::nullopt;
}

}  // namespace

double DecodeRK(uint32_t rk) noexcept {
    double result;
    // The shift is done on the signed value so that the sign survives: 0xFFFFFFFE gives -1.
    if (rk & kRKInteger)
        result = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    else
        result = BitsDouble(static_cast<uint64_t>(rk & ~kRKFlags) << 32);
    // Division rounds once and so gives the double nearest to the hundredth; EncodeRK's exact
    // comparison depends on that.
    if (rk & kRKDiv100) result /= 100;
    return result;
}

std::optional<uint32_t> EncodeRK(double x) noexcept {
    if (!(x <= kRKMaxMagnitude && x >= -kRKMaxMagnitude)) return std::nullopt;  // also NaN
    if (x == 0) x = 0;  // -0.0 is stored as 0
    // The number itself is tried before its hundredfold. 0.01 has no direct form, but 0.01 * 100
    // is 1, stored as 1 * 4 + 1 + 2 = 7, and 7 decodes to 1 / 100.
    constexpr std::array<std::pair<double, uint32_t>, 2> kMultipliers{{{1.0, 0u}, {100.0, kRKDiv100}}};
    for (const auto& [multiplier, flag] : kMultipliers) {
        const auto rk = RKForm(x * multiplier, flag);
        // A hundredth that does not divide back to x would change the number.
        if (rk && DecodeRK(*rk) == x) return rk;
    }
    return std::nullopt;
}

// ---- Helpers ----

WideString VariantToText(const TVariant& aValue) {
    switch (aValue.Type()) {
        case TVarType::Integer: return FromUtf8(std::to_string(aValue.AsInteger()));
        case TVarType::Double:
        case TVarType::Currency:
        case TVarType::Date: {
            char buf[32];
            // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3. The
            // longest result, with sign and exponent, fits the buffer.
            std::snprintf(buf, sizeof buf, "%.15g", aValue.AsDouble());
            WideString text = FromUtf8(buf);
            // Puts the user's decimal separator in place of the point, so 1.5 can read 1,5.
            for (auto& c : text)
                if (c == u'.') c = UserFormatSettings().DecimalSeparator;
            return text;
        }
        case TVarType::String: return aValue.AsString();
        case TVarType::Boolean: return MsgWide(aValue.AsBoolean() ? Msg::TxtTrue : Msg::TxtFalse);
        default: return WideString();
    }
}

namespace {

// Fills the row, column and XF that the cell records here share; dataSize must have room for them.
// A value, where the record has one, is set afterwards.
TRecordData CellHead(uint16_t aRow, uint16_t aCol, uint16_t aXF, size_t dataSize) {
    TRecordData data(dataSize);
    SetWord(data, TCellRecord::kOffRow, aRow);
    SetWord(data, TCellRecord::kOffColumn, aCol);
    SetWord(data, TCellRecord::kOffXF, aXF);
    return data;
}

// Multi-cell records: header, row and first column; then the entries; then
// the last column.
constexpr int64_t kMulHeadSize = 4 + 4;
constexpr int64_t kMulTailSize = 2;

void WriteMulHead(TDataOutput& Workbook, uint16_t aId, int32_t JoinedRecordSize, const TCellRecord& first) {
    Workbook.Write16(aId);
    // The size field leaves out the 4 header bytes. Three joined blanks take 10 + 2 + 4 = 16
    // bytes, so 12 is written.
    Workbook.Write16(static_cast<uint16_t>(JoinedRecordSize - 4));
    Workbook.Write16(first.Row());
    Workbook.Write16(first.Column());
}

template <class TCell>
bool JoinsNext(const TCell& cell, const TCellRecord* NextRecord, int32_t MaxCol) {
    // The cell classes are final: their exact class is the whole test, and
    // far cheaper than a dynamic_cast for every cell saved.
    static_assert(std::is_final_v<TCell>);
    // The row is not compared, so NextRecord must come from the same row as cell. A null pointer
    // means there is nothing to join.
    if (NextRecord == nullptr || typeid(*NextRecord) != typeid(TCell)) return false;
    const int32_t next = NextRecord->Column();
    // MaxCol is inclusive, and a gap between the columns ends the run.
    return next == cell.Column() + 1 && next <= MaxCol;
}

// The low word goes first: 0x3FF80000 is written as 0x0000, then 0x3FF8.
void WriteCardinal(TDataOutput& Workbook, uint32_t v) {
    Workbook.Write16(static_cast<uint16_t>(v));
    Workbook.Write16(static_cast<uint16_t>(v >> 16));
}

}  // namespace

// ---- BLANK ----

std::unique_ptr<TBlankRecord> TBlankRecord::CreateFromData(uint16_t aRow, uint16_t aCol, uint16_t aXF) {
    return std::make_unique<TBlankRecord>(kId, CellHead(aRow, aCol, aXF, kDataSize));
}

bool TBlankRecord::CanJoinNext(const TCellRecord* NextRecord, int32_t MaxCol) const {
    return JoinsNext(*this, NextRecord, MaxCol);
}

// The first cell supplies the row and first column for the whole run, so the later cells write
// neither. JoinedRecordSize must cover all parts of the record, header included.
void TBlankRecord::SaveFirstMul(TDataOutput& Workbook, int32_t JoinedRecordSize) {
    WriteMulHead(Workbook, kJoinedId, JoinedRecordSize, *this);
    SaveMidMul(Workbook);
}

void TBlankRecord::SaveMidMul(TDataOutput& Workbook) { Workbook.Write16(XF()); }

void TBlankRecord::SaveLastMul(TDataOutput& Workbook) {
    SaveMidMul(Workbook);
    Workbook.Write16(Column());
}

// Each size must equal the bytes its Save method writes: for blanks 8 + 2 = 10, then 2 for a
// middle cell and 2 + 2 = 4 for the last.
int64_t TBlankRecord::TotalSizeFirst() const { return kMulHeadSize + TotalSizeMid(); }
int64_t TBlankRecord::TotalSizeMid() const { return 2; }
int64_t TBlankRecord::TotalSizeLast() const { return TotalSizeMid() + kMulTailSize; }

// ---- NUMBER ----

std::unique_ptr<TNumberRecord> TNumberRecord::CreateFromData(uint16_t aRow, uint16_t aCol, uint16_t aXF) {
    return std::make_unique<TNumberRecord>(kId, CellHead(aRow, aCol, aXF, kDataSize));
}

void TNumberRecord::SetValue(const TVariant& aValue) {
    if (!aValue.IsNumber()) Raise(Msg::ErrInvalidCellValue, VariantToText(aValue));
    SetNumber(aValue.AsDouble());
}

// ---- RK ----

std::unique_ptr<TRKRecord> TRKRecord::CreateFromData(uint16_t aRow, uint16_t aCol, uint16_t aXF) {
    return std::make_unique<TRKRecord>(kId, CellHead(aRow, aCol, aXF, kDataSize));
}

void TRKRecord::SetValue(const TVariant& aValue) {
    // A number without an exact RK form, such as 1/3, is refused just like a value that is no
    // number, and the record keeps its former RK.
    const auto rk = aValue.IsNumber() ? EncodeRK(aValue.AsDouble()) : std::nullopt;
    if (!rk) Raise(Msg::ErrInvalidCellValue, VariantToText(aValue));
    SetRK(*rk);
}

bool TRKRecord::CanJoinNext(const TCellRecord* NextRecord, int32_t MaxCol) const {
    return JoinsNext(*this, NextRecord, MaxCol);
}

void TRKRecord::SaveFirstMul(TDataOutput& Workbook, int32_t JoinedRecordSize) {
    WriteMulHead(Workbook, kJoinedId, JoinedRecordSize, *this);
    SaveMidMul(Workbook);
}

void TRKRecord::SaveMidMul(TDataOutput& Workbook) {
    Workbook.Write16(XF());
    WriteCardinal(Workbook, RK());
}

void TRKRecord::SaveLastMul(TDataOutput& Workbook) {
    SaveMidMul(Workbook);
    Workbook.Write16(Column());
}

// The same sums as for blanks with entries of 6 bytes, an XF and an RK: 14, 6 and 8.
int64_t TRKRecord::TotalSizeFirst() const { return kMulHeadSize + TotalSizeMid(); }
int64_t TRKRecord::TotalSizeMid() const { return 6; }
int64_t TRKRecord::TotalSizeLast() const { return TotalSizeMid() + kMulTailSize; }

// ---- BOOLERR ----

namespace {

struct TErrorText {
    uint8_t Code;
    Msg Text;
};

// Searched in both directions, from code to text and back. A code without an entry has no text of
// its own and cannot be set through SetValue.
constexpr std::array<TErrorText, 7> kErrorTexts{{
    {static_cast<uint8_t>(TCellError::Null), Msg::TxtErrNull},
    {static_cast<uint8_t>(TCellError::Div0), Msg::TxtErrDiv0},
    {static_cast<uint8_t>(TCellError::Value), Msg::TxtErrValue},
    {static_cast<uint8_t>(TCellError::Ref), Msg::TxtErrRef},
    {static_cast<uint8_t>(TCellError::Name), Msg::TxtErrName},
    {static_cast<uint8_t>(TCellError::Num), Msg::TxtErrNum},
    {static_cast<uint8_t>(TCellError::NA), Msg::TxtErrNA},
}};

}  // namespace

WideString ErrorCodeText(uint8_t code, Msg aUnknown) {
    for (const auto& e : kErrorTexts)
        if (e.Code == code) return MsgWide(e.Text);
    return MsgWide(aUnknown);
}

// The match is exact, case included, against the same messages that ErrorCodeText returns, so a
// text read from a cell can be set again.
std::optional<uint8_t> ErrorCodeFromText(std::u16string_view text) {
    for (const auto& e : kErrorTexts)
        if (MsgWide(e.Text) == text) return e.Code;
    return std::nullopt;
}

std::unique_ptr<TBoolErrRecord> TBoolErrRecord::CreateFromData(uint16_t aRow, uint16_t aCol, uint16_t aXF) {
    return std::make_unique<TBoolErrRecord>(kId, CellHead(aRow, aCol, aXF, kDataSize));
}

TVariant TBoolErrRecord::ValueOf(TByteSpan aData) {
    const uint8_t value = GetByte(aData, kOffValue);
    // Only a flag of 1 marks an error, which is returned as its text; with any other flag the
    // value byte is read as a boolean, nonzero being true.
    if (GetByte(aData, kOffIsError) == 1) return TVariant::FromString(ErrorCodeText(value));
    return TVariant::FromBoolean(value != 0);
}

// A string is accepted only when it is one of the error texts. The bytes are stored at the end,
// after every check, so a refused value leaves the record as it was.
void TBoolErrRecord::SetValue(const TVariant& aValue) {
    uint8_t value = 0;
    uint8_t isError = 0;
    if (aValue.IsBoolean()) {
        value = aValue.AsBoolean() ? 1 : 0;
    } else if (aValue.IsString()) {
        const auto code = ErrorCodeFromText(aValue.AsString());
        if (!code) Raise(Msg::ErrInvalidErrorCode, aValue.AsString());
        value = *code;
        isError = 1;
    } else {
        Raise(Msg::ErrInvalidCellValue, VariantToText(aValue));
    }
    SetByte(FData, kOffValue, value);
    SetByte(FData, kOffIsError, isError);
}

// ---- MULRK, MULBLANK ----

std::vector<std::unique_ptr<TCellRecord>> TMultipleValueRecord::SplitCells() const {
    const size_t count = CellCount(FData, EntrySize());
    std::vector<std::unique_ptr<TCellRecord>> cells;
    cells.reserve(count);
    // Entries carry no column of their own; it follows from their place. With a first column of 3,
    // entry 2 becomes the cell in column 5.
    for (size_t i = 0; i < count; ++i) cells.push_back(CellAt(static_cast<uint16_t>(Column() + i), i));
    return cells;
}

std::unique_ptr<TCellRecord> TMulRKRecord::CellAt(uint16_t aCol, size_t aIndex) const {
    auto cell = TRKRecord::CreateFromData(Row(), aCol, XFAt(FData, aIndex));
    // The RK is passed on as stored, without decoding, so its bits and its form stay the same.
    cell->SetRK(RKAt(FData, aIndex));
    return cell;
}

std::unique_ptr<TCellRecord> TMulBlankRecord::CellAt(uint16_t aCol, size_t aIndex) const {
    return TBlankRecord::CreateFromData(Row(), aCol, XFAt(FData, aIndex));
}

// ---- DIMENSIONS ----

std::unique_ptr<TDimensionsRecord> TDimensionsRecord::CreateFromData(const TDimensionsRec& aDim) {
    auto r = std::make_unique<TDimensionsRecord>(kId, TBytes(kDataSize, 0));
    r->SetDim(aDim);
    return r;
}

TDimensionsRec TDimensionsRecord::Dim() const {
    // The braces fill TDimensionsRec by position, so this order must follow its declaration. Rows
    // are read as 32 bits and columns as 16, matching SetDim.
    return {GetCardinal(FData, kOffFirstRow), GetCardinal(FData, kOffLastRow), GetWord(FData, kOffFirstCol),
            GetWord(FData, kOffLastCol), GetWord(FData, kOffExtra)};
}

void TDimensionsRecord::SetDim(const TDimensionsRec& aDim) {
    SetCardinal(FData, kOffFirstRow, aDim.FirstRow);
    SetCardinal(FData, kOffLastRow, aDim.LastRow);
    SetWord(FData, kOffFirstCol, aDim.FirstCol);
    SetWord(FData, kOffLastCol, aDim.LastCol);
    SetWord(FData, kOffExtra, aDim.Extra);
}

}  // namespace zoz

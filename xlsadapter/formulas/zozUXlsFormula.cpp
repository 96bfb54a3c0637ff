/*
 * Keeps cell formulas, and the array, table and shared formula records tied to them, correct while
 * rows, columns and sheets are inserted, deleted or copied. A formula record owns its optional
 * array and table records and passes moves, copying and saving on to them. Ranges in the record
 * data are shifted here, while references inside the tokens are left to the token routines, which
 * edit the bytes in place. The cached result lives both in the record bytes and in a separate
 * value, and the two have to change together. Shared formulas sit in a list that must be sorted
 * before it is searched.
 */
#include "zozUXlsFormula.h"

#include <algorithm>

#include "zozUXlsCellRecords.h"
#include "zozUXlsSheet.h"
#include "zozUXlsStrings.h"

namespace zoz {

// ---- SHRFMLA ----

std::unique_ptr<TBaseRecord> TShrFmlaRecord::DoCopyTo() const {
    auto copy = std::make_unique<TShrFmlaRecord>(FId, FData);
    CopyContinueTo(*copy);
    // The key is a separate field, not part of the data given to the constructor, so without this
    // line Find would miss the copy.
    copy->FKey = FKey;
    return copy;
}

namespace {

// The cast is unchecked, so the list must hold nothing but TShrFmlaRecord objects.
uint32_t KeyOf(const std::unique_ptr<TBaseRecord>& aRecord) {
    return static_cast<const TShrFmlaRecord&>(*aRecord).Key();
}

}  // namespace

// Must run after records are added and before Find, which searches by halves. Being stable, it
// keeps records with equal keys in the order they were added, and Find returns the first of them.
void TShrFmlaRecordList::Sort() {
    std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) { return KeyOf(a) < KeyOf(b); });
}

const TShrFmlaRecord* TShrFmlaRecordList::Find(uint32_t aKey) const {
    const auto it = std::lower_bound(FList.begin(), FList.end(), aKey,
                                     [](const auto& record, uint32_t key) { return KeyOf(record) < key; });
    // lower_bound stops at the first key not below aKey, which may be a larger one: with keys 5
    // and 9, a search for 7 stops at 9 and must give nullptr.
    if (it == FList.end() || KeyOf(*it) != aKey) return nullptr;
    return static_cast<const TShrFmlaRecord*>(it->get());
}

namespace {

// The last row and column of a sheet, counted from 0; they are also the largest values the 16-bit
// row and 8-bit column fields can hold.
constexpr int32_t kLastRow = 65535;
constexpr int32_t kLastCol = 255;

// The first and last line of one axis of a range kept in a record's data
// (16-bit fields when aWide, else 8-bit; a field holding TTableRecord's
// kNoRow or kNoCol names no line and stays). Insertion and copies (aCopy) move
// each line at or after the point, within the sheet; deletion closes the
// range up on the deleted band.
template <class TData>
void ShiftStoredRange(TData& aData, size_t aFirst, size_t aLast, bool aWide, const TLineShift& aShift, bool aCopy) {
    const auto get = [&](size_t off) -> int32_t { return aWide ? GetWord(aData, off) : GetByte(aData, off); };
    const int32_t noLine = aWide ? TTableRecord::kNoRow : TTableRecord::kNoCol;
    // A copy may have a negative offset and still has to move both lines by it, so aCopy is tested
    // as well as the sign. Only a real deletion goes on to ShiftSpan.
    if (aShift.Count >= 0 || aCopy) {
        for (const size_t off : {aFirst, aLast}) {
            const int32_t line = get(off);
            // Each end is judged by itself: inserting 2 rows at row 5 leaves the first row 3 of a
            // range 3 to 7 alone and moves the last to 9, so the range grows.
            if (line == noLine || line < aShift.Pos) continue;
            if (aWide)
                IncWord(aData, off, aShift.Count, aShift.Last);
            else
                IncByte(aData, off, aShift.Count, aShift.Last);
        }
        return;
    }
    int32_t first = get(aFirst);
    int32_t last = get(aLast);
    // When ShiftSpan returns false the stored fields stay as they are; otherwise both ends are
    // written back together.
    if (first == noLine || last == noLine || !ShiftSpan(first, last, aShift)) return;
    if (aWide) {
        SetWord(aData, aFirst, static_cast<uint16_t>(first));
        SetWord(aData, aLast, static_cast<uint16_t>(last));
    } else {
        SetByte(aData, aFirst, static_cast<uint8_t>(first));
        SetByte(aData, aLast, static_cast<uint8_t>(last));
    }
}

}  // namespace

// ---- ARRAY ----

TMutableByteSpan TArrayRecord::TokenBytes() {
    const uint16_t cce = GetWord(FData, kOffCce);
    // The token length comes from the record's own data, so it is checked against the real size
    // before the span is cut.
    CheckRange(FData.size(), kOffTokens, cce);
    return TMutableByteSpan(FData).subspan(kOffTokens, cce);
}

void TArrayRecord::ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount,
                                            const TSheetInfo& SheetInfo) {
    // The array's own range moves only when the array stands on the sheet being edited. The tokens
    // are adjusted in either case, since a formula on another sheet may refer to the edited one.
    if (SheetInfo.InsSheet >= 0 && SheetInfo.FormulaSheet == SheetInfo.InsSheet) {
        ShiftStoredRange(FData, kOffFirstRow, kOffLastRow, true, {aRowPos, aRowCount, kLastRow}, false);
        ShiftStoredRange(FData, kOffFirstCol, kOffLastCol, false, {aColPos, aColCount, kLastCol}, false);
    }
    ArrangeTokensInsertRowsAndCols(TokenBytes(), aRowPos, aRowCount, aColPos, aColCount, SheetInfo);
}

void TArrayRecord::ArrangeCopyRowsAndCols(int32_t RowOffset, int32_t ColOffset) {
    // Position 0 puts every line at or after the point, so the whole range moves: an offset of 3
    // turns rows 2 to 4 into rows 5 to 7.
    ShiftStoredRange(FData, kOffFirstRow, kOffLastRow, true, {0, RowOffset, kLastRow}, true);
    ShiftStoredRange(FData, kOffFirstCol, kOffLastCol, false, {0, ColOffset, kLastCol}, true);
    ArrangeTokensCopyRowsAndCols(TokenBytes(), RowOffset, ColOffset);
}

// ---- TABLE ----

TTableRecord::TTableRecord(uint16_t aId, TRecordData aData) : TRecordClass(aId, std::move(aData)) {
    // Both calculation flags are added to those already present, so a program opening the file is
    // told to recalculate the table.
    SetWord(FData, kOffOptions, static_cast<uint16_t>(GetWord(FData, kOffOptions) | kOptAlwaysCalc | kOptCalcOnLoad));
}

void TTableRecord::Shift(const TLineShift& aRows, const TLineShift& aCols, bool aCopy) {
    ShiftStoredRange(FData, kOffFirstRow, kOffLastRow, true, aRows, aCopy);
    ShiftStoredRange(FData, kOffFirstCol, kOffLastCol, false, aCols, aCopy);
    for (const TInputCell& input : kInputCells) {
        const uint16_t row = GetWord(FData, input.Row);
        const uint8_t col = GetByte(FData, input.Col);
        // A field marked as holding no row or column skips ShiftLine, which would treat the marker
        // as a real line.
        const std::optional<int32_t> newRow = row == kNoRow ? row : ShiftLine(row, aRows);
        const std::optional<int32_t> newCol = col == kNoCol ? col : ShiftLine(col, aCols);
        if (newRow && newCol) {
            SetWord(FData, input.Row, static_cast<uint16_t>(*newRow));
            SetByte(FData, input.Col, static_cast<uint8_t>(*newCol));
        } else {
            // Losing either coordinate drops the whole input cell, as half an address is useless.
            // The column is cleared as a full word here, while the branch above writes its low
            // byte only.
            SetWord(FData, input.Row, kNoRow);
            SetWord(FData, input.Col, kNoRow);
        }
    }
}

void TTableRecord::ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount,
                                            const TSheetInfo& SheetInfo) {
    // Unlike an array record, a table has no tokens to adjust here, so an edit on another sheet
    // leaves it alone.
    if (SheetInfo.InsSheet < 0 || SheetInfo.FormulaSheet != SheetInfo.InsSheet) return;
    Shift({aRowPos, aRowCount, kLastRow}, {aColPos, aColCount, kLastCol}, false);
}

void TTableRecord::ArrangeCopyRowsAndCols(int32_t RowOffset, int32_t ColOffset) {
    Shift({0, RowOffset, kLastRow}, {0, ColOffset, kLastCol}, true);
}

// ---- FORMULA ----

namespace {

// The text result as the STRING record stores it: 2-byte count, option byte, characters.
TBytes StringImage(const WideString& text) {
    TBytes image;
    TExcelString(2, text).AppendTo(image);
    return image;
}

constexpr size_t kOffStringOptions = 2;  // in the string image
constexpr int64_t kHeaderSize = 4;

}  // namespace

TFormulaRecord::TFormulaRecord(uint16_t aId, TRecordData aData) : TRecordClass(aId, std::move(aData)) {
    // For a text result this gives an empty string, because the text is not in this record;
    // SetValue has to supply it.
    FFormulaValue = DecodeResult();
    SetWord(FData, kOffOptions, static_cast<uint16_t>(OptionFlags() | kOptCalcOnLoad));
}

TFormulaRecord::~TFormulaRecord() = default;

TVariant TFormulaRecord::DecodeResult() const {
    // The 8 result bytes hold either a double or, when the marker word is present, a kind and a
    // value byte.
    if (GetWord(FData, kOffResultMarker) != kResultIsNotNumber)
        return TVariant::FromDouble(GetDouble(FData, kOffResult));
    switch (GetByte(FData, kOffResultKind)) {
        case kResultString: return TVariant::FromString(WideString());
        case kResultBoolean: return TVariant::FromBoolean(GetByte(FData, kOffResultValue) == 1);
        // Errors come out as strings too, but their kind byte stays an error, so HasStringResult
        // is false and no STRING record is written for them.
        case kResultError: return TVariant::FromString(ErrorCodeText(GetByte(FData, kOffResultValue)));
        default: return TVariant();
    }
}

bool TFormulaRecord::HasStringResult() const {
    return GetWord(FData, kOffResultMarker) == kResultIsNotNumber && GetByte(FData, kOffResultKind) == kResultString;
}

void TFormulaRecord::SetResultKind(uint8_t aKind, uint8_t aValue) {
    // All 8 bytes are zeroed first; doing this later would wipe the kind, value and marker written
    // below.
    SetUInt64(FData, kOffResult, 0);
    SetByte(FData, kOffResultKind, aKind);
    SetByte(FData, kOffResultValue, aValue);
    SetWord(FData, kOffResultMarker, kResultIsNotNumber);
}

void TFormulaRecord::SetValue(const TVariant& aValue) {
    if (aValue.IsNumber()) {
        // The double fills the whole result field and so overwrites a marker left by an earlier
        // text, boolean or error.
        SetDouble(FData, kOffResult, aValue.AsDouble());
        FFormulaValue = TVariant::FromDouble(aValue.AsDouble());
    } else if (aValue.IsString()) {
        SetResultKind(kResultString, 0);
        FFormulaValue = aValue;
    } else if (aValue.IsBoolean()) {
        SetResultKind(kResultBoolean, aValue.AsBoolean() ? 1 : 0);
        FFormulaValue = aValue;
    } else if (aValue.IsEmpty() || aValue.IsNull()) {
        // An empty value is stored as the null error in the bytes but kept as empty in memory, so
        // the two forms differ on purpose here.
        SetResultKind(kResultError, static_cast<uint8_t>(TCellError::Null));
        FFormulaValue = TVariant();
    } else {
        Raise(Msg::ErrInvalidCellValue, VariantToText(aValue));
    }
}

std::unique_ptr<TBaseRecord> TFormulaRecord::DoCopyTo() const {
    auto copy = std::make_unique<TFormulaRecord>(FId, FData);
    CopyContinueTo(*copy);
    // The constructor can decode only what the bytes hold, which would lose the text of a string
    // result, so the value is copied over it.
    copy->FFormulaValue = FFormulaValue;
    if (FTableRecord) copy->SetTableOrArray(FTableRecord->CopyTo());
    if (FArrayRecord) copy->SetTableOrArray(FArrayRecord->CopyTo());
    return copy;
}

void TFormulaRecord::SetTableRecord(std::unique_ptr<TTableRecord> aRecord) { FTableRecord = std::move(aRecord); }

void TFormulaRecord::SetArrayRecord(std::unique_ptr<TArrayRecord> aRecord) { FArrayRecord = std::move(aRecord); }

// Takes ownership by releasing the base pointer and wrapping it again under its real type. For any
// other type, or null, it raises, and a record passed in is still owned by aRecord and destroyed.
void TFormulaRecord::SetTableOrArray(std::unique_ptr<TBaseRecord> aRecord) {
    if (auto* table = dynamic_cast<TTableRecord*>(aRecord.get())) {
        aRecord.release();
        SetTableRecord(std::unique_ptr<TTableRecord>(table));
    } else if (auto* array = dynamic_cast<TArrayRecord*>(aRecord.get())) {
        aRecord.release();
        SetArrayRecord(std::unique_ptr<TArrayRecord>(array));
    } else {
        Raise(Msg::ErrExcelInvalid);
    }
}

// The bytes must announce a text and the value must hold one; the first test keeps error texts
// out.
bool TFormulaRecord::WritesStringRecord() const { return HasStringResult() && FFormulaValue.IsString(); }

// The order is part of the file format: the formula, then its array or table record, and the
// STRING record with the text last.
void TFormulaRecord::SaveToStream(TDataOutput& Workbook) {
    TRecordClass::SaveToStream(Workbook);
    if (FArrayRecord) FArrayRecord->SaveToStream(Workbook);
    if (FTableRecord) FTableRecord->SaveToStream(Workbook);
    if (WritesStringRecord()) SaveStringRecord(Workbook);
}

void TFormulaRecord::SaveStringRecord(TDataOutput& Workbook) const {
    const TBytes image = StringImage(FFormulaValue.AsString());
    size_t pos = std::min(image.size(), kStringRecordShare);
    Workbook.Write16(kStringId);
    Workbook.Write16(static_cast<uint16_t>(pos));
    Workbook.WriteMem(image.data(), pos);
    while (pos < image.size()) {
        const size_t share = std::min(image.size() - pos, kStringContinueShare);
        Workbook.Write16(xlr_CONTINUE);
        // The length includes the option byte written before the characters, hence the extra 1.
        Workbook.Write16(static_cast<uint16_t>(share + 1));
        // Each CONTINUE record repeats the string's option byte, which tells a reader how wide the
        // characters after the break are.
        Workbook.WriteMem(&image[kOffStringOptions], 1);
        Workbook.WriteMem(image.data() + pos, share);
        pos += share;
    }
}

// Must match what SaveStringRecord writes, byte for byte; a change to one needs the same change in
// the other.
int64_t TFormulaRecord::StringRecordSize() const {
    if (!WritesStringRecord()) return 0;
    const size_t length = TExcelString(2, FFormulaValue.AsString()).TotalSize();
    const size_t first = std::min(length, kStringRecordShare);
    const size_t rest = length - first;
    // Rounds up: with a share of 100, a rest of 250 needs 3 records, each adding a 4-byte header
    // and an option byte. A rest of 0 needs none.
    const size_t continues = (rest + kStringContinueShare - 1) / kStringContinueShare;
    return static_cast<int64_t>(kHeaderSize + first + rest + continues * (kHeaderSize + 1));
}

int64_t TFormulaRecord::TotalSize() const {
    int64_t size = TRecordClass::TotalSize() + StringRecordSize();
    if (FArrayRecord) size += FArrayRecord->TotalSize();
    if (FTableRecord) size += FTableRecord->TotalSize();
    return size;
}

int64_t TFormulaRecord::FixTotalSize(bool NeedsRecalc) {
    // The result is dropped before measuring, because changing a text result to an error also
    // removes its STRING record from the size.
    if (NeedsRecalc) {
        SetResultKind(kResultError, static_cast<uint8_t>(TCellError::Null));
        SetCardinal(FData, kOffReserved, 0);
        FFormulaValue = TVariant();
    }
    return TotalSize();
}

// ---- FORMULA: shared formulas ----

bool TFormulaRecord::IsExp(uint32_t& Key) const {
    // The size test comes first so that the later reads stay inside the data. Key is written only
    // when the result is true.
    if (FData.size() != kExpDataSize || GetWord(FData, kOffCce) != TPtgExpLayout::kSize ||
        GetByte(FData, kOffFirstToken) != ptgExp)
        return false;
    // The column fills the upper 16 bits and the row the lower: column 2 and row 10 give 131082.
    // Unsigned arithmetic keeps large columns from overflowing a signed int.
    Key = uint32_t{GetWord(FData, kOffFirstToken + TPtgExpLayout::kOffCol)} * 65536u +
          GetWord(FData, kOffFirstToken + TPtgExpLayout::kOffRow);
    return true;
}

void TFormulaRecord::MixShared(TByteSpan aShrFmlaData) {
    CheckRange(aShrFmlaData.size(), TShrFmlaRecord::kOffCce, sizeof(uint16_t));
    // Starts at the length field, so token length and tokens are taken over together behind this
    // cell's own header.
    const TByteSpan formula = aShrFmlaData.subspan(TShrFmlaRecord::kOffCce);
    TRecordData mixed(kOffCce + formula.size());
    const TMutableByteSpan out = mixed;
    std::copy_n(FData.begin(), kOffCce, out.begin());
    std::copy(formula.begin(), formula.end(), out.begin() + kOffCce);
    // The formula now carries its own tokens, so it must no longer be marked as shared.
    SetWord(out, kOffOptions, static_cast<uint16_t>(GetWord(out, kOffOptions) & ~kOptSharedFormula));
    const uint16_t cce = GetWord(out, kOffCce);
    CheckRange(out.size(), kOffFirstToken, cce);
    // Shared tokens are relative to the cell using them, so this cell's row and column are needed
    // to turn them into ordinary references.
    MakeSharedTokensOwn(out.subspan(kOffFirstToken, cce), Row(), Column());
    // Replaced last, so a failed range check or token leaves the record as it was.
    FData = std::move(mixed);
}

// ---- FORMULA: moving references ----

TMutableByteSpan TFormulaRecord::TokenBytes() {
    const uint16_t cce = GetWord(FData, kOffCce);
    CheckRange(FData.size(), kOffFirstToken, cce);
    return TMutableByteSpan(FData).subspan(kOffFirstToken, cce);
}

void TFormulaRecord::RaiseBadToken(uint16_t aRow, uint16_t aCol, const ETokenException& aError) {
    Raise(Msg::ErrBadFormula, aRow + 1, aCol + 1, aError.Token());
}

void TFormulaRecord::ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos,
                                              int32_t aColCount, const TSheetInfo& SheetInfo) {
    // Saved before the base class moves the cell, so an error names the place where the formula
    // stood before the edit.
    const uint16_t row = Row();
    const uint16_t col = Column();
    TRecordClass::ArrangeInsertRowsAndCols(aRowPos, aRowCount, aColPos, aColCount, SheetInfo);
    // Stands outside the try block because a table has no tokens to fail on.
    if (FTableRecord) FTableRecord->ArrangeInsertRowsAndCols(aRowPos, aRowCount, aColPos, aColCount, SheetInfo);
    try {
        ArrangeTokensInsertRowsAndCols(TokenBytes(), aRowPos, aRowCount, aColPos, aColCount, SheetInfo);
        if (FArrayRecord) FArrayRecord->ArrangeInsertRowsAndCols(aRowPos, aRowCount, aColPos, aColCount, SheetInfo);
    } catch (const ETokenException& e) {
        RaiseBadToken(row, col, e);
    }
}

void TFormulaRecord::ArrangeCopyRowsAndCols(int32_t RowOffset, int32_t ColOffset) {
    // Taken before the offset is applied, so a bad token is reported at the source cell.
    const uint16_t row = Row();
    const uint16_t col = Column();
    TRecordClass::ArrangeCopyRowsAndCols(RowOffset, ColOffset);
    if (FTableRecord) FTableRecord->ArrangeCopyRowsAndCols(RowOffset, ColOffset);
    try {
        ArrangeTokensCopyRowsAndCols(TokenBytes(), RowOffset, ColOffset);
        if (FArrayRecord) FArrayRecord->ArrangeCopyRowsAndCols(RowOffset, ColOffset);
    } catch (const ETokenException& e) {
        RaiseBadToken(row, col, e);
    }
}

void TFormulaRecord::ArrangeCopySheet(const TSheetInfo& SheetInfo) { ArrangeTokensCopySheet(TokenBytes(), SheetInfo); }

}  // namespace zoz

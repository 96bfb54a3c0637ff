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
    copy->FKey = FKey;
    return copy;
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
    FFormulaValue = DecodeResult();
    SetWord(FData, kOffOptions, static_cast<uint16_t>(OptionFlags() | kOptCalcOnLoad));
}

TFormulaRecord::~TFormulaRecord() = default;

TVariant TFormulaRecord::DecodeResult() const {
    if (GetWord(FData, kOffResultMarker) != kResultIsNotNumber)
        return TVariant::FromDouble(GetDouble(FData, kOffResult));
    switch (GetByte(FData, kOffResultKind)) {
        case kResultString: return TVariant::FromString(WideString());
        case kResultBoolean: return TVariant::FromBoolean(GetByte(FData, kOffResultValue) == 1);
        case kResultError: return TVariant::FromString(ErrorCodeText(GetByte(FData, kOffResultValue)));
        default: return TVariant();
    }
}

bool TFormulaRecord::HasStringResult() const {
    return GetWord(FData, kOffResultMarker) == kResultIsNotNumber && GetByte(FData, kOffResultKind) == kResultString;
}

void TFormulaRecord::SetResultKind(uint8_t aKind, uint8_t aValue) {
    SetUInt64(FData, kOffResult, 0);
    SetByte(FData, kOffResultKind, aKind);
    SetByte(FData, kOffResultValue, aValue);
    SetWord(FData, kOffResultMarker, kResultIsNotNumber);
}

void TFormulaRecord::SetValue(const TVariant& aValue) {
    if (aValue.IsNumber()) {
        SetDouble(FData, kOffResult, aValue.AsDouble());
        FFormulaValue = TVariant::FromDouble(aValue.AsDouble());
    } else if (aValue.IsString()) {
        SetResultKind(kResultString, 0);
        FFormulaValue = aValue;
    } else if (aValue.IsBoolean()) {
        SetResultKind(kResultBoolean, aValue.AsBoolean() ? 1 : 0);
        FFormulaValue = aValue;
    } else if (aValue.IsEmpty() || aValue.IsNull()) {
        SetResultKind(kResultError, static_cast<uint8_t>(TCellError::Null));
        FFormulaValue = TVariant();
    } else {
        Raise(Msg::ErrInvalidCellValue, VariantToText(aValue));
    }
}

std::unique_ptr<TBaseRecord> TFormulaRecord::DoCopyTo() const {
    auto copy = std::make_unique<TFormulaRecord>(FId, FData);
    CopyContinueTo(*copy);
    copy->FFormulaValue = FFormulaValue;
    if (FShrFmlaRecord) copy->SetShrFmlaRecord(CopyRecord(*FShrFmlaRecord));
    if (FTableRecord) copy->SetTableOrArray(FTableRecord->CopyTo());
    if (FArrayRecord) copy->SetTableOrArray(FArrayRecord->CopyTo());
    return copy;
}

void TFormulaRecord::SetShrFmlaRecord(std::unique_ptr<TShrFmlaRecord> aRecord) {
    if (aRecord) aRecord->SetKey(static_cast<uint32_t>(Column()) * 65536u + Row());
    FShrFmlaRecord = std::move(aRecord);
}

void TFormulaRecord::SetTableRecord(std::unique_ptr<TTableRecord> aRecord) { FTableRecord = std::move(aRecord); }

void TFormulaRecord::SetArrayRecord(std::unique_ptr<TArrayRecord> aRecord) { FArrayRecord = std::move(aRecord); }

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

bool TFormulaRecord::WritesStringRecord() const { return HasStringResult() && FFormulaValue.IsString(); }

void TFormulaRecord::SaveToStream(TDataOutput& Workbook) {
    TRecordClass::SaveToStream(Workbook);
    if (FShrFmlaRecord) FShrFmlaRecord->SaveToStream(Workbook);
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
        Workbook.Write16(static_cast<uint16_t>(share + 1));
        Workbook.WriteMem(&image[kOffStringOptions], 1);
        Workbook.WriteMem(image.data() + pos, share);
        pos += share;
    }
}

int64_t TFormulaRecord::StringRecordSize() const {
    if (!WritesStringRecord()) return 0;
    const size_t length = TExcelString(2, FFormulaValue.AsString()).TotalSize();
    const size_t first = std::min(length, kStringRecordShare);
    const size_t rest = length - first;
    const size_t continues = (rest + kStringContinueShare - 1) / kStringContinueShare;
    return static_cast<int64_t>(kHeaderSize + first + rest + continues * (kHeaderSize + 1));
}

int64_t TFormulaRecord::TotalSize() const {
    int64_t size = TRecordClass::TotalSize() + StringRecordSize();
    if (FShrFmlaRecord) size += FShrFmlaRecord->TotalSize();
    if (FArrayRecord) size += FArrayRecord->TotalSize();
    if (FTableRecord) size += FTableRecord->TotalSize();
    return size;
}

int64_t TFormulaRecord::FixTotalSize(bool NeedsRecalc) {
    if (NeedsRecalc) {
        SetResultKind(kResultError, static_cast<uint8_t>(TCellError::Null));
        SetCardinal(FData, kOffReserved, 0);
        FFormulaValue = TVariant();
    }
    return TotalSize();
}

}  // namespace zoz

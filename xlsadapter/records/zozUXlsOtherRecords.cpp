/*
 * Checks the section start record when it is made, reads names out of raw record data, and builds
 * new records with their fixed or encoded contents.
 */
#include "zozUXlsOtherRecords.h"

#include "zozUXlsStrings.h"

namespace zoz {

TBOFRecord::TBOFRecord(uint16_t aId, TRecordData aData) : TRecordClass(aId, std::move(aData)) {
    // The length comes first, so that a short record is reported as invalid before its version
    // word is read.
    if (FData.size() < 4) Raise(Msg::ErrInvalidRecordId, FId);
    if (GetWord(FData, kOffVersion) != kBiff8Version) Raise(Msg::ErrInvalidExcelVersion);
}

WideString TBoundSheetRecord::SheetName() const {
    return TExcelStringImage::Parse(FData, kOffSheetName, 1).Text();
}

std::unique_ptr<TCodeNameRecord> TCodeNameRecord::CreateNew(std::u16string_view aName) {
    TBytes data;
    TExcelString(2, aName).AppendTo(data);
    return std::make_unique<TCodeNameRecord>(kId, std::move(data));
}

WideString TCodeNameRecord::SheetName() const {
    return TExcelStringImage::Parse(FData, kOffName, 2).Text();
}

void TTemplateRecord::SaveNewRecord(TDataOutput& DataStream) {
    DataStream.Write16(kId);
    // No data follows, so the record takes the 4 bytes GetSize reports.
    DataStream.Write16(0);
}

std::unique_ptr<TTXORecord> TTXORecord::CreateFromData() {
    TBytes data(kDataSize, 0);
    // Only the options word is set; the other 16 bytes stay zero.
    SetWord(data, 0, kNewOptions);
    return std::make_unique<TTXORecord>(kId, std::move(data));
}

}  // namespace zoz

#include "zozUXlsReferences.h"

namespace zoz {

void TReferences::Clear() {
    FExternSheets.Clear();
    FSupBooks.Clear();
}

void TReferences::AddSupBook(std::unique_ptr<TSupBookRecord> aRecord) {
    FSupBooks.Add(std::move(aRecord));
}

void TReferences::AddExternName(std::unique_ptr<TExternNameRecord> aRecord) {
    if (FSupBooks.IsEmpty()) Raise(Msg::ErrExcelInvalid);
    FSupBooks.Add(std::move(aRecord));
}

void TReferences::AddExternRef(std::unique_ptr<TExternSheetRecord> aRecord) {
    FExternSheets.Add(std::move(aRecord));
}

void TReferences::SaveToStream(TDataOutput& DataStream) const {
    FSupBooks.SaveToStream(DataStream);
    FExternSheets.SaveToStream(DataStream);
}

int64_t TReferences::TotalSize() const noexcept {
    return FSupBooks.TotalSize() + FExternSheets.TotalSize();
}

}  // namespace zoz

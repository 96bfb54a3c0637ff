#include "zozUXlsHLinks.h"

namespace zoz {

THLinkRecord::~THLinkRecord() = default;

std::unique_ptr<TBaseRecord> THLinkRecord::DoCopyTo() const {
    auto copy = TRecordClass::DoCopyTo();
    if (FScreenTip) {
        auto tip = FScreenTip->CopyTo();
        static_cast<THLinkRecord&>(*copy).FScreenTip.reset(static_cast<TScreenTipRecord*>(tip.release()));
    }
    return copy;
}

void THLinkRecord::SaveToStream(TDataOutput& Workbook) {
    TRecordClass::SaveToStream(Workbook);
    if (FScreenTip) FScreenTip->SaveToStream(Workbook);
}

int64_t THLinkRecord::TotalSize() const {
    return TRecordClass::TotalSize() + (FScreenTip ? FScreenTip->TotalSize() : 0);
}

}  // namespace zoz

// Hyperlinks: the HLINK record and the tooltip record that follows it.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUXlsBaseRecords.h"

namespace zoz {

// HLINKTOOLTIP: the text shown when the pointer rests on a hyperlink.
class TScreenTipRecord final : public TRecordClass<TScreenTipRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0800;
    using TRecordClass::TRecordClass;
};

// HLINK: a hyperlink over a cell range (first and last row, first and last
// column at the start of the data). The record owns the tooltip read right
// after it and writes it after itself.
class THLinkRecord final : public TRecordClass<THLinkRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x01B8;

    using TRecordClass::TRecordClass;
    ~THLinkRecord() override;

    std::unique_ptr<TBaseRecord> DoCopyTo() const override;
    void SaveToStream(TDataOutput& Workbook) override;
    int64_t TotalSize() const override;

    TScreenTipRecord* ScreenTip() const noexcept { return FScreenTip.get(); }
    // Replaces (and frees) the tooltip held before.
    void SetScreenTip(std::unique_ptr<TScreenTipRecord> aScreenTip) noexcept { FScreenTip = std::move(aScreenTip); }

private:
    std::unique_ptr<TScreenTipRecord> FScreenTip;
};

}  // namespace zoz

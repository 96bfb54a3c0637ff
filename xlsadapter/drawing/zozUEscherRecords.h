// The records that carry Office drawing data: the workbook's drawing group
// and each sheet's drawing. Kept as read.
#pragma once

#include <cstdint>

#include "zozUXlsBaseRecords.h"

namespace zoz {

// MSODRAWINGGROUP: the workbook's drawing group and picture store.
class TDrawingGroupRecord final : public TRecordClass<TDrawingGroupRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x00EB;
    using TRecordClass::TRecordClass;
};

// MSODRAWING: part of a sheet's drawing.
class TDrawingRecord final : public TRecordClass<TDrawingRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x00EC;
    using TRecordClass::TRecordClass;
};

}  // namespace zoz

// Conditional formats: the header naming the cell ranges, and one record per
// condition. Kept as read.
#pragma once

#include <cstdint>

#include "zozUXlsBaseRecords.h"

namespace zoz {

// CONDFMT: the ranges the following CF records apply to.
class TCondFmtRecord final : public TRecordClass<TCondFmtRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x01B0;
    using TRecordClass::TRecordClass;
};

// CF: one condition and the format it applies.
class TCFRecord final : public TRecordClass<TCFRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x01B1;
    using TRecordClass::TRecordClass;
};

}  // namespace zoz

// Manual page breaks of a sheet. Kept as read.
#pragma once

#include <cstdint>

#include "zozUXlsBaseRecords.h"

namespace zoz {

// VERTICALPAGEBREAKS: breaks before columns.
class TVPageBreakRecord final : public TRecordClass<TVPageBreakRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x001A;
    using TRecordClass::TRecordClass;
};

// HORIZONTALPAGEBREAKS: breaks above rows.
class THPageBreakRecord final : public TRecordClass<THPageBreakRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x001B;
    using TRecordClass::TRecordClass;
};

}  // namespace zoz

// Records of chart sheets and embedded charts that the sections walk: the
// nesting brackets and the data links of a series. Kept as read.
#pragma once

#include <cstdint>

#include "zozUXlsBaseRecords.h"

namespace zoz {

// BEGIN: opens a nested block of chart records.
class TBeginRecord final : public TRecordClass<TBeginRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x1033;
    using TRecordClass::TRecordClass;
};

// END: closes the block the matching BEGIN opened.
class TEndRecord final : public TRecordClass<TEndRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x1034;
    using TRecordClass::TRecordClass;
};

// AI: where a series, its title or its categories take their data from.
class TChartAIRecord final : public TRecordClass<TChartAIRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x1051;
    using TRecordClass::TRecordClass;
};

}  // namespace zoz

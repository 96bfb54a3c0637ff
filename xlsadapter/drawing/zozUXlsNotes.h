// The NOTE record: a cell comment's anchor cell, options and author.
#pragma once

#include <cstdint>

#include "zozUXlsBaseRecords.h"

namespace zoz {

// NOTE: row and column of the commented cell, then options, the object
// identifier and the author. Kept as read.
class TNoteRecord final : public TRecordClass<TNoteRecord, TBaseRowColRecord> {
public:
    static constexpr uint16_t kId = 0x001C;
    using TRecordClass::TRecordClass;
};

}  // namespace zoz

// The workbook's defined names: the list of NAME records and the fields of a
// NAME record the globals look at. The records are carried as their bytes.
#pragma once

#include <cstdint>

#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsFormula.h"

namespace zoz {

// NAME record fields.
struct TNameRecordLayout {
    static constexpr size_t kOffOptionFlags = 0;
    static constexpr size_t kOffNameLength = 3;
    static constexpr size_t kOffSheet = 8;  // 0 for a workbook name, else sheet + 1
    static constexpr size_t kOffName = 14;  // option byte, then the characters
    // Option flag of a built-in name (Print_Area and the like).
    static constexpr int32_t kOptBuiltIn = 0x0020;
};

// The name of a NAME record.
WideString NameRecordName(const TNameRecord& aName);
// The sheet a NAME record belongs to, -1 for a workbook name.
int32_t NameRecordSheet(const TNameRecord& aName);

class TNameRecordList final : public TRecordList<TNameRecord> {};

}  // namespace zoz

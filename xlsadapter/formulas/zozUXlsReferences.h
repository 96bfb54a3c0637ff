// Records of references to other sheets and workbooks: the sheet reference
// table, external names and the workbooks they come from. Kept as read.
#pragma once

#include <cstdint>

#include "zozUXlsBaseRecords.h"

namespace zoz {

// EXTERNSHEET: the table of sheet references that formulas index.
class TExternSheetRecord final : public TRecordClass<TExternSheetRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0017;
    using TRecordClass::TRecordClass;
};

// EXTERNNAME: a name defined in another workbook, or an add-in function.
class TExternNameRecord final : public TRecordClass<TExternNameRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0023;
    static constexpr uint16_t kIdBiff3 = 0x0223;  // the same record under its older identifier
    using TRecordClass::TRecordClass;
};

// SUPBOOK: a workbook that references point into (this one, another, add-ins).
class TSupBookRecord final : public TRecordClass<TSupBookRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x01AE;
    using TRecordClass::TRecordClass;
};

}  // namespace zoz

// ---- The workbook's reference table ----

#include <memory>

#include "zozUXlsBaseRecordLists.h"

namespace zoz {

// The reference records of the workbook globals: every SUPBOOK followed by
// the EXTERNNAME records that came after it, then the EXTERNSHEET table.
// They are kept as read and written back unchanged, in that order.
class TReferences {
public:
    void Clear();

    void AddSupBook(std::unique_ptr<TSupBookRecord> aRecord);
    // Belongs to the last SUPBOOK added; with none yet the file is refused
    // with "Error reading Excel records. File invalid".
    void AddExternName(std::unique_ptr<TExternNameRecord> aRecord);
    void AddExternRef(std::unique_ptr<TExternSheetRecord> aRecord);

    void SaveToStream(TDataOutput& DataStream) const;
    int64_t TotalSize() const noexcept;

private:
    // SUPBOOK and EXTERNNAME records in file order: a list that starts with a SUPBOOK.
    TBaseRecordList FSupBooks;
    TRecordList<TExternSheetRecord> FExternSheets;
};

}  // namespace zoz

// The base of the workbook globals and of every sheet: a run of records
// framed by a BOF and an EOF record.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUXlsOtherRecords.h"

namespace zoz {

class TSST;

class TBaseSection {
public:
    TBaseSection() = default;
    virtual ~TBaseSection();
    TBaseSection(const TBaseSection&) = delete;
    TBaseSection& operator=(const TBaseSection&) = delete;

    // Frees the BOF and EOF records.
    virtual void Clear();
    // Bytes SaveToStream writes: here the BOF and EOF; sections add their records.
    virtual int64_t TotalSize();
    // Bytes SaveRangeToStream writes for the range; here the BOF and EOF.
    virtual int64_t TotalRangeSize(const TXlsCellRange& CellRange);
    // Reads the records after First (the section's BOF, which the section
    // takes over) up to and including the EOF. RecordHeader holds the header
    // of the record after First on entry and of the record after the EOF on
    // return.
    virtual void LoadFromStream(TDataInput& DataStream, TRecordHeader& RecordHeader,
                                std::unique_ptr<TBOFRecord> First, TSST& SST) = 0;
    virtual void SaveToStream(TDataOutput& DataStream) = 0;
    virtual void SaveRangeToStream(TDataOutput& DataStream, const TXlsCellRange& CellRange) = 0;

    TBOFRecord* BOF() const noexcept { return FBOF.get(); }

protected:
    std::unique_ptr<TBOFRecord> FBOF;
    std::unique_ptr<TEOFRecord> FEOF;
};

}  // namespace zoz

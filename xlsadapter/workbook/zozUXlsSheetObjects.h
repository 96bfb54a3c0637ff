// The sheet objects a worksheet holds in lists of their own and writes at
// their places in its record order: the drawing (with the charts embedded
// in it), cell notes, hyperlinks, manual page breaks and conditional
// formats. Their records are carried as read and written back unchanged.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUEscherRecords.h"
#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsCondFmt.h"
#include "zozUXlsHLinks.h"
#include "zozUXlsNotes.h"
#include "zozUXlsPageBreaks.h"
#include "zozUXlsRangeRecords.h"
#include "zozUXlsRowColEntries.h"

namespace zoz {

class TWorkbookGlobals;

// The drawing records of a worksheet in file order: MSODRAWING, OBJ, TXO
// and IMDATA records, and the chart substream that follows the OBJ record of
// an embedded chart.
class TDrawing {
public:
    static constexpr uint16_t xlr_IMDATA = 0x007F;

    TDrawing() = default;
    TDrawing(const TDrawing&) = delete;
    TDrawing& operator=(const TDrawing&) = delete;

    // Takes First and reads the drawing records that follow it; RecordHeader
    // is left holding the header of the first record that is not one.
    void LoadFromStream(TDataInput& DataStream, TRecordHeader& RecordHeader, std::unique_ptr<TDrawingRecord> First,
                        TWorkbookGlobals& Globals);
    void SaveToStream(TDataOutput& DataStream) const { FRecords.SaveToStream(DataStream); }
    int64_t TotalSize() const noexcept { return FRecords.TotalSize(); }
    void CopyFrom(const TDrawing& aSource) { FRecords.CopyFrom(aSource.FRecords); }
    void Clear() { FRecords.Clear(); }

    // The records, an embedded chart standing as one entry.
    const TBaseRecordList& Records() const noexcept { return FRecords; }

private:
    TBaseRecordList FRecords;
};

class TNoteRecordList : public TRowColRecordList<TNoteRecord> {};

// The NOTE records of a worksheet, one list per row.
class TNoteList : public TBaseRowColList<TNoteRecordList> {
public:
    void AddRecord(std::unique_ptr<TNoteRecord> aRecord) {
        EnsureRow(aRecord->Row()).Add(std::move(aRecord));
    }
    // Row by row, each row's notes in the order they were added.
    void SaveToStream(TDataOutput& DataStream) const;
    int64_t TotalSize() const noexcept;
    void CopyFrom(const TNoteList& aSource);
};

using THLinkList = TRecordList<THLinkRecord>;
using THPageBreakList = TRecordList<THPageBreakRecord>;
using TVPageBreakList = TRecordList<TVPageBreakRecord>;

// A conditional format: its CONDFMT record and the CF records after it.
class TCondFmt final : public TRangeEntry {
public:
    // Takes First and reads the CF records that follow it.
    void LoadFromStream(TDataInput& DataStream, TRecordHeader& RecordHeader, std::unique_ptr<TCondFmtRecord> First);

    std::unique_ptr<TRangeEntry> CopyTo() const override;
    void SaveToStream(TDataOutput& DataStream) const override { FRecords.SaveToStream(DataStream); }
    int64_t TotalSize() const override { return FRecords.TotalSize(); }

    const TBaseRecordList& Records() const noexcept { return FRecords; }

private:
    TBaseRecordList FRecords;
};

}  // namespace zoz

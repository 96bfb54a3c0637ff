// Sheets the engine keeps without interpreting their contents: chart sheets
// (also the charts embedded in a worksheet's drawing) and every other kind
// (macro sheets, modules, workspaces). Each holds its records in one list,
// in file order, and writes them back between its BOF and EOF.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zozUXlsSheet.h"

namespace zoz {

class TFormulaRecord;

// The common loading, saving and copying of a sheet held as one record list.
// Records between a chart BEGIN and its END belong to a chart object, not to
// the sheet: only records outside them become shortcuts.
class TCarriedSheet : public TSheet {
public:
    using TSheet::TSheet;
    ~TCarriedSheet() override;

    void Clear() override;
    // BOF, the records, CODENAME and EOF.
    int64_t TotalSize() override;
    // The sheet is written whole, whatever the range.
    int64_t TotalRangeSize(const TXlsCellRange& CellRange) override;
    // Keeps every record but BOF (which fails with "Error reading Excel
    // records. File invalid"), the index records, DIMENSIONS (remembered as
    // OriginalDimensions), EOF and CODENAME. A STRING record gives its text
    // to the FORMULA before it, which writes it back.
    void LoadFromStream(TDataInput& DataStream, TRecordHeader& RecordHeader, std::unique_ptr<TBOFRecord> First,
                        TSST& SST) override;
    void SaveToStream(TDataOutput& DataStream) override;
    void SaveRangeToStream(TDataOutput& DataStream, const TXlsCellRange& CellRange) override;
    void FixShortcuts() override;

    const TBaseRecordList& Records() const noexcept { return FRecords; }

protected:
    std::vector<TBaseRecordList*> RecordLists() override { return {&FRecords}; }
    TBaseRecordList& PrintRecords() override { return FRecords; }
    // Takes the EOF record that ends the sheet.
    virtual void TakeEOF(std::unique_ptr<TEOFRecord> aEOF) { FEOF = std::move(aEOF); }
    // A copy of the sheet's frame and records.
    template <class T>
    std::unique_ptr<TSheet> CopyAs() const;

    TBaseRecordList FRecords;

private:
    struct TLoadState {
        TSST* SST = nullptr;
        TFormulaRecord* LastFormula = nullptr;
        int32_t Level = 0;
    };
    void TakeRecord(std::unique_ptr<TBaseRecord> aRecord, TLoadState& State);
};

// A chart sheet. FChartRecords is its record list.
class TXlsChart final : public TCarriedSheet {
public:
    using TCarriedSheet::TCarriedSheet;
    ~TXlsChart() override;

    void Clear() override;
    std::unique_ptr<TSheet> DoCopyTo() const override;
    // Appends an SCL record of 100 percent.
    void AddZoomRecord() override;

    const TBaseRecordList& ChartRecords() const noexcept { return FRecords; }
    // The CONTINUE records that followed the EOF; never written. Those after
    // a chart embedded in a drawing carry drawing bytes: the drawing takes them.
    const TContinueRecord* RemainingData() const noexcept { return FRemainingData.get(); }
    std::unique_ptr<TContinueRecord> ReleaseRemainingData() noexcept { return std::move(FRemainingData); }

protected:
    void TakeEOF(std::unique_ptr<TEOFRecord> aEOF) override;

private:
    std::unique_ptr<TContinueRecord> FRemainingData;
};

// A sheet of any kind but worksheet and chart. FSheetRecords is its record
// list; zoom and panes are not created for it.
class TXlsUnsupportedSheet final : public TCarriedSheet {
public:
    using TCarriedSheet::TCarriedSheet;
    ~TXlsUnsupportedSheet() override;

    std::unique_ptr<TSheet> DoCopyTo() const override;

    const TBaseRecordList& SheetRecords() const noexcept { return FRecords; }
};

}  // namespace zoz

#include "zozUXlsSheetObjects.h"

#include "zozUExcelRecords.h"
#include "zozUXlsCarriedSheets.h"
#include "zozUXlsWorkbookGlobals.h"

namespace zoz {

// ---- TSheetDrawingReader ----

std::unique_ptr<TBaseRecord> TSheetDrawingReader::ReadRecord() { return LoadRecord(FDataStream, FRecordHeader); }

std::unique_ptr<TSheet> TSheetDrawingReader::ReadChart(std::unique_ptr<TBOFRecord> First,
                                                       std::unique_ptr<TContinueRecord>& Remaining) {
    auto chart = std::make_unique<TXlsChart>(FGlobals);
    chart->LoadFromStream(FDataStream, FRecordHeader, std::move(First), FGlobals.SST());
    Remaining = chart->ReleaseRemainingData();
    return chart;
}

// ---- TNoteList ----

void TNoteList::SaveToStream(TDataOutput& DataStream) const {
    for (const auto& row : *this) row->SaveToStream(DataStream);
}

int64_t TNoteList::TotalSize() const noexcept {
    int64_t total = 0;
    for (const auto& row : *this) total += row->TotalSize();
    return total;
}

void TNoteList::CopyFrom(const TNoteList& aSource) {
    for (size_t i = 0; i < aSource.Count(); ++i) EnsureRow(i).CopyFrom(*aSource[i]);
}

// ---- TCondFmt ----

void TCondFmt::LoadFromStream(TDataInput& DataStream, TRecordHeader& RecordHeader,
                              std::unique_ptr<TCondFmtRecord> First) {
    FRecords.Add(std::move(First));
    while (RecordHeader.Id == TCFRecord::kId) FRecords.Add(LoadRecord(DataStream, RecordHeader));
}

std::unique_ptr<TRangeEntry> TCondFmt::CopyTo() const {
    auto copy = std::make_unique<TCondFmt>();
    copy->FRecords.CopyFrom(FRecords);
    return copy;
}

}  // namespace zoz

#include "zozUXlsSheetObjects.h"

#include "zozUExcelRecords.h"
#include "zozUXlsCarriedSheets.h"
#include "zozUXlsWorkbookGlobals.h"

namespace zoz {

namespace {

// A chart embedded in a drawing, standing in the drawing's record list where
// its substream was read: it writes the whole chart section.
class TEmbeddedChartRecord final : public TBaseRecord {
public:
    explicit TEmbeddedChartRecord(std::unique_ptr<TSheet> aChart)
        : TBaseRecord(0, TBytes()), FChart(std::move(aChart)) {}

    std::unique_ptr<TBaseRecord> DoCopyTo() const override {
        return std::make_unique<TEmbeddedChartRecord>(FChart->CopyTo());
    }
    void SaveToStream(TDataOutput& Workbook) override { FChart->SaveToStream(Workbook); }
    int64_t TotalSize() const override { return FChart->TotalSize(); }

private:
    std::unique_ptr<TSheet> FChart;
};

bool IsDrawingRecord(uint16_t aId) {
    return aId == TDrawingRecord::kId || aId == TObjRecord::kId || aId == TTXORecord::kId ||
           aId == TDrawing::xlr_IMDATA;
}

}  // namespace

// ---- TDrawing ----

void TDrawing::LoadFromStream(TDataInput& DataStream, TRecordHeader& RecordHeader,
                              std::unique_ptr<TDrawingRecord> First, TWorkbookGlobals& Globals) {
    FRecords.Add(std::move(First));
    bool afterObj = false;
    while (IsDrawingRecord(RecordHeader.Id) || (afterObj && RecordHeader.Id == TBOFRecord::kId)) {
        const uint16_t id = RecordHeader.Id;
        std::unique_ptr<TBaseRecord> record = LoadRecord(DataStream, RecordHeader);
        afterObj = id == TObjRecord::kId;
        if (id != TBOFRecord::kId) {
            FRecords.Add(std::move(record));
            continue;
        }
        auto chart = std::make_unique<TXlsChart>(Globals);
        chart->LoadFromStream(DataStream, RecordHeader, RecordAs<TBOFRecord>(record), Globals.SST());
        FRecords.Add(std::make_unique<TEmbeddedChartRecord>(std::move(chart)));
    }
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

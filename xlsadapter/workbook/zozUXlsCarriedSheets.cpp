/*
 * Loads, saves and copies sheets whose records are kept as one list. LoadFromStream passes each
 * record to TakeRecord, which drops it, stores it in a field of the sheet, or appends it to
 * FRecords and, outside chart objects, links it as a shortcut. Shortcuts point into FRecords, so a
 * copy has to link its own again. Saving needs both the BOF and the EOF.
 */
#include "zozUXlsCarriedSheets.h"

#include "zozUExcelRecords.h"
#include "zozUXlsChartRecords.h"
#include "zozUXlsFormula.h"
#include "zozUXlsSST.h"

namespace zoz {

namespace {

// The nesting level after the record: BEGIN opens a level, END closes it.
int32_t LevelAfter(const TBaseRecord& aRecord, int32_t aLevel) {
    if (aRecord.Id() == TBeginRecord::kId) return aLevel + 1;
    // An END without a BEGIN leaves the level at 0, so it cannot go negative and stop later
    // records from being linked.
    if (aRecord.Id() == TEndRecord::kId && aLevel > 0) return aLevel - 1;
    return aLevel;
}

}  // namespace

// ---- TCarriedSheet ----

TCarriedSheet::~TCarriedSheet() = default;

void TCarriedSheet::Clear() {
    TSheet::Clear();
    FRecords.Clear();
}

int64_t TCarriedSheet::TotalSize() { return TSheet::TotalSize() + FRecords.TotalSize(); }

int64_t TCarriedSheet::TotalRangeSize(const TXlsCellRange& /*CellRange*/) { return TotalSize(); }

void TCarriedSheet::LoadFromStream(TDataInput& DataStream, TRecordHeader& RecordHeader,
                                   std::unique_ptr<TBOFRecord> First, TSST& SST) {
    Clear();
    TLoadState state;
    state.SST = &SST;
    uint16_t id = 0;
    do {
        // Remembered before LoadRecord moves RecordHeader on; the loop therefore ends after the
        // EOF record itself was taken.
        id = RecordHeader.Id;
        TakeRecord(LoadRecord(DataStream, RecordHeader), state);
    } while (id != TEOFRecord::kId);
    FBOF = std::move(First);
}

void TCarriedSheet::TakeRecord(std::unique_ptr<TBaseRecord> aRecord, TLoadState& State) {
    if (dynamic_cast<TBOFRecord*>(aRecord.get()) != nullptr) Raise(Msg::ErrExcelInvalid);
    if (dynamic_cast<TIgnoreRecord*>(aRecord.get()) != nullptr) return;
    if (const auto* dim = dynamic_cast<TDimensionsRecord*>(aRecord.get())) {
        FOriginalDimensions = dim->Dim();
        return;
    }
    if (dynamic_cast<TEOFRecord*>(aRecord.get()) != nullptr) return TakeEOF(RecordAs<TEOFRecord>(aRecord));
    if (dynamic_cast<TCodeNameRecord*>(aRecord.get()) != nullptr)
        return TakeCodeName(RecordAs<TCodeNameRecord>(aRecord));
    if (auto* label = dynamic_cast<TLabelSSTRecord*>(aRecord.get())) label->AttachToSST(State.SST);
    // A plain pointer that stays usable because FRecords takes ownership of the formula below. It
    // is kept across other records, so the STRING need not follow directly.
    if (auto* formula = dynamic_cast<TFormulaRecord*>(aRecord.get())) State.LastFormula = formula;
    if (const auto* text = dynamic_cast<TStringRecord*>(aRecord.get()); text != nullptr && State.LastFormula) {
        // A STRING record writes nothing: the formula writes its text result,
        // and grows by it in the list that holds it.
        const int64_t before = State.LastFormula->TotalSize();
        State.LastFormula->SetFormulaValue(TVariant::FromString(text->Value()));
        // The list already counted the formula at its old size, so only the difference is added:
        // growing from 30 to 50 bytes adds 20.
        FRecords.AdaptSize(State.LastFormula->TotalSize() - before);
        return;
    }
    // Linked before the level changes: a BEGIN at level 0 is still offered as a shortcut, while
    // its END is seen at level 1 and is not.
    if (State.Level == 0) LinkShortcut(*aRecord);
    State.Level = LevelAfter(*aRecord, State.Level);
    FRecords.Add(std::move(aRecord));
}

// Repeats the level rule of TakeRecord over the finished list, so both must change together.
void TCarriedSheet::FixShortcuts() {
    ClearShortcuts();
    int32_t level = 0;
    for (const auto& record : FRecords) {
        if (level == 0) LinkShortcut(*record);
        level = LevelAfter(*record, level);
    }
}

void TCarriedSheet::SaveToStream(TDataOutput& DataStream) {
    if (FBOF == nullptr || FEOF == nullptr) Raise(Msg::ErrSectionNotLoaded);
    FBOF->SaveToStream(DataStream);
    FRecords.SaveToStream(DataStream);
    SaveCodeName(DataStream);
    FEOF->SaveToStream(DataStream);
}

void TCarriedSheet::SaveRangeToStream(TDataOutput& DataStream, const TXlsCellRange& /*CellRange*/) {
    SaveToStream(DataStream);
}

template <class T>
std::unique_ptr<TSheet> TCarriedSheet::CopyAs() const {
    auto copy = std::make_unique<T>(*FWorkbookGlobals);
    CopyFrameTo(*copy);
    copy->FRecords.CopyFrom(FRecords);
    // Must follow CopyFrom, since the shortcuts are to point at the copy's own records.
    copy->FixShortcuts();
    return copy;
}

// ---- TXlsChart ----

TXlsChart::~TXlsChart() = default;

void TXlsChart::Clear() {
    TCarriedSheet::Clear();
    FRemainingData.reset();
}

std::unique_ptr<TSheet> TXlsChart::DoCopyTo() const { return CopyAs<TXlsChart>(); }

void TXlsChart::AddZoomRecord() {
    std::unique_ptr<TSCLRecord> zoom = TSCLRecord::CreateFromData(100);
    // The pointer is taken before the move hands ownership to FRecords.
    FZoom = zoom.get();
    FRecords.Add(std::move(zoom));
}

void TXlsChart::TakeEOF(std::unique_ptr<TEOFRecord> aEOF) {
    // Detached before the EOF is stored, so that SaveToStream writes the EOF without these
    // CONTINUE records.
    FRemainingData = aEOF->ReleaseContinue();
    FEOF = std::move(aEOF);
}

// ---- TXlsUnsupportedSheet ----

TXlsUnsupportedSheet::~TXlsUnsupportedSheet() = default;

std::unique_ptr<TSheet> TXlsUnsupportedSheet::DoCopyTo() const { return CopyAs<TXlsUnsupportedSheet>(); }

}  // namespace zoz

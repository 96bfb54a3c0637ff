/*
 * Gives a sheet its window, print and code name settings by reading and editing the records held
 * in its lists. The lists own the records, and the shortcut fields are plain pointers into them,
 * filled by LinkShortcut one record at a time or by FixShortcuts for the whole sheet. Getters fall
 * back to a default when a shortcut is null, while setters either skip the change or first try to
 * create the record. Code that deletes or replaces a record must therefore drop its shortcut first
 * and link the successor afterwards. The code name record stands apart from the lists and is owned
 * by the sheet itself.
 */
#include "zozUXlsSheet.h"

#include <algorithm>

#include "zozUXlsStrings.h"

namespace zoz {

namespace {

template <class T>
void Link(TBaseRecord& aRecord, T*& aShortcut) {
    // A record that carries the expected identifier but is of another class leaves the shortcut as
    // it was.
    if (auto* r = dynamic_cast<T*>(&aRecord)) aShortcut = r;
}

// Pane splits and visible rows are 16-bit fields.
uint16_t ToWord(int32_t v) { return static_cast<uint16_t>(std::clamp<int32_t>(v, 0, 0xFFFF)); }

// New margin records go after the last of these.
bool IsMarginNeighbour(uint16_t aId) {
    // The range test takes the margin identifiers as one run from kLeftId to kBottomId.
    return (aId >= TMarginRecord::kLeftId && aId <= TMarginRecord::kBottomId) ||
           aId == TPrintCenteredRecord::kVCenterId || aId == TDefRowHeightRecord::kId;
}

}  // namespace

// Data of exactly MaxRecordDataSize bytes still passes.
void CheckRecordDataSize(size_t aSize) {
    if (aSize > MaxRecordDataSize) Raise(Msg::ErrInvalidStringRecord);
}

TSheet::~TSheet() = default;

void TSheet::Clear() {
    TBaseSection::Clear();
    // The shortcuts own nothing, so none may be kept once the sheet's records go.
    ClearShortcuts();
    FOriginalDimensions = TDimensionsRec();
}

int64_t TSheet::TotalSize() {
    // The code name is not part of the base section, so its size is added here to match what
    // SaveCodeName writes.
    return TBaseSection::TotalSize() + (FCodeName != nullptr ? FCodeName->TotalSize() : 0);
}

// ---- Shortcuts ----

template <class F>
void TSheet::ForEachShortcut(F&& f) {
    // Every shortcut field has to be named here. ClearShortcuts and ForgetShortcut reach the
    // fields only through this list, so one left out would keep pointing at a deleted record.
    f(FWindow2);
    f(FPageHeader);
    f(FPageFooter);
    f(FPrintGridLines);
    f(FLeftMargin);
    f(FRightMargin);
    f(FTopMargin);
    f(FBottomMargin);
    f(FSetup);
    f(FPrinterDriverSettings);
    f(FWSBool);
    f(FHCenter);
    f(FVCenter);
    f(FZoom);
    f(FGuts);
    f(FPane);
    f(FAutoFilterInfo);
    f(FRefMode);
}

// The identifier picks the field, since the four margins share one class, as do the two centering
// records. A later record with the same identifier takes the shortcut over. A new shortcut needs a
// case here and a line in ForEachShortcut.
void TSheet::LinkShortcut(TBaseRecord& aRecord) {
    switch (aRecord.Id()) {
        case TWindow2Record::kId: return Link(aRecord, FWindow2);
        case TSCLRecord::kId: return Link(aRecord, FZoom);
        case TPageHeaderRecord::kId: return Link(aRecord, FPageHeader);
        case TPageFooterRecord::kId: return Link(aRecord, FPageFooter);
        case TPrintGridLinesRecord::kId: return Link(aRecord, FPrintGridLines);
        case TMarginRecord::kLeftId: return Link(aRecord, FLeftMargin);
        case TMarginRecord::kRightId: return Link(aRecord, FRightMargin);
        case TMarginRecord::kTopId: return Link(aRecord, FTopMargin);
        case TMarginRecord::kBottomId: return Link(aRecord, FBottomMargin);
        case TSetupRecord::kId: return Link(aRecord, FSetup);
        case TPlsRecord::kId: return Link(aRecord, FPrinterDriverSettings);
        case TWsBoolRecord::kId: return Link(aRecord, FWSBool);
        case TPrintCenteredRecord::kHCenterId: return Link(aRecord, FHCenter);
        case TPrintCenteredRecord::kVCenterId: return Link(aRecord, FVCenter);
        case TPaneRecord::kId: return Link(aRecord, FPane);
        case TGutsRecord::kId: return Link(aRecord, FGuts);
        case TRefModeRecord::kId: return Link(aRecord, FRefMode);
        case TAutoFilterInfoRecord::kId: return Link(aRecord, FAutoFilterInfo);
        default: return;
    }
}

// Only addresses are compared; the record itself is not read.
void TSheet::ForgetShortcut(const TBaseRecord* aRecord) {
    ForEachShortcut([aRecord](auto*& shortcut) {
        if (shortcut == aRecord) shortcut = nullptr;
    });
}

void TSheet::ClearShortcuts() {
    ForEachShortcut([](auto*& shortcut) { shortcut = nullptr; });
}

void TSheet::FixShortcuts() {
    // Clearing first leaves null the shortcuts whose records are no longer in any list. Where an
    // identifier occurs twice, the last record in list order wins.
    ClearShortcuts();
    for (TBaseRecordList* list : RecordLists())
        for (const auto& record : *list) LinkShortcut(*record);
}

// Searches by address, not by content, through the lists in turn. A null list means not found, and
// the index then has no meaning.
std::pair<TBaseRecordList*, size_t> TSheet::FindRecord(const TBaseRecord* aRecord) {
    for (TBaseRecordList* list : RecordLists())
        for (size_t i = 0; i < list->Count(); ++i)
            if ((*list)[i] == aRecord) return {list, i};
    return {nullptr, 0};
}

void TSheet::RemoveRecord(const TBaseRecord* aRecord) {
    // The shortcut goes before the record does, so it never dangles. aRecord is a copy of the
    // caller's pointer, so it still holds the address for the search even when the caller passed
    // the shortcut itself, as AddOrRemovePane does with FPane.
    ForgetShortcut(aRecord);
    const auto [list, index] = FindRecord(aRecord);
    if (list != nullptr) list->Delete(index);
}

// ---- Copying ----

void TSheet::CopyFrameTo(TSheet& aCopy) const {
    // A missing BOF or EOF leaves whatever the copy already has.
    if (FBOF != nullptr) aCopy.FBOF = CopyRecord(*FBOF);
    if (FEOF != nullptr) aCopy.FEOF = CopyRecord(*FEOF);
    aCopy.FOriginalDimensions = FOriginalDimensions;
}

// ---- Window ----

bool TSheet::Selected() const { return FWindow2 != nullptr && FWindow2->Selected(); }

void TSheet::SetSelected(bool Value) {
    if (FWindow2 != nullptr) FWindow2->SetSelected(Value);
}

// Without a WINDOW2 record grid lines and headers count as shown, but the sheet as not selected.
bool TSheet::ShowGridLines() const { return FWindow2 == nullptr || FWindow2->ShowGridLines(); }

void TSheet::SetShowGridLines(bool Value) {
    if (FWindow2 != nullptr) FWindow2->SetShowGridLines(Value);
}

bool TSheet::ShowGridHeaders() const { return FWindow2 == nullptr || FWindow2->ShowHeaders(); }

void TSheet::SetShowGridHeaders(bool Value) {
    if (FWindow2 != nullptr) FWindow2->SetShowHeaders(Value);
}

int32_t TSheet::SheetZoom() const { return FZoom != nullptr ? FZoom->Zoom() : 100; }

void TSheet::SetSheetZoom(int32_t Value) {
    if (FZoom == nullptr) AddZoomRecord();
    // Tested again because AddZoomRecord does nothing by default; an override has to link FZoom
    // for the value to be stored.
    if (FZoom != nullptr) FZoom->SetZoom(Value);
}

bool TSheet::IsR1C1() const { return FRefMode != nullptr && FRefMode->IsR1C1(); }

void TSheet::SetIsR1C1(bool Value) {
    if (FRefMode != nullptr) FRefMode->SetIsR1C1(Value);
}

// A pane that already exists is kept with its data, so later calls adjust it rather than start
// afresh.
void TSheet::AddOrRemovePane(bool Needed) {
    if (Needed && FPane == nullptr) InsertPane();
    if (!Needed && FPane != nullptr) RemoveRecord(FPane);
}

void TSheet::FreezePanes(int32_t row, int32_t col) {
    const bool frozen = row > 0 || col > 0;
    if (FWindow2 != nullptr) {
        FWindow2->SetFrozen(frozen);
        FWindow2->SetFrozenNoSplit(frozen);
    }
    AddOrRemovePane(frozen);
    // Null after unfreezing, and also when the sheet kind has no place for a pane.
    if (FPane == nullptr) return;
    const uint16_t r = ToWord(row);
    const uint16_t c = ToWord(col);
    FPane->SetRowSplit(r);
    // The first visible row is at least the split and at least 1, and a position further down is
    // kept. With row 3 and a stored value of 0 it becomes 3; with a stored value of 20 it stays
    // 20. Columns work the same way.
    FPane->SetFirstVisibleRow(std::max({FPane->FirstVisibleRow(), r, uint16_t{1}}));
    FPane->SetColSplit(c);
    FPane->SetFirstVisibleCol(std::max({FPane->FirstVisibleCol(), c, uint16_t{1}}));
    // Must follow the split setters, because it reads both splits to decide which panes exist.
    FPane->EnsureSelectedVisible();
}

void TSheet::GetFrozenPanes(int32_t& row, int32_t& col) const {
    row = 0;
    col = 0;
    // A pane without a WINDOW2 record is reported as frozen here, and GetSplitWindow then reports
    // zeros, so the same pane never shows up in both.
    if (FPane == nullptr || (FWindow2 != nullptr && !FWindow2->Frozen())) return;
    row = FPane->RowSplit();
    col = FPane->ColSplit();
}

void TSheet::SplitWindow(int32_t xOffset, int32_t yOffset) {
    if (FWindow2 != nullptr) {
        FWindow2->SetFrozen(false);
        FWindow2->SetFrozenNoSplit(false);
    }
    AddOrRemovePane(xOffset > 0 || yOffset > 0);
    if (FPane == nullptr) return;
    // The vertical offset goes to the row split and the horizontal one to the column split. Unlike
    // in FreezePanes, the offsets do not push the first visible row or column, which are only
    // raised to 1.
    FPane->SetRowSplit(ToWord(yOffset));
    FPane->SetColSplit(ToWord(xOffset));
    FPane->SetFirstVisibleRow(std::max<uint16_t>(FPane->FirstVisibleRow(), 1));
    FPane->SetFirstVisibleCol(std::max<uint16_t>(FPane->FirstVisibleCol(), 1));
    FPane->EnsureSelectedVisible();
}

void TSheet::GetSplitWindow(int32_t& xOffset, int32_t& yOffset) const {
    xOffset = 0;
    yOffset = 0;
    if (FPane == nullptr || FWindow2 == nullptr || FWindow2->Frozen()) return;
    xOffset = FPane->ColSplit();
    yOffset = FPane->RowSplit();
}

// ---- Printing ----

bool TSheet::PrintGridLines() const { return FPrintGridLines == nullptr || FPrintGridLines->PrintGridLines(); }

void TSheet::SetPrintGridLines(bool Value) {
    if (FPrintGridLines != nullptr) FPrintGridLines->SetPrintGridLines(Value);
}

WideString TSheet::PageHeader() const { return FPageHeader != nullptr ? FPageHeader->Text() : WideString(); }

void TSheet::SetPageHeader(std::u16string_view Value) {
    if (FPageHeader != nullptr) SetHeaderFooterText(*FPageHeader, Value);
}

WideString TSheet::PageFooter() const { return FPageFooter != nullptr ? FPageFooter->Text() : WideString(); }

void TSheet::SetPageFooter(std::u16string_view Value) {
    if (FPageFooter != nullptr) SetHeaderFooterText(*FPageFooter, Value);
}

// Builds a new record of the same identifier and swaps it in instead of editing the old data.
// Empty text gives a record without data. The size check comes before the list is touched, so text
// that is too long leaves the old record in place.
void TSheet::SetHeaderFooterText(TPageHeaderFooterRecord& aRecord, std::u16string_view aText) {
    TBytes data;
    if (!aText.empty()) TExcelString(2, aText).AppendTo(data);
    CheckRecordDataSize(data.size());
    const auto [list, index] = FindRecord(&aRecord);
    XlsCheck(list != nullptr);
    // The list's size total follows the exchange of the records.
    std::unique_ptr<TBaseRecord> replacement = aRecord.Create(aRecord.Id(), std::move(data));
    // Taken before the move, after which replacement is empty; LinkShortcut needs the record once
    // the list owns it.
    TBaseRecord& fresh = *replacement;
    // Must come before SetItem, which puts the new record in the place of the one the shortcut
    // points at.
    ForgetShortcut(&aRecord);
    list->SetItem(index, std::move(replacement));
    LinkShortcut(fresh);
}

TXlsMargins TSheet::Margins() const {
    const auto value = [](const TMarginRecord* r, double byDefault) { return r != nullptr ? r->Value() : byDefault; };
    TXlsMargins m;
    m.Left = value(FLeftMargin, kDefaultSideMargin);
    m.Right = value(FRightMargin, kDefaultSideMargin);
    m.Top = value(FTopMargin, kDefaultTopBottomMargin);
    m.Bottom = value(FBottomMargin, kDefaultTopBottomMargin);
    m.Header = FSetup != nullptr ? FSetup->HeaderMargin() : 0;
    m.Footer = FSetup != nullptr ? FSetup->FooterMargin() : 0;
    return m;
}

// Searches backwards for the last neighbour and inserts right after it, or at the end if there is
// none: a last neighbour at index 4 gives position 5. Margin records are neighbours themselves, so
// when SetMargins has to create all four they end up in the order left, right, top, bottom.
TMarginRecord* TSheet::AddMarginRecord(uint16_t aId) {
    TBaseRecordList& list = PrintRecords();
    size_t at = list.Count();
    for (size_t i = list.Count(); i-- > 0;) {
        if (IsMarginNeighbour(list[i]->Id())) {
            at = i + 1;
            break;
        }
    }
    // The data starts as zeros; SetMargins stores the value straight after the call.
    auto record = std::make_unique<TMarginRecord>(aId, TBytes(TMarginRecord::kDataSize, 0));
    TMarginRecord& margin = *record;
    list.Insert(at, std::move(record));
    LinkShortcut(margin);
    return &margin;
}

void TSheet::SetMargins(const TXlsMargins& Value) {
    const auto store = [this](TMarginRecord* r, uint16_t id, double v) {
        (r != nullptr ? r : AddMarginRecord(id))->SetValue(v);
    };
    store(FLeftMargin, TMarginRecord::kLeftId, Value.Left);
    store(FRightMargin, TMarginRecord::kRightId, Value.Right);
    store(FTopMargin, TMarginRecord::kTopId, Value.Top);
    store(FBottomMargin, TMarginRecord::kBottomId, Value.Bottom);
    if (FSetup != nullptr) {
        FSetup->SetHeaderMargin(Value.Header);
        FSetup->SetFooterMargin(Value.Footer);
    }
}

// ---- Code name ----

WideString TSheet::CodeName() const { return FCodeName != nullptr ? FCodeName->SheetName() : WideString(); }

void TSheet::SetCodeName(std::u16string_view Value) {
    std::unique_ptr<TCodeNameRecord> record = TCodeNameRecord::CreateNew(Value);
    // Checked on the finished record before it replaces the current one, so a name that is too
    // long leaves the old code name in force.
    CheckRecordDataSize(record->Data().size());
    FCodeName = std::move(record);
}

void TSheet::SaveCodeName(TDataOutput& DataStream) const {
    if (FCodeName != nullptr) FCodeName->SaveToStream(DataStream);
}

}  // namespace zoz

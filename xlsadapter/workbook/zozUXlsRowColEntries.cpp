/*
 * Holds a worksheet's ROW records and cells through loading, editing and saving. Value cells can
 * start as bytes in FRaw and are read from there; MakeRecords turns them into cell objects, after
 * which raw adding stays closed until Clear. EndLoad has to follow loading, as it indexes the raw
 * cells and adds ROW records for rows that lack them. Setting a single cell ends in ReplaceCell,
 * which keeps the ROW record's column span in step and trims empty rows at the end. SaveToStream
 * and FixTotalSize share Bounds and ForEachRun, so the size announced fits the bytes written.
 */
#include "zozUXlsRowColEntries.h"

#include <algorithm>

#include "zozUXlsFormula.h"
#include "zozUXlsSST.h"
#include "zozUXlsSheet.h"
#include "zozUXlsTokenArray.h"
#include "zozUXlsWorkbookGlobals.h"

namespace zoz {

namespace {

// These are the last valid zero-based indexes, not counts: 65536 rows and 256 columns.
constexpr int32_t kMaxRow = 65535;
constexpr int32_t kMaxCol = 255;
// Taken off a date's serial number when the workbook counts from 1904: serial 1462 becomes 0.
constexpr double kDays1904 = 1462;

void CheckRow(int32_t aRow) {
    if (aRow < 0 || aRow > kMaxRow) Raise(Msg::ErrInvalidRow, aRow);
}

void CheckRowAndCol(int32_t aRow, int32_t aCol) {
    CheckRow(aRow);
    if (aCol < 0 || aCol > kMaxCol) Raise(Msg::ErrInvalidColumn, aCol);
}

// A deep copy with the class of the original.
template <class T>
std::unique_ptr<T> CopyOf(const T& aRecord) {
    // The cast holds only if CopyTo gives an object of the original's own class.
    return std::unique_ptr<T>(static_cast<T*>(aRecord.CopyTo().release()));
}

}  // namespace

// ---- TRowRecord ----

TRowRecord::TRowRecord(uint16_t aId, TRecordData aData) : TRecordClass(aId, std::move(aData)) {
    // Whatever the record read held in this word, it is zero from here on and is saved so.
    SetWord(FData, kOffReserved, 0);
}

// The columns stay at 0 from the zeroed buffer; whoever puts cells in the row widens them.
std::unique_ptr<TRowRecord> TRowRecord::CreateStandard(uint16_t aRow) {
    TBytes data(kDataSize, 0);
    SetWord(data, kOffRow, aRow);
    SetWord(data, kOffHeight, kStandardHeight);
    SetWord(data, kOffOptions, kOptAlways);
    SetWord(data, kOffXF, kDefaultXF);
    return std::make_unique<TRowRecord>(kId, std::move(data));
}

uint16_t TRowRecord::XF() const {
    // The stored index counts only with the formatted flag set, and the bits outside the mask are
    // not part of it.
    return IsFormatted() ? static_cast<uint16_t>(GetWord(FData, kOffXF) & kXFMask) : kDefaultXF;
}

void TRowRecord::SetXF(uint16_t v) {
    // Without the flag XF() would go on returning the default, whatever index is stored.
    SetOptions(Options() | kOptFormatted | kOptAlways);
    SetWord(FData, kOffXF, v);
}

void TRowRecord::SetOutlineLevel(int32_t v) {
    SetOptions(static_cast<uint16_t>((Options() & ~kOutlineMask) | (v & kOutlineMask)));
}

// Only the two option bytes decide: 0 and 1 mean an untouched row, whatever its height or columns.
// ReplaceCell and TrimTrailingRows may drop such a row once it has no cells.
bool TRowRecord::IsModified() const {
    return GetByte(FData, kOffOptions) != 0 || GetByte(FData, kOffOptionsHigh) != 1;
}

void TRowRecord::SetFlag(uint16_t flag, bool v) {
    SetOptions(v ? static_cast<uint16_t>(Options() | flag) : static_cast<uint16_t>(Options() & ~flag));
}

// Narrows the record's columns for the time of the write and then puts them back. A row spanning 2
// to 10 saved with limits 0 and 8 is written as 2 to 8 and keeps 2 to 10 in memory.
void TRowRecord::SaveToStream(TDataOutput& Workbook, uint16_t aMinCol, uint16_t aMaxCol) {
    const uint16_t minCol = MinCol();
    const uint16_t maxCol = MaxCol();
    SetMinCol(std::max(minCol, aMinCol));
    SetMaxCol(std::min(maxCol, aMaxCol));
    SaveToStream(Workbook);
    SetMinCol(minCol);
    SetMaxCol(maxCol);
}

// ---- TRowRecordList ----

bool TRowRecordList::HasRow(int32_t aRow) const noexcept {
    return aRow >= 0 && static_cast<size_t>(aRow) < FList.size() && FList[static_cast<size_t>(aRow)] != nullptr;
}

TRowRecord& TRowRecordList::operator[](int32_t aRow) const {
    if (!HasRow(aRow)) Raise(Msg::ErrMissingRowRecord, aRow);
    return *FList[static_cast<size_t>(aRow)];
}

// Keeps FTotalSize equal to the sizes of the records held, so code that changes FList directly has
// to do the same sum itself. A null record leaves a gap and doesn't shorten the list.
void TRowRecordList::Set(size_t index, std::unique_ptr<TRowRecord> aRecord) {
    if (FList.size() <= index) FList.resize(index + 1);
    if (FList[index]) FTotalSize -= FList[index]->TotalSize();
    if (aRecord) FTotalSize += aRecord->TotalSize();
    FList[index] = std::move(aRecord);
}

// The first record of a row wins; a later one for the same row is freed here.
void TRowRecordList::AddRecord(std::unique_ptr<TRowRecord> aRecord) {
    const uint16_t row = aRecord->Row();
    if (!HasRow(row)) Set(row, std::move(aRecord));
}

// Follows the same rule as AddRecord, but takes the row and size noted at loading, so the records
// themselves need not be opened.
void TRowRecordList::AddRecords(std::span<TLoadedRow> aRows) {
    for (TLoadedRow& loaded : aRows) {
        if (FList.size() <= loaded.Row) FList.resize(loaded.Row + size_t{1});
        std::unique_ptr<TRowRecord>& slot = FList[loaded.Row];
        // A duplicate stays with the caller's span and must not be counted in the total.
        if (slot) continue;
        FTotalSize += loaded.TotalSize;
        slot = std::move(loaded.Record);
    }
}

TRowRecord& TRowRecordList::AddRow(int32_t aRow) {
    CheckRow(aRow);
    if (!HasRow(aRow)) Set(static_cast<size_t>(aRow), TRowRecord::CreateStandard(static_cast<uint16_t>(aRow)));
    return *FList[static_cast<size_t>(aRow)];
}

void TRowRecordList::RemoveRow(int32_t aRow) {
    if (HasRow(aRow)) Set(static_cast<size_t>(aRow), nullptr);
}

// Unlike RemoveRow this closes the gap: later entries move down one index while their stored row
// numbers stay. That is harmless for the last entry, which is how TrimTrailingRows uses it.
void TRowRecordList::Delete(size_t index) {
    XlsCheck(index < FList.size(), Msg::ChkIndexOutOfRange);
    Set(index, nullptr);
    FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(index));
}

void TRowRecordList::Clear() {
    FList.clear();
    FTotalSize = 0;
}

void TRowRecordList::CopyFrom(const TRowRecordList& aSource) {
    XlsCheck(&aSource != this);
    // Goes through AddRecord, so a row already present here is kept and the source's copy dropped.
    for (const auto& r : aSource.FList)
        if (r) AddRecord(CopyOf(*r));
}

// Renumbers the rows from DestRow on, then inserts the copies one entry at a time, with gaps in
// the block inserted as gaps. Copying rows 5 and 6 once to row 3 reads entry 5 and inserts it at
// 3; that moves old row 6 to entry 7, which 6 plus a shift of 1 finds.
void TRowRecordList::InsertAndCopyRows(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aRowCount) {
    const int32_t height = LastRow - FirstRow + 1;
    for (auto row = static_cast<size_t>(DestRow); row < FList.size(); ++row)
        if (FList[row]) IncWord(FList[row]->Data(), TRowRecord::kOffRow, aRowCount * height, kMaxRow);

    // A block at or after DestRow moves down one entry with every entry
    // inserted before it.
    const bool blockMoves = FirstRow >= DestRow;
    auto at = static_cast<size_t>(DestRow);
    size_t shift = 0;
    for (int32_t copy = 0; copy < aRowCount; ++copy) {
        for (int32_t row = FirstRow; row <= LastRow; ++row, ++at) {
            const size_t source = static_cast<size_t>(row) + shift;
            if (blockMoves) ++shift;
            std::unique_ptr<TRowRecord> record;
            if (source < FList.size() && FList[source]) {
                record = CopyOf(*FList[source]);
                // The copy still carries the number of the row it was taken from.
                record->SetRow(static_cast<uint16_t>(at));
                FTotalSize += record->TotalSize();
            } else if (at >= FList.size()) {
                continue;  // rows past the last entry have no record already
            }
            // Insertion needs a position inside the list or at its end, so a list that stops short
            // of the target is filled with gaps first.
            if (FList.size() < at) FList.resize(at);
            FList.insert(FList.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
        }
    }
    // What the insertion pushed past the last row of a sheet is empty.
    FList.resize(std::min(FList.size(), static_cast<size_t>(kMaxRow) + 1));
}

void TRowRecordList::DeleteRows(int32_t aRow, int32_t aRowCount) {
    // Both ends are cut to the list, so deleting rows past the last entry does nothing.
    const size_t first = std::min(static_cast<size_t>(aRow), FList.size());
    const size_t end = std::min(static_cast<size_t>(aRow) + static_cast<size_t>(aRowCount), FList.size());
    // Emptying the entries through Set first takes their sizes out of the total, which erase alone
    // would not do.
    for (size_t row = first; row < end; ++row) Set(row, nullptr);
    FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(first), FList.begin() + static_cast<std::ptrdiff_t>(end));
    // Entry and row number must agree again: after deleting rows 2 and 3, old row 4 sits at entry
    // 2 and its number drops by 2.
    for (size_t row = first; row < FList.size(); ++row)
        if (FList[row]) IncWord(FList[row]->Data(), TRowRecord::kOffRow, -aRowCount, kMaxRow);
}

// A row without a record gives 0 here, whereas GetRowHeight gives the caller's default.
int32_t TRowRecordList::RowHeight(int32_t aRow) const { return HasRow(aRow) ? (*this)[aRow].Height() : 0; }

int32_t TRowRecordList::GetRowHeight(int32_t aRow, int32_t DefRowHeight, bool HiddenIsZero) const {
    if (!HasRow(aRow)) return DefRowHeight;
    const TRowRecord& r = (*this)[aRow];
    return HiddenIsZero && r.Hidden() ? 0 : r.Height();
}

void TRowRecordList::SetRowHeight(int32_t aRow, int32_t Value) {
    TRowRecord& r = AddRow(aRow);
    r.SetHeight(static_cast<uint16_t>(Value));
    // A height set by hand ends automatic height for the row.
    r.SetAutoHeight(false);
}

void TRowRecordList::AutoRowHeight(int32_t aRow, bool Value) {
    if (HasRow(aRow)) (*this)[aRow].SetAutoHeight(Value);
}

// A row without a record counts as automatic.
bool TRowRecordList::IsAutoRowHeight(int32_t aRow) const { return !HasRow(aRow) || (*this)[aRow].IsAutoHeight(); }

bool TRowRecordList::GetRowHidden(int32_t aRow) const { return HasRow(aRow) && (*this)[aRow].Hidden(); }

void TRowRecordList::SetRowHidden(int32_t aRow, bool Value) { AddRow(aRow).SetHidden(Value); }

// Gives -1 when the row has no format of its own, so that it can't be taken for an XF index.
int32_t TRowRecordList::GetRowFormat(int32_t aRow) const {
    return HasRow(aRow) && (*this)[aRow].IsFormatted() ? (*this)[aRow].XF() : -1;
}

int32_t TRowRecordList::GetRowOutlineLevel(int32_t aRow) const {
    return HasRow(aRow) ? (*this)[aRow].OutlineLevel() : 0;
}

void TRowRecordList::SetRowOutlineLevel(int32_t aRow, int32_t Value) { AddRow(aRow).SetOutlineLevel(Value); }

int32_t TRowRecordList::CalcGuts() const {
    int32_t level = 0;
    for (const auto& r : FList)
        if (r) level = std::max(level, r->OutlineLevel());
    return level;
}

// ---- TCellRecordList ----

void TCellRecordList::DropReplacedCells() {
    // A list still marked as sorted is taken to hold no column twice.
    if (Sorted()) return;
    Sort();  // stable: the records of a cell stay in the order read
    const auto column = [](const std::unique_ptr<TBaseRecord>& r) {
        return static_cast<const TBaseRowColRecord&>(*r).Column();
    };
    // Compacts in place, the later record of a column taking the earlier one's slot. Columns 1, 3,
    // 3, 5 end as 1, the second 3, and 5, with kept at 3.
    size_t kept = 0;
    for (size_t i = 0; i < FList.size(); ++i) {
        if (kept > 0 && column(FList[kept - 1]) == column(FList[i])) {
            // Has to come before the move below, which frees the record being reported.
            Notify(*FList[kept - 1], TListNotification::Removed);
            FList[kept - 1] = std::move(FList[i]);  // frees the earlier record
            continue;
        }
        if (kept != i) FList[kept] = std::move(FList[i]);
        ++kept;
    }
    FList.resize(kept);
}

// ---- TCellList ----

uint16_t TCellList::DefaultXF(int32_t Row, int32_t Col) {
    // The row's format goes before the column's, and the workbook default is used when neither has
    // one.
    if (FRowRecordList->HasRow(Row)) {
        const TRowRecord& row = (*FRowRecordList)[Row];
        if (row.IsFormatted()) return row.XF();
    }
    if (const TColInfo* col = FColInfoList->FindColumn(Col)) return col->XF;
    return kDefaultXF;
}

const TCellRecord* TCellList::FindCell(int32_t Row, int32_t Col) const {
    // A position outside the sheet is an error, while one inside it without a cell gives null.
    CheckRowAndCol(Row, Col);
    size_t index;
    TCellRecordList* list = RowList(static_cast<size_t>(Row));
    if (list == nullptr || !list->Find(Col, index)) return nullptr;
    return list->Items(index);
}

TXlsCellValue TCellList::GetValueX2(int32_t Row, int32_t Col, std::vector<TRTFRun>& RTFRuns) {
    RTFRuns.clear();
    const TCellRecord* cell = FindCell(Row, Col);
    if (cell == nullptr) return {};
    TXlsCellValue result;
    result.XF = cell->XF();
    // The casts below need no test of their own, as KindOf tells the kinds apart by dynamic_cast.
    const TCellKind kind = FCellKinds.Get(*cell, KindOf);
    result.IsFormula = kind == TCellKind::Formula;
    TRichString rich;
    if (kind == TCellKind::SharedString)
        rich = static_cast<const TLabelSSTRecord*>(cell)->AsRichString();
    else if (kind == TCellKind::RichString)
        rich = static_cast<const TRStringRecord*>(cell)->AsRichString();
    else {
        result.Value = cell->GetValue();
        return result;
    }
    result.Value = TVariant::FromString(std::move(rich.Value));
    RTFRuns = std::move(rich.RTFRuns);
    return result;
}

TCellList::TCellKind TCellList::KindOf(const TCellRecord& aCell) {
    if (dynamic_cast<const TFormulaRecord*>(&aCell) != nullptr) return TCellKind::Formula;
    if (dynamic_cast<const TLabelSSTRecord*>(&aCell) != nullptr) return TCellKind::SharedString;
    if (dynamic_cast<const TRStringRecord*>(&aCell) != nullptr) return TCellKind::RichString;
    return TCellKind::Plain;
}

TXlsCellValue TCellList::GetValue(int32_t Row, int32_t Col) {
    const TCellRecord* cell = FindCell(Row, Col);
    if (cell == nullptr) return {};
    return {cell->GetValue(), cell->XF(), FCellKinds.Get(*cell, KindOf) == TCellKind::Formula};
}

// Picks the record class for a value. A null result means the position should hold no record, and
// ReplaceCell then removes what was there.
std::unique_ptr<TCellRecord> TCellList::NewRecord(int32_t Row, int32_t Col, const TVariant& aValue, uint16_t aXF,
                                                  uint16_t aDefaultXF, std::span<const TRTFRun> RTFRuns,
                                                  bool Options1904) const {
    const auto row = static_cast<uint16_t>(Row);
    const auto col = static_cast<uint16_t>(Col);
    switch (aValue.Type()) {
        case TVarType::Empty:
        case TVarType::Null:
            // An empty cell is worth a BLANK record only if its format differs from what the row
            // or column would give anyway.
            if (aXF == aDefaultXF) return nullptr;
            return TBlankRecord::CreateFromData(row, col, aXF);
        case TVarType::Integer:
        case TVarType::Double:
        case TVarType::Currency:
        case TVarType::Date: {
            double number = aValue.AsDouble();
            // The shift applies to values typed as dates; a plain number is stored as it is.
            if (Options1904 && aValue.Type() == TVarType::Date) number -= kDays1904;
            if (const auto rk = EncodeRK(number)) {
                auto cell = TRKRecord::CreateFromData(row, col, aXF);
                cell->SetRK(*rk);
                return cell;
            }
            auto cell = TNumberRecord::CreateFromData(row, col, aXF);
            cell->SetNumber(number);
            return cell;
        }
        case TVarType::String: {
            // An empty string is stored like an empty value: a BLANK or nothing, and no string
            // table entry.
            if (aValue.AsString().empty()) return NewRecord(Row, Col, TVariant(), aXF, aDefaultXF, {}, false);
            auto cell = TLabelSSTRecord::CreateFromData(row, col, aXF, FSST);
            if (RTFRuns.empty())
                cell->SetAsString(aValue.AsString());
            else
                cell->SetAsRichString({aValue.AsString(), {RTFRuns.begin(), RTFRuns.end()}});
            return cell;
        }
        case TVarType::Boolean: {
            auto cell = TBoolErrRecord::CreateFromData(row, col, aXF);
            cell->SetValue(aValue);
            return cell;
        }
        case TVarType::Other: return nullptr;
    }
    return nullptr;
}

void TCellList::SetValueX2(int32_t Row, int32_t Col, const TXlsCellValue& Value, std::span<const TRTFRun> RTFRuns,
                           bool Options1904) {
    CheckRowAndCol(Row, Col);
    // ReplaceCell fetches the ROW record with the operator that raises when there is none.
    FRowRecordList->AddRow(Row);
    const uint16_t defaultXF = DefaultXF(Row, Col);

    size_t index = 0;
    TCellRecordList* list = RowList(static_cast<size_t>(Row));
    const bool found = list != nullptr && list->Find(Col, index);
    // A format given with the value goes first, then the one the cell already has, then the
    // default. So writing an empty value without a format to a specially formatted cell leaves a
    // BLANK with that format.
    uint16_t xf = defaultXF;
    if (Value.XF >= 0)
        xf = static_cast<uint16_t>(Value.XF);
    else if (found)
        xf = list->Items(index)->XF();

    ReplaceCell(Row, Col, found, index, NewRecord(Row, Col, Value.Value, xf, defaultXF, RTFRuns, Options1904));
}

// Needs a ROW record for Row, and Found and Index as Find gave them. The old cell goes first, then
// the ROW record and trailing rows are put right, and the new cell comes last, at the same index.
void TCellList::ReplaceCell(int32_t Row, int32_t Col, bool Found, size_t Index, std::unique_ptr<TCellRecord> aNew) {
    TCellRecordList* list = RowList(static_cast<size_t>(Row));
    TRowRecord& row = (*FRowRecordList)[Row];
    if (Found) list->Delete(Index);

    if (Found && !aNew) {
        if (!list->IsEmpty()) {
            // The cells are in column order, so the first and last give the span. With 2, 5 and 9
            // present, removing 9 leaves 2 to 6, as MaxCol is one past the last column.
            row.SetMinCol(list->Items(0)->Column());
            row.SetMaxCol(static_cast<uint16_t>(list->Items(list->Count() - 1)->Column() + 1));
        } else if (row.IsModified()) {
            row.SetMinCol(0);
            row.SetMaxCol(0);
        } else {
            // This frees the record that row refers to; the return for a null aNew comes before
            // row is used again.
            FRowRecordList->RemoveRow(Row);
        }
    }

    // With a new cell, trimming stays below Row in the sheet, so row and list remain valid for the
    // lines that follow.
    TrimTrailingRows(Row, aNew != nullptr);
    if (!aNew) return;

    // The span only grows here: a fresh row that gets column 3 has MaxCol 4 and keeps MinCol 0.
    if (row.MaxCol() < Col + 1) row.SetMaxCol(static_cast<uint16_t>(Col + 1));
    if (Col < row.MinCol()) row.SetMinCol(static_cast<uint16_t>(Col));
    if (list != nullptr)
        list->Insert(Index, std::move(aNew));
    else
        EnsureRow(static_cast<size_t>(Row)).Add(std::move(aNew));
}

// Walks back from the last ROW record and stops at the first row that has cells or is modified.
// After an addition it doesn't go as far as Row; after a removal it may go past it to earlier
// rows.
void TCellList::TrimTrailingRows(int32_t Row, bool Added) {
    for (auto i = static_cast<int32_t>(FRowRecordList->Count()) - 1; i >= 0 && (i > Row || !Added); --i) {
        if (FRowRecordList->HasRow(i) && (*FRowRecordList)[i].IsModified()) break;
        if (HasRecords(static_cast<size_t>(i))) break;
        // The rows after i are already gone, so this takes the last entry and moves no others.
        FRowRecordList->Delete(static_cast<size_t>(i));
        // Only the last list goes: one before it would move the rows after it.
        if (static_cast<size_t>(i) + 1 == Count()) Delete(static_cast<size_t>(i));
    }
}

// ---- TCellList: formulas ----

WideString TCellList::GetFormula(int32_t Row, int32_t Col) const {
    const auto* formula = dynamic_cast<const TFormulaRecord*>(FindCell(Row, Col));
    // A position without a cell and a cell that is no formula both end here, as the cast gives
    // null for each.
    if (formula == nullptr) return WideString();
    // The tokens themselves start after the 16-bit length at kOffTokens.
    return FormulaTokensToText(formula->Data(), TFormulaRecord::kOffTokens + sizeof(uint16_t), *this);
}

// Replaces each formula that merely points to a shared one by the shared tokens. A formula whose
// key isn't in aShrFmlas's list is left as it stands.
void TCellList::FixFormulas(const TShrFmlaRecordList& ShrFmlas) {
    for (const auto& list : *this) {
        for (TCellRecord* cell : *list) {
            if (FCellKinds.Get(*cell, KindOf) != TCellKind::Formula) continue;
            auto& formula = static_cast<TFormulaRecord&>(*cell);
            uint32_t key = 0;
            if (!formula.IsExp(key)) continue;
            const TShrFmlaRecord* shared = ShrFmlas.Find(key);
            if (shared == nullptr) continue;
            // The record grows or shrinks without its list noticing, so the difference is passed
            // on to keep the list's total right.
            const int64_t before = formula.TotalSize();
            formula.MixShared(shared->Data());
            list->AdaptSize(formula.TotalSize() - before);
        }
    }
}

const TFormulaRecord& TCellList::FormulaWithRecords(int32_t Row, int32_t Col) const {
    // FindCell would accept a valid row that has no cell list yet; here that counts as an invalid
    // row.
    if (Row < 0 || static_cast<size_t>(Row) >= Count()) Raise(Msg::ErrInvalidRow, Row);
    const auto* formula = dynamic_cast<const TFormulaRecord*>(FindCell(Row, Col));
    if (formula == nullptr) Raise(Msg::ErrSharedFormulaNotFound);
    return *formula;
}

std::span<const uint8_t> TCellList::ArrayFormula(int32_t Row, int32_t Col) const {
    const TArrayRecord* array = FormulaWithRecords(Row, Col).ArrayRecord();
    if (array == nullptr) Raise(Msg::ErrBadFormula, Row, Col, ptgExp);
    return array->Data();
}

std::span<const uint8_t> TCellList::TableFormula(int32_t Row, int32_t Col) const {
    const TTableRecord* table = FormulaWithRecords(Row, Col).TableRecord();
    // The same token id as for a missing ARRAY record.
    if (table == nullptr) Raise(Msg::ErrBadFormula, Row, Col, ptgExp);
    return table->Data();
}

const TWorkbookGlobals& TCellList::Globals() const {
    XlsCheck(FGlobals != nullptr, Msg::ChkReferencesNil);
    return *FGlobals;
}

TWorkbookGlobals& TCellList::Globals() {
    XlsCheck(FGlobals != nullptr, Msg::ChkReferencesNil);
    return *FGlobals;
}

WideString TCellList::GetName(int32_t ExternSheet, int32_t NameIndex) const {
    const TWorkbookGlobals& globals = Globals();
    return globals.References().GetName(ExternSheet, NameIndex, globals.Names());
}

WideString TCellList::GetSheetName(int32_t ExternSheet) const {
    const TWorkbookGlobals& globals = Globals();
    return globals.References().GetSheetName(ExternSheet, globals.BoundSheets());
}

// Compares names without regard to case by raising both to upper case. The first match wins, and
// SheetIndex is left alone when there is none.
bool TCellList::FindSheet(const WideString& SheetName, int32_t& SheetIndex) const {
    const TWorkbookGlobals& globals = Globals();
    const WideString wanted = UpperCase(SheetName);
    for (int32_t sheet = 0; sheet < globals.SheetCount(); ++sheet) {
        if (UpperCase(globals.GetSheetName(sheet)) != wanted) continue;
        SheetIndex = sheet;
        return true;
    }
    return false;
}

int32_t TCellList::AddExternSheet(int32_t FirstSheet, int32_t LastSheet) {
    TWorkbookGlobals& globals = Globals();
    return globals.References().AddSheet(globals.SheetCount(), FirstSheet, LastSheet);
}

namespace {

// A FORMULA holding the parsed tokens, with no cached result yet.
std::unique_ptr<TFormulaRecord> NewFormulaRecord(int32_t Row, int32_t Col, uint16_t aXF, const TParseString& Parsed) {
    // The zeroed part in front of the tokens keeps the cached result blank until SetValue fills
    // it.
    TBytes data(TFormulaRecord::kOffTokens + Parsed.TotalSize(), 0);
    SetWord(data, TCellRecord::kOffRow, static_cast<uint16_t>(Row));
    SetWord(data, TCellRecord::kOffColumn, static_cast<uint16_t>(Col));
    SetWord(data, TCellRecord::kOffXF, aXF);
    Parsed.CopyToPtr(data, TFormulaRecord::kOffTokens);
    return std::make_unique<TFormulaRecord>(TFormulaRecord::kId, std::move(data));
}

}  // namespace

void TCellList::AssignFormulaX(int32_t Row, int32_t Col, const WideString& Formula, const TVariant& Value,
                               bool Options1904) {
    CheckRowAndCol(Row, Col);
    size_t index = 0;
    TCellRecordList* list = RowList(static_cast<size_t>(Row));
    const bool found = list != nullptr && list->Find(Col, index);
    // Everything that can fail comes before the sheet changes.
    std::unique_ptr<TFormulaRecord> record;
    // An empty formula leaves record null, and ReplaceCell then removes the cell; no BLANK is left
    // to hold its format.
    if (!Formula.empty()) {
        TParseString parsed = TParseString::Create(Formula, *this, TFmReturnType::fmValue);
        parsed.Parse();
        // A new formula keeps the format of the cell it replaces.
        record = NewFormulaRecord(Row, Col, found ? list->Items(index)->XF() : DefaultXF(Row, Col), parsed);
        const bool shifted = Options1904 && Value.Type() == TVarType::Date;
        // The cached result follows the same 1904 shift as a date stored as a value.
        record->SetValue(shifted ? TVariant::FromDouble(Value.AsDouble() - kDays1904) : Value);
    }
    FRowRecordList->AddRow(Row);
    ReplaceCell(Row, Col, found, index, std::move(record));
}

void TCellList::SetFormula(int32_t Row, int32_t Col, const WideString& Formula) {
    AssignFormulaX(Row, Col, Formula, TVariant(), false);
}

// ---- TCellList: formats ----

void TCellList::SetFormat(int32_t Row, int32_t Col, int32_t XF) {
    CheckRowAndCol(Row, Col);
    size_t index;
    TCellRecordList* list = RowList(static_cast<size_t>(Row));
    if (FRowRecordList->HasRow(Row) && list != nullptr && list->Find(Col, index)) {
        list->Items(index)->SetXF(static_cast<uint16_t>(XF));
        return;
    }
    // With no cell to change, an empty value goes in with the format: that makes a BLANK, or
    // nothing if the row or column already gives this XF.
    TXlsCellValue value;
    value.XF = XF;
    SetValueX2(Row, Col, value, {}, false);
}

// ---- TCells: loading ----

TCells::TCells(TWorkbookGlobals& aGlobals, TColInfoList& aColInfoList)
    : FCellList(aGlobals.SST(), FRowList, aColInfoList, &aGlobals), FColInfoList(&aColInfoList),
      FSST(&aGlobals.SST()) {}

bool TCells::AddRaw(uint16_t aId, TByteSpan aData) {
    // Once the kept cells have been made into records no more are taken as bytes; false tells the
    // caller to add a record instead.
    return !FRawClosed && FRaw.Add(aId, aData, *FSST);
}

void TCells::AddCell(std::unique_ptr<TCellRecord> aRecord, int32_t aRow) {
    // Cells kept as bytes were read earlier and must enter the lists first, because the last cell
    // added at a position is the one that counts.
    MakeRecords();
    AppendCell(std::move(aRecord), aRow);
}

void TCells::AddMultipleCells(const TMultipleValueRecord& aRecord) {
    MakeRecords();
    AppendCells(aRecord);
}

// MakeRecords uses this rather than AddCell, which would call MakeRecords again while the kept
// cells are being handed over.
void TCells::AppendCell(std::unique_ptr<TCellRecord> aRecord, int32_t aRow) const {
    FCellList.EnsureRow(static_cast<size_t>(aRow)).Add(std::move(aRecord));
}

void TCells::AppendCells(const TMultipleValueRecord& aRecord) const {
    const int32_t row = aRecord.Row();
    std::vector<std::unique_ptr<TCellRecord>> cells = aRecord.SplitCells();
    // Returning before EnsureRow keeps a record without cells from creating a row list, which
    // would raise the row count.
    if (cells.empty()) return;
    TCellRecordList& list = FCellList.EnsureRow(static_cast<size_t>(row));
    list.Reserve(list.Count() + cells.size());
    for (auto& cell : cells) list.Add(std::move(cell));
}

void TCells::MakeRecords() const {
    // Set even when nothing is kept, so that later cells can't go into FRaw beside the lists.
    FRawClosed = true;
    if (FRaw.IsEmpty()) return;
    FRaw.TakeAll([this](std::unique_ptr<TBaseRecord> aRecord) {
        if (const auto* cells = dynamic_cast<const TMultipleValueRecord*>(aRecord.get())) {
            AppendCells(*cells);
            return;
        }
        // The row is read before RecordAs takes the record over.
        const int32_t row = static_cast<const TCellRecord&>(*aRecord).Row();
        AppendCell(RecordAs<TCellRecord>(aRecord), row);
    });
    // The kept bytes may hold a position more than once; with the records in the order read, the
    // last one stays.
    DropReplacedCells();
}

void TCells::DropReplacedCells() const {
    for (const auto& row : FCellList) row->DropReplacedCells();
}

void TCells::EndLoad() {
    DropReplacedCells();
    if (!FRaw.IsEmpty()) {
        // FixRows below asks for each row's span, which needs this index while the cells are still
        // bytes.
        FRaw.Index();
        FRaw.Detach();
    }
    FixRows();
}

TXlsCellValue TCells::GetValue(int32_t Row, int32_t Col) {
    // An empty FRaw means the cells, if there are any, are in the lists.
    if (FRaw.IsEmpty()) return FCellList.GetValue(Row, Col);
    CheckRowAndCol(Row, Col);
    TXlsCellValue value;
    // The result can be ignored: at a position without a cell the value stays as it was
    // constructed.
    FRaw.Read(Row, Col, value);
    return value;
}

void TCells::GetRowValues(int32_t Row, int32_t FirstCol, std::span<TXlsCellValue> Values) {
    const auto lastCol = static_cast<int32_t>(FirstCol + Values.size() - 1);
    // An empty span comes this way too, where the loop does nothing and no column is checked.
    if (FRaw.IsEmpty() || Values.empty()) {
        for (size_t i = 0; i < Values.size(); ++i)
            Values[i] = FCellList.GetValue(Row, FirstCol + static_cast<int32_t>(i));
        return;
    }
    // Both ends are checked because ReadRow merely clips to the cells it finds and would pass over
    // a bad column. Five values from column 2 check columns 2 and 6.
    CheckRowAndCol(Row, FirstCol);
    CheckRowAndCol(Row, lastCol);
    FRaw.ReadRow(Row, FirstCol, Values);
}

int32_t TCells::CellRowCount() const {
    return FRaw.IsEmpty() ? static_cast<int32_t>(FCellList.Count()) : FRaw.RowCount();
}

// Gives one past the last column, or 0 without cells. A list not yet sorted has to be searched
// whole.
int32_t TCells::MaxCol() const {
    if (!FRaw.IsEmpty()) return FRaw.MaxCol();
    int32_t last = 0;
    for (const auto& row : FCellList) {
        if (row->IsEmpty()) continue;
        // A sorted row ends with its last column.
        if (row->Sorted()) {
            last = std::max<int32_t>(last, row->Items(row->Count() - 1)->Column() + 1);
            continue;
        }
        for (const TCellRecord* cell : *row) last = std::max<int32_t>(last, cell->Column() + 1);
    }
    return last;
}

void TCells::AddRow(std::unique_ptr<TRowRecord> aRecord) { FRowList.AddRecord(std::move(aRecord)); }

// Gives a ROW record to each row that has cells and lacks one, and to the last row even if it is
// empty. Records already there keep their spans. Cells in columns 2 to 5 give a new record MinCol
// 2 and MaxCol 6.
void TCells::FixRows() {
    const auto last = CellRowCount() - 1;
    for (int32_t row = 0; row <= last; ++row) {
        if (FRowList.HasRow(row)) continue;
        uint16_t minCol = 0;
        uint16_t maxCol = 0;
        const bool hasCells = RowSpan(row, minCol, maxCol);
        if (!hasCells && row != last) continue;
        TRowRecord& r = FRowList.AddRow(row);
        // The saved block is cut to the rows and columns the ROW records
        // span, so the new record spans the row's cells.
        if (!hasCells) continue;
        r.SetMinCol(minCol);
        r.SetMaxCol(static_cast<uint16_t>(maxCol + 1));
    }
}

// aMaxCol is the last column itself, so callers add 1 before storing it in a ROW record.
bool TCells::RowSpan(int32_t aRow, uint16_t& aMinCol, uint16_t& aMaxCol) const {
    if (!FRaw.IsEmpty()) return FRaw.RowSpan(aRow, aMinCol, aMaxCol);
    const TCellRecordList* cells = FCellList.RowList(static_cast<size_t>(aRow));
    if (cells == nullptr || cells->IsEmpty()) return false;
    aMinCol = 0xFFFF;
    aMaxCol = 0;
    for (const TCellRecord* c : *cells) {
        aMinCol = std::min(aMinCol, c->Column());
        aMaxCol = std::max(aMaxCol, c->Column());
    }
    return true;
}

// ---- TCells: saving ----

TCells::TBounds TCells::Bounds() const {
    // Left stays 0. Without ROW records Bottom is -1, which leaves Top above it, so the loops over
    // rows do nothing.
    TBounds b{0, static_cast<int32_t>(FRowList.Count()) - 1, 0, 0};
    while (b.Top <= b.Bottom && !FRowList.HasRow(b.Top)) ++b.Top;
    // The ROW records' spans, widened to the cells: writers that leave a ROW
    // record's columns at 0 still have every cell of the row saved.
    int32_t maxCol = MaxCol();
    for (int32_t row = b.Top; row <= b.Bottom; ++row)
        if (FRowList.HasRow(row)) maxCol = std::max<int32_t>(maxCol, FRowList[row].MaxCol());
    // Right is inclusive: a maxCol of 6 gives 5, and a sheet without columns gives 0 rather than
    // -1.
    b.Right = maxCol > 0 ? maxCol - 1 : 0;
    return b;
}

// Splits a row into runs of neighbouring cells that can share one multi-cell record and calls
// visit with the first and last index of each; a cell on its own has both equal. Saving and sizing
// both rely on it, so a change to the grouping reaches both alike.
template <class Visit>
void TCells::ForEachRun(const TCellRecordList& aList, const TBounds& b, Visit&& visit) {
    const size_t count = aList.Count();
    for (size_t first = 0; first < count; ++first) {
        const TCellRecord* cell = aList.Items(first);
        if (cell->Column() < b.Left || cell->Column() > b.Right) continue;
        size_t last = first;
        while (last + 1 < count && aList.Items(last)->CanJoinNext(aList.Items(last + 1), b.Right)) ++last;
        visit(first, last);
        // The loop's own step then goes on to the cell after the run.
        first = last;
    }
}

void TCells::SaveRowCells(TDataOutput& DataStream, const TCellRecordList& aList, const TBounds& b) const {
    ForEachRun(aList, b, [&](size_t first, size_t last) {
        if (first == last) {
            aList.Items(first)->SaveToStream(DataStream);
            return;
        }
        // The first cell writes the start of the shared record and needs the size of the whole
        // run, so it is added up before anything is written.
        int64_t size = aList.Items(first)->TotalSizeFirst() + aList.Items(last)->TotalSizeLast();
        for (size_t i = first + 1; i < last; ++i) size += aList.Items(i)->TotalSizeMid();
        aList.Items(first)->SaveFirstMul(DataStream, static_cast<int32_t>(size));
        for (size_t i = first + 1; i < last; ++i) aList.Items(i)->SaveMidMul(DataStream);
        aList.Items(last)->SaveLastMul(DataStream);
    });
}

// Must add up exactly what SaveRowCells writes for the same list and bounds, run by run.
int64_t TCells::RowCellsSize(const TCellRecordList& aList, const TBounds& b, bool NeedsRecalc) {
    int64_t size = 0;
    ForEachRun(aList, b, [&](size_t first, size_t last) {
        if (first == last) {
            size += aList.Items(first)->FixTotalSize(NeedsRecalc);
            return;
        }
        size += aList.Items(first)->TotalSizeFirst() + aList.Items(last)->TotalSizeLast();
        for (size_t i = first + 1; i < last; ++i) size += aList.Items(i)->TotalSizeMid();
    });
    return size;
}

void TCells::SaveToStream(TDataOutput& DataStream) {
    const TBounds b = Bounds();
    // The record holds one past the last row and column, while the bounds are inclusive.
    TDimensionsRecord::CreateFromData({static_cast<uint32_t>(b.Top), static_cast<uint32_t>(b.Bottom + 1),
                                       static_cast<uint16_t>(b.Left), static_cast<uint16_t>(b.Right + 1), 0})
        ->SaveToStream(DataStream);
    // Rows go out in blocks: the ROW records of a block first, then the cells of the same rows.
    // The last block is cut at Bottom.
    for (int32_t blockTop = b.Top; blockTop <= b.Bottom; blockTop += kRowBlockSize) {
        const int32_t blockBottom = std::min(blockTop + kRowBlockSize - 1, b.Bottom);
        for (int32_t row = blockTop; row <= blockBottom; ++row)
            if (FRowList.HasRow(row))
                FRowList[row].SaveToStream(DataStream, static_cast<uint16_t>(b.Left),
                                           static_cast<uint16_t>(b.Right + 1));
        for (int32_t row = blockTop; row <= blockBottom; ++row)
            if (const TCellRecordList* list = CellList().RowList(static_cast<size_t>(row)))
                SaveRowCells(DataStream, *list, b);
    }
}

// Has to match SaveToStream: the DIMENSIONS record with its 4-byte header, the ROW records and the
// cell runs. The ROW total needs no bounds, since Top and Bottom leave no record out.
int64_t TCells::FixTotalSize(bool NeedsRecalc) {
    constexpr int64_t kDimensionsSize = 4 + TDimensionsRecord::kDataSize;
    const TBounds b = Bounds();
    int64_t size = FRowList.TotalSize() + kDimensionsSize;
    const TCellList& cells = CellList();
    for (int32_t row = b.Top; row <= b.Bottom; ++row)
        if (const TCellRecordList* list = cells.RowList(static_cast<size_t>(row)))
            size += RowCellsSize(*list, b, NeedsRecalc);
    return size;
}

// ---- TCells: the rest ----

void TCells::Clear() {
    FRaw.Clear();
    // Lets the next load keep its cells as bytes again.
    FRawClosed = false;
    FCellList.Clear();
    FRowList.Clear();
}

// Adds to what is here already: existing ROW records stay, and the copied cells are appended to
// their rows.
void TCells::CopyFrom(const TCells& aSource) {
    XlsCheck(&aSource != this);
    FRowList.CopyFrom(aSource.FRowList);
    const TCellList& source = aSource.CellList();
    for (size_t row = 0; row < source.Count(); ++row)
        for (const TCellRecord* cell : *source.Items(row)) AddCell(CopyOf(*cell), static_cast<int32_t>(row));
}

void TCells::SetRowFormat(int32_t aRow, int32_t Value) {
    FRowList.AddRow(aRow).SetXF(static_cast<uint16_t>(Value));
    // Cells carry an XF of their own that hides the row's, so the existing ones are changed too.
    if (TCellRecordList* list = CellList().RowList(static_cast<size_t>(aRow)))
        for (TCellRecord* cell : *list) cell->SetXF(static_cast<uint16_t>(Value));
}

// ---- TCells: row and column edits ----

namespace {

// The cells a copy of a block takes: all of them, or only the formulas.
auto CopiedCells(bool OnlyFormulas) {
    // Captured by value, as the returned function outlives this call.
    return [OnlyFormulas](const TCellRecord& aCell) {
        return !OnlyFormulas || dynamic_cast<const TFormulaRecord*>(&aCell) != nullptr;
    };
}

}  // namespace

// Raises if an insertion would push a ROW record or cell past the last row, and changes nothing.
// For 10 rows the first to be pushed out is 65526, since 65526 + 10 is 65536; if DestRow lies
// further down, the search starts there, as rows before it don't move.
void TCells::CheckInsertRows(int32_t DestRow, int32_t aCount) const {
    // The ROW records move first, then the cells, each from the top down.
    const auto firstPushedOut = static_cast<size_t>(std::max(DestRow, kMaxRow + 1 - aCount));
    for (size_t row = firstPushedOut; row < FRowList.Count(); ++row)
        if (FRowList.HasRow(static_cast<int32_t>(row)))
            Raise(Msg::ErrTooManyEntries, static_cast<int32_t>(row) + aCount, kMaxRow);
    const TCellList& cells = CellList();
    for (size_t row = firstPushedOut; row < cells.Count(); ++row)
        if (cells.HasRecords(row)) Raise(Msg::ErrTooManyEntries, static_cast<int32_t>(row) + aCount, kMaxRow);
}

// Works like CheckInsertRows, but for columns: with 5 inserted, a cell in column 250 moves to 255
// and fits, while one in 251 raises an error. Cells before DestCol don't move and are passed over.
void TCells::CheckInsertCols(int32_t DestCol, int32_t aCount) const {
    // Rows from the top down, each row's cells in its order.
    for (const auto& list : CellList())
        for (const TCellRecord* cell : *list)
            if (cell->Column() >= DestCol && cell->Column() + aCount > kMaxCol)
                Raise(Msg::ErrTooManyEntries, cell->Column() + aCount, kMaxCol);
}

void TCells::InsertAndCopyRows(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aRowCount,
                               const TSheetInfo& SheetInfo, bool OnlyFormulas) {
    // CheckInsertRows searches in this order too, ROW records before cells; keep the two in step.
    FRowList.InsertAndCopyRows(FirstRow, LastRow, DestRow, aRowCount);
    CellList().InsertAndCopyRows(FirstRow, LastRow, DestRow, aRowCount, SheetInfo, CopiedCells(OnlyFormulas));
}

void TCells::InsertAndCopyCols(int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aColCount,
                               const TSheetInfo& SheetInfo, bool OnlyFormulas) {
    CellList().InsertAndCopyCols(FirstCol, LastCol, DestCol, aColCount, SheetInfo, CopiedCells(OnlyFormulas));
    const int32_t width = LastCol - FirstCol + 1;
    const int32_t inserted = aColCount * width;
    // Room is made before the copying, so the block's own column descriptions may have moved by
    // then.
    FColInfoList->ArrangeInsertCols(DestCol, inserted);
    // The block's descriptions, where they lie now.
    const int32_t blockFirst = FirstCol < DestCol ? FirstCol : FirstCol + inserted;
    // For columns 2 and 3 copied twice to column 1, four columns are inserted and the block now
    // starts at 6. A block that starts before DestCol hasn't moved.
    FColInfoList->CopyCols(blockFirst, blockFirst + width - 1, DestCol, aColCount);
    FixRowSpans();
}

void TCells::DeleteRows(int32_t aRow, int32_t aRowCount, const TSheetInfo& SheetInfo) {
    FRowList.DeleteRows(aRow, aRowCount);
    CellList().DeleteRows(aRow, aRowCount, SheetInfo);
}

void TCells::DeleteCols(int32_t aCol, int32_t aColCount, const TSheetInfo& SheetInfo) {
    CellList().DeleteCols(aCol, aColCount, SheetInfo);
    // Cells have moved or gone, so the ROW records' columns no longer fit them.
    FixRowSpans();
}

void TCells::ArrangeInsertRowsAndCols(int32_t InsRowPos, int32_t InsRowCount, int32_t InsColPos,
                                      int32_t InsColCount, const TSheetInfo& SheetInfo) {
    // ROW records hold no formulas: only the cells have anything to adjust.
    CellList().ArrangeInsertRowsAndCols(InsRowPos, InsRowCount, InsColPos, InsColCount, SheetInfo);
}

// Recomputes the columns of the ROW records that exist after a column edit; unlike FixRows it adds
// none. A row left without cells gets 0 and 0.
void TCells::FixRowSpans() {
    // From here RowSpan reads the cell lists, which column edits work on, and needs no index of
    // kept bytes.
    MakeRecords();
    for (size_t row = 0; row < FRowList.Count(); ++row) {
        if (!FRowList.HasRow(static_cast<int32_t>(row))) continue;
        TRowRecord& record = FRowList[static_cast<int32_t>(row)];
        uint16_t minCol = 0;
        uint16_t maxCol = 0;
        const bool hasCells = RowSpan(static_cast<int32_t>(row), minCol, maxCol);
        record.SetMinCol(hasCells ? minCol : 0);
        record.SetMaxCol(hasCells ? static_cast<uint16_t>(maxCol + 1) : 0);
    }
}

void TCells::SetColFormat(int32_t aCol, int32_t Value, int32_t DefColWidth) {
    // Covers positions without a cell, through DefaultXF, though a row's own format still goes
    // before it. The loop below handles cells that exist, as each has its own XF.
    FColInfoList->SetColFormat(aCol, Value, DefColWidth);
    for (const auto& list : CellList()) {
        size_t index;
        if (list->Find(aCol, index)) list->Items(index)->SetXF(static_cast<uint16_t>(Value));
    }
}

}  // namespace zoz

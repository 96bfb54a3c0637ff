/*
 * Runs a workbook through loading, saving and editing. Loading hands each section of the stream to
 * the globals or to a new sheet; saving settles sizes and offsets before the first byte goes out;
 * a row or column edit goes to the sheet itself, then to the other sheets, then to the defined
 * names. The sheet list and the globals' sheet directory run in parallel, so whatever adds or
 * removes a sheet must change both. Sheets are built on the globals and load against their string
 * table, so the globals come first and must outlive them.
 */
#include "zozUXlsWorkbook.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "zozUExcelRecords.h"
#include "zozUXlsAutoFilter.h"
#include "zozUXlsCarriedSheets.h"
#include "zozUXlsWorkSheet.h"

namespace zoz {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The decimal number one above the digits (which have no leading zeros).
WideString Increment(WideString digits) {
    // Works from the last digit leftwards: a 9 becomes 0 and carries, any other digit takes the
    // carry and ends the loop, so "129" gives "130". Kept as text, the number cannot overflow
    // however many digits a sheet name ends with.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != u'9') {
            ++digits[i];
            return digits;
        }
        digits[i] = u'0';
    }
    // Reached only when every digit was a 9 and has turned to 0: "99" is "00" by now and becomes
    // "100".
    digits.insert(digits.begin(), u'1');
    return digits;
}

// A code name for a sheet of that name that the set does not hold: the name
// itself, else its root (the name without trailing digits) followed by the
// numbers after the trailing digits, in turn.
WideString FreeCodeName(const WideString& aSheetName, const std::set<WideString>& aTaken) {
    size_t rootLength = aSheetName.size();
    while (rootLength > 0 && IsDigit(aSheetName[rootLength - 1])) --rootLength;
    const WideString root = aSheetName.substr(0, rootLength);
    const std::u16string_view digits = std::u16string_view(aSheetName).substr(rootLength);
    const size_t significant = digits.find_first_not_of(u'0');
    // Leading zeros go, as Increment requires, and a name with no trailing digits, or only zeros,
    // counts from 0. When taken, "Data" is followed by "Data1" and "Data007" by "Data8".
    WideString number = significant == digits.npos ? WideString(1, u'0') : WideString(digits.substr(significant));

    WideString candidate = aSheetName;
    // The set holds upper-cased names, so names that differ only in case clash. Each round tries a
    // higher number against a finite set, so the loop ends.
    while (aTaken.contains(UpperCase(candidate))) {
        number = Increment(std::move(number));
        candidate = root;
        candidate += number;
    }
    return candidate;
}

constexpr int32_t kLastRow = 65535;
constexpr int32_t kLastCol = 255;

// aCount copies of the block First..Last before Dest stay within 0..aLast,
// and Dest does not split the block.
bool ValidCopy(int32_t First, int32_t Last, int32_t Dest, int32_t aCount, int32_t aLast) {
    if (First < 0 || Last < First || Last > aLast || Dest < 0 || aCount < 0) return false;
    // A Dest equal to First puts the copies right before the block and Last + 1 puts them right
    // behind it; only the positions between would tear it apart.
    if (Dest > First && Dest <= Last) return false;
    // Multiplied in 64 bits, because a large count times a block of up to 65536 rows does not fit
    // in 32.
    return Dest + static_cast<int64_t>(aCount) * (Last - First + 1) <= aLast;
}

// The size of a band from aPos on, cut to the sheet; a band starting outside
// the sheet, or a negative size, fails with aMessage.
int32_t BandSize(int32_t aPos, int32_t aCount, int32_t aLast, Msg aMessage) {
    // A count of 0 passes before the position is looked at, so an edit of rows alone may carry any
    // column position.
    if (aCount == 0) return 0;
    if (aCount < 0) Raise(aMessage, aCount);
    if (aPos < 0 || aPos > aLast) Raise(aMessage, aPos);
    // With 65535 as the last row, a band of 100 rows from row 65530 on is cut to the 6 that exist.
    return std::min(aCount, aLast + 1 - aPos);
}

}  // namespace

TWorkbook::TWorkbook() = default;

TWorkbook::~TWorkbook() { FSheets.Clear(); }

// ---- Loading ----

void TWorkbook::LoadFromStream(TDataInput& DataStream) {
    // The sheets go first, since they refer to the globals cleared next.
    FSheets.Clear();
    FGlobals.Clear();
    TRecordHeader header;
    // The header is read one record ahead: LoadRecord consumes the record it describes and leaves
    // the next record's header in it, which is what the loop condition tests.
    ReadRecordHeader(DataStream, header);
    while (!DataStream.NextEof(3) && header.Id != 0) {
        std::unique_ptr<TBaseRecord> record = LoadRecord(DataStream, header);
        if (dynamic_cast<TBOFRecord*>(record.get()) != nullptr)
            LoadSection(DataStream, header, RecordAs<TBOFRecord>(record));
        else if (dynamic_cast<TEOFRecord*>(record.get()) == nullptr)
            Raise(Msg::ErrExcelInvalid);
        // The directory is empty until the globals are read, and 0 >= 0 would end the loop at
        // once; the first test prevents that.
        if (FGlobals.SheetCount() > 0 && SheetCount() >= FGlobals.SheetCount()) break;
    }
    // A stream without the globals' section (an empty one) is no workbook.
    if (FGlobals.BOF() == nullptr) Raise(Msg::ErrExcelInvalid);
    FGlobals.SST().SortWhenNeeded();
}

void TWorkbook::LoadSection(TDataInput& DataStream, TRecordHeader& RecordHeader, std::unique_ptr<TBOFRecord> First) {
    const uint16_t type = First->BOFType();
    // Sheets hold on to the globals' string table, which loading the globals
    // replaces: the globals come once, before every sheet.
    const bool globalsLoaded = FGlobals.BOF() != nullptr;
    // The two sides are equal in just the two bad cases: both true for a second globals section,
    // both false for a sheet that comes before the globals.
    if (globalsLoaded == (type == TBOFRecord::kGlobals)) Raise(Msg::ErrExcelInvalid);
    if (type == TBOFRecord::kGlobals)
        return FGlobals.LoadFromStream(DataStream, RecordHeader, std::move(First), FGlobals.SST());

    // A section of any other type still becomes a sheet of its own, so that positions in the list
    // keep matching the globals' directory.
    std::unique_ptr<TSheet> sheet;
    if (type == TBOFRecord::kWorksheet)
        sheet = std::make_unique<TWorkSheet>(FGlobals);
    else if (type == TBOFRecord::kChart)
        sheet = std::make_unique<TXlsChart>(FGlobals);
    else
        sheet = std::make_unique<TXlsUnsupportedSheet>(FGlobals);
    // The list takes over the pointer and not the object, so this reference stays good after the
    // move.
    TSheet& section = *sheet;
    FSheets.Add(std::move(sheet));
    section.LoadFromStream(DataStream, RecordHeader, std::move(First), FGlobals.SST());
}

// ---- Saving ----

void TWorkbook::AssignCodeNames() {
    // All existing code names, the workbook's own included, are gathered before any is given out.
    // Otherwise an early sheet could receive a name that a later sheet already has.
    std::set<WideString> taken;
    if (!FGlobals.CodeName().empty()) taken.insert(UpperCase(FGlobals.CodeName()));
    for (const auto& sheet : FSheets)
        if (const WideString name = sheet->CodeName(); !name.empty()) taken.insert(UpperCase(name));
    for (int32_t i = 0; i < SheetCount(); ++i) {
        TSheet& sheet = *FSheets[static_cast<size_t>(i)];
        if (!sheet.CodeName().empty()) continue;
        const WideString name = FreeCodeName(FGlobals.GetSheetName(i), taken);
        taken.insert(UpperCase(name));
        sheet.SetCodeName(name);
    }
}

void TWorkbook::CheckVisibility() {
    // Walking from the last sheet down leaves the lowest visible index here: with sheet 0 hidden
    // and sheets 1 and 2 visible it is 2, then 1. If all sheets are hidden and one is selected,
    // the selection error comes first.
    int32_t firstVisible = -1;
    for (int32_t i = SheetCount() - 1; i >= 0; --i) {
        if (FGlobals.GetSheetVisible(i) == TXlsSheetVisible::sv_Visible)
            firstVisible = i;
        else if (FSheets[static_cast<size_t>(i)]->Selected())
            Raise(Msg::ErrSelectVisibleSheet);
    }
    if (firstVisible < 0) Raise(Msg::ErrNoVisibleSheets);
    FGlobals.SetFirstSheetVisible(firstVisible);
}

void TWorkbook::SaveToStream(TDataOutput& DataStream, bool NeedsRecalc) {
    // Code names and row fixes come before any size is taken. The offsets below are sums of sizes,
    // so a section that grew afterwards would leave every later sheet's offset wrong.
    if (FGlobals.HasMacro()) AssignCodeNames();
    for (const auto& sheet : FSheets) sheet->FixRows();

    FGlobals.SST().FixRefs();
    // A running total: globals of 5000 bytes and a first sheet of 2000 place sheet 0 at 5000 and
    // sheet 1 at 7000.
    int64_t offset = FGlobals.TotalSize();
    if (FGlobals.SheetCount() != SheetCount()) Raise(Msg::ErrExcelInvalid);
    for (int32_t i = 0; i < SheetCount(); ++i) {
        FGlobals.SheetSetOffset(i, static_cast<uint32_t>(offset));
        offset += FSheets[static_cast<size_t>(i)]->FixTotalSize(NeedsRecalc);
    }
    // Nothing is written yet, so a refusal here leaves the output stream untouched.
    CheckVisibility();

    FGlobals.SaveToStream(DataStream);
    for (const auto& sheet : FSheets) sheet->SaveToStream(DataStream);
}

// ---- Queries ----

void TWorkbook::SetActiveSheet(int32_t Value) {
    for (const auto& sheet : FSheets) sheet->SetSelected(false);
    FGlobals.SetActiveSheet(Value);
    if (Value >= 0 && Value < SheetCount()) FSheets[static_cast<size_t>(Value)]->SetSelected(true);
}

bool TWorkbook::IsWorksheet(int32_t Index) const { return Index >= 0 && Index < SheetCount() && WorkSheets(Index); }

TWorkSheet* TWorkbook::WorkSheets(int32_t index) const {
    XlsCheck(index >= 0, Msg::ChkIndexOutOfRange);
    // TWorkSheet is final: its exact class is the whole test (a dynamic_cast
    // would walk the hierarchy on every cell read).
    static_assert(std::is_final_v<TWorkSheet>);
    TSheet* sheet = FSheets[static_cast<size_t>(index)];
    return typeid(*sheet) == typeid(TWorkSheet) ? static_cast<TWorkSheet*>(sheet) : nullptr;
}

// ---- Sheet edits ----

void TWorkbook::InsertSheets(int32_t CopyFrom, int32_t InsertBefore, int32_t SheetCount) {
    // The parameter SheetCount hides the method of that name, hence the explicit this.
    const int32_t count = this->SheetCount();
    if (CopyFrom >= count) Raise(Msg::ErrInvalidSheetNumber, CopyFrom, -1, count - 1);
    if (InsertBefore < 0 || InsertBefore > count) Raise(Msg::ErrInvalidSheetNumber, InsertBefore, 0, count);

    // Every new sheet is made before anything changes, so that a failure
    // leaves the workbook as it was.
    const TSheet* source = CopyFrom >= 0 ? FSheets[static_cast<size_t>(CopyFrom)] : nullptr;
    std::vector<std::unique_ptr<TSheet>> added;
    for (int32_t i = 0; i < SheetCount; ++i)
        added.push_back(source != nullptr ? source->CopyTo() : TWorkSheet::CreateFromData(FGlobals, FGlobals.SST()));

    // Read while CopyFrom still numbers the source; the insertion below may shift it.
    const uint16_t optionFlags = source != nullptr ? FGlobals.GetSheetOptionFlags(CopyFrom) : 0;
    // The globals go before the sheet list because they can refuse the new sheet count, and then
    // no sheet has been added yet.
    FGlobals.InsertSheets(CopyFrom, InsertBefore, optionFlags, MsgWide(Msg::TxtSheetPrefix), SheetCount);
    for (auto& sheet : added) FSheets.Insert(static_cast<size_t>(InsertBefore), std::move(sheet));
    if (source == nullptr) return;
    // Each copy's references to its source now point at the copy.
    const int32_t copied = CopyFrom < InsertBefore ? CopyFrom : CopyFrom + SheetCount;
    // The source is addressed by its position after the insertion: two copies made before sheet 1
    // move a source at 3 to 5, while a source at 0 stays where it is.
    for (int32_t i = 0; i < SheetCount; ++i)
        FSheets[static_cast<size_t>(InsertBefore + i)]->ArrangeCopySheet(
            FGlobals.References().SheetInfo(InsertBefore + i, copied, &FGlobals.Names()));
}

void TWorkbook::DeleteSheets(int32_t SheetPos, int32_t SheetCount) {
    if (SheetPos < 0 || SheetPos > this->SheetCount())
        Raise(Msg::ErrInvalidSheetNumber, SheetPos, 0, this->SheetCount());
    // The globals refuse a workbook with macros here, before any sheet is gone.
    FGlobals.DeleteSheets(SheetPos, SheetCount);
    // The list closes up after each deletion, so the position stays the same. Stopping at the end
    // of the list matches the way the globals cut the count.
    for (int32_t i = 0; i < SheetCount && SheetPos < this->SheetCount(); ++i) {
        // The drawing gives its pictures and shape ids back to the workbook.
        if (TWorkSheet* sheet = WorkSheets(SheetPos)) sheet->Drawing().Remove();
        FSheets.Delete(static_cast<size_t>(SheetPos));
    }
}

// ---- Row and column edits ----

void TWorkbook::CheckSheetNo(int32_t SheetNo) const {
    if (SheetNo < 0 || SheetNo >= SheetCount()) Raise(Msg::ErrInvalidSheetNumber, SheetNo, 0, SheetCount() - 1);
}

TSheetInfo TWorkbook::MakeSheetInfo(int32_t InsSheet, int32_t FormulaSheet) {
    // Callers pass -1 as FormulaSheet for the defined names, whose formulas lie on no sheet.
    return FGlobals.References().SheetInfo(InsSheet, FormulaSheet, &FGlobals.Names());
}

void TWorkbook::ArrangeOtherSheets(int32_t InsSheet, int32_t InsRowPos, int32_t InsRowCount, int32_t InsColPos,
                                   int32_t InsColCount) {
    // The edited sheet is left out because it has already adjusted its own references along with
    // its cells; a second pass would move them twice.
    for (int32_t i = 0; i < SheetCount(); ++i)
        if (i != InsSheet)
            FSheets[static_cast<size_t>(i)]->ArrangeInsertRowsAndCols(InsRowPos, InsRowCount, InsColPos, InsColCount,
                                                                      MakeSheetInfo(InsSheet, i));
}

void TWorkbook::InsertAndCopyRowsAndCols(int32_t SheetNo, int32_t FirstRow, int32_t LastRow, int32_t DestRow,
                                         int32_t aRowCount, int32_t FirstCol, int32_t LastCol, int32_t DestCol,
                                         int32_t aColCount, bool OnlyFormulas) {
    // Both blocks are tested even when one count is 0, so an edit of rows alone still needs a
    // valid column block, such as 0..0 before column 0.
    if (!ValidCopy(FirstRow, LastRow, DestRow, aRowCount, kLastRow) ||
        !ValidCopy(FirstCol, LastCol, DestCol, aColCount, kLastCol))
        Raise(Msg::ErrInvalidInsertAndCopyRows);
    CheckSheetNo(SheetNo);
    // Three copies of rows 2..4 insert 9 rows. The product fits in 32 bits because ValidCopy has
    // bounded it by the sheet size.
    const int32_t rowsInserted = aRowCount * (LastRow - FirstRow + 1);
    const int32_t colsInserted = aColCount * (LastCol - FirstCol + 1);
    // Taken before anything moves, because FitAutoFilter needs the old range once the edit is
    // done.
    const std::optional<TXlsCellRange> filter = AutoFilterRange(SheetNo);
    FSheets[static_cast<size_t>(SheetNo)]->InsertAndCopyRowsAndCols(FirstRow, LastRow, DestRow, aRowCount, FirstCol,
                                                                    LastCol, DestCol, aColCount,
                                                                    MakeSheetInfo(SheetNo, SheetNo), OnlyFormulas);
    ArrangeOtherSheets(SheetNo, DestRow, rowsInserted, DestCol, colsInserted);
    FGlobals.InsertAndCopyRowsAndCols(FirstRow, LastRow, DestRow, aRowCount, FirstCol, LastCol, DestCol, aColCount,
                                      MakeSheetInfo(SheetNo, -1));
    FitAutoFilter(SheetNo, filter, DestCol, colsInserted);
}

void TWorkbook::DeleteRowsAndCols(int32_t SheetNo, int32_t aRow, int32_t aRowCount, int32_t aCol,
                                  int32_t aColCount) {
    CheckSheetNo(SheetNo);
    // Both bands are checked and cut before the first change, so a bad row or column leaves the
    // workbook as it was.
    const int32_t rows = BandSize(aRow, aRowCount, kLastRow, Msg::ErrInvalidRow);
    const int32_t cols = BandSize(aCol, aColCount, kLastCol, Msg::ErrInvalidColumn);
    const std::optional<TXlsCellRange> filter = AutoFilterRange(SheetNo);
    FSheets[static_cast<size_t>(SheetNo)]->DeleteRowsAndCols(aRow, rows, aCol, cols, MakeSheetInfo(SheetNo, SheetNo));
    // A deletion is an insertion with a negative count: 3 rows deleted from row 5 on are passed as
    // 5 and -3.
    ArrangeOtherSheets(SheetNo, aRow, -rows, aCol, -cols);
    FGlobals.DeleteRowsAndCols(aRow, rows, aCol, cols, MakeSheetInfo(SheetNo, -1));
    FitAutoFilter(SheetNo, filter, aCol, -cols);
}

std::optional<TXlsCellRange> TWorkbook::AutoFilterRange(int32_t SheetNo) {
    // Charts and unsupported sheets yield no range, and FitAutoFilter passes over them by the same
    // test.
    TWorkSheet* sheet = WorkSheets(SheetNo);
    return sheet != nullptr ? TAutoFilter(FGlobals, SheetNo, *sheet).Range() : std::nullopt;
}

void TWorkbook::FitAutoFilter(int32_t SheetNo, const std::optional<TXlsCellRange>& aBefore, int32_t aColPos,
                              int32_t aColCount) {
    if (TWorkSheet* sheet = WorkSheets(SheetNo))
        TAutoFilter(FGlobals, SheetNo, *sheet).Fit(aBefore, aColPos, aColCount);
}

void TWorkbook::InsertHPageBreak(int32_t SheetNo, int32_t aRow) {
    CheckSheetNo(SheetNo);
    // Only the sheet number is checked at this level; the row goes to the sheet as given.
    FSheets[static_cast<size_t>(SheetNo)]->InsertHPageBreak(aRow);
}

void TWorkbook::InsertVPageBreak(int32_t SheetNo, int32_t aCol) {
    CheckSheetNo(SheetNo);
    FSheets[static_cast<size_t>(SheetNo)]->InsertVPageBreak(aCol);
}

}  // namespace zoz

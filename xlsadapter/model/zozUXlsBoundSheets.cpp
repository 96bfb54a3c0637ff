/*
 * Keeps two collections in step: the BOUNDSHEET records in sheet order and the sorted list of
 * their names. Adding, inserting, deleting and renaming touch the name list before the records, so
 * a duplicate is rejected while the records are still unchanged. Callers address a sheet by its
 * index, and its name is read from the record.
 */
#include "zozUXlsBoundSheets.h"

#include "zozUXlsStrings.h"

namespace zoz {

std::unique_ptr<TBoundSheetRecord> NewBoundSheetRecord(uint32_t aOffset, uint16_t aOptionFlags,
                                                       std::u16string_view aName) {
    // Starts with just the fixed fields in front of the name; AppendTo then adds the name behind
    // them.
    TBytes data(TBoundSheetRecord::kOffSheetName);
    SetCardinal(data, TBoundSheetRecord::kOffOffset, aOffset);
    SetWord(data, TBoundSheetRecord::kOffOptionFlags, aOptionFlags);
    TExcelString(1, aName).AppendTo(data);
    return std::make_unique<TBoundSheetRecord>(TBoundSheetRecord::kId, std::move(data));
}

void TBoundSheetList::Add(std::unique_ptr<TBoundSheetRecord> aRecord) {
    XlsCheck(aRecord != nullptr);
    FSheetNames.Add(aRecord->SheetName());
    FBoundSheets.Add(std::move(aRecord));
}

WideString TBoundSheetList::InsertSheet(size_t BeforeSheet, uint16_t OptionFlags, std::u16string_view SheetName) {
    XlsCheck(BeforeSheet <= FBoundSheets.Count(), Msg::ChkIndexOutOfRange);
    WideString name = FSheetNames.AddUniqueName(SheetName);
    try {
        // The record takes the name that was registered, which may differ from the requested root.
        // Its stream position is 0 until SetOffset stores another.
        FBoundSheets.Insert(BeforeSheet, NewBoundSheetRecord(0, OptionFlags, name));
    } catch (...) {
        // Without this the name would stay registered with no sheet behind it and count as taken.
        FSheetNames.DeleteSheet(name);
        throw;
    }
    return name;
}

void TBoundSheetList::DeleteSheet(size_t SheetIndex) {
    // Must come first, as the name is read from the record that the next line deletes.
    FSheetNames.DeleteSheet(SheetName(SheetIndex));
    FBoundSheets.Delete(SheetIndex);
}

void TBoundSheetList::Clear() {
    FBoundSheets.Clear();
    FSheetNames.Clear();
}

WideString TBoundSheetList::SheetName(size_t SheetIndex) const {
    return FBoundSheets[SheetIndex]->SheetName();
}

void TBoundSheetList::SetSheetName(size_t SheetIndex, std::u16string_view aName) {
    const TBoundSheetRecord& old = *FBoundSheets[SheetIndex];
    const WideString oldName = old.SheetName();
    const WideString newName = TSheetNameList::MakeValidSheetName(aName);
    // Compared after the clean-up, so "a/b" given to a sheet named "a_b" changes nothing.
    if (newName == oldName) return;
    // Built before the name list changes, so a failure leaves both as they were.
    std::unique_ptr<TBoundSheetRecord> renamed = NewBoundSheetRecord(old.Offset(), old.OptionFlags(), newName);
    FSheetNames.Rename(oldName, newName);
    // Replacing the record keeps the list's running size right.
    FBoundSheets.SetItem(SheetIndex, std::move(renamed));
}

uint16_t TBoundSheetList::OptionFlags(size_t SheetIndex) const {
    return FBoundSheets[SheetIndex]->OptionFlags();
}

TXlsSheetVisible TBoundSheetList::SheetVisible(size_t SheetIndex) const {
    switch (OptionFlags(SheetIndex) & kSheetVisibilityMask) {
        case 1: return TXlsSheetVisible::sv_Hidden;
        case 2: return TXlsSheetVisible::sv_VeryHidden;
        default: return TXlsSheetVisible::sv_Visible;
    }
}

void TBoundSheetList::SetSheetVisible(size_t SheetIndex, TXlsSheetVisible aValue) {
    TBoundSheetRecord& r = *FBoundSheets[SheetIndex];
    // Replaces bits 0-1 and keeps the others: 0x0102 set to sv_Hidden becomes 0x0101.
    r.SetOptionFlags(static_cast<uint16_t>((r.OptionFlags() & ~kSheetVisibilityMask) | static_cast<uint16_t>(aValue)));
}

void TBoundSheetList::SetOffset(size_t SheetIndex, uint32_t aOffset) {
    FBoundSheets[SheetIndex]->SetOffset(aOffset);
}

}  // namespace zoz

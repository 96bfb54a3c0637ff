/*
 * Splits the globals section into typed lists on loading and joins them into one section again on
 * saving. TakeRecord gives each record to the sheet directory, names, fonts, formats, XFs,
 * strings, references or drawings, and the rest to FMiscRecords in stream order. The fonts,
 * formats and XFs leave a placeholder in FMiscRecords that marks where their list is written back.
 * A few single records are also reached through raw pointers into FMiscRecords, which are null
 * when the file has no such record. Sheet insertions change the references, the directory and the
 * names, in that order.
 */
#include "zozUXlsWorkbookGlobals.h"

#include <algorithm>
#include <array>
#include <optional>

#include "zozUExcelRecords.h"

namespace zoz {

namespace {

template <class T>
T* As(const std::unique_ptr<TBaseRecord>& aRecord) {
    // Only looks: the caller keeps the record, and null means that it is of another type.
    return dynamic_cast<T*>(aRecord.get());
}

// Hands over a record already known to be a T.
template <class T>
std::unique_ptr<T> Owned(std::unique_ptr<TBaseRecord>& aRecord) {
    // The cast is unchecked, so As must have succeeded first. The release leaves aRecord null,
    // which is why TakeRecord returns right after each use.
    return std::unique_ptr<T>(static_cast<T*>(aRecord.release()));
}

size_t ToIndex(int32_t index) {
    // Cast without this test, a negative index would become a huge position.
    XlsCheck(index >= 0, Msg::ChkIndexOutOfRange);
    return static_cast<size_t>(index);
}

}  // namespace

TWorkbookGlobals::TWorkbookGlobals() = default;

TWorkbookGlobals::~TWorkbookGlobals() {
    // The placeholders refer to the sub-lists: they go first.
    FMiscRecords.Clear();
}

void TWorkbookGlobals::Clear() {
    TBaseSection::Clear();
    // These point at records that FMiscRecords owns, so they must be reset whenever that list is
    // cleared or they would dangle.
    FWindow1 = nullptr;
    F1904 = nullptr;
    FBookBool = nullptr;
    FPrecision = nullptr;
    FPaletteCache = nullptr;
    // Cleared ahead of the fonts, formats and XFs, because its placeholders refer to those lists.
    FMiscRecords.Clear();
    FBoundSheets.Clear();
    FNames.Clear();
    FDrawingGroup.Clear();
    FXF.Clear();
    FFonts.Clear();
    FFormats.Clear();
    // The table is replaced and not emptied, so a reference to the old one is dead from here on,
    // and sheets loaded against it must be gone already.
    FSST = std::make_unique<TSST>();
    FReferences.Clear();
    FPaletteIndex = 0;
    FHasMacro = false;
    FIsXltTemplate = false;
    FCodeName.clear();
}

// ---- Loading ----

void TWorkbookGlobals::LoadFromStream(TDataInput& DataStream, TRecordHeader& RecordHeader,
                                      std::unique_ptr<TBOFRecord> First, TSST& /*SST*/) {
    // TWorkbook passes this object's own string table as the last argument, and Clear destroys it.
    // The parameter must therefore stay unused; strings are loaded into the new FSST.
    Clear();
    uint16_t id = 0;
    do {
        // Saved first, because LoadRecord moves the header on to the next record. The loop thus
        // ends after the EOF record itself has been taken.
        id = RecordHeader.Id;
        TakeRecord(LoadRecord(DataStream, RecordHeader));
    } while (id != TEOFRecord::kId);
    PlaceSubLists();
    FDrawingGroup.EndLoad();
    // Set last, since TWorkbook takes a BOF as the sign that the globals are loaded; a load that
    // fails on the way leaves none.
    FBOF = std::move(First);
}

void TWorkbookGlobals::NoteRecord(const TBaseRecord& aRecord) {
    // Depends on TakeRecord calling this before it stores the record: the list is still empty at
    // its first record, so each list gets one placeholder, at the place of that record.
    const auto place = [this](TBaseRecordList& list) {
        if (list.IsEmpty()) FMiscRecords.Add(TSubListRecord::CreateAndAssign(&list));
    };
    // The placeholder goes in before FPaletteIndex is taken below, so after the first XF the index
    // lies right behind it. A STYLE is not stored yet at that point, so there the index is the
    // place the STYLE is about to take.
    if (dynamic_cast<const TXFRecord*>(&aRecord) != nullptr) place(FXF);
    if (dynamic_cast<const TFontRecord*>(&aRecord) != nullptr) place(FFonts);
    if (dynamic_cast<const TFormatRecord*>(&aRecord) != nullptr) place(FFormats);
    // A PALETTE created later goes where the cell formats end: after the
    // last XF, or just before the last STYLE.
    if (dynamic_cast<const TXFRecord*>(&aRecord) != nullptr || dynamic_cast<const TStyleRecord*>(&aRecord) != nullptr)
        FPaletteIndex = FMiscRecords.Count();
    // The flag makes TWorkbook::SaveToStream give every sheet a code name and makes DeleteSheets
    // refuse.
    if (dynamic_cast<const TObProjRecord*>(&aRecord) != nullptr) FHasMacro = true;
    if (const auto* codeName = dynamic_cast<const TCodeNameRecord*>(&aRecord)) FCodeName = codeName->SheetName();
}

void TWorkbookGlobals::TakeRecord(std::unique_ptr<TBaseRecord> aRecord) {
    // Must come first: the branches below move the record away, and the placeholder logic needs
    // the lists as they were before it.
    NoteRecord(*aRecord);
    // The section's own BOF arrives separately as First, so one found here means a section nested
    // in the globals.
    if (As<TBOFRecord>(aRecord)) Raise(Msg::ErrExcelInvalid);
    if (As<TIgnoreRecord>(aRecord)) return;
    if (As<TBoundSheetRecord>(aRecord)) return FBoundSheets.Add(Owned<TBoundSheetRecord>(aRecord));
    if (As<TNameRecord>(aRecord)) return void(FNames.Add(Owned<TNameRecord>(aRecord)));
    if (As<TXFRecord>(aRecord)) return void(FXF.Add(Owned<TXFRecord>(aRecord)));
    if (As<TFontRecord>(aRecord)) return void(FFonts.Add(Owned<TFontRecord>(aRecord)));
    if (As<TFormatRecord>(aRecord)) return void(FFormats.Add(Owned<TFormatRecord>(aRecord)));
    if (As<TEOFRecord>(aRecord)) return void(FEOF = Owned<TEOFRecord>(aRecord));
    // The string table, like the drawing group and the template mark below, is only read from its
    // record, which is freed on return; saving writes these anew from what was kept.
    if (const auto* sst = As<TSSTRecord>(aRecord)) return FSST->Load(*sst);
    if (As<TSupBookRecord>(aRecord)) return FReferences.AddSupBook(Owned<TSupBookRecord>(aRecord));
    if (As<TExternNameRecord>(aRecord)) return FReferences.AddExternName(Owned<TExternNameRecord>(aRecord));
    if (As<TXctRecord>(aRecord) || As<TCrnRecord>(aRecord)) return FReferences.AddCachedCells(std::move(aRecord));
    if (As<TExternSheetRecord>(aRecord)) return FReferences.AddExternRef(Owned<TExternSheetRecord>(aRecord));
    if (const auto* group = As<TDrawingGroupRecord>(aRecord)) return FDrawingGroup.LoadFromStream(*group);
    if (As<TTemplateRecord>(aRecord)) return void(FIsXltTemplate = true);

    // The pointers are taken before the record moves into the list and stay valid, as the list
    // owns the same object. If a file repeats one of these records, the last one is used while all
    // of them are written back.
    if (auto* r = As<TWindow1Record>(aRecord)) FWindow1 = r;
    if (auto* r = As<T1904Record>(aRecord)) F1904 = r;
    if (auto* r = As<TBookBoolRecord>(aRecord)) FBookBool = r;
    if (auto* r = As<TPrecisionRecord>(aRecord)) FPrecision = r;
    if (auto* r = As<TPaletteRecord>(aRecord)) FPaletteCache = r;
    FMiscRecords.Add(std::move(aRecord));
}

std::optional<size_t> TWorkbookGlobals::PlaceholderIndex(const TBaseRecordList& aList) const {
    for (size_t i = 0; i < FMiscRecords.Count(); ++i) {
        const auto* p = dynamic_cast<const TSubListRecord*>(FMiscRecords[i]);
        // Compares addresses, not contents, so two empty lists are still told apart. The index
        // holds only until the next insertion or deletion in FMiscRecords.
        if (p != nullptr && p->SubList() == &aList) return i;
    }
    return std::nullopt;
}

void TWorkbookGlobals::PlaceSubLists() {
    // A list that had no record in the file still needs a place to be written
    // once records are added to it: next to its neighbours in the order the
    // format records take in a workbook, or where a new PALETTE would go.
    const std::array<TBaseRecordList*, 3> order = {&FFonts, &FFormats, &FXF};
    // In a file with XFs alone, their placeholder at 4, the fonts go in at 4 and push it to 5,
    // then the formats go in at 5 and push it to 6. The result is fonts, formats, XFs at 4, 5 and
    // 6.
    for (size_t i = 0; i < order.size(); ++i) {
        if (PlaceholderIndex(*order[i])) continue;
        size_t at = FPaletteIndex;
        if (i > 0) {
            // The list before this one has a placeholder by now, found in the file or added in the
            // previous round, so the optional is never empty.
            at = *PlaceholderIndex(*order[i - 1]) + 1;
        } else if (const auto next = PlaceholderIndex(FFormats)) {
            at = *next;
        } else if (const auto last = PlaceholderIndex(FXF)) {
            at = *last;
        }
        FMiscRecords.Insert(at, TSubListRecord::CreateAndAssign(order[i]));
        // An insertion at or before the palette's place pushes it back by one. With none of the
        // three lists in the file and an index of 3, they land at 3, 4 and 5 and a new PALETTE
        // would go to 6.
        if (at <= FPaletteIndex) ++FPaletteIndex;
    }
}

// ---- Saving ----

int64_t TWorkbookGlobals::TotalSize() {
    // Must equal the bytes SaveToStream writes, because the first sheet's offset is this sum. The
    // fonts, formats and XFs are added on their own, so a placeholder in FMiscRecords must not
    // count its list again.
    return TBaseSection::TotalSize() + TTemplateRecord::GetSize(FIsXltTemplate) + FSST->TotalSize() +
           FReferences.TotalSize() + FBoundSheets.TotalSize() + FMiscRecords.TotalSize() + FNames.TotalSize() +
           FDrawingGroup.TotalSize() + FXF.TotalSize() + FFonts.TotalSize() + FFormats.TotalSize();
}

// A cell range does not narrow the globals: the whole section is counted here and written by
// SaveRangeToStream.
int64_t TWorkbookGlobals::TotalRangeSize(const TXlsCellRange& /*CellRange*/) { return TotalSize(); }

void TWorkbookGlobals::SaveToStream(TDataOutput& DataStream) {
    if (FBOF == nullptr || FEOF == nullptr) Raise(Msg::ErrSectionNotLoaded);
    FBOF->SaveToStream(DataStream);
    if (FIsXltTemplate) TTemplateRecord::SaveNewRecord(DataStream);
    // Writes the fonts, formats and XFs too, through their placeholders, which is why they have no
    // line of their own here. A list without a placeholder would be counted in TotalSize but never
    // written.
    FMiscRecords.SaveToStream(DataStream);
    FBoundSheets.SaveToStream(DataStream);
    FReferences.SaveToStream(DataStream);
    FNames.SaveToStream(DataStream);
    FDrawingGroup.SaveToStream(DataStream);
    FSST->SaveToStream(DataStream);
    FEOF->SaveToStream(DataStream);
}

void TWorkbookGlobals::SaveRangeToStream(TDataOutput& DataStream, const TXlsCellRange& /*CellRange*/) {
    SaveToStream(DataStream);
}

// ---- Sheet directory ----

WideString TWorkbookGlobals::GetSheetName(int32_t index) const { return FBoundSheets.SheetName(ToIndex(index)); }

void TWorkbookGlobals::SetSheetName(int32_t index, std::u16string_view Value) {
    FBoundSheets.SetSheetName(ToIndex(index), Value);
}

TXlsSheetVisible TWorkbookGlobals::GetSheetVisible(int32_t index) const {
    return FBoundSheets.SheetVisible(ToIndex(index));
}

void TWorkbookGlobals::SetSheetVisible(int32_t index, TXlsSheetVisible Value) {
    FBoundSheets.SetSheetVisible(ToIndex(index), Value);
}

uint16_t TWorkbookGlobals::GetSheetOptionFlags(int32_t index) const {
    return FBoundSheets.OptionFlags(ToIndex(index));
}

void TWorkbookGlobals::SheetSetOffset(int32_t index, uint32_t Offset) {
    FBoundSheets.SetOffset(ToIndex(index), Offset);
}

void TWorkbookGlobals::InsertSheets(int32_t CopyFrom, int32_t BeforeSheet, uint16_t OptionFlags,
                                    std::u16string_view Name, int32_t SheetCount) {
    const size_t before = ToIndex(BeforeSheet);
    // The references first: a sheet count they cannot hold changes nothing.
    FReferences.InsertSheets(BeforeSheet, SheetCount);
    for (int32_t i = 0; i < SheetCount; ++i) FBoundSheets.InsertSheet(before, OptionFlags, Name);
    // The copied sheet as numbered after the insertion.
    const int32_t copied = CopyFrom < BeforeSheet ? CopyFrom : CopyFrom + SheetCount;
    // CopyFrom keeps the old numbering while SheetInfo gets the new one: one copy of sheet 2
    // inserted before sheet 0 passes 2 and 3. A negative CopyFrom is below every position and
    // stays negative.
    FNames.InsertSheets(CopyFrom, BeforeSheet, FReferences.SheetInfo(-1, copied, nullptr), SheetCount);
}

void TWorkbookGlobals::DeleteSheets(int32_t SheetIndex, int32_t SheetCount) {
    if (FHasMacro) Raise(Msg::ErrCantDeleteSheetWithMacros);
    const size_t first = ToIndex(SheetIndex);
    XlsCheck(first <= FBoundSheets.Count(), Msg::ChkIndexOutOfRange);
    // A negative count becomes 0 and a large one stops at the end: with 5 sheets, deleting 4 from
    // sheet 3 on removes 2. The check above keeps the unsigned subtraction from wrapping.
    const size_t count = std::min(static_cast<size_t>(std::max(SheetCount, 0)), FBoundSheets.Count() - first);
    // A negative count tells the references that sheets are removed.
    FReferences.InsertSheets(SheetIndex, -static_cast<int32_t>(count));
    for (size_t i = 0; i < count; ++i) FBoundSheets.DeleteSheet(first);
}

// ---- Window and options ----

int32_t TWorkbookGlobals::ActiveSheet() const { return FWindow1 != nullptr ? FWindow1->ActiveSheet() : 0; }

void TWorkbookGlobals::SetActiveSheet(int32_t Value) {
    // Without a WINDOW1 record the value is dropped and ActiveSheet goes on answering 0; no record
    // is made for it.
    if (FWindow1 != nullptr) FWindow1->SetActiveSheet(static_cast<uint16_t>(Value));
}

void TWorkbookGlobals::SetFirstSheetVisible(int32_t index) {
    if (FWindow1 != nullptr) FWindow1->SetFirstSheetVisible(static_cast<uint16_t>(index));
}

bool TWorkbookGlobals::Is1904() const { return F1904 != nullptr && F1904->Is1904(); }

void TWorkbookGlobals::SetIs1904(bool Value) {
    // Like the two option setters below, this changes only a record the file brought along.
    // Without it the getter answers false even after a call with true.
    if (F1904 != nullptr) F1904->SetIs1904(Value);
}

bool TWorkbookGlobals::PrecisionAsDisplayed() const {
    return FPrecision != nullptr && FPrecision->PrecisionAsDisplayed();
}

void TWorkbookGlobals::SetPrecisionAsDisplayed(bool Value) {
    if (FPrecision != nullptr) FPrecision->SetPrecisionAsDisplayed(Value);
}

bool TWorkbookGlobals::SaveExternalLinkValues() const {
    return FBookBool != nullptr && FBookBool->SaveExternalLinkValues();
}

void TWorkbookGlobals::SetSaveExternalLinkValues(bool Value) {
    if (FBookBool != nullptr) FBookBool->SetSaveExternalLinkValues(Value);
}

// ---- Palette ----

uint32_t TWorkbookGlobals::GetColorPalette(int32_t Index) const {
    // Reading never creates a PALETTE; the standard colours answer until SetColorPalette makes
    // one.
    return FPaletteCache != nullptr ? FPaletteCache->GetColor(Index) : DefaultPaletteColor(Index);
}

void TWorkbookGlobals::SetColorPalette(int32_t Index, uint32_t Value) {
    if (FPaletteCache != nullptr) return FPaletteCache->SetColor(Index, Value);
    // Set before the record joins the list, so a bad index adds nothing.
    std::unique_ptr<TPaletteRecord> palette = TPaletteRecord::CreateStandard();
    palette->SetColor(Index, Value);
    FPaletteCache = palette.get();
    // FPaletteIndex is not moved on, because it has served its purpose: from now on FPaletteCache
    // is set and later calls return at the top.
    FMiscRecords.Insert(FPaletteIndex, std::move(palette));
}

// ---- Defined names ----

void TWorkbookGlobals::InsertAndCopyRowsAndCols(int32_t FirstRow, int32_t LastRow, int32_t DestRow,
                                                int32_t aRowCount, int32_t FirstCol, int32_t LastCol,
                                                int32_t DestCol, int32_t aColCount, const TSheetInfo& SheetInfo) {
    // For the names only the space made counts, not what is copied into it: columns 1..2 taken 4
    // times shift what lies from DestCol on by 8.
    const int32_t rows = (LastRow - FirstRow + 1) * aRowCount;
    const int32_t cols = (LastCol - FirstCol + 1) * aColCount;
    for (TNameRecord* name : FNames) name->ArrangeInsertRowsAndCols(DestRow, rows, DestCol, cols, SheetInfo);
}

void TWorkbookGlobals::DeleteRowsAndCols(int32_t aRow, int32_t aRowCount, int32_t aCol, int32_t aColCount,
                                         const TSheetInfo& SheetInfo) {
    // The counts arrive positive and are negated here, so a caller that passed negative ones would
    // insert instead.
    for (TNameRecord* name : FNames) name->ArrangeInsertRowsAndCols(aRow, -aRowCount, aCol, -aColCount, SheetInfo);
}

TNameRecord* TWorkbookGlobals::GetName(int32_t sheet, std::u16string_view aName) const {
    const WideString wanted = UpperCase(aName);
    // Searched from the end, so the last of several equal names is found. The scope must match
    // exactly: a name of one sheet does not answer for another sheet or for the workbook.
    for (size_t i = FNames.Count(); i-- > 0;) {
        TNameRecord* name = FNames[i];
        if (name->RangeSheet() == sheet && UpperCase(name->Name()) == wanted) return name;
    }
    return nullptr;
}

namespace {

constexpr size_t kMaxRangeNameLength = 254;
constexpr char16_t kLastBuiltInNameCode = 13;

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Characters no range name may hold.
bool IsForbiddenInRangeName(char16_t c) {
    if (c <= 0x2F) return true;                // controls, space and punctuation up to "/"
    if (c >= 0x3A && c <= 0x3E) return true;   // : ; < = >
    // Of this range only the micro sign passes, and everything from 0xC0 up is allowed. In the
    // ASCII part the question mark, backslash, caret, underscore, backquote and vertical bar
    // remain usable.
    if (c >= 0x7F && c <= 0xBF) return c != 0xB5;
    return c == 0x40 || c == 0x5B || c == 0x5D || c == 0x7B || c == 0x7D || c == 0x7E || c == 0xA0;
}

// True for an empty text as well, so callers must check the length themselves.
bool AllDigits(std::u16string_view s) { return std::ranges::all_of(s, IsDigit); }

// A letter followed by digits, or two letters followed by at least one digit.
bool LooksLikeCellReference(std::u16string_view name) {
    // The caller has already made sure that the first character is a letter. "A1" and "AB12" are
    // taken for cells; "AB" has no row and "ABC1" has three letters, more than any column of a
    // 256-column sheet, so both are allowed.
    if (name.size() < 2) return false;
    if (IsAsciiLetter(name[1])) return name.size() >= 3 && AllDigits(name.substr(2));
    return AllDigits(name.substr(1));
}

}  // namespace

bool TWorkbookGlobals::IsValidRangeName(std::u16string_view Name, int32_t& OptionFlags) {
    if (Name.empty() || Name.size() > kMaxRangeNameLength) return false;
    if (Name == u"R" || Name == u"r") return false;
    // Built-in names are single control codes, which the character test below would refuse, so
    // they are accepted before it. The flag is added to the caller's options, and no other bit is
    // touched.
    if (Name.size() == 1 && Name[0] <= kLastBuiltInNameCode) {
        OptionFlags |= TNameRecordLayout::kOptBuiltIn;
        return true;
    }
    if (std::ranges::any_of(Name, IsForbiddenInRangeName)) return false;
    // With the forbidden characters gone, this turns away a leading digit or question mark.
    if (Name[0] < u'A') return false;
    // A name that starts with an underscore, a backslash or a letter outside ASCII cannot be read
    // as a cell, so the last test is not needed.
    if (!IsAsciiLetter(Name[0])) return true;
    return !LooksLikeCellReference(Name);
}

namespace {

constexpr uint16_t xlr_COUNTRY = 0x008C;

}  // namespace

void TWorkbookGlobals::AddName(const TXlsNamedRange& Range, TParseContext& CellList) {
    // A copy, because the validity check may add the built-in flag to its options.
    TXlsNamedRange range = Range;
    const bool valid = IsValidRangeName(range.Name, range.OptionFlags);
    // Every negative sheet index means the whole workbook and is looked up as -1. The verdict on
    // the name is not used when it exists already, so a name from the file can be redefined even
    // if the rules for new ones would refuse it.
    if (const TNameRecord* existing = GetName(std::max(range.NameSheetIndex, -1), range.Name)) {
        size_t at = 0;
        while (FNames[at] != existing) ++at;
        // Replaced in place and not removed and added again: formulas refer to a name by its
        // position in the list, which must not change.
        FNames.SetItem(at, TNameRecord::CreateFromData(range, FBoundSheets, CellList));
        return;
    }
    if (!valid) Raise(Msg::ErrInvalidNamedRange, range.Name);
    std::unique_ptr<TNameRecord> name = TNameRecord::CreateFromData(range, FBoundSheets, CellList);
    // Asked before the record is moved into the list, as the pointer is empty afterwards.
    const bool builtIn = name->IsBuiltIn();
    FNames.Add(std::move(name));
    if (!builtIn) return;
    // Only a newly added built-in name gets this far, and at most one COUNTRY record, the last in
    // the list, is removed for it.
    for (size_t i = FMiscRecords.Count(); i-- > 0;) {
        if (FMiscRecords[i]->Id() != xlr_COUNTRY) continue;
        FMiscRecords.Delete(i);
        return;
    }
}

}  // namespace zoz

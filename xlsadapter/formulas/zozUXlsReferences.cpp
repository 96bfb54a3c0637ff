/*
 * Turns the sheet and name indexes that formulas carry into sheet numbers, quoted prefixes and
 * names, and keeps the tables behind them ready to be written back. Loading order matters: a
 * SUPBOOK must be added before the names and cached cells that belong to it, because these attach
 * to the last one in the list. An entry points at its SUPBOOK by list position, and FLocalSupBook
 * holds the position of this workbook's own. That position decides which entries are shifted when
 * sheets change and which can be reused for new formulas. Text lookups go from the entry to its
 * SUPBOOK and then decode the stored strings again on each call.
 */
#include "zozUXlsReferences.h"

#include <algorithm>
#include <array>

#include "zozUXlsStrings.h"

namespace zoz {

namespace {

// Property names of the index messages.
constexpr const char* kSheetReferenceProperty = "Sheet Reference";
constexpr const char* kNameIndexProperty = "Name Index";
constexpr const char* kSupBookProperty = "idx";

// Width of the character count of the strings of a SUPBOOK.
constexpr TStrLenLength kSupBookStrLen = 2;

// The first character of a stored workbook path: an encoded path, or a
// reference to no workbook file.
constexpr char16_t kPathNone = 0x00;
constexpr char16_t kPathEncoded = 0x01;
constexpr char16_t kPathSelf = 0x02;
// Characters inside an encoded path.
constexpr char16_t kPathVolume = 0x01;      // then "@" for a network share, or a drive letter
constexpr char16_t kPathRoot = 0x02;        // the root of the current drive
constexpr char16_t kPathSubFolder = 0x03;   // a folder separator
constexpr char16_t kPathUpFolder = 0x04;    // the parent folder
constexpr char16_t kPathNetworkShare = u'@';
constexpr char16_t kPathSeparator = u'\\';
constexpr char16_t kDriveSeparator = u':';
constexpr std::u16string_view kParentFolder = u"..";
// The separators after which the file name of a path begins.
constexpr char16_t kBookSeparators[] = {kPathSeparator, kDriveSeparator};

// The workbook path as text: the volume, folder and parent marks of an
// encoded path spelled out, a reference to no file empty, any other path as
// stored.
WideString DecodeBookPath(std::u16string_view stored) {
    if (stored.empty()) return {};
    // These two marks are tested before the general case, so that they give an empty name and not
    // a one-character path.
    if (stored[0] == kPathNone || stored[0] == kPathSelf) return {};
    if (stored[0] != kPathEncoded) return WideString(stored);
    WideString out;
    // Starts at 1 because character 0 is the encoding mark, which has the same value as
    // kPathVolume; only the position tells them apart. For example 0x01, 0x01, "C", "Data", 0x03,
    // "Book1.xls" becomes C:\Data\Book1.xls.
    for (size_t i = 1; i < stored.size(); ++i) {
        switch (stored[i]) {
            case kPathVolume:
                // A volume mark with nothing after it names nothing.
                if (++i >= stored.size()) break;
                // The character after the mark selects the form. With "@" only the two leading
                // separators are added here, and the server name follows as plain characters:
                // "@srv", 0x03, "share" becomes \\srv\share.
                if (stored[i] == kPathNetworkShare) {
                    out.append(2, kPathSeparator);
                } else {
                    out += stored[i];
                    out += kDriveSeparator;
                    out += kPathSeparator;
                }
                break;
            case kPathRoot:
            case kPathSubFolder:
                out += kPathSeparator;
                break;
            case kPathUpFolder:
                out += kParentFolder;
                out += kPathSeparator;
                break;
            default:
                out += stored[i];
        }
    }
    return out;
}

// "'" + text + "'" + "!", every quote inside doubled, so that the text reads
// back as the same sheet name.
WideString QuotedSheetPrefix(std::u16string_view text) {
    const WideString quote = MsgWide(Msg::FmQuote);
    WideString inner(text);
    // The search resumes behind both quotes; resuming one character after the hit would find the
    // same quote again and never end. In "It's" the quote is at 2, the text becomes "It''s" and
    // the next search starts at 4.
    for (size_t at = inner.find(quote); at != WideString::npos; at = inner.find(quote, at + 2 * quote.size()))
        inner.insert(at, quote);
    return quote + inner + quote + MsgWide(Msg::FmBang);
}

// Where "[" goes in a book part: after its last folder or drive separator.
size_t BookFileStart(std::u16string_view book) {
    // In C:\Data\Book1.xls the last separator is at 7, so the file name starts at 8. A bare file
    // name has no separator and starts at 0.
    const size_t at = book.find_last_of(std::u16string_view(kBookSeparators, std::size(kBookSeparators)));
    return at == std::u16string_view::npos ? 0 : at + 1;
}

// One string of a SUPBOOK at the cursor, which it passes.
WideString ReadSupBookString(const TBaseRecord*& aRecord, size_t& aPos) {
    // Both arguments are references because a string can end in a later CONTINUE record than the
    // one it began in, so the record pointer may move along with the position.
    return TExcelString(kSupBookStrLen, aRecord, aPos).Value();
}

// The two markers are the highest 16-bit values, so one comparison excludes both.
bool IsSheet(uint16_t Sheet) { return Sheet < kWholeBookSheet; }

// A sheet number of an entry after SheetCount sheets were inserted before
// BeforeSheet (a negative count deletes them): deleted sheets become
// kDeletedSheet, later ones move.
void ShiftSheet(uint16_t& Sheet, int32_t BeforeSheet, int32_t SheetCount) {
    // The markers must be left alone here, since they compare higher than any real sheet number
    // and would otherwise be moved like one.
    if (!IsSheet(Sheet) || Sheet < BeforeSheet) return;
    // With BeforeSheet 3 and SheetCount -2 the deleted range is 3 to 4, as 3 + 2 - 1 = 4. Sheet 5
    // passes this test and becomes 3 below.
    if (SheetCount < 0 && Sheet <= BeforeSheet - SheetCount - 1) {
        Sheet = kDeletedSheet;
        return;
    }
    IncWordValue(Sheet, SheetCount, kMaxReferencedSheet);
}

uint16_t ToSheetNumber(int32_t Sheet) {
    // The upper bound is kDeletedSheet and not kMaxReferencedSheet, so that the two marker values
    // can be used in entries too. The check has to precede the cast, which would silently wrap a
    // larger number.
    XlsCheck(Sheet >= 0 && Sheet <= kDeletedSheet, Msg::ChkIndexOutOfRange);
    return static_cast<uint16_t>(Sheet);
}

}  // namespace

// ---- EXTERNNAME ----

WideString TExternNameRecord::Name() const {
    const size_t count = NameLength();
    if ((GetByte(FData, kOffNameOptions) & kNameWide) == 0) {
        // The range is tested first because taking a subspan beyond the data is undefined
        // behaviour and reports nothing.
        CheckRange(FData.size(), kOffName, count);
        return WidenBytes(FData.Span().subspan(kOffName, count));
    }
    WideString name;
    name.reserve(count);
    // The length counts characters, so character i lies 2 * i bytes into the name.
    for (size_t i = 0; i < count; ++i) name += static_cast<char16_t>(GetWord(FData, kOffName + 2 * i));
    return name;
}

// ---- SUPBOOK ----

std::unique_ptr<TSupBookRecord> TSupBookRecord::CreateEmpty(int32_t SheetCount) {
    TBytes data(kKindDataSize);
    SetWord(data, kOffKind, kKindLocal);
    // The count field starts at zero, so adding SheetCount sets it and applies the same limits as
    // later changes do.
    IncWord(data, kOffSheetCount, SheetCount, kMaxReferencedSheet);
    return std::make_unique<TSupBookRecord>(kId, std::move(data));
}

std::unique_ptr<TBaseRecord> TSupBookRecord::DoCopyTo() const {
    // The base class knows nothing of the two lists this class adds, so they are filled in
    // separately. A list added to this class needs a line here, and also in SaveToStream and
    // TotalSize.
    std::unique_ptr<TBaseRecord> copy = TBaseRecord::DoCopyTo();
    auto& book = static_cast<TSupBookRecord&>(*copy);
    book.FExternNameList.CopyFrom(FExternNameList);
    book.FCachedCells.CopyFrom(FCachedCells);
    return copy;
}

void TSupBookRecord::SaveToStream(TDataOutput& Workbook) {
    TBaseRecord::SaveToStream(Workbook);
    FExternNameList.SaveToStream(Workbook);
    FCachedCells.SaveToStream(Workbook);
}

int64_t TSupBookRecord::TotalSize() const {
    return TBaseRecord::TotalSize() + FExternNameList.TotalSize() + FCachedCells.TotalSize();
}

bool TSupBookRecord::IsLocal() const noexcept {
    // The size has to be tested along with the kind, because in a record with a path the same two
    // bytes hold the path's character count. A path of 1025 characters has the count 0x0401, but
    // its record is longer than 4 bytes.
    return FData.size() == kKindDataSize && GetWord(FData, kOffKind) == kKindLocal;
}

bool TSupBookRecord::IsAddIn() const noexcept {
    return FData.size() == kKindDataSize && GetWord(FData, kOffKind) == kKindAddIn;
}

WideString TSupBookRecord::BookName() const {
    if (IsLocal() || IsAddIn()) return {};
    const TBaseRecord* at = this;
    size_t pos = kOffBookName;
    return DecodeBookPath(ReadSupBookString(at, pos));
}

WideString TSupBookRecord::SheetName(int32_t SheetIndex, const TBoundSheetList& Sheets) const {
    // Sheet numbers arrive here widened from 16 bits, so kDeletedSheet and kWholeBookSheet are
    // large positive indexes; the count tests below turn them into an empty name.
    if (SheetIndex < 0 || IsAddIn()) return {};
    // This workbook's sheets are those of its directory, whatever count the
    // record gives.
    if (IsLocal())
        return static_cast<size_t>(SheetIndex) < Sheets.Count() ? Sheets.SheetName(static_cast<size_t>(SheetIndex))
                                                                 : WideString();
    if (SheetIndex >= SheetCount()) return {};
    // The path, then the sheet names; the strings may run on into CONTINUE records.
    const TBaseRecord* at = this;
    size_t pos = kOffBookName;
    // The strings have varying lengths, so each one before the wanted name must be read to find
    // where the next begins. For SheetIndex 2 this passes three strings: the path and the names of
    // sheets 0 and 1.
    for (int32_t skipped = 0; skipped <= SheetIndex; ++skipped) ReadSupBookString(at, pos);
    return ReadSupBookString(at, pos);
}

void TSupBookRecord::InsertSheets(int32_t SheetCount) {
    if (!IsLocal()) Raise(Msg::ErrExcelInvalid);
    IncWord(FData, kOffSheetCount, SheetCount, kMaxReferencedSheet);
}

void TSupBookRecord::AddExternName(std::unique_ptr<TExternNameRecord> aRecord) {
    FExternNameList.Add(std::move(aRecord));
}

void TSupBookRecord::AddCachedCells(std::unique_ptr<TBaseRecord> aRecord) { FCachedCells.Add(std::move(aRecord)); }

// ---- EXTERNSHEET ----

TExternRefList TExternSheetRecord::Entries() const {
    const uint16_t n = GetWord(FData, kOffCount);
    const TBaseRecord* at = this;
    size_t pos = kOffEntries;
    TExternRefList entries;
    entries.reserve(n);
    std::array<uint8_t, kEntrySize> entry{};
    for (uint16_t i = 0; i < n; ++i) {
        // Each entry is gathered in a buffer because its six bytes may be split between two
        // records, which rules out reading the words in place.
        ReadContinuedBytes(at, pos, entry.size(), entry.data());
        entries.push_back({GetWord(entry, kOffEntrySupBook), GetWord(entry, kOffEntryFirstSheet),
                           GetWord(entry, kOffEntryLastSheet)});
    }
    return entries;
}

void TExternSheetRecord::SaveEntries(TDataOutput& DataStream, const TExternRefList& Entries) {
    // The count is stored in 16 bits, so a longer table would be written with a wrapped count.
    XlsCheck(Entries.size() <= kMaxEntries);
    for (size_t first = 0; first < Entries.size(); first += kEntriesPerRecord) {
        // Records break between entries: 3000 entries give records of 1370, 1370 and 260.
        const size_t count = std::min(kEntriesPerRecord, Entries.size() - first);
        const bool head = first == 0;
        const size_t start = head ? kOffEntries : 0;
        TBytes data(start + count * kEntrySize);
        // The count covers the whole table, not this record, and appears only once. That is why
        // entries start at offset 2 in the first record and at 0 in the others.
        if (head) SetWord(data, kOffCount, static_cast<uint16_t>(Entries.size()));
        for (size_t i = 0; i < count; ++i) {
            const TExternRef& ref = Entries[first + i];
            const size_t at = start + i * kEntrySize;
            SetWord(data, at + kOffEntrySupBook, ref.SupBookRecord);
            SetWord(data, at + kOffEntryFirstSheet, ref.FirstSheet);
            SetWord(data, at + kOffEntryLastSheet, ref.LastSheet);
        }
        DataStream.Write16(head ? kId : xlr_CONTINUE);
        // The largest record is the first when full, with 2 + 1370 * 6 = 8222 bytes, so the cast
        // loses nothing.
        DataStream.Write16(static_cast<uint16_t>(data.size()));
        DataStream.WriteMem(data.data(), data.size());
    }
}

int64_t TExternSheetRecord::EntriesSize(size_t Count) noexcept {
    if (Count == 0) return 0;
    const size_t records = (Count + kEntriesPerRecord - 1) / kEntriesPerRecord;
    // Must agree with what SaveEntries writes: a 4-byte header for each record, one count and the
    // entries. For 3000 entries that is 12 + 2 + 18000 = 18014 bytes.
    return static_cast<int64_t>(4 * records + kOffEntries + kEntrySize * Count);
}

// ---- TReferences ----

void TReferences::Clear() {
    FExternRefs.clear();
    FSupBooks.Clear();
    // The index is meaningless once the list is empty and has to be reset together with it.
    FLocalSupBook = -1;
}

void TReferences::AddSupBook(std::unique_ptr<TSupBookRecord> aRecord) {
    // Asked before the move, after which aRecord is null. If several local SUPBOOKs are added, the
    // last one counts.
    const bool local = aRecord->IsLocal();
    const size_t index = FSupBooks.Add(std::move(aRecord));
    if (local) FLocalSupBook = static_cast<int32_t>(index);
}

void TReferences::AddExternName(std::unique_ptr<TExternNameRecord> aRecord) {
    if (FSupBooks.IsEmpty()) Raise(Msg::ErrExcelInvalid);
    // The size is taken while the record is still owned here. The list must then be told of the
    // growth, because the name is added to a record it already holds.
    const int64_t size = aRecord->TotalSize();
    FSupBooks[FSupBooks.Count() - 1]->AddExternName(std::move(aRecord));
    FSupBooks.AdaptSize(size);
}

void TReferences::AddCachedCells(std::unique_ptr<TBaseRecord> aRecord) {
    if (FSupBooks.IsEmpty()) return;
    const int64_t size = aRecord->TotalSize();
    FSupBooks[FSupBooks.Count() - 1]->AddCachedCells(std::move(aRecord));
    FSupBooks.AdaptSize(size);
}

void TReferences::AddExternRef(std::unique_ptr<TExternSheetRecord> aRecord) {
    // All entries are read and the room is checked before the insert, so a failure in either
    // leaves the table as it was.
    const TExternRefList entries = aRecord->Entries();
    CheckRoomFor(entries.size());
    FExternRefs.insert(FExternRefs.end(), entries.begin(), entries.end());
}

void TReferences::CheckRoomFor(size_t Count) const {
    const size_t total = FExternRefs.size() + Count;
    if (total > TExternSheetRecord::kMaxEntries) Raise(Msg::ErrTooManyEntries, total, TExternSheetRecord::kMaxEntries);
}

bool TReferences::IsLocal(const TExternRef& aRef) const noexcept {
    return FLocalSupBook >= 0 && aRef.SupBookRecord == FLocalSupBook;
}

const TExternRef& TReferences::Entry(int32_t ExternSheet, int32_t HighestShown) const {
    if (ExternSheet < 0 || static_cast<size_t>(ExternSheet) >= FExternRefs.size())
        Raise(Msg::ErrIndexOutOfRange, ExternSheet, kSheetReferenceProperty, 0, HighestShown);
    return FExternRefs[static_cast<size_t>(ExternSheet)];
}

const TSupBookRecord& TReferences::SupBookOf(const TExternRef& aRef) const {
    // Entries are taken into the table without comparing their SUPBOOK index with the list, so the
    // test is made at the time of use.
    if (aRef.SupBookRecord >= FSupBooks.Count())
        Raise(Msg::ErrIndexOutOfRange, aRef.SupBookRecord, kSupBookProperty, 0,
              static_cast<int64_t>(FSupBooks.Count()) - 1);
    return *FSupBooks[aRef.SupBookRecord];
}

int32_t TReferences::GetSheet(int32_t ExternSheet) const {
    if (ExternSheet < 0 || static_cast<size_t>(ExternSheet) >= FExternRefs.size()) return -1;
    const TExternRef& ref = FExternRefs[static_cast<size_t>(ExternSheet)];
    // The first and last sheet of a deleted or whole-book entry can be equal too, so the marker
    // test is needed besides the comparison.
    if (!IsLocal(ref) || ref.FirstSheet != ref.LastSheet || !IsSheet(ref.FirstSheet)) return -1;
    return ref.FirstSheet;
}

int32_t TReferences::FindOrAdd(int32_t FirstSheet, int32_t LastSheet) {
    // The local index is about to be stored in a 16-bit field, and -1 would turn into a
    // valid-looking number there.
    XlsCheck(FLocalSupBook >= 0 && FLocalSupBook <= kDeletedSheet);
    const uint16_t first = ToSheetNumber(FirstSheet);
    const uint16_t last = ToSheetNumber(LastSheet);
    for (size_t i = 0; i < FExternRefs.size(); ++i) {
        const TExternRef& ref = FExternRefs[i];
        if (IsLocal(ref) && ref.FirstSheet == first && ref.LastSheet == last) return static_cast<int32_t>(i);
    }
    CheckRoomFor(1);
    // Appending may move the table in memory, so a TExternRef reference obtained earlier must not
    // be used after this call. Existing indexes stay valid, which formulas depend on.
    FExternRefs.push_back({static_cast<uint16_t>(FLocalSupBook), first, last});
    return static_cast<int32_t>(FExternRefs.size() - 1);
}

int32_t TReferences::SetSheet(int32_t Sheet) { return FindOrAdd(Sheet, Sheet); }

bool TReferences::IsLocalRef(int32_t ExternSheet) const noexcept {
    return ExternSheet >= 0 && static_cast<size_t>(ExternSheet) < FExternRefs.size() &&
           IsLocal(FExternRefs[static_cast<size_t>(ExternSheet)]);
}

TSheetInfo TReferences::SheetInfo(int32_t InsSheet, int32_t FormulaSheet, TNameRecordList* Names) {
    TSheetInfo info;
    info.InsSheet = InsSheet;
    info.FormulaSheet = FormulaSheet;
    info.GetSheet = [this](int32_t externSheet) { return GetSheet(externSheet); };
    // Unlike the other two callbacks this one can change the table, by appending an entry for a
    // sheet that has none.
    info.SetSheet = [this](int32_t sheet) { return SetSheet(sheet); };
    info.IsLocalRef = [this](int32_t externSheet) { return IsLocalRef(externSheet); };
    info.Names = Names;
    return info;
}

int32_t TReferences::AddSheet(int32_t SheetCount, int32_t FirstSheet, int32_t LastSheet) {
    // SheetCount matters only on this path; an existing SUPBOOK keeps its own count.
    if (FLocalSupBook < 0) {
        // Made and checked before anything changes.
        std::unique_ptr<TSupBookRecord> local = TSupBookRecord::CreateEmpty(SheetCount);
        CheckRoomFor(1);
        AddSupBook(std::move(local));
    }
    return FindOrAdd(FirstSheet, LastSheet);
}

WideString TReferences::GetSheetName(int32_t ExternSheet, const TBoundSheetList& Sheets) const {
    const TExternRef& ref = Entry(ExternSheet, static_cast<int32_t>(FExternRefs.size()));
    const TSupBookRecord& book = SupBookOf(ref);
    WideString text = book.SheetName(ref.FirstSheet, Sheets);
    // Entries for one sheet skip this, otherwise the name would appear twice, as in Sheet1:Sheet1.
    if (ref.LastSheet != ref.FirstSheet) text += MsgWide(Msg::FmColon) + book.SheetName(ref.LastSheet, Sheets);
    WideString prefix;
    if (!book.IsLocal()) {
        prefix = book.BookName();
        // Brackets are needed only to separate the file name from a sheet name. Without sheet text
        // the path stays plain, giving 'C:\Data\Book1.xls'!.
        if (!text.empty()) {
            prefix.insert(BookFileStart(prefix), MsgWide(Msg::FmOpenBracket));
            prefix += MsgWide(Msg::FmCloseBracket);
        }
    }
    prefix += text;
    // An empty prefix is returned unquoted, since quoting it would put ''! into the formula.
    return prefix.empty() ? prefix : QuotedSheetPrefix(prefix);
}

WideString TReferences::GetName(int32_t ExternSheet, int32_t NameIndex, const TNameRecordList& Names) const {
    if (ExternSheet != -1) {
        const TExternRef& ref = Entry(ExternSheet, static_cast<int32_t>(FExternRefs.size()) - 1);
        const TSupBookRecord& book = SupBookOf(ref);
        // An entry of this workbook falls through to the list of defined names below, the same one
        // that ExternSheet -1 uses.
        if (!book.IsLocal()) {
            const TExternNameRecordList& names = book.ExternNames();
            if (NameIndex < 0 || static_cast<size_t>(NameIndex) >= names.Count())
                Raise(Msg::ErrIndexOutOfRange, NameIndex, kNameIndexProperty, 0,
                      static_cast<int64_t>(names.Count()) - 1);
            return names[static_cast<size_t>(NameIndex)]->Name();
        }
    }
    if (NameIndex < 0 || static_cast<size_t>(NameIndex) >= Names.Count())
        Raise(Msg::ErrIndexOutOfRange, NameIndex, kNameIndexProperty, 0, static_cast<int64_t>(Names.Count()) - 1);
    return Names[static_cast<size_t>(NameIndex)]->ShownName();
}

void TReferences::InsertSheets(int32_t BeforeSheet, int32_t SheetCount) {
    if (FLocalSupBook < 0) return;
    // Shifted on a copy, so that a number out of range changes nothing.
    TExternRefList shifted = FExternRefs;
    for (TExternRef& ref : shifted) {
        // Sheet numbers of other workbooks count that workbook's sheets, so changes here do not
        // concern them.
        if (!IsLocal(ref)) continue;
        ShiftSheet(ref.FirstSheet, BeforeSheet, SheetCount);
        ShiftSheet(ref.LastSheet, BeforeSheet, SheetCount);
    }
    // The sheet count is changed after all shifts have succeeded and before the table is replaced.
    // If it fails, the copy is dropped; the move that follows cannot fail.
    FSupBooks[static_cast<size_t>(FLocalSupBook)]->InsertSheets(SheetCount);
    FExternRefs = std::move(shifted);
}

void TReferences::SaveToStream(TDataOutput& DataStream) const {
    // Entries refer to SUPBOOKs by position, so the list must be written in its present order.
    FSupBooks.SaveToStream(DataStream);
    TExternSheetRecord::SaveEntries(DataStream, FExternRefs);
}

int64_t TReferences::TotalSize() const noexcept {
    return FSupBooks.TotalSize() + TExternSheetRecord::EntriesSize(FExternRefs.size());
}

}  // namespace zoz

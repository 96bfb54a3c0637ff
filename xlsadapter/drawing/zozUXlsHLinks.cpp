/*
 * Translates hyperlink records to and from THyperLink properties, and keeps a sheet's links in
 * place when rows or columns are inserted or deleted. The optional parts of a record have no
 * index, so THLinkReader walks them with one cursor in the order in which SetProperties appends
 * them through THLinkWriter, and the option flags tell which parts are there. A link owns its
 * tooltip, a second record whose cell range is refreshed when the link is saved. The list edits
 * are written once and run over rows or columns through a TAxis.
 */
#include "zozUXlsHLinks.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace zoz {

namespace {

constexpr int32_t kMaxRow = 65535;
constexpr int32_t kMaxCol = 255;

// ---- Cell ranges as both records store them ----
// First row, last row, first column, last column, 16-bit each.

constexpr size_t kOffFirstRow = 0;
constexpr size_t kOffLastRow = 2;
constexpr size_t kOffFirstCol = 4;
constexpr size_t kOffLastCol = 6;
constexpr size_t kCellRangeSize = 8;

// The data stores both rows before both columns, while TXlsCellRange is filled as left, top,
// right, bottom, hence the crossed order of the offsets.
TXlsCellRange ReadCellRange(TByteSpan d, size_t off) {
    return {GetWord(d, off + kOffFirstCol), GetWord(d, off + kOffFirstRow), GetWord(d, off + kOffLastCol),
            GetWord(d, off + kOffLastRow)};
}

void WriteCellRange(TMutableByteSpan d, size_t off, const TXlsCellRange& r) {
    // Checking all eight bytes first makes short data fail before half of the range has changed.
    // The casts below keep the low 16 bits, so the numbers must already lie in 0 to 65535.
    CheckRange(d.size(), off, kCellRangeSize);
    SetWord(d, off + kOffFirstRow, static_cast<uint16_t>(r.Top));
    SetWord(d, off + kOffLastRow, static_cast<uint16_t>(r.Bottom));
    SetWord(d, off + kOffFirstCol, static_cast<uint16_t>(r.Left));
    SetWord(d, off + kOffLastCol, static_cast<uint16_t>(r.Right));
}

// ---- Class ids ----

// A GUID as it is stored: a 32-bit, two 16-bit values and eight bytes.
struct TGuid {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    std::array<uint8_t, 8> Data4;
    bool operator==(const TGuid&) const = default;
};

constexpr size_t kGuidSize = 16;
constexpr size_t kOffGuidData2 = 4;
constexpr size_t kOffGuidData3 = 6;
constexpr size_t kOffGuidData4 = 8;

// {79EAC9D0-BAF9-11CE-8C82-00AA004BA90B}
constexpr TGuid kStdLinkClassId{0x79EAC9D0, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
// {79EAC9E0-BAF9-11CE-8C82-00AA004BA90B}
constexpr TGuid kURLMonikerClassId{0x79EAC9E0, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
// {00000303-0000-0000-C000-000000000046}
constexpr TGuid kFileMonikerClassId{0x00000303, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Reads the first three fields as numbers and the last eight as single bytes, the same split
// PutGuid writes, so the result can be compared with the constants above.
TGuid GetGuid(TByteSpan d, size_t off) {
    CheckRange(d.size(), off, kGuidSize);
    TGuid g{GetCardinal(d, off), GetWord(d, off + kOffGuidData2), GetWord(d, off + kOffGuidData3), {}};
    for (size_t i = 0; i < g.Data4.size(); ++i) g.Data4[i] = GetByte(d, off + kOffGuidData4 + i);
    return g;
}

void PutGuid(TBytes& out, const TGuid& g) {
    PutCardinal(out, g.Data1);
    PutWord(out, g.Data2);
    PutWord(out, g.Data3);
    out.insert(out.end(), g.Data4.begin(), g.Data4.end());
}

// ---- The file moniker ----
// The up-level count, the 8-bit path with its length (zero included),
// 24 bytes that begin with kFileMonikerMark, the size of the Unicode
// part; in that part (when its size is not 0) the byte length of the
// path, kFileMonikerKey and the UTF-16 path without a zero character.

constexpr uint32_t kFileMonikerMark = 0xDEADFFFF;
constexpr size_t kFileMonikerReserved = 24;
constexpr uint16_t kFileMonikerKey = 3;
// The byte length and the key that precede the UTF-16 path.
constexpr size_t kUnicodePathHeader = 6;

constexpr std::u16string_view kUpLevel = u"..\\";

// ---- The flags of each kind of target ----

constexpr uint32_t kDescriptionFlags = THLinkRecord::kHasDescription | THLinkRecord::kSiteGaveDescription;

// The moniker flags SetProperties stores and ReadMoniker later decodes: 0x3 for a URL, 0x1 for a
// local file, 0x103 for a UNC path and 0 for a place in the workbook.
uint32_t FlagsOf(THyperLinkType type) {
    switch (type) {
        case THyperLinkType::hl_URL: return THLinkRecord::kHasMoniker | THLinkRecord::kIsAbsolute;
        case THyperLinkType::hl_LocalFile: return THLinkRecord::kHasMoniker;
        case THyperLinkType::hl_UNC:
            return THLinkRecord::kHasMoniker | THLinkRecord::kIsAbsolute | THLinkRecord::kMonikerIsString;
        case THyperLinkType::hl_CurrentWorkbook: break;
    }
    return 0;
}

// A text up to its first zero character.
WideString CutAtZero(WideString text) {
    // The counts stored with a text include its closing zero, so the cut drops that character; a
    // text without a zero comes back whole.
    const size_t zero = text.find(u'\0');
    if (zero != WideString::npos) text.resize(zero);
    return text;
}

// Reads the optional parts of the hyperlink object from a cursor on.
class THLinkReader {
public:
    THLinkReader(TByteSpan aData, size_t aPos) : FData(aData), FPos(aPos) {}

    // The value is read at FPos before Advance moves the cursor, so a read that fails leaves the
    // cursor where it was.
    uint16_t Word() { return Advance(GetWord(FData, FPos), 2); }
    uint32_t Cardinal() { return Advance(GetCardinal(FData, FPos), 4); }
    TGuid Guid() { return Advance(GetGuid(FData, FPos), kGuidSize); }
    // Leaves the cursor in place, so ReadMoniker can look at the class id and still let the code
    // for that kind consume it.
    TGuid PeekGuid() const { return GetGuid(FData, FPos); }
    void Skip(size_t aCount) {
        CheckRange(FData.size(), FPos, aCount);
        FPos += aCount;
    }

    // A 32-bit count of characters, the zero character included, then
    // the characters.
    WideString CountedText() { return Chars(Cardinal()); }
    // A 32-bit count of bytes, then UTF-16 characters.
    WideString ByteCountedText() {
        // An odd count leaves half a character over: for 7 bytes, 3 characters are read and 1 byte
        // is skipped, which puts the cursor at the start of the next part.
        const size_t bytes = Cardinal();
        WideString text = Chars(bytes / 2);
        Skip(bytes % 2);
        return text;
    }
    // A 32-bit count of bytes, then 8-bit characters.
    WideString NarrowText() {
        const size_t count = Cardinal();
        CheckRange(FData.size(), FPos, count);
        const TByteSpan bytes = FData.subspan(FPos, count);
        FPos += count;
        return CutAtZero(WidenBytes(bytes));
    }
    // aCount UTF-16 characters, cut at the first zero character.
    WideString Chars(size_t aCount) {
        // The check comes before the allocation, so a count past the data fails without reserving
        // memory for it. The cursor then passes all aCount characters even when a zero cuts the
        // result short, since the next part begins after the counted length.
        CheckRange(FData.size(), FPos, aCount * 2);
        WideString text(aCount, u'\0');
        for (size_t i = 0; i < aCount; ++i) text[i] = static_cast<char16_t>(Word());
        return CutAtZero(std::move(text));
    }

private:
    template <class T>
    T Advance(T value, size_t aSize) {
        FPos += aSize;
        return value;
    }

    TByteSpan FData;
    size_t FPos;
};

// Appends the parts of the hyperlink object.
class THLinkWriter {
public:
    explicit THLinkWriter(TBytes& aOut) : FOut(aOut) {}

    // The count includes the closing zero: "abc" gives the count 4, then 3 characters and the
    // zero, 12 bytes in all. ByteCountedText stores the same text with the count 8.
    void CountedText(std::u16string_view text) {
        PutCardinal(FOut, static_cast<uint32_t>(text.size() + 1));
        Chars(text);
        PutWord(FOut, 0);
    }
    void ByteCountedText(std::u16string_view text) {
        PutCardinal(FOut, static_cast<uint32_t>(2 * (text.size() + 1)));
        Chars(text);
        PutWord(FOut, 0);
    }
    void Chars(std::u16string_view text) {
        for (char16_t c : text) PutWord(FOut, c);
    }
    // Turns leading "..\" steps into a count: "..\..\a.xls" is stored as up-level 2 and the path
    // "a.xls" with the narrow length 6. ReadFileMoniker puts the steps back in front.
    void FileMoniker(std::u16string_view text) {
        uint16_t upLevels = 0;
        while (text.starts_with(kUpLevel)) {
            text.remove_prefix(kUpLevel.size());
            ++upLevels;
        }
        PutGuid(FOut, kFileMonikerClassId);
        PutWord(FOut, upLevels);
        PutCardinal(FOut, static_cast<uint32_t>(text.size() + 1));
        const size_t at = FOut.size();
        // Resizing adds zero bytes, one more than the text needs, and that last one stays as the
        // closing zero of the narrow path.
        FOut.resize(at + text.size() + 1);
        StoreNarrow(std::span<uint8_t>(FOut).subspan(at), 0, text);
        PutCardinal(FOut, kFileMonikerMark);
        // The mark just written takes 4 of the 24 bytes, so 20 zero bytes follow it.
        FOut.resize(FOut.size() + kFileMonikerReserved - sizeof(kFileMonikerMark));
        // Without a Unicode part the moniker ends with its size of 0, which is what
        // ReadFileMoniker tests.
        if (!NeedsWideChars(text)) {
            PutCardinal(FOut, 0);
            return;
        }
        // For a path of 5 characters this size is 6 + 10 = 16, and the byte length of the path
        // that follows is 10.
        PutCardinal(FOut, static_cast<uint32_t>(kUnicodePathHeader + 2 * text.size()));
        PutCardinal(FOut, static_cast<uint32_t>(2 * text.size()));
        PutWord(FOut, kFileMonikerKey);
        Chars(text);
    }

private:
    TBytes& FOut;
};

// The moniker's kind and text, read from the cursor on; the flags say
// whether there is one and how it is stored, the class id which kind it is.
// A moniker of another class cannot be measured: the link then counts as
// one into the workbook with no text mark.
struct TMoniker {
    THyperLinkType Type = THyperLinkType::hl_CurrentWorkbook;
    WideString Text;
    bool Read = true;  // the cursor stands after the moniker
};

WideString ReadFileMoniker(THLinkReader& reader) {
    reader.Guid();
    const uint16_t upLevels = reader.Word();
    // The narrow path is read even when a Unicode one follows and replaces it, because the cursor
    // has to pass it.
    WideString path = reader.NarrowText();
    reader.Skip(kFileMonikerReserved);
    if (reader.Cardinal() != 0) {
        const size_t bytes = reader.Cardinal();
        reader.Word();
        path = reader.Chars(bytes / 2);
        reader.Skip(bytes % 2);
    }
    WideString text;
    for (uint16_t i = 0; i < upLevels; ++i) text += kUpLevel;
    return text + path;
}

TMoniker ReadMoniker(THLinkReader& reader, uint32_t flags) {
    if ((flags & THLinkRecord::kHasMoniker) == 0) return {};
    // Tested before the class id, because a moniker stored as a string has none and begins with
    // its character count.
    if ((flags & THLinkRecord::kMonikerIsString) != 0) return {THyperLinkType::hl_UNC, reader.CountedText()};
    const TGuid classId = reader.PeekGuid();
    if (classId == kURLMonikerClassId) {
        reader.Guid();
        return {THyperLinkType::hl_URL, reader.ByteCountedText()};
    }
    if (classId == kFileMonikerClassId) return {THyperLinkType::hl_LocalFile, ReadFileMoniker(reader)};
    // The cursor still stands before the class id and the length of what follows is unknown, so
    // Read is false and GetProperties does not try to read a text mark.
    return {THyperLinkType::hl_CurrentWorkbook, {}, false};
}

// The data of a record of the kind: what it holds before the parts plus
// the parts. Longer than one record fails with "Invalid String record".
TRecordData RecordData(TByteSpan head, const TBytes& parts) {
    if (head.size() + parts.size() > MaxRecordDataSize) Raise(Msg::ErrInvalidStringRecord);
    TBytes joined(head.begin(), head.end());
    joined.insert(joined.end(), parts.begin(), parts.end());
    return TRecordData(joined);
}

}  // namespace

// ---- TScreenTipRecord ----

std::unique_ptr<TScreenTipRecord> TScreenTipRecord::CreateNew(const TXlsCellRange& CellRange,
                                                              const WideString& aText) {
    // Eight zero bytes after the identifier hold the place of the cell range, which SetCellRange
    // fills once the record exists. The text has no count of its own: for "Go" the data is 10 + 6
    // = 16 bytes, from which Text() derives (16 - 12) / 2 = 2 characters.
    TBytes head;
    PutWord(head, kId);
    head.resize(kOffText);
    TBytes text;
    THLinkWriter(text).Chars(aText);
    PutWord(text, 0);
    auto tip = std::make_unique<TScreenTipRecord>(kId, RecordData(head, text));
    tip->SetCellRange(CellRange);
    return tip;
}

WideString TScreenTipRecord::Text() const {
    CheckRange(FData.size(), kOffCellRange, kCellRangeSize);
    // Data of 10 or 11 bytes has the range but no room for the closing zero; it counts as an empty
    // text, where the unsigned subtraction would wrap around.
    const size_t count = FData.size() >= kFixedSize ? (FData.size() - kFixedSize) / 2 : 0;
    return THLinkReader(FData, kOffText).Chars(count);
}

void TScreenTipRecord::SetCellRange(const TXlsCellRange& CellRange) { WriteCellRange(FData, kOffCellRange, CellRange); }

// ---- THLinkRecord ----

THLinkRecord::~THLinkRecord() = default;

std::unique_ptr<THLinkRecord> THLinkRecord::CreateNew(const TXlsCellRange& CellRange, const THyperLink& Value) {
    TBytes head;
    // Eight bytes for the cell range, 16 for the class id and 4 each for version and flags make
    // the 32 bytes that SetProperties requires and carries over.
    head.resize(kOffClassId);
    PutGuid(head, kStdLinkClassId);
    PutCardinal(head, kStreamVersion);
    PutCardinal(head, 0);
    auto link = std::make_unique<THLinkRecord>(kId, TRecordData(head));
    // The range goes in first, because SetProperties hands GetCellRange() to a new tooltip.
    link->SetCellRange(CellRange);
    link->SetProperties(Value);
    return link;
}

std::unique_ptr<TBaseRecord> THLinkRecord::DoCopyTo() const {
    auto copy = TRecordClass::DoCopyTo();
    // The tooltip is copied as well, so each link owns its own and a new hint for one leaves the
    // other's alone.
    if (FScreenTip) {
        auto tip = FScreenTip->CopyTo();
        static_cast<THLinkRecord&>(*copy).FScreenTip.reset(static_cast<TScreenTipRecord*>(tip.release()));
    }
    return copy;
}

void THLinkRecord::SaveToStream(TDataOutput& Workbook) {
    // SetCellRange and Offset change just the link's own data, so the tooltip may hold an older
    // range until this point.
    if (FScreenTip) FScreenTip->SetCellRange(GetCellRange());
    TRecordClass::SaveToStream(Workbook);
    if (FScreenTip) FScreenTip->SaveToStream(Workbook);
}

// Includes the tooltip because SaveToStream writes it with the link; THLinkList::SetProperties
// relies on this to measure a change.
int64_t THLinkRecord::TotalSize() const {
    return TRecordClass::TotalSize() + (FScreenTip ? FScreenTip->TotalSize() : 0);
}

THyperLink THLinkRecord::GetProperties() const {
    THyperLink link;
    const uint32_t flags = GetCardinal(FData, kOffFlags);
    // The parts are read in storage order, each if its flag is set; one read too many or too few
    // would misplace the cursor for those after it.
    THLinkReader reader(FData, kOffParts);
    if ((flags & kHasDescription) != 0) link.Description = reader.CountedText();
    if ((flags & kHasTargetFrame) != 0) link.TargetFrame = reader.CountedText();
    const TMoniker moniker = ReadMoniker(reader, flags);
    link.LinkType = moniker.Type;
    link.Text = moniker.Text;
    if (moniker.Read && (flags & kHasTextMark) != 0) link.TextMark = reader.CountedText();
    if (FScreenTip) link.Hint = FScreenTip->Text();
    return link;
}

void THLinkRecord::SetProperties(const THyperLink& Value) {
    CheckRange(FData.size(), 0, kOffParts);
    // The flags grow along with the parts, so the two agree: a URL with a description and a text
    // mark gives 0x14 + 0x3 + 0x8 = 0x1F.
    uint32_t flags = 0;
    TBytes parts;
    THLinkWriter writer(parts);
    if (!Value.Description.empty()) {
        flags |= kDescriptionFlags;
        writer.CountedText(Value.Description);
    }
    if (!Value.TargetFrame.empty()) {
        flags |= kHasTargetFrame;
        writer.CountedText(Value.TargetFrame);
    }
    flags |= FlagsOf(Value.LinkType);
    switch (Value.LinkType) {
        case THyperLinkType::hl_URL:
            PutGuid(parts, kURLMonikerClassId);
            writer.ByteCountedText(Value.Text);
            break;
        case THyperLinkType::hl_LocalFile: writer.FileMoniker(Value.Text); break;
        case THyperLinkType::hl_UNC: writer.CountedText(Value.Text); break;
        // A place in the workbook has no moniker: Value.Text is not stored, and the text mark
        // alone names the target.
        case THyperLinkType::hl_CurrentWorkbook: break;
    }
    if (!Value.TextMark.empty()) {
        flags |= kHasTextMark;
        writer.CountedText(Value.TextMark);
    }
    // The new data is built beside the old. Range, class id and version are taken over from the
    // current record, and then the flags are overwritten.
    TRecordData data = RecordData(TByteSpan(FData).first(kOffParts), parts);
    SetCardinal(data, kOffFlags, flags);
    // Made before FData is replaced, since a hint too long for one record raises here.
    std::unique_ptr<TScreenTipRecord> tip =
        Value.Hint.empty() ? nullptr : TScreenTipRecord::CreateNew(GetCellRange(), Value.Hint);

    // Both records are complete, so the new state is now moved in. The rebuilt data fits one
    // record, which leaves no use for old CONTINUE records.
    FData = std::move(data);
    ReleaseContinue();
    FScreenTip = std::move(tip);
}

TXlsCellRange THLinkRecord::GetCellRange() const { return ReadCellRange(FData, kOffCellRange); }

void THLinkRecord::SetCellRange(const TXlsCellRange& CellRange) {
    // All four numbers are checked before the write, so a bad one leaves the range as it was.
    // Reversed ends are then put in order: rows 9 to 4 are stored as 4 to 9.
    for (int32_t row : {CellRange.Top, CellRange.Bottom})
        if (row < 0 || row > kMaxRow) Raise(Msg::ErrInvalidRow, row);
    for (int32_t col : {CellRange.Left, CellRange.Right})
        if (col < 0 || col > kMaxCol) Raise(Msg::ErrInvalidColumn, col);
    WriteCellRange(FData, kOffCellRange,
                   {std::min(CellRange.Left, CellRange.Right), std::min(CellRange.Top, CellRange.Bottom),
                    std::max(CellRange.Left, CellRange.Right), std::max(CellRange.Top, CellRange.Bottom)});
}

void THLinkRecord::Offset(int32_t RowDelta, int32_t ColDelta) {
    const TXlsCellRange r = GetCellRange();
    // The sums are made on local words, so the data is written after all four have passed their
    // limits. The tooltip is not moved here; SaveToStream brings its range along.
    uint16_t top = static_cast<uint16_t>(r.Top), bottom = static_cast<uint16_t>(r.Bottom);
    uint16_t left = static_cast<uint16_t>(r.Left), right = static_cast<uint16_t>(r.Right);
    IncWordValue(top, RowDelta, kMaxRow);
    IncWordValue(bottom, RowDelta, kMaxRow);
    IncWordValue(left, ColDelta, kMaxCol);
    IncWordValue(right, ColDelta, kMaxCol);
    WriteCellRange(FData, kOffCellRange, {left, top, right, bottom});
}

// ---- THLinkList ----

namespace {

// The fields of a cell range along the edited lines (rows or columns) and
// across them, and the last line there is.
struct TAxis {
    // Tells InsertLines which of Offset's two deltas to fill. The member pointers do the rest:
    // r.*axis.First is Top for kRows and Left for kCols.
    bool Columns;
    int32_t TXlsCellRange::*First;
    int32_t TXlsCellRange::*Last;
    int32_t TXlsCellRange::*CrossFirst;
    int32_t TXlsCellRange::*CrossLast;
    int32_t Max;
};

constexpr TAxis kRows{false, &TXlsCellRange::Top, &TXlsCellRange::Bottom, &TXlsCellRange::Left, &TXlsCellRange::Right,
                      kMaxRow};
constexpr TAxis kCols{true, &TXlsCellRange::Left, &TXlsCellRange::Right, &TXlsCellRange::Top, &TXlsCellRange::Bottom,
                      kMaxCol};

// A link that sticks out of the band sideways is left alone by the edit: for a row edit on columns
// 2 to 5, a link on columns 4 to 6 fails this test.
bool WithinCross(const TXlsCellRange& r, const TXlsCellRange& band, const TAxis& axis) {
    return r.*axis.CrossFirst >= band.*axis.CrossFirst && r.*axis.CrossLast <= band.*axis.CrossLast;
}

bool Inside(const TXlsCellRange& r, const TXlsCellRange& band, const TAxis& axis) {
    return WithinCross(r, band, axis) && r.*axis.First >= band.*axis.First && r.*axis.Last <= band.*axis.Last;
}

std::unique_ptr<THLinkRecord> CopyOf(const THLinkRecord& link) {
    std::unique_ptr<TBaseRecord> copy = link.CopyTo();
    return std::unique_ptr<THLinkRecord>(static_cast<THLinkRecord*>(copy.release()));
}

// A line at or after Dest moved by aCount, bounded by the axis.
int32_t Moved(int32_t line, int32_t Dest, int32_t aCount, const TAxis& axis) {
    uint16_t value = static_cast<uint16_t>(line);
    // A line before Dest stays, which is how a link that spans Dest grows: rows 4 to 6 with 4 rows
    // inserted at 5 become 4 to 10.
    if (line >= Dest) IncWordValue(value, aCount, axis.Max);
    return value;
}

void InsertLines(THLinkList& links, const TXlsCellRange& Source, int32_t Dest, int32_t aCopies, const TAxis& axis) {
    // Each copy repeats the whole source: rows 2 to 3 copied twice give size 2 and inserted 4.
    const int32_t size = Source.*axis.Last - Source.*axis.First + 1;
    const int32_t inserted = aCopies * size;

    // The new ranges first: a link pushed past the sheet moves none.
    std::vector<std::pair<THLinkRecord*, TXlsCellRange>> moves;
    for (THLinkRecord* link : links) {
        TXlsCellRange r = link->GetCellRange();
        if (!WithinCross(r, Source, axis)) continue;
        r.*axis.First = Moved(r.*axis.First, Dest, inserted, axis);
        r.*axis.Last = Moved(r.*axis.Last, Dest, inserted, axis);
        moves.emplace_back(link, r);
    }
    for (const auto& [link, r] : moves) link->SetCellRange(r);

    TXlsCellRange source = Source;
    // A source at or after Dest was pushed along too, so its links are looked for at the new
    // place: rows 5 to 6 copied once to row 5 now stand at 7 to 8.
    if (source.*axis.First >= Dest) {
        source.*axis.First += inserted;
        source.*axis.Last += inserted;
    }
    // Taken before the loop, because Add puts the copies into the same list and they must not be
    // copied in turn.
    const size_t existing = links.Count();
    for (size_t i = 0; i < existing; ++i) {
        const THLinkRecord& link = *links[i];
        if (!Inside(link.GetCellRange(), source, axis)) continue;
        for (int32_t k = 0; k < aCopies; ++k) {
            std::unique_ptr<THLinkRecord> copy = CopyOf(link);
            // With source rows 2 to 3 and Dest 5 the copies move by 3 and by 5, so a link on row 2
            // appears on rows 5 and 7. For a source pushed behind the insertion the delta is
            // negative.
            const int32_t delta = Dest + k * size - source.*axis.First;
            copy->Offset(axis.Columns ? 0 : delta, axis.Columns ? delta : 0);
            links.Add(std::move(copy));
        }
    }
}

void DeleteLines(THLinkList& links, const TXlsCellRange& Band, int32_t aCount, const TAxis& axis) {
    // The deleted lines run from first up to, but not including, after. Their number comes from
    // aCount; the last line of Band is not used.
    const int32_t first = Band.*axis.First;
    const int32_t after = first + aCount;
    // Runs backwards, so that Delete(i) does not shift links still to be visited.
    for (size_t i = links.Count(); i-- > 0;) {
        TXlsCellRange r = links[i]->GetCellRange();
        if (!WithinCross(r, Band, axis)) continue;
        if (r.*axis.First >= first && r.*axis.Last < after) {
            links.Delete(i);
            continue;
        }
        int32_t& lo = r.*axis.First;
        int32_t& hi = r.*axis.Last;
        // Deleting rows 3 to 5 (first 3, after 6) turns a link on 4 to 8 into 3 to 5, one on 1 to
        // 4 into 1 to 2 and one on 1 to 9 into 1 to 6. Links completely inside are gone by now, so
        // hi cannot fall below lo.
        lo = lo >= after ? lo - aCount : std::min(lo, first);
        hi = hi >= after ? hi - aCount : std::min(hi, first - 1);
        links[i]->SetCellRange(r);
    }
}

}  // namespace

void THLinkList::AddLink(const TXlsCellRange& CellRange, const THyperLink& Value) {
    // The link is checked and built before the list is touched, so a bad range or too long a text
    // adds nothing.
    Add(THLinkRecord::CreateNew(CellRange, Value));
}

void THLinkList::SetProperties(size_t index, const THyperLink& Value) {
    THLinkRecord& link = *Items(index);
    // The list's byte total does not notice a change inside a record, so the difference is passed
    // on, tooltip included. If SetProperties raises, link and total both stay as they were.
    const int64_t before = link.TotalSize();
    link.SetProperties(Value);
    AdaptSize(link.TotalSize() - before);
}

void THLinkList::InsertAndCopyRange(const TXlsCellRange& SourceRange, int32_t DestRow, int32_t DestCol,
                                    int32_t aRowCount, int32_t aColCount) {
    // A count of 0 or less skips its edit. When both are given, the column edit works on the
    // ranges the row edit left.
    if (aRowCount > 0) InsertLines(*this, SourceRange, DestRow, aRowCount, kRows);
    if (aColCount > 0) InsertLines(*this, SourceRange, DestCol, aColCount, kCols);
}

void THLinkList::DeleteRange(const TXlsCellRange& Band, int32_t aRowCount, int32_t aColCount) {
    if (aRowCount > 0) DeleteLines(*this, Band, aRowCount, kRows);
    if (aColCount > 0) DeleteLines(*this, Band, aColCount, kCols);
}

}  // namespace zoz

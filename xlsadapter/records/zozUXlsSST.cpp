/*
 * Stores shared strings in one growing byte buffer, where an entry is a bookkeeping header
 * followed by the string's encoded image. FList holds the entries' buffer offsets in table order,
 * and a hash index finds equal images. Label cells keep an offset, not a table index, and hold a
 * counted reference, so sorting the list does not disturb them. Labels read from a file must
 * attach while the list is still in file order; before they are written, their entries must have
 * been stamped with the index to write.
 */
#include "zozUXlsSST.h"

#include <algorithm>
#include <cstring>

#include "zozUXlsSSTWriter.h"

namespace zoz {

// ---- TSST ----

TSST::TSST() { FMemSST.Buffer.reserve(TMemSST::kBlockSize); }

// Grows by whole blocks. If the buffer is 10 bytes short of one full block and 30 are wanted, the
// missing 20 add one block. Growth may move the buffer, which invalidates spans into it but not
// entry offsets.
void TSST::Reserve(size_t aCount) {
    TBytes& buf = FMemSST.Buffer;
    if (aCount <= buf.capacity() - buf.size()) return;
    const size_t blocks = (buf.size() + aCount - buf.capacity() + TMemSST::kBlockSize - 1) / TMemSST::kBlockSize;
    buf.reserve(buf.capacity() + blocks * TMemSST::kBlockSize);
}

uint32_t TSST::BeginEntry() {
    Reserve(kEntryHeaderSize);
    const size_t entry = FMemSST.Buffer.size();
    // Entries are named by 32-bit offsets, so one that would start too high is refused before the
    // buffer changes.
    XlsCheck(entry <= UINT32_MAX - kEntryHeaderSize);
    FMemSST.Buffer.resize(entry + kEntryHeaderSize, 0);
    return static_cast<uint32_t>(entry);
}

// Entries are appended in file order without requesting a sort, because the indexes in LABELSST
// records count in that order. Duplicates stay separate, since merging one would shift all later
// indexes. Loaded entries start with no references and gain them as labels attach.
void TSST::Load(const TSSTRecord& aSSTRecord) {
    const uint32_t count = aSSTRecord.Count();
    const TBaseRecord* record = &aSSTRecord;
    size_t pos = TSSTRecord::kOffFirstString;
    // An entry of imageSize bytes that write puts into the buffer.
    const auto addEntry = [this](size_t imageSize, const auto& write) {
        Reserve(kEntryHeaderSize + imageSize);
        FList.push_back(BeginEntry());
        write(FMemSST.Buffer);
        // While the index is unbuilt nothing is inserted; FindEqual later builds it from the whole
        // list.
        if (FIndexed) FIndex.Insert(TSSTIndex::HashOf(StringImage(FList.back())), FList.back());
    };
    for (uint32_t i = 0; i < count; ++i) {
        // Most strings lie inside one record: their image is stored as it
        // stands, which is what reading and writing the string again gives.
        if (const auto whole = TExcelStringImage::TryParse(record->Data(), pos, 2)) {
            const TByteSpan image = record->Data().subspan(pos, whole->Size);
            addEntry(image.size(), [&](TBytes& buffer) { buffer.insert(buffer.end(), image.begin(), image.end()); });
            pos += whole->Size;
            continue;
        }
        // Reading moves record and pos along the CONTINUE chain, so the next string starts where
        // this one ended. The image is stored in one piece, without the record breaks.
        const TExcelString s(2, record, pos);
        addEntry(s.TotalSize(), [&](TBytes& buffer) { s.AppendTo(buffer); });
    }
}

// The caller receives a reference to the entry and its current position, which a later insertion
// or removal can shift.
int32_t TSST::AddString(std::u16string_view s, std::span<const TRTFRun> RTFRuns) {
    PutInOrder();
    const size_t count = FList.size();
    const uint32_t entry = AddEntry(s, RTFRuns);
    int32_t index = 0;
    if (FList.size() > count) {
        // A new entry: into its place, so that the list stays in order.
        FList.pop_back();
        // AddEntry asked for a full sort, but with the new entry popped the rest is still in
        // order. Clearing the flag lets Find go straight to its binary search.
        FSortPending = false;
        Find(entry, index);
        FList.insert(FList.begin() + index, entry);
        return index;
    }
    Find(entry, index);
    return index;
}

// Returns a buffer offset that stays valid for the life of the table, with one reference already
// counted for the caller. The image is written at the end of the buffer first and cut off again if
// an equal one exists.
uint32_t TSST::AddEntry(std::u16string_view s, std::span<const TRTFRun> RTFRuns) {
    // Both counts are stored in 16 bits.
    if (s.size() > 0xFFFF || RTFRuns.size() > 0xFFFF) Raise(Msg::ErrInvalidStringRecord);
    const bool wide = NeedsWideChars(s);
    // Three bytes hold the character count and options: "abc" takes 3 + 3 = 6 bytes, or 3 + 6 = 9
    // if it needed wide characters. Runs add a 2-byte count and their own bytes.
    const size_t imageSize = 3 + (RTFRuns.empty() ? 0 : 2 + RTFRuns.size() * kRTFRunSize) +
                             s.size() * (wide ? 2 : 1);
    Reserve(kEntryHeaderSize + imageSize);
    const uint32_t entry = BeginEntry();
    TBytes& buf = FMemSST.Buffer;
    PutWord(buf, static_cast<uint16_t>(s.size()));
    PutByte(buf, static_cast<uint8_t>((wide ? kStrOptWide : 0) | (RTFRuns.empty() ? 0 : kStrOptRichText)));
    if (!RTFRuns.empty()) PutWord(buf, static_cast<uint16_t>(RTFRuns.size()));
    for (const char16_t c : s) {
        if (wide)
            PutWord(buf, c);
        else
            PutByte(buf, static_cast<uint8_t>(c));
    }
    for (const TRTFRun& run : RTFRuns) {
        PutWord(buf, run.FirstChar);
        PutWord(buf, run.FontIndex);
    }

    const TByteSpan image = TByteSpan(buf).subspan(entry + kEntryHeaderSize);
    const uint32_t hash = TSSTIndex::HashOf(image);
    // The candidate is not in FList yet; otherwise a first-time index build would include it and
    // it would match itself. The image is a view into buf, so the buffer must not grow during the
    // lookup.
    if (const std::optional<uint32_t> existing = FindEqual(image, hash)) {
        AddRef(*existing);
        buf.resize(entry);
        return *existing;
    }
    SetCardinal(buf, entry + kOffRefs, 1);
    FList.push_back(entry);
    FIndex.Insert(hash, entry);
    FSortPending = true;
    return entry;
}

std::optional<uint32_t> TSST::FindEqual(TByteSpan aImage, uint32_t aHash) {
    if (!FIndexed) {
        for (const uint32_t e : FList) FIndex.Insert(TSSTIndex::HashOf(StringImage(e)), e);
        FIndexed = true;
    }
    // The hash only narrows the search; the bytes decide. Formatting runs belong to the image, so
    // plain and rich versions of one text remain separate entries.
    return FIndex.Find(aHash, [&](uint32_t e) {
        const TByteSpan stored = StringImage(e);
        return stored.size() == aImage.size() && std::equal(stored.begin(), stored.end(), aImage.begin());
    });
}

// Shorter images come first and bytes decide only between equal lengths, so this is not
// alphabetical: plain "b" precedes "aa". PutInOrder must use the same order or Find's binary
// search fails.
int TSST::Compare(uint32_t a, uint32_t b) const {
    const TByteSpan ia = StringImage(a);
    const TByteSpan ib = StringImage(b);
    if (ia.size() != ib.size()) return ia.size() < ib.size() ? -1 : 1;
    return std::memcmp(ia.data(), ib.data(), ia.size());
}

// aImage is the offset of an entry to match, which need not be in the list. Index receives its
// place, or the place to insert it.
bool TSST::Find(uint32_t aImage, int32_t& Index) const {
    PutInOrder();
    const auto it = std::lower_bound(FList.begin(), FList.end(), aImage,
                                     [this](uint32_t e, uint32_t img) { return Compare(e, img) < 0; });
    Index = static_cast<int32_t>(it - FList.begin());
    return it != FList.end() && Compare(*it, aImage) == 0;
}

void TSST::Sort() {
    // Set by force, because Load leaves file order without marking it as unsorted.
    FSortPending = true;
    PutInOrder();
}

void TSST::PutInOrder() const {
    if (!FSortPending) return;
    // Sorting keys carry each image's length and first bytes, so that most
    // comparisons never touch the buffer; the order is that of Compare.
    struct TKey {
        uint64_t Prefix;  // the first 8 image bytes, most significant first
        uint32_t Size;
        uint32_t Entry;
    };
    std::vector<TKey> keys(FList.size());
    for (size_t i = 0; i < FList.size(); ++i) {
        const TByteSpan img = StringImage(FList[i]);
        uint64_t prefix = 0;
        // Most significant first makes integer order equal byte order: 02 01 must rank above 01
        // FF, and 0x0201 > 0x01FF. Zero padding cannot mislead, since prefixes are compared only
        // between images of equal size.
        for (size_t k = 0; k < 8; ++k) prefix = (prefix << 8) | (k < img.size() ? img[k] : 0);
        keys[i] = {prefix, static_cast<uint32_t>(img.size()), FList[i]};
    }
    const uint8_t* buf = FMemSST.Buffer.data();
    std::sort(keys.begin(), keys.end(), [buf](const TKey& a, const TKey& b) {
        if (a.Size != b.Size) return a.Size < b.Size;
        if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
        // Reached with equal sizes and prefixes, so up to 8 bytes the images are identical; beyond
        // that only the remainder needs comparing.
        return a.Size > 8 && std::memcmp(buf + a.Entry + kEntryHeaderSize + 8, buf + b.Entry + kEntryHeaderSize + 8,
                                         a.Size - 8) < 0;
    });
    for (size_t i = 0; i < keys.size(); ++i) FList[i] = keys[i].Entry;
    FSortPending = false;
}

void TSST::FixRefs() {
    PutInOrder();
    // Only the list shrinks. The bytes stay in the buffer, so the offsets held by cells remain
    // valid.
    std::erase_if(FList, [this](uint32_t e) { return Refs(e) == 0; });
    // The index still names the removed entries and could hand one back to AddEntry although it is
    // no longer in the list. The next lookup rebuilds it.
    FIndex.Clear();
    FIndexed = false;
}

// Runs the real writer into a counting stream, so the size follows the same splitting into
// records. The stream positions in EXTSST may be out of date here, but its length depends only on
// the number of entries.
int64_t TSST::TotalSize() const {
    PutInOrder();
    TCountingDataOutput counter;
    TSSTWriter(*this, counter, nullptr).Write();
    WriteExtSST(counter);
    return counter.Position();
}

void TSST::SaveToStream(TDataOutput& DataStream) {
    PutInOrder();
    TSSTWriter(*this, DataStream, this).Write();
    // Written after the strings because it repeats the stream positions kept in the entry headers.
    WriteExtSST(DataStream);
}

void TSST::WriteExtSST(TDataOutput& DataStream) const {
    const size_t count = FList.size();
    // Keeps the bucket count at 128 or less, so the data is at most 2 + 8 * 128 = 1026 bytes and
    // fits one record. 1000 strings give buckets of 8 and 125 of them; 2000 give buckets of 16,
    // again 125.
    const size_t perBucket = std::max<size_t>(8, count / 128 + 1);
    // An empty table is handled apart because count - 1 would wrap around; it still gets a record
    // with only the bucket size.
    const size_t buckets = count == 0 ? 0 : (count - 1) / perBucket + 1;
    TBytes rec;
    rec.reserve(6 + 8 * buckets);
    PutWord(rec, xlr_EXTSST);
    PutWord(rec, static_cast<uint16_t>(2 + 8 * buckets));
    PutWord(rec, static_cast<uint16_t>(perBucket));
    for (size_t b = 0; b < buckets; ++b) {
        const uint32_t entry = FList[b * perBucket];
        PutCardinal(rec, StreamPos(entry));
        PutWord(rec, RecordOfs(entry));
        PutWord(rec, 0);
    }
    DataStream.WriteMem(rec.data(), rec.size());
}

uint32_t TSST::operator[](int32_t aIndex) const {
    XlsCheck(aIndex >= 0 && static_cast<size_t>(aIndex) < FList.size(), Msg::ChkIndexOutOfRange);
    PutInOrder();
    return FList[static_cast<size_t>(aIndex)];
}

TByteSpan TSST::GetEntry(uint32_t aEntry) const {
    const TByteSpan buf = FMemSST.Buffer;
    CheckRange(buf.size(), aEntry, kEntryHeaderSize);
    return buf.subspan(aEntry, kEntryHeaderSize + StringImage(aEntry).size());
}

// The length is not stored but parsed from the image on each call. The view lasts only until the
// buffer next grows.
TByteSpan TSST::StringImage(uint32_t aEntry) const {
    const TByteSpan buf = FMemSST.Buffer;
    const size_t at = static_cast<size_t>(aEntry) + kEntryHeaderSize;
    return buf.subspan(at, TExcelStringImage::Parse(buf, at, 2).Size);
}

int32_t TSST::Refs(uint32_t aEntry) const { return GetInteger(FMemSST.Buffer, aEntry + kOffRefs); }

void TSST::AddRef(uint32_t aEntry) {
    SetCardinal(FMemSST.Buffer, aEntry + kOffRefs, static_cast<uint32_t>(Refs(aEntry) + 1));
}

// At zero the entry stays in the list and can be picked up again by AddEntry until FixRefs drops
// it.
void TSST::Release(uint32_t aEntry) noexcept {
    // Only a cell holding the entry releases it, so the field is always there.
    SetCardinal(FMemSST.Buffer, aEntry + kOffRefs, static_cast<uint32_t>(Refs(aEntry) - 1));
}

uint32_t TSST::WrittenIndex(uint32_t aEntry) const { return GetCardinal(FMemSST.Buffer, aEntry + kOffIndex); }

uint32_t TSST::StreamPos(uint32_t aEntry) const { return GetCardinal(FMemSST.Buffer, aEntry + kOffStreamPos); }

uint16_t TSST::RecordOfs(uint32_t aEntry) const { return GetWord(FMemSST.Buffer, aEntry + kOffRecordOfs); }

void TSST::StampIndex(uint32_t aEntry, uint32_t aIndex) {
    SetCardinal(FMemSST.Buffer, aEntry + kOffIndex, aIndex);
}

void TSST::StampPosition(uint32_t aEntry, uint32_t aStreamPos, uint16_t aRecordOfs) {
    SetCardinal(FMemSST.Buffer, aEntry + kOffStreamPos, aStreamPos);
    SetWord(FMemSST.Buffer, aEntry + kOffRecordOfs, aRecordOfs);
}

WideString TSST::EntryText(uint32_t aEntry) const {
    return TExcelStringImage::Parse(FMemSST.Buffer, aEntry + kEntryHeaderSize, 2).Text();
}

TRichString TSST::EntryRichText(uint32_t aEntry) const {
    const TExcelStringImage img = TExcelStringImage::Parse(FMemSST.Buffer, aEntry + kEntryHeaderSize, 2);
    return {img.Text(), img.RTFRuns()};
}

// ---- TLabelSSTRecord ----

TLabelSSTRecord::~TLabelSSTRecord() {
    // A negative FEntry means the cell holds no entry. Otherwise the table is used here, so it
    // must outlive its cells.
    if (FEntry >= 0) FSST->Release(static_cast<uint32_t>(FEntry));
}

// The new cell knows its table but holds no entry; it must be given a text before SaveToStream
// will accept it.
std::unique_ptr<TLabelSSTRecord> TLabelSSTRecord::CreateFromData(uint16_t aRow, uint16_t aCol, uint16_t aXF,
                                                                 TSST* aSST) {
    TRecordData data(kDataSize);
    SetWord(data, kOffRow, aRow);
    SetWord(data, kOffColumn, aCol);
    SetWord(data, kOffXF, aXF);
    auto rec = std::make_unique<TLabelSSTRecord>(xlr_LABELSST, std::move(data));
    rec->FSST = aSST;
    return rec;
}

std::unique_ptr<TBaseRecord> TLabelSSTRecord::DoCopyTo() const {
    auto copy = std::make_unique<TLabelSSTRecord>(FId, FData);
    CopyContinueTo(*copy);
    copy->FSST = FSST;
    if (FEntry >= 0) {
        // The copy needs its own reference, because both cells release the entry when destroyed.
        // It is counted before FEntry is set, so the copy never holds an uncounted entry.
        FSST->AddRef(static_cast<uint32_t>(FEntry));
        copy->FEntry = FEntry;
    }
    return copy;
}

void TLabelSSTRecord::AttachToSST(TSST* aSST) {
    XlsCheck(aSST != nullptr);
    const uint32_t entry = EntryOf(*aSST, FData);
    // Counted before AdoptEntry releases the old entry, so attaching again to the same one does
    // not drop its count to zero in between.
    aSST->AddRef(entry);
    AdoptEntry(aSST, entry);
}

uint32_t TLabelSSTRecord::EntryOf(const TSST& aSST, TByteSpan aData) {
    const uint32_t index = GetCardinal(aData, kOffSSTIndex);
    // The unsigned test also keeps the cast below from turning a huge index negative.
    if (index >= static_cast<uint32_t>(aSST.Count())) Raise(Msg::ErrExcelInvalid);
    return aSST[static_cast<int32_t>(index)];
}

// Takes over a reference the caller has already counted. The old entry is released first, while
// FSST still points at the table it belongs to.
void TLabelSSTRecord::AdoptEntry(TSST* aSST, uint32_t aEntry) {
    if (FEntry >= 0) FSST->Release(static_cast<uint32_t>(FEntry));
    FSST = aSST;
    FEntry = aEntry;
}

void TLabelSSTRecord::SaveToStream(TDataOutput& Workbook) {
    XlsCheck(FEntry >= 0);
    // The index read from a file is stale once the table has been sorted or trimmed, so the
    // stamped one replaces it just before writing.
    SetCardinal(FData, kOffSSTIndex, FSST->WrittenIndex(static_cast<uint32_t>(FEntry)));
    TCellRecord::SaveToStream(Workbook);
}

// aEntry arrives with its reference counted by AddEntry. Setting the same text again thus goes
// from 1 to 2 and back to 1.
void TLabelSSTRecord::Assign(uint32_t aEntry) {
    const int64_t old = FEntry;
    FEntry = aEntry;
    if (old >= 0) FSST->Release(static_cast<uint32_t>(old));
}

WideString TLabelSSTRecord::AsString() const {
    return FEntry < 0 ? WideString() : FSST->EntryText(static_cast<uint32_t>(FEntry));
}

void TLabelSSTRecord::SetAsString(std::u16string_view aValue) {
    XlsCheck(FSST != nullptr);
    Assign(FSST->AddEntry(aValue));
}

TRichString TLabelSSTRecord::AsRichString() const {
    return FEntry < 0 ? TRichString() : FSST->EntryRichText(static_cast<uint32_t>(FEntry));
}

void TLabelSSTRecord::SetAsRichString(const TRichString& aValue) {
    XlsCheck(FSST != nullptr);
    Assign(FSST->AddEntry(aValue.Value, aValue.RTFRuns));
}

TVariant TLabelSSTRecord::GetValue() const { return TVariant::FromString(AsString()); }

void TLabelSSTRecord::SetValue(const TVariant& aValue) {
    // Values of other kinds are ignored and leave the text as it was.
    if (aValue.IsString()) SetAsString(aValue.AsString());
}

// ---- TLabelRecord and TRStringRecord ----

WideString TLabelRecord::AsString() const {
    const TBaseRecord* rec = this;
    size_t pos = kOffText;
    return TExcelString(2, rec, pos).Value();
}

TVariant TLabelRecord::GetValue() const { return TVariant::FromString(AsString()); }

WideString TRStringRecord::AsString() const {
    const TBaseRecord* rec = this;
    size_t pos = kOffText;
    return TExcelString(2, rec, pos).Value();
}

TRichString TRStringRecord::AsRichString() const {
    const TBaseRecord* rec = this;
    size_t pos = kOffText;
    TRichString result;
    // Reading the text leaves rec and pos just behind it, where the run count and then the runs
    // follow. Any of the three may continue in a CONTINUE record, so the order of these reads
    // matters.
    result.Value = TExcelString(2, rec, pos).Value();
    uint8_t countBytes[2];
    ReadContinuedBytes(rec, pos, 2, countBytes);
    TBytes runs(static_cast<size_t>(GetWord(countBytes, 0)) * kRTFRunSize);
    ReadContinuedBytes(rec, pos, runs.size(), runs.data());
    result.RTFRuns = DecodeRTFRuns(runs);
    return result;
}

TVariant TRStringRecord::GetValue() const { return TVariant::FromString(AsString()); }

}  // namespace zoz

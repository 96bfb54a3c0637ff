/*
 * Loads, builds, copies and saves what a drawing shape carries in an Excel sheet: an OBJ record
 * with its optional picture or chart, or a TXO record with its text. Loading takes records from a
 * TDrawingRecordReader and cuts the chain of CONTINUE records where the object's own data ends.
 * What lies beyond the cut goes to FRemainingData, which copying, saving and size counting leave
 * out. New OBJ records are put together from sub-records behind a common header, and queries read
 * the raw record bytes at fixed offsets.
 */
#include "zozUXlsClientData.h"

#include <algorithm>

namespace zoz {

namespace {

// IMDATA: format and environment words, then the length of the picture data
// that follows, in the record and its CONTINUE records.
constexpr size_t kOffImDataLength = 4;
constexpr size_t kImDataHeaderSize = 8;

// The record of a chain that ends the first aCount CONTINUE records.
TBaseRecord* ChainRecord(TBaseRecord& aRecord, size_t aCount) {
    // With aCount 0 this is aRecord itself, so ReleaseAfter then detaches the whole chain. A chain
    // shorter than aCount yields its last record.
    TBaseRecord* record = &aRecord;
    for (size_t i = 0; i < aCount && record->Continue() != nullptr; ++i) record = record->Continue();
    return record;
}

// The CONTINUE records of aRecord's chain after its first aKeep ones.
std::unique_ptr<TContinueRecord> ReleaseAfter(TBaseRecord& aRecord, size_t aKeep) {
    return ChainRecord(aRecord, aKeep)->ReleaseContinue();
}

// How many CONTINUE records of IMDATA's chain its picture data takes.
size_t ImDataContinueCount(const TBaseRecord& aImData) {
    // The length word does not count the 8 header bytes, so they are added, in 64 bits so that a
    // huge length cannot wrap. For example, a length of 10000 needs 10008 bytes: with 8224 in
    // IMDATA itself, one CONTINUE of 1784 completes it and the count is 1. A chain that ends early
    // is counted whole.
    const uint64_t length = kImDataHeaderSize + static_cast<uint64_t>(GetCardinal(aImData.Data(), kOffImDataLength));
    uint64_t have = aImData.DataSize();
    size_t count = 0;
    for (const TBaseRecord* c = aImData.Continue(); c != nullptr && have < length; c = c->Continue()) {
        have += c->DataSize();
        ++count;
    }
    return count;
}

// The record read, which the identifier it was announced by makes a T.
template <class T>
std::unique_ptr<T> ReadAs(TDrawingRecordReader& Reader) {
    std::unique_ptr<TBaseRecord> record = Reader.ReadRecord();
    // The type is tested before RecordAs takes the record over, since the reader hands back only a
    // TBaseRecord.
    XlsCheck(dynamic_cast<T*>(record.get()) != nullptr);
    return RecordAs<T>(record);
}

// The note structure of a new comment box: its identifier is the same for
// every comment.
constexpr uint8_t kNewCommentId[16] = {0x1E, 0x7A, 0x9C, 0x52, 0xC4, 0x3B, 0x4F, 0x1D,
                                       0x8A, 0x26, 0x5B, 0x0E, 0x73, 0xD9, 0x61, 0xA8};
// 16 bytes of identifier, a word and a 32-bit value: 22 in all, as CreateComment writes them.
constexpr size_t kNtsSize = 0x16;
constexpr uint32_t kNtsUnused = 0x10;
constexpr uint16_t kPictureOptions = 0x6011;
constexpr uint16_t kCommentOptions = 0x4011;
constexpr uint16_t kClipboardFormat = 0xFFFF;
constexpr uint16_t kPictureFlags = 0x0001;

// An auto-filter drop-down: its options, its scroll bar (a 32-bit zero,
// then value, minimum, maximum, increment, page, horizontal, width and
// draw flags) and its list box data (whose length word does not count its
// bytes). What tells such an OBJ: the three sub-record types at their
// places, the list box's flags and its drop-down kind (3: an auto-filter's).
// Some writers pad the record after the list box data.
constexpr uint16_t kDropDownOptions = 0x2101;
constexpr uint16_t kScrollBarValues[] = {0, 0, 100, 1, 10, 0, 16, 1};
constexpr size_t kScrollBarSize = 0x14;
constexpr uint16_t kDropDownListLength = 0x1FEE;
constexpr uint8_t kDropDownList[] = {0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01, 0x03, 0x00, 0x00,
                                     0x02, 0x00, 0x08, 0x00, 0x6C, 0x00, 0x00, 0x00, 0x00, 0x00};
// The offsets follow from what CreateAutoFilter writes: 4 + 18 bytes of common data put the scroll
// bar at 22, its 4 + 20 bytes put the list box at 46, and another 4 + 20 end the record at 70. The
// two bytes tested at 56 and 57 are entries 6 and 7 of kDropDownList, which starts at 50. A change
// to either table has to keep these in step.
constexpr size_t kDropDownSize = 70;
constexpr size_t kOffDropDownScrollBar = 22;
constexpr size_t kOffDropDownList = 46;
constexpr size_t kOffDropDownStyle = 56;
constexpr size_t kOffDropDownFlags = 57;
constexpr uint8_t kDropDownStyle = 1;
constexpr uint8_t kDropDownFlags = 3;

void PutSubRecordHeader(TBytes& out, uint16_t aType, uint16_t aLength) {
    PutWord(out, aType);
    PutWord(out, aLength);
}

}  // namespace

// ---- TBaseClientData ----

TBaseClientData::~TBaseClientData() = default;

// The counter holds the last identifier given out, so it is raised before use: 5 gives this object
// 6 and leaves 6 for the next call.
void TBaseClientData::ArrangeId(uint16_t& MaxObjId) {
    ++MaxObjId;
    SetId(MaxObjId);
}

// ---- ZOzObj ----

ZOzObj::ZOzObj(std::unique_ptr<TObjRecord> aObjRecord) : FObjRecord(std::move(aObjRecord)) {
    FHasPictFmla = FindPictFmla();
}

ZOzObj::~ZOzObj() = default;

// The common sub-record comes first because the other methods read type and identifier at fixed
// offsets from the record's start. Its bytes other than type, identifier and options stay zero.
// aSubRecords is appended as it is, so the caller supplies any closing ftEnd.
std::unique_ptr<ZOzObj> ZOzObj::Create(uint16_t aType, uint16_t aId, uint16_t aOptions, TByteSpan aSubRecords) {
    TBytes data;
    PutSubRecordHeader(data, ftCmo, kCmoSize);
    data.resize(kSubHeaderSize + kCmoSize, 0);
    SetWord(data, kOffCmoType, aType);
    SetWord(data, kOffCmoId, aId);
    SetWord(data, kOffCmoOptions, aOptions);
    data.insert(data.end(), aSubRecords.begin(), aSubRecords.end());
    return std::make_unique<ZOzObj>(std::make_unique<TObjRecord>(TObjRecord::kId, TRecordData(data)));
}

std::unique_ptr<ZOzObj> ZOzObj::CreatePicture(uint16_t aId) {
    TBytes sub;
    PutSubRecordHeader(sub, ftCf, 2);
    PutWord(sub, kClipboardFormat);
    PutSubRecordHeader(sub, ftPioGrbit, 2);
    PutWord(sub, kPictureFlags);
    PutSubRecordHeader(sub, ftEnd, 0);
    return Create(otPicture, aId, kPictureOptions, sub);
}

std::unique_ptr<ZOzObj> ZOzObj::CreateComment(uint16_t aId) {
    TBytes sub;
    PutSubRecordHeader(sub, ftNts, kNtsSize);
    sub.insert(sub.end(), std::begin(kNewCommentId), std::end(kNewCommentId));
    PutWord(sub, 0);
    PutCardinal(sub, kNtsUnused);
    PutSubRecordHeader(sub, ftEnd, 0);
    return Create(otComment, aId, kCommentOptions, sub);
}

// Steps from one sub-record to the next by header size plus length word, so each step moves at
// least 4 bytes and the loop ends. It has to stop at ftLbsData, whose length word does not tell
// where its data ends. The result is cached in FHasPictFmla and must be found again whenever
// FObjRecord is replaced.
bool ZOzObj::FindPictFmla() const {
    const TByteSpan data = FObjRecord->Data();
    for (size_t pos = 0; pos + kSubHeaderSize <= data.size();) {
        const uint16_t type = GetWord(data, pos);
        if (type == ftPictFmla) return true;
        if (type == ftEnd || type == ftLbsData) return false;
        pos += kSubHeaderSize + GetWord(data, pos + 2);
    }
    return false;
}

std::unique_ptr<ZOzObj> ZOzObj::CreateAutoFilter(uint16_t aId) {
    TBytes sub;
    PutSubRecordHeader(sub, ftSbs, kScrollBarSize);
    PutCardinal(sub, 0);
    for (uint16_t value : kScrollBarValues) PutWord(sub, value);
    // The list box data closes the record; no ftEnd follows it.
    PutSubRecordHeader(sub, ftLbsData, kDropDownListLength);
    sub.insert(sub.end(), std::begin(kDropDownList), std::end(kDropDownList));
    return Create(otDropDown, aId, kDropDownOptions, sub);
}

bool ZOzObj::IsAutoFilter() const {
    const TByteSpan data = FObjRecord->Data();
    // The size test comes first so that the reads below stay within the record; a longer, padded
    // record still passes.
    return data.size() >= kDropDownSize && GetWord(data, 0) == ftCmo &&
           GetWord(data, kOffDropDownScrollBar) == ftSbs && GetWord(data, kOffDropDownList) == ftLbsData &&
           GetByte(data, kOffDropDownStyle) == kDropDownStyle && GetByte(data, kOffDropDownFlags) == kDropDownFlags;
}

bool ZOzObj::IsComment() const {
    return FObjRecord->HasCmo() && FObjRecord->DataSize() >= kOffCmoType + 2 &&
           GetWord(FObjRecord->Data(), kOffCmoType) == otComment;
}

// 0 stands for a record without a readable identifier; SetId leaves such a record unchanged.
uint16_t ZOzObj::Id() const {
    if (!FObjRecord->HasCmo() || FObjRecord->DataSize() < kOffCmoId + 2) return 0;
    return GetWord(FObjRecord->Data(), kOffCmoId);
}

void ZOzObj::SetId(uint16_t aValue) {
    if (!FObjRecord->HasCmo() || FObjRecord->DataSize() < kOffCmoId + 2) return;
    SetWord(FObjRecord->Data(), kOffCmoId, aValue);
}

// An object with a picture formula is refused before anything is copied. The constructor finds
// FHasPictFmla anew for the copy.
std::unique_ptr<TBaseClientData> ZOzObj::CopyTo() const {
    if (FHasPictFmla) Raise(Msg::ErrCantCopyOle);
    auto copy = std::make_unique<ZOzObj>(CopyRecord(*FObjRecord));
    if (FChart) copy->FChart = FChart->CopyTo();
    if (FImData) copy->FImData = FImData->CopyTo();
    return copy;
}

void ZOzObj::LoadFromStream(TDrawingRecordReader& Reader) {
    FObjRecord = ReadAs<TObjRecord>(Reader);
    FHasPictFmla = FindPictFmla();
    // CONTINUE records behind an OBJ are not part of it. If there are any, they come before
    // whatever the reader would give next, so no picture or chart is looked for.
    FRemainingData = FObjRecord->ReleaseContinue();
    if (FRemainingData) return;
    if (Reader.NextId() == xlr_IMDATA) {
        FImData = Reader.ReadRecord();
        // The picture keeps just the CONTINUE records its length calls for; the rest of the chain
        // is split off.
        FRemainingData = ReleaseAfter(*FImData, ImDataContinueCount(*FImData));
    } else if (Reader.NextId() == TBOFRecord::kId) {
        FChart = Reader.ReadChart(ReadAs<TBOFRecord>(Reader), FRemainingData);
    }
}

// The order is the one LoadFromStream expects: the OBJ first, then its picture or chart. TotalSize
// has to add up the same parts.
void ZOzObj::SaveToStream(TDataOutput& DataStream) const {
    FObjRecord->SaveToStream(DataStream);
    if (FImData) FImData->SaveToStream(DataStream);
    if (FChart) FChart->SaveToStream(DataStream);
}

int64_t ZOzObj::TotalSize() const {
    return FObjRecord->TotalSize() + (FImData ? FImData->TotalSize() : 0) + (FChart ? FChart->TotalSize() : 0);
}

// ---- TTXO ----

TTXO::~TTXO() = default;

// FTXO has to be set before the object is used; CopyTo and LoadFromStream set it in their own way.
std::unique_ptr<TTXO> TTXO::CreateEmpty() {
    auto txo = std::make_unique<TTXO>();
    txo->FTXO = TTXORecord::CreateFromData();
    return txo;
}

std::unique_ptr<TBaseClientData> TTXO::CopyTo() const {
    auto copy = std::make_unique<TTXO>();
    copy->FTXO = CopyRecord(*FTXO);
    return copy;
}

// Text comes first, then formatting runs, and the two never share a CONTINUE. With 10 characters
// and 16 bytes of runs, a narrow CONTINUE of 11 bytes uses up the text and one of 16 the runs, so
// the count is 2 and a third record is left over. Both lengths 0 give 0.
size_t TTXO::OwnContinueCount() const {
    const TByteSpan data = FTXO->Data();
    size_t chars = GetWord(data, kOffTextLength);
    size_t runs = GetWord(data, kOffRunsLength);
    size_t count = 0;
    for (const TBaseRecord* c = FTXO->Continue(); c != nullptr && (chars > 0 || runs > 0); c = c->Continue()) {
        ++count;
        if (chars > 0) {
            // The first byte of a text CONTINUE holds its flags and is no character.
            const size_t size = c->DataSize() > 0 ? c->DataSize() - 1 : 0;
            const bool wide = c->DataSize() > 0 && (GetByte(c->Data(), 0) & kWideChars) != 0;
            chars -= std::min(chars, wide ? size / 2 : size);
        } else {
            runs -= std::min<size_t>(runs, c->DataSize());
        }
    }
    return count;
}

void TTXO::LoadFromStream(TDrawingRecordReader& Reader) {
    FTXO = ReadAs<TTXORecord>(Reader);
    FRemainingData = ReleaseAfter(*FTXO, OwnContinueCount());
}

void TTXO::SaveToStream(TDataOutput& DataStream) const { FTXO->SaveToStream(DataStream); }

int64_t TTXO::TotalSize() const { return FTXO->TotalSize(); }

// Each CONTINUE has its own width flag, so one text can mix narrow and wide parts. Narrow bytes
// become the characters of the same code. If the chain ends early, the text is just shorter than
// the length word says.
WideString TTXO::Value() const {
    size_t chars = GetWord(FTXO->Data(), kOffTextLength);
    WideString text;
    for (const TBaseRecord* c = FTXO->Continue(); c != nullptr && chars > 0; c = c->Continue()) {
        const TByteSpan data = c->Data();
        if (data.empty()) continue;
        const bool wide = (data[0] & kWideChars) != 0;
        const size_t n = std::min(chars, wide ? (data.size() - 1) / 2 : data.size() - 1);
        for (size_t i = 0; i < n; ++i)
            text += wide ? static_cast<char16_t>(GetWord(data, 1 + 2 * i)) : static_cast<char16_t>(data[1 + i]);
        chars -= n;
    }
    return text;
}

void TTXO::SetValue(std::u16string_view aValue) {
    // Checked before anything changes, so a refused text leaves the old one in place.
    if (aValue.size() > kMaxTextLength) Raise(Msg::ErrInvalidStringRecord);
    FTXO->ReleaseContinue();
    SetWord(FTXO->Data(), kOffTextLength, static_cast<uint16_t>(aValue.size()));
    SetWord(FTXO->Data(), kOffRunsLength, aValue.empty() ? 0 : kRunsSize);
    // With both lengths 0 no CONTINUE may follow, which is what OwnContinueCount expects.
    if (aValue.empty()) return;
    const bool wide = NeedsWideChars(aValue);
    const size_t charSize = wide ? 2 : 1;
    // One byte per record goes to the flags: a limit of 8224 would allow 8223 narrow or 4111 wide
    // characters. The width is chosen once for the whole text.
    const size_t perRecord = (MaxRecordDataSize - 1) / charSize;
    TBaseRecord* tail = FTXO.get();
    // Moving tail on hangs each CONTINUE on the one before it, which keeps text parts in order and
    // the runs last.
    auto append = [&tail](TRecordData aData) {
        tail->AddContinue(std::make_unique<TContinueRecord>(xlr_CONTINUE, std::move(aData)));
        tail = tail->Continue();
    };
    for (size_t start = 0; start < aValue.size(); start += perRecord) {
        const std::u16string_view part = aValue.substr(start, perRecord);
        TRecordData data(1 + part.size() * charSize);
        SetByte(data, 0, wide ? kWideChars : 0);
        for (size_t i = 0; i < part.size(); ++i) {
            if (wide)
                SetWord(data, 1 + 2 * i, part[i]);
            else
                SetByte(data, 1 + i, static_cast<uint8_t>(part[i]));
        }
        append(std::move(data));
    }
    TRecordData runs(kRunsSize);
    // The second run is placed at the end of the text, so its position equals the character count.
    SetWord(runs, kOffSecondRun, static_cast<uint16_t>(aValue.size()));
    append(std::move(runs));
}

}  // namespace zoz

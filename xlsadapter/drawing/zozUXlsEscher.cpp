/*
 * Builds, reads, edits and writes the drawing trees of a workbook: one group shared by all sheets,
 * which hands out drawing and shape ids and stores pictures, and one drawing per sheet. A drawing
 * is parsed from a run of BIFF records in which tree bytes alternate with the objects of the
 * shapes; if the tree cannot be parsed, copies of the records are kept and written back unchanged,
 * and editing is refused. Both classes find their records through a record cache of pointers into
 * the tree, so the cache must be reset whenever the tree is freed. Edits that change an anchor
 * also save its object coordinates, from which later row and column edits restore it.
 */
#include "zozUXlsEscher.h"

#include <algorithm>
#include <array>

namespace zoz {

namespace {

constexpr uint16_t kDrawingGroupContainer = 0xF000;
constexpr uint16_t kDrawingContainer = 0xF002;
// The group record of the patriarch's own shape: version 1, 16 zero bytes.
constexpr uint16_t kSpgrId = 0xF009;
constexpr uint16_t kSpgrPre = 0x0001;
constexpr size_t kSpgrSize = 16;
constexpr uint16_t kPatriarchShapePre = 0x0002;
constexpr uint32_t kPatriarchFlags = 0x0005;
// Shapes this engine makes: a picture frame and a text box, each with an
// anchor and a shape type.
constexpr uint16_t kPictureShapePre = 0x04B2;
constexpr uint16_t kCommentShapePre = 0x0CA2;
constexpr uint32_t kShapeFlags = 0x0A00;
// The upper twelve bits hold the number of properties: 0x0093 stands for the nine entries of
// kCommentProperties. Changing that table means changing this value too; the same holds for the
// drop-down's 0x0043 with four and the group's 0x0033 with three.
constexpr uint16_t kCommentOptPre = 0x0093;
constexpr uint16_t kCommentAnchorFlag = 3;
// An auto-filter drop-down: a shape of its own type, moving with its cell.
constexpr uint16_t kDropDownShapePre = 0x0C92;
constexpr uint16_t kDropDownOptPre = 0x0043;
constexpr uint16_t kDropDownAnchorFlag = 1;
// The drawing group's default property table and split-menu colours.
constexpr uint16_t kGroupOptPre = 0x0033;
// The upper twelve bits again hold a count, here the four entries of kSplitMenuColors.
constexpr uint16_t kSplitMenuPre = 0x0040;

struct TProperty {
    uint16_t Id;
    uint32_t Value;
};

constexpr TProperty kCommentProperties[] = {
    {0x0080, 0},          {0x00BF, 0x00080008}, {0x0158, 0},          {0x0181, 0x08000050}, {0x0183, 0x08000050},
    {0x01BF, 0x00110010}, {0x0201, 0},          {0x023F, 0x00030003}, {0x03BF, 0x000A0002},
};
constexpr TProperty kDropDownProperties[] = {
    {0x007F, 0x01040104}, {0x00BF, 0x00080008}, {0x01FF, 0x00080000}, {0x03BF, 0x00020000}};
constexpr TProperty kGroupProperties[] = {{0x00BF, 0x00080008}, {0x0181, 0x08000009}, {0x01C0, 0x08000040}};
constexpr uint32_t kSplitMenuColors[] = {0x0800000D, 0x0800000C, 0x08000017, 0x100000F7};

// Each property takes six bytes, a two-byte id and a four-byte value, so the nine comment
// properties give 54 bytes. They are written in table order.
TBytes PropertyTable(std::span<const TProperty> aProperties) {
    TBytes data;
    for (const TProperty& p : aProperties) {
        PutWord(data, p.Id);
        PutCardinal(data, p.Value);
    }
    return data;
}

// Limits the value before narrowing it, as the cast alone would wrap: with a maximum of 255, 300
// becomes 255 and -1 becomes 0.
uint16_t Clamped(int32_t aValue, int32_t aMaximum) {
    return static_cast<uint16_t>(std::clamp(aValue, 0, aMaximum));
}

// Reads the header that starts a drawing and makes its root container.
std::unique_ptr<TEscherContainerRecord> ReadRoot(TEscherCursor& aCursor, const TEscherContext& aContext) {
    std::array<uint8_t, TEscherRecordHeader::kSize> bytes{};
    // The header has to lie in the bytes at hand; a shorter record is refused before anything is
    // read.
    if (aCursor.Remaining() < bytes.size()) Raise(Msg::ErrLoadingEscher);
    aCursor.Read(bytes.data(), bytes.size());
    std::unique_ptr<TEscherRecord> root = CreateEscherRecord(TEscherRecordHeader::Read(bytes), aContext, nullptr);
    auto* container = dynamic_cast<TEscherContainerRecord*>(root.get());
    if (container == nullptr) Raise(Msg::ErrLoadingEscher);
    // Until the cast has succeeded root owns the record, so the error above frees it; only now
    // does ownership pass to the typed pointer.
    root.release();
    return std::unique_ptr<TEscherContainerRecord>(container);
}

// Reads through another reader and keeps a copy of every record (and chart)
// it hands out, in order. A failure of the reader itself is noted, so that
// it is not taken for drawing data that does not hold together.
class TKeepingReader final : public TDrawingRecordReader {
    // Runs one read of the wrapped reader and passes its result through. An exception of whatever
    // type sets the flag and goes on unchanged, which lets TDrawing::LoadFromStream tell a broken
    // stream from a broken tree.
    template <class Read>
    auto Guarded(Read&& aRead) {
        try {
            return aRead();
        } catch (...) {
            FReaderFailed = true;
            throw;
        }
    }

public:
    // Copies the first record at once, because the caller then moves the original into Parse.
    TKeepingReader(TDrawingRecordReader& aReader, const TBaseRecord& aFirst) : FReader(aReader) {
        FKept.push_back({aFirst.CopyTo(), nullptr});
    }

    uint16_t NextId() const override { return FReader.NextId(); }
    std::unique_ptr<TBaseRecord> ReadRecord() override {
        std::unique_ptr<TBaseRecord> record = Guarded([&] { return FReader.ReadRecord(); });
        // The copy is made before the record is handed out, since its new owner may take it apart.
        FKept.push_back({record->CopyTo(), nullptr});
        return record;
    }
    // The chart takes the place of its BOF, read (and kept) just before.
    std::unique_ptr<TSheet> ReadChart(std::unique_ptr<TBOFRecord> First,
                                      std::unique_ptr<TContinueRecord>& Remaining) override {
        // Relies on the BOF being the last entry kept: whoever calls this must have fetched it
        // through ReadRecord with no other read in between, or the wrong entry is replaced below.
        std::unique_ptr<TSheet> chart = Guarded([&] { return FReader.ReadChart(std::move(First), Remaining); });
        FKept.back() = {nullptr, chart->CopyTo()};
        if (Remaining) FKept.push_back({Remaining->CopyTo(), nullptr});
        return chart;
    }

    bool ReaderFailed() const noexcept { return FReaderFailed; }
    std::vector<TKeptDrawingRecord> TakeKept() noexcept { return std::move(FKept); }

private:
    TDrawingRecordReader& FReader;
    std::vector<TKeptDrawingRecord> FKept;
    bool FReaderFailed = false;
};

// The records that belong to a drawing in a sheet's record stream: drawing
// records, OBJ records with their pictures and charts, TXO records, and
// the CONTINUE records of any of them.
bool IsDrawingRecord(uint16_t aId) {
    // BOF is not in this list, because a chart needs ReadChart rather than ReadRecord;
    // KeepFollowingRecords tests for it separately.
    return aId == TDrawingRecord::kId || aId == TObjRecord::kId || aId == TTXORecord::kId ||
           aId == ZOzObj::xlr_IMDATA || aId == xlr_CONTINUE;
}

// Writes a tree cut into the BIFF records of the break list.
void SaveTree(TDataOutput& DataStream, const TEscherContainerRecord& aRoot, TBreakList& Breaks) {
    // The tree is walked twice. The first walk works out where the records break, and the second
    // writes the bytes using those breaks, so the tree must not change in between; CheckDone then
    // verifies that the list was used up.
    aRoot.SplitRecords(Breaks);
    Breaks.Close();
    aRoot.SaveToStream(DataStream, Breaks);
    Breaks.CheckDone();
}

}  // namespace

// ---- TDrawingGroup ----

TDrawingGroup::TDrawingGroup() = default;

TDrawingGroup::~TDrawingGroup() = default;

// May be called several times while the tree is incomplete: the first call reads the root header
// and later ones continue the same tree. A further record after the tree is complete is an error.
void TDrawingGroup::LoadFromStream(const TDrawingGroupRecord& aRecord) {
    if (FRecords != nullptr && FRecords->Loaded()) Raise(Msg::ErrExcelInvalid);
    try {
        // Remembers the identifier of every record in the chain, so that saving and sizing can
        // give the same sequence to the break list.
        for (const TBaseRecord* piece = &aRecord; piece != nullptr; piece = piece->Continue())
            FPieceIds.push_back(piece->Id());
        TEscherCursor cursor(&aRecord);
        if (FRecords == nullptr) FRecords = ReadRoot(cursor, Context());
        FRecords->Load(cursor);
        // The group has no way to read a shape's OBJ or TXO data, so a tree that waits for such
        // data cannot be completed here.
        if (FRecords->WaitingClientData() != nullptr) Raise(Msg::ErrUnsupportedDrawing);
        if (cursor.Remaining() != 0) Raise(Msg::ErrLoadingEscher);
    } catch (...) {
        // A failed load leaves an empty group, not a half-built tree with cache pointers into it.
        Clear();
        throw;
    }
}

// Called when no more records will come. A workbook without a drawing group passes; a tree still
// waiting for bytes does not.
void TDrawingGroup::EndLoad() const {
    if (FRecords != nullptr && !FRecords->Loaded()) Raise(Msg::ErrEscherNotLoaded);
}

void TDrawingGroup::SaveToStream(TDataOutput& DataStream) const {
    if (FRecords == nullptr) return;
    TBreakList breaks(TDrawingGroupRecord::kId, FPieceIds);
    SaveTree(DataStream, *FRecords, breaks);
}

// Does the splitting of SaveToStream without the writing. Both must start from the same identifier
// and piece list, or the size would differ from what is written.
int64_t TDrawingGroup::TotalSize() const {
    if (FRecords == nullptr) return 0;
    TBreakList breaks(TDrawingGroupRecord::kId, FPieceIds);
    FRecords->SplitRecords(breaks);
    breaks.Close();
    return breaks.TotalSize();
}

// The cached pointers refer to records of the tree being freed, so they have to go with it.
void TDrawingGroup::Clear() {
    FRecords.reset();
    FPieceIds.clear();
    FEmptyDwgCache.Reset();
    FRecordCache = {};
}

// Does nothing when a tree exists, loaded or made. A new one gets its Dgg record first, followed
// by the default properties and colours; the picture store is added only when a picture needs it.
void TDrawingGroup::EnsureDwgGroup() {
    if (FRecords != nullptr) return;
    FRecords = TEscherContainerRecord::CreateRoot(kDrawingGroupContainer, Context());
    FRecords->AddData<TEscherDggRecord>(0, TEscherDggRecord::NewData());
    FRecords->AddData<TEscherOPTRecord>(kGroupOptPre, PropertyTable(kGroupProperties));
    TBytes colors;
    for (uint32_t color : kSplitMenuColors) PutCardinal(colors, color);
    FRecords->AddData<TEscherSplitMenuRecord>(kSplitMenuPre, std::move(colors));
}

TEscherDggRecord& TDrawingGroup::Dgg() {
    EnsureDwgGroup();
    // A loaded tree may lack this record. It is then inserted at position 0, and adding it also
    // fills the cache entry used below.
    if (FRecordCache.Dgg == nullptr) FRecords->AddData<TEscherDggRecord>(0, TEscherDggRecord::NewData(), 0);
    return *FRecordCache.Dgg;
}

// Returns the new drawing id and sets FirstShapeId to the start of a cluster reserved for it. If a
// cluster has 1024 ids, cluster 3 makes the first id 3072.
uint32_t TDrawingGroup::AddDwg(uint32_t& FirstShapeId) {
    TEscherDggRecord& dgg = Dgg();
    const uint32_t id = dgg.NewDwgId();
    FirstShapeId = dgg.AddCluster(id) * TEscherDggRecord::kShapesPerCluster;
    dgg.AddDwgSaved(1);
    return id;
}

// Takes the id after the drawing's highest, unless that id falls outside the clusters this drawing
// owns. If a cluster has 1024 ids and the drawing has used up cluster 3, the next id 4096 lies in
// cluster 4; when that is another drawing's or does not exist, a new cluster is reserved and its
// first id used. This keeps ids unique across sheets.
uint32_t TDrawingGroup::NewShapeId(TEscherDgRecord& aDg) {
    uint32_t id = aDg.MaxSpId() + 1;
    if (TEscherDggRecord* dgg = FRecordCache.Dgg) {
        const uint32_t cluster = id / TEscherDggRecord::kShapesPerCluster;
        if (cluster < 1 || cluster > dgg->ClusterCount() || dgg->ClusterDwg(cluster) != aDg.DwgId())
            id = dgg->AddCluster(aDg.DwgId()) * TEscherDggRecord::kShapesPerCluster;
        dgg->UseShapeId(id);
    }
    // The highest id and the shape count must follow every id handed out, since the next call
    // starts from them.
    aDg.SetMaxSpId(id);
    aDg.SetShapeCount(aDg.ShapeCount() + 1);
    return id;
}

void TDrawingGroup::RemoveDwg(const TEscherDgRecord& aDg) {
    if (FRecordCache.Dgg != nullptr) FRecordCache.Dgg->RemoveDwg(aDg.DwgId(), aDg.ShapeCount());
}

// Equal pictures share one store entry, found by the digest of their bytes; an entry found this
// way keeps its own type and aType is ignored. The reference count is not raised here, so AddImage
// does that itself.
TEscherBSERecord& TDrawingGroup::FindOrAddPicture(TByteSpan aData, TXlsImgTypes aType) {
    EnsureDwgGroup();
    if (FRecordCache.BStore == nullptr) {
        // The store belongs directly after the Dgg record; it goes first if that record is not
        // found.
        const std::optional<size_t> dgg = FRecords->IndexOf(FRecordCache.Dgg);
        FRecords->AddContainer<TEscherBStoreRecord>(dgg ? *dgg + 1 : 0);
    }
    TEscherBStoreRecord& store = *FRecordCache.BStore;
    if (TEscherBSERecord* entry = store.FindByUid(PictureDigest(aData))) return *entry;
    return store.AddEntry(aType, MakeBSEData(aData, aType));
}

// ---- TKeptDrawingRecord ----

void TKeptDrawingRecord::SaveToStream(TDataOutput& DataStream) const {
    if (Record) Record->SaveToStream(DataStream);
    if (Chart) Chart->SaveToStream(DataStream);
}

TKeptDrawingRecord TKeptDrawingRecord::CopyTo() const {
    return {Record ? Record->CopyTo() : nullptr, Chart ? Chart->CopyTo() : nullptr};
}

// ---- TDrawing ----

TDrawing::TDrawing(TDrawingGroup& aDrawingGroup, TDrawingSheetSizes& aSheetSizes)
    : FDrawingGroup(aDrawingGroup), FSheetSizes(aSheetSizes) {}

// The flag is set in the body because the tree is a member and is freed only after the body ends,
// while its records still share this cache.
TDrawing::~TDrawing() { FRecordCache.Destroying = true; }

// The order matters: the flag first, then the tree, whose records may still use the cache while
// they are freed, and the cache's pointers last.
void TDrawing::Clear() {
    FRecordCache.Destroying = true;
    FRecords.reset();
    FRecordCache.Reset();
    FKept.clear();
}

// Ends in one of three states: a parsed tree, records kept as read, or an exception with the
// drawing empty. Once records are being kept, further drawing records are added to them; a second
// drawing after a parsed one is an error.
void TDrawing::LoadFromStream(TDrawingRecordReader& Reader, std::unique_ptr<TDrawingRecord> First) {
    if (IsKeptAsRead()) {
        FKept.push_back({std::move(First), nullptr});
        KeepFollowingRecords(Reader);
        return;
    }
    if (FRecords != nullptr) Raise(Msg::ErrExcelInvalid);
    FRecordCache.Reset();
    TKeepingReader keeping(Reader, *First);
    try {
        Parse(keeping, std::move(First));
    } catch (const Exception&) {
        Clear();
        // A failure of the reader is passed on, as the records after it cannot be relied upon.
        // Otherwise only the tree was at fault: the records consumed so far are taken from the
        // keeping reader, and the rest of the run is read directly.
        if (keeping.ReaderFailed()) throw;
        FKept = keeping.TakeKept();
        KeepFollowingRecords(Reader);
    } catch (...) {
        Clear();
        throw;
    }
}

void TDrawing::KeepRecord(TDrawingRecordReader& Reader, std::unique_ptr<TBaseRecord> aRecord) {
    // Only a drawing already kept as read can take loose records, since a parsed tree has no place
    // for them.
    XlsCheck(IsKeptAsRead());
    FKept.push_back({std::move(aRecord), nullptr});
    KeepFollowingRecords(Reader);
}

// Alternates between two sources. Tree bytes are loaded until the tree is complete, the record
// runs out or a shape waits for its client data; then either the next drawing record or the
// object's own records are read, and loading resumes where it stopped.
void TDrawing::Parse(TDrawingRecordReader& Reader, std::unique_ptr<TBaseRecord> First) {
    std::unique_ptr<TBaseRecord> current = std::move(First);
    // The cursor reads from the record that current owns, so each later change of current is
    // followed at once by a new cursor.
    TEscherCursor cursor(current.get());
    FRecords = ReadRoot(cursor, Context());
    for (;;) {
        if (!FRecords->Loaded()) FRecords->Load(cursor);
        TEscherClientDataRecord* waiting = FRecords->WaitingClientData();
        if (waiting == nullptr) {
            if (FRecords->Loaded()) break;
            // The tree is incomplete and nothing is waiting, so only another drawing record can
            // supply the missing bytes.
            if (Reader.NextId() != TDrawingRecord::kId) Raise(Msg::ErrExcelInvalid);
            current = Reader.ReadRecord();
            cursor = TEscherCursor(current.get());
            continue;
        }
        // An object's records follow the drawing record in the stream, so the tree bytes must end
        // exactly where the object belongs.
        if (cursor.Remaining() != 0) Raise(Msg::ErrExcelInvalid);
        std::unique_ptr<TBaseClientData> data = waiting->NewClientData();
        // A shape's client data expects an OBJ record and a text box a TXO record; a different one
        // makes the tree unsupported, and LoadFromStream then keeps the records as read.
        if (Reader.NextId() != data->ObjRecord()) Raise(Msg::ErrUnsupportedDrawing);
        data->LoadFromStream(Reader);
        // CONTINUE records after an object carry more tree bytes and become the next source.
        // Without them current is null, and the bytes have to come from another drawing record.
        // They must be released before data is moved away below.
        current = data->ReleaseRemainingData();
        cursor = TEscherCursor(current.get());
        waiting->AssignClientData(std::move(data));
    }
    if (cursor.Remaining() != 0) Raise(Msg::ErrLoadingEscher);
    // The shapes are complete only now, and the list is sorted before the solver gets it to
    // resolve its references to shapes.
    FRecordCache.Shape.Sort();
    if (FRecordCache.Solver != nullptr) FRecordCache.Solver->FixPointers(FRecordCache.Shape);
}

// Looks at the identifier before reading, so the first record that is not part of a drawing stays
// in the stream for the caller. A BOF within the run starts a chart and is read with its whole
// substream.
void TDrawing::KeepFollowingRecords(TDrawingRecordReader& Reader) {
    for (;;) {
        const uint16_t id = Reader.NextId();
        if (IsDrawingRecord(id)) {
            FKept.push_back({Reader.ReadRecord(), nullptr});
        } else if (id == TBOFRecord::kId) {
            std::unique_ptr<TBaseRecord> first = Reader.ReadRecord();
            XlsCheck(dynamic_cast<const TBOFRecord*>(first.get()) != nullptr);
            std::unique_ptr<TContinueRecord> remaining;
            // The CONTINUE records found behind the chart are kept as an entry after it, which
            // preserves the order of the stream.
            FKept.push_back({nullptr, Reader.ReadChart(RecordAs<TBOFRecord>(first), remaining)});
            if (remaining) FKept.push_back({std::move(remaining), nullptr});
        } else {
            return;
        }
    }
}

void TDrawing::SaveToStream(TDataOutput& DataStream) const {
    // Kept records and a tree do not occur together, so only one of the two parts writes anything.
    for (const TKeptDrawingRecord& kept : FKept) kept.SaveToStream(DataStream);
    if (FRecords == nullptr) return;
    TBreakList breaks(TDrawingRecord::kId);
    SaveTree(DataStream, *FRecords, breaks);
}

// Performs a complete save into a counting output, which makes the size agree with SaveToStream
// but costs as much as a save.
int64_t TDrawing::TotalSize() const {
    TCountingDataOutput counter;
    SaveToStream(counter);
    return counter.Position();
}

void TDrawing::CopyFrom(const TDrawing& aSource) {
    Clear();
    for (const TKeptDrawingRecord& kept : aSource.FKept) FKept.push_back(kept.CopyTo());
    if (aSource.FRecords == nullptr) return;
    // Copying leaves links from the source's records to their copies. The guard removes them on
    // every way out, including an exception halfway through the copy.
    struct TClearCopies {
        const TEscherRecord& Source;
        ~TClearCopies() { Source.ClearCopiedTo(); }
    } clearCopies{*aSource.FRecords};
    std::unique_ptr<TEscherRecord> copy = aSource.FRecords->DoCopyTo(Context(), nullptr, {});
    FRecords.reset(static_cast<TEscherContainerRecord*>(copy.release()));
    // The copy still has the source's drawing and shape ids, which must be unique in the workbook.
    // With a first id of 2048 the highest is set to 2047, so the loop numbers the shapes 2048,
    // 2049 and so on and counts them up from zero.
    if (TEscherDgRecord* dg = FRecordCache.Dg) {
        uint32_t first = 0;
        dg->SetDwgId(FDrawingGroup.AddDwg(first));
        dg->SetShapeCount(0);
        dg->SetMaxSpId(first - 1);
        for (TEscherSPRecord* shape : FRecordCache.Shape) shape->SetShapeId(NewShapeId());
    }
    // The copied pictures point to store entries that already exist, so each reference has to be
    // counted.
    for (const TEscherOPTRecord* picture : FRecordCache.Blip)
        for (TEscherBSERecord* entry : picture->BlipPtr) entry->IncRefCount(1);
}

// For a sheet that goes away for good: unlike Clear, it first gives the picture references and the
// drawing id back to the group. Both steps need the cache, so Clear comes last.
void TDrawing::Remove() {
    for (TEscherOPTRecord* picture : FRecordCache.Blip) picture->ReleaseBlips();
    if (FRecordCache.Dg != nullptr) FDrawingGroup.RemoveDwg(*FRecordCache.Dg);
    Clear();
}

// ---- Row and column edits ----

void TDrawing::CheckEditable() const {
    // Records kept as read have no tree in which shapes could be added or changed.
    if (IsKeptAsRead()) Raise(Msg::ErrLoadingEscher);
}

namespace {

// The anchor of the shape when it is the box of a cell comment, else nullptr.
TEscherClientAnchorRecord* CommentBoxAnchor(const TEscherClientDataRecord& aObject) {
    const auto* obj = dynamic_cast<const ZOzObj*>(aObject.ClientData());
    const TEscherSpContainerRecord* shape = aObject.Shape();
    return obj != nullptr && obj->IsComment() && shape != nullptr ? shape->ClientAnchor : nullptr;
}

}  // namespace

// Positive counts insert and negative ones delete.
void TDrawing::MoveAnchors(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount) {
    if (FRecords == nullptr || (aRowCount == 0 && aColCount == 0)) return;
    // Comment boxes follow their notes rather than the cells: they keep their
    // anchors here, and the sheet's notes move them as far as they move.
    std::vector<std::pair<TEscherClientAnchorRecord*, TClientAnchor>> boxes;
    // Anchors are stored by value here, before anything moves, so the places are still the old
    // ones when they are put back.
    for (const TEscherClientDataRecord* object : FRecordCache.Obj)
        if (TEscherClientAnchorRecord* anchor = CommentBoxAnchor(*object)) boxes.emplace_back(anchor, anchor->Anchor());
    // The order is fixed: move all anchors, restore them from the coordinates saved earlier, put
    // the comment boxes back so that neither step affects them, and save the result as the
    // starting point of the next edit.
    FRecords->ArrangeInsertRowsAndCols(aRowPos, aRowCount, aColPos, aColCount);
    RestoreObjectCoords();
    for (const auto& [anchor, place] : boxes) anchor->SetAnchor(place);
    SaveObjectCoords();
}

void TDrawing::InsertAndCopyRowsAndCols(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aRowCount,
                                        int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aColCount,
                                        const TSheetInfo& /*SheetInfo*/) {
    // Two copies of rows 2 to 4 insert 2 * 3 = 6 rows; a count of zero or less inserts none. Only
    // the anchors move, and the shapes inside the block are not duplicated here.
    const int32_t rows = aRowCount > 0 ? aRowCount * (LastRow - FirstRow + 1) : 0;
    const int32_t cols = aColCount > 0 ? aColCount * (LastCol - FirstCol + 1) : 0;
    MoveAnchors(DestRow, rows, DestCol, cols);
}

namespace {

// Whether the lines an anchor covers, from its first one to its last (the
// one before when it ends at the start of its last line), lie in [first,
// first + count).
// The Flag bits of an anchor that neither moves nor resizes with the cells.
constexpr uint16_t kFixedAnchorFlags = 3;

bool CoversOnlyLines(int32_t first, int32_t count, int32_t line1, int32_t line2, int32_t offset2) {
    const int32_t last = offset2 > 0 || line2 <= line1 ? line2 : line2 - 1;
    return count > 0 && line1 >= first && last < first + count;
}

}  // namespace

void TDrawing::DeletePicturesIn(int32_t aRow, int32_t aRowCount, int32_t aCol, int32_t aColCount) {
    // Shapes are collected first, because removing one changes the cached picture list being
    // walked.
    std::vector<TEscherSpContainerRecord*> doomed;
    for (TEscherOPTRecord* picture : FRecordCache.Blip) {
        auto* shape = dynamic_cast<TEscherSpContainerRecord*>(picture->Parent());
        // A picture that is not directly in a shape, or whose shape has no anchor, has no cells to
        // compare and stays.
        if (shape == nullptr || shape->ClientAnchor == nullptr) continue;
        const TClientAnchor a = shape->ClientAnchor->Anchor();
        if ((a.Flag & kFixedAnchorFlags) == kFixedAnchorFlags) continue;  // it does not follow the cells
        // One direction is enough: a picture within the deleted rows goes whatever columns it
        // covers, and the reverse.
        if (CoversOnlyLines(aRow, aRowCount, a.Row1, a.Row2, a.Dy2) ||
            CoversOnlyLines(aCol, aColCount, a.Col1, a.Col2, a.Dx2))
            doomed.push_back(shape);
    }
    for (TEscherSpContainerRecord* shape : doomed) RemoveShape(shape);
}

void TDrawing::DeleteRowsAndCols(int32_t aRow, int32_t aRowCount, int32_t aCol, int32_t aColCount,
                                 const TSheetInfo& /*SheetInfo*/) {
    // Must run before the anchors move, while their rows and columns still refer to the sheet
    // before the deletion.
    if (FRecords != nullptr) DeletePicturesIn(aRow, aRowCount, aCol, aColCount);
    MoveAnchors(aRow, -std::max(aRowCount, 0), aCol, -std::max(aColCount, 0));
}

// Moves nothing. Anchors follow the cells through InsertAndCopyRowsAndCols and DeleteRowsAndCols
// instead.
void TDrawing::ArrangeInsertRowsAndCols(int32_t /*InsRowPos*/, int32_t /*InsRowCount*/, int32_t /*InsColPos*/,
                                        int32_t /*InsColCount*/, const TSheetInfo& /*SheetInfo*/) {}

void TDrawing::SaveObjectCoords() {
    // The grid is made anew from the sheet's sizes on each call and is not held between edits.
    TAnchorGrid grid(FSheetSizes);
    for (TEscherClientAnchorRecord* anchor : FRecordCache.Anchor) anchor->SaveObjectCoords(grid);
}

void TDrawing::RestoreObjectCoords() {
    TAnchorGrid grid(FSheetSizes);
    for (TEscherClientAnchorRecord* anchor : FRecordCache.Anchor) anchor->RestoreObjectCoords(grid);
}

// ---- Pictures ----

TEscherClientAnchorRecord* TDrawing::AnchorOf(const TEscherRecord& aRecord) {
    // Climbs from the record's parent towards the root. A shape with an anchor of its own wins;
    // for a shape inside a group without one, the anchor of the group's first shape is used, and
    // outer groups are tried in turn.
    for (const TEscherContainerRecord* c = aRecord.Parent(); c != nullptr; c = c->Parent()) {
        if (const auto* shape = dynamic_cast<const TEscherSpContainerRecord*>(c); shape && shape->ClientAnchor)
            return shape->ClientAnchor;
        if (dynamic_cast<const TEscherSpgrContainerRecord*>(c) == nullptr) continue;
        if (const auto* first = c->FindRec<TEscherSpContainerRecord>(); first && first->ClientAnchor)
            return first->ClientAnchor;
    }
    return nullptr;
}

TEscherClientAnchorRecord& TDrawing::PictureAnchor(int32_t index) const {
    TEscherClientAnchorRecord* anchor = AnchorOf(Picture(index));
    // Reading or setting an anchor needs a real one, so its absence is an error here, while
    // GetDrawingRow answers -1.
    if (anchor == nullptr) Raise(Msg::ErrLoadingEscher);
    return *anchor;
}

WideString TDrawing::GetDrawingName(int32_t index) const { return Picture(index).ShapeName(); }

int32_t TDrawing::GetDrawingRow(int32_t index) const {
    const TEscherClientAnchorRecord* anchor = AnchorOf(Picture(index));
    return anchor != nullptr ? anchor->Anchor().Row1 : -1;
}

TClientAnchor TDrawing::GetAnchor(int32_t index) const { return PictureAnchor(index).Anchor(); }

void TDrawing::SetAnchor(int32_t index, const TClientAnchor& aAnchor) {
    TEscherClientAnchorRecord& anchor = PictureAnchor(index);
    anchor.SetAnchor(aAnchor);
    TAnchorGrid grid(FSheetSizes);
    // Without this a later row or column edit would restore the picture from the coordinates of
    // its old place.
    anchor.SaveObjectCoords(grid);
}

TStoredPicture TDrawing::GetDrawingFromStream(int32_t index) const { return Picture(index).Blip().Picture(); }

// Returns the group that new shapes go into, making the whole drawing on first use: an id from the
// workbook's group, the Dg record, and the patriarch with its own shape.
TEscherSpgrContainerRecord& TDrawing::Patriarch() {
    if (IsKeptAsRead()) Raise(Msg::ErrLoadingEscher);
    if (FRecords == nullptr) {
        uint32_t first = 0;
        const uint32_t id = FDrawingGroup.AddDwg(first);
        FRecordCache.Reset();
        FRecords = TEscherContainerRecord::CreateRoot(kDrawingContainer, Context());
        TBytes dg(TEscherDgRecord::kDataSize, 0);
        // One below the first id of the reserved cluster, so that the NewShapeId call below hands
        // out exactly that first id. The shape count starts at zero and that call raises it to
        // one.
        SetCardinal(dg, TEscherDgRecord::kOffMaxSpId, first - 1);
        // The drawing id is stored in the instance bits of the record header, not in its data:
        // with a shift of 4, drawing 3 gives 0x0030.
        FRecords->AddData<TEscherDgRecord>(static_cast<uint16_t>(id << TEscherRecordHeader::kInstanceShift),
                                           std::move(dg));
        auto& shape = FRecords->AddContainer<TEscherSpgrContainerRecord>().AddContainer<TEscherSpContainerRecord>();
        shape.AddData(kSpgrPre, kSpgrId, TBytes(kSpgrSize, 0));
        shape.AddData<TEscherSPRecord>(kPatriarchShapePre, TEscherSPRecord::NewData(NewShapeId(), kPatriarchFlags));
    }
    // A loaded tree can lack the group even though it parsed.
    if (FRecordCache.Patriarch == nullptr) Raise(Msg::ErrLoadingEscher);
    return *FRecordCache.Patriarch;
}

uint32_t TDrawing::NewShapeId() {
    if (FRecordCache.Dg == nullptr) Raise(Msg::ErrLoadingEscher);
    return FDrawingGroup.NewShapeId(*FRecordCache.Dg);
}

TEscherSpContainerRecord& TDrawing::AddShape(uint16_t aShapePre, uint16_t aOptPre, TBytes aOptData) {
    // Has to come first: for a sheet without drawings it creates the Dg record that NewShapeId
    // requires.
    TEscherSpgrContainerRecord& patriarch = Patriarch();
    const uint32_t id = NewShapeId();
    auto& shape = patriarch.AddContainer<TEscherSpContainerRecord>();
    shape.AddData<TEscherSPRecord>(aShapePre, TEscherSPRecord::NewData(id, kShapeFlags));
    shape.AddData<TEscherOPTRecord>(aOptPre, std::move(aOptData));
    return shape;
}

void TDrawing::AddAnchor(TEscherSpContainerRecord& aShape, const TImageProperties& Properties, uint16_t aFlag) {
    // The offsets are fractions of a cell, up to 1023 across and 255 down. A dy1 of 300 is stored
    // as 255, and rows and columns beyond the sheet are likewise drawn back to its last ones.
    constexpr int32_t kMaxDx = 1023;
    constexpr int32_t kMaxDy = 255;
    const TClientAnchor anchor{aFlag,
                               Clamped(Properties.Col1, TEscherClientAnchorRecord::kMaxCol),
                               Clamped(Properties.dx1, kMaxDx),
                               Clamped(Properties.Row1, TEscherClientAnchorRecord::kMaxRow),
                               Clamped(Properties.dy1, kMaxDy),
                               Clamped(Properties.Col2, TEscherClientAnchorRecord::kMaxCol),
                               Clamped(Properties.dx2, kMaxDx),
                               Clamped(Properties.Row2, TEscherClientAnchorRecord::kMaxRow),
                               Clamped(Properties.dy2, kMaxDy)};
    auto& record = aShape.AddData<TEscherClientAnchorRecord>(0, TEscherClientAnchorRecord::NewData(anchor));
    TAnchorGrid grid(FSheetSizes);
    record.SaveObjectCoords(grid);
}

void TDrawing::AddImage(TByteSpan Data, TXlsImgTypes DataType, const TImageProperties& Properties,
                        TXlsAnchorType Anchor) {
    CheckEditable();
    // Data is only a view, so the replacement picture is held in this local, which lives until the
    // function ends.
    const TBytes empty = Data.empty() ? EmptyPicture() : TBytes();
    if (Data.empty()) {
        Data = empty;
        DataType = TXlsImgTypes::xli_Bmp;
    }
    TEscherBSERecord& entry = FDrawingGroup.FindOrAddPicture(Data, DataType);
    // The shape's properties name the picture by its position in the store, so the entry has to
    // exist before the shape is made.
    const int32_t position = FDrawingGroup.GetRecordCache().BStore->PositionOf(&entry);
    TEscherSpContainerRecord& shape = AddShape(kPictureShapePre, TEscherOPTRecord::kPicturePre,
                                               TEscherOPTRecord::NewPictureData(position, Properties.FileName));
    // Counts the new shape's reference, which FindOrAddPicture leaves uncounted for new and shared
    // entries alike.
    entry.IncRefCount(1);
    AddAnchor(shape, Properties, static_cast<uint16_t>(Anchor));
    shape.AddData<TEscherClientDataRecord>(0, {}).AssignClientData(
        ZOzObj::CreatePicture(static_cast<uint16_t>(FRecordCache.MaxObjId + 1)));
}

void TDrawing::AssignImage(int32_t index, TByteSpan Data, TXlsImgTypes DataType) {
    TEscherOPTRecord& picture = Picture(index);
    const TBytes empty = Data.empty() ? EmptyPicture() : TBytes();
    if (Data.empty()) {
        Data = empty;
        DataType = TXlsImgTypes::xli_Bmp;
    }
    // Only the picture is exchanged; the shape keeps its anchor, shape id and object.
    picture.SetBlip(FDrawingGroup.FindOrAddPicture(Data, DataType));
}

// Gives back the picture references and lowers the shape count before the container is taken out
// of its parent. Afterwards the pointer must not be used again, nor cached pointers to records
// inside the shape.
void TDrawing::RemoveShape(TEscherSpContainerRecord* aShape) {
    if (aShape == nullptr || aShape->Parent() == nullptr) Raise(Msg::ErrLoadingEscher);
    if (aShape->Opt != nullptr) aShape->Opt->ReleaseBlips();
    if (FRecordCache.Dg != nullptr) FRecordCache.Dg->SetShapeCount(FRecordCache.Dg->ShapeCount() - 1);
    aShape->Parent()->Remove(aShape);
}

void TDrawing::DeleteImage(int32_t index) {
    // A picture whose parent is not a shape container gives a null pointer here, which RemoveShape
    // refuses.
    RemoveShape(dynamic_cast<TEscherSpContainerRecord*>(Picture(index).Parent()));
}

// ---- Comment boxes and other objects ----

TEscherClientDataRecord& TDrawing::AddNewComment(const TImageProperties& Properties) {
    TEscherSpContainerRecord& shape = AddShape(kCommentShapePre, kCommentOptPre, PropertyTable(kCommentProperties));
    AddAnchor(shape, Properties, kCommentAnchorFlag);
    auto& object = shape.AddData<TEscherClientDataRecord>(0, {});
    object.AssignClientData(ZOzObj::CreateComment(static_cast<uint16_t>(FRecordCache.MaxObjId + 1)));
    // The text box is added after the object, and TextBoxOf later finds it in the same shape. Its
    // text is empty until the caller sets it.
    shape.AddData<TEscherClientTextBoxRecord>(0, {}).AssignClientData(TTXO::CreateEmpty());
    return object;
}

// Adds one drop-down for each column from aCol1 to aCol2, both included; with aCol2 below aCol1 it
// adds none. For row 0 and column 2 the anchor runs from row 0, column 2 to row 1, column 3, and
// AutoFilterCells reads the cell back from its upper left corner.
void TDrawing::AddAutoFilter(int32_t aRow, int32_t aCol1, int32_t aCol2) {
    for (int32_t col = aCol1; col <= aCol2; ++col) {
        TEscherSpContainerRecord& shape =
            AddShape(kDropDownShapePre, kDropDownOptPre, PropertyTable(kDropDownProperties));
        TImageProperties cell;
        cell.Col1 = col;
        cell.Row1 = aRow;
        cell.Col2 = col + 1;
        cell.Row2 = aRow + 1;
        AddAnchor(shape, cell, kDropDownAnchorFlag);
        shape.AddData<TEscherClientDataRecord>(0, {}).AssignClientData(
            ZOzObj::CreateAutoFilter(static_cast<uint16_t>(FRecordCache.MaxObjId + 1)));
    }
}

void TDrawing::RemoveAutoFilter() {
    // Collected first, because deleting an object changes the cached list this loop walks.
    std::vector<TEscherClientDataRecord*> dropDowns;
    for (TEscherClientDataRecord* object : FRecordCache.Obj)
        if (const auto* obj = dynamic_cast<const ZOzObj*>(object->ClientData()); obj && obj->IsAutoFilter())
            dropDowns.push_back(object);
    for (TEscherClientDataRecord* object : dropDowns) DeleteObject(*object);
}

std::vector<std::pair<int32_t, int32_t>> TDrawing::AutoFilterCells() const {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const TEscherClientDataRecord* object : FRecordCache.Obj) {
        const auto* obj = dynamic_cast<const ZOzObj*>(object->ClientData());
        if (obj == nullptr || !obj->IsAutoFilter()) continue;
        // Each pair is row, then column. A drop-down without an anchor, its own or a group's, is
        // left out.
        if (const TEscherClientAnchorRecord* anchor = AnchorOf(*object))
            cells.emplace_back(anchor->Anchor().Row1, anchor->Anchor().Col1);
    }
    return cells;
}

TEscherClientDataRecord* TDrawing::FindObjId(uint16_t ObjId) const {
    // The list may hold client data that is not an OBJ, which the cast skips. The first object
    // with the id is returned.
    for (TEscherClientDataRecord* object : FRecordCache.Obj)
        if (const auto* obj = dynamic_cast<const ZOzObj*>(object->ClientData()); obj != nullptr && obj->Id() == ObjId)
            return object;
    return nullptr;
}

// Returns null when the object has no shape, the shape has no text box, or the box holds other
// data than a TXO.
TTXO* TDrawing::TextBoxOf(const TEscherClientDataRecord& aObject) {
    const TEscherSpContainerRecord* shape = aObject.Shape();
    const auto* box = shape != nullptr ? shape->FindRec<TEscherClientTextBoxRecord>() : nullptr;
    return box != nullptr ? dynamic_cast<TTXO*>(box->ClientData()) : nullptr;
}

void TDrawing::DeleteObject(TEscherClientDataRecord& aObject) { RemoveShape(aObject.Shape()); }

void TDrawing::MoveObject(TEscherClientDataRecord& aObject, int32_t RowOffset, int32_t ColOffset) {
    TEscherSpContainerRecord* shape = aObject.Shape();
    TEscherClientAnchorRecord* anchor = shape != nullptr ? shape->ClientAnchor : nullptr;
    // An object without an anchor of its own has no place to move and is left as it is, without an
    // error.
    if (anchor == nullptr) return;
    anchor->SetAnchor(TEscherClientAnchorRecord::Moved(anchor->Anchor(), RowOffset, ColOffset));
    TAnchorGrid grid(FSheetSizes);
    anchor->SaveObjectCoords(grid);
}

// Copies the whole shape of the object into the same group, shifted by the offsets, and returns
// the copy's object. An embedded OLE object makes the copy fail before anything is added to the
// group.
TEscherClientDataRecord& TDrawing::CopyObject(const TEscherClientDataRecord& aObject, int32_t RowOffset,
                                              int32_t ColOffset) {
    const TEscherSpContainerRecord* shape = aObject.Shape();
    if (shape == nullptr || shape->Parent() == nullptr) Raise(Msg::ErrLoadingEscher);
    // Declared before the copy is made, so the source's links to its copies are cleared on return
    // and on failure alike.
    struct TClearCopies {
        const TEscherRecord& Source;
        ~TClearCopies() { Source.ClearCopiedTo(); }
    } clearCopies{*shape};
    TEscherContainerRecord& group = *shape->Parent();
    std::unique_ptr<TEscherRecord> record = shape->DoCopyTo(Context(), &group, {RowOffset, ColOffset});
    auto& copy = static_cast<TEscherSpContainerRecord&>(*record);
    // Has to be looked up while the link from the source object to its copy still exists; the
    // reference stays valid because only ownership of the shape moves in the Append below.
    auto& object = static_cast<TEscherClientDataRecord&>(*aObject.CopiedTo());
    group.Append(std::move(record));
    // The copy came with the source's shape id and with picture references nobody has counted, so
    // it gets a new id and each reference is added.
    if (copy.SP != nullptr) copy.SP->SetShapeId(NewShapeId());
    if (copy.Opt != nullptr)
        for (TEscherBSERecord* entry : copy.Opt->BlipPtr) entry->IncRefCount(1);
    if (copy.ClientAnchor != nullptr) {
        TAnchorGrid grid(FSheetSizes);
        copy.ClientAnchor->SaveObjectCoords(grid);
    }
    // The object id must be unique in the drawing too: with a highest id of 7 the copy becomes 8,
    // and 8 is the new highest.
    object.ClientData()->ArrangeId(FRecordCache.MaxObjId);
    return object;
}

}  // namespace zoz

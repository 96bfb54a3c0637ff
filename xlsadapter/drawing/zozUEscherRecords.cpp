/*
 * Builds, loads, copies, edits and saves the tree of drawing records held in spreadsheet records.
 * Load methods can stop when a cursor runs out of bytes and go on with the next one; once a record
 * has its bytes, Complete runs AfterCreate, which checks them and picks out what other code looks
 * up. Constructors enter records in the drawing or group cache and destructors take them out, so
 * the caches must outlive the tree. Saving takes two matching passes: SplitRecords plans the
 * output pieces in a TBreakList, then SaveToStream sends the same bytes through that plan. Copying
 * leaves a link from each source record to its copy, through which copied rules find their copied
 * shapes.
 */
#include "zozUEscherRecords.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

namespace zoz {

namespace {

constexpr int32_t kColUnit = 1024;  // of a column's width, an anchor's Dx
constexpr int32_t kRowUnit = 255;   // of a row's height, an anchor's Dy
// A column offset stops one short of its unit, while a row offset may reach the full 255, which is
// the same position as the start of the next row.
constexpr int32_t kMaxDx = 1023;
constexpr int32_t kMaxDy = 255;

// The low bits of an anchor's Flag: how the object follows the cells.
constexpr uint16_t kAnchorFlagMask = 3;
// The two other values of the masked flag are both handled as "moves but keeps its size".
constexpr uint16_t kMoveAndResize = 0;
constexpr uint16_t kDontMoveAndDontResize = 3;

// Takes 64-bit values so that a sum below zero or above 65535 is limited before it is narrowed:
// index 5 moved by -8 gives 0, not a wrapped row number. The maximum itself has to fit 16 bits.
uint16_t Clamped(int64_t aValue, int64_t aMaximum) {
    return static_cast<uint16_t>(std::clamp<int64_t>(aValue, 0, aMaximum));
}

// A corner's row (or column) and offset after aCount rows are inserted at
// aPos (deleted from aPos on, for a negative count).
void MoveCorner(uint16_t& aIndex, uint16_t& aOffset, int32_t aPos, int32_t aCount, int32_t aMaximum) {
    if (aCount > 0) {
        // A corner exactly on the insert position moves too: with 2 rows inserted at 5, row 5
        // becomes 7 and row 4 stays. The offset inside the cell is kept.
        if (aIndex >= aPos) aIndex = Clamped(int64_t{aIndex} + aCount, aMaximum);
    } else if (aIndex >= aPos - aCount) {
        // Beyond the deleted range, the corner follows its cell. Deleting 3 rows at 5 removes rows
        // 5 to 7, so a corner in row 8 goes to row 5 with its offset unchanged.
        aIndex = Clamped(int64_t{aIndex} + aCount, aMaximum);
    } else if (aIndex >= aPos) {
        // The corner's own cell is deleted, so it falls to the start of the cell that takes its
        // place: in the same example row 6 becomes row 5, offset 0. Keeping the old offset would
        // refer to a cell that is gone.
        aIndex = Clamped(aPos, aMaximum);
        aOffset = 0;
    }
}

// Moves an anchor by its Flag: an object that moves and resizes moves each
// corner; one that only moves moves both corners as its first corner moves
// (its size comes back from the remembered coordinates); one that neither
// moves nor resizes keeps its anchor until its coordinates are restored.
void MoveAnchor(TClientAnchor& a, bool aRows, int32_t aPos, int32_t aCount) {
    const uint16_t mode = a.Flag & kAnchorFlagMask;
    if (aCount == 0 || mode == kDontMoveAndDontResize) return;
    // References into the anchor let one piece of code serve both axes; writing to them changes
    // the anchor directly.
    uint16_t& first = aRows ? a.Row1 : a.Col1;
    uint16_t& firstOffset = aRows ? a.Dy1 : a.Dx1;
    uint16_t& second = aRows ? a.Row2 : a.Col2;
    uint16_t& secondOffset = aRows ? a.Dy2 : a.Dx2;
    const int32_t maximum = aRows ? TEscherClientAnchorRecord::kMaxRow : TEscherClientAnchorRecord::kMaxCol;
    if (mode == kMoveAndResize) {
        MoveCorner(first, firstOffset, aPos, aCount, maximum);
        MoveCorner(second, secondOffset, aPos, aCount, maximum);
        return;
    }
    // Must be read before MoveCorner, because first is a reference that the call changes. With
    // rows 6 to 9 and 3 rows deleted at 5, first becomes 5 and second 9 + 5 - 6 = 8, so the span
    // in rows is kept.
    const int32_t before = first;
    MoveCorner(first, firstOffset, aPos, aCount, maximum);
    second = Clamped(int64_t{second} + first - before, maximum);
}

// ---- The factory ----

using TEscherCreator = std::unique_ptr<TEscherRecord> (*)(const TEscherRecordHeader&, const TEscherContext&,
                                                          TEscherContainerRecord*);

// Gives every record class a creator of the same signature, so that their addresses fit in one
// table.
template <class T>
std::unique_ptr<TEscherRecord> New(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                                   TEscherContainerRecord* aParent) {
    return std::make_unique<T>(aHeader, aContext, aParent);
}

// Container states which kind of header the class accepts; CreateEscherRecord passes over the
// entry when the header is of the other kind.
struct TEscherFactoryEntry {
    uint16_t Id;
    bool Container;
    TEscherCreator Create;
};

// Every record type with a class of its own, in type order.
constexpr TEscherFactoryEntry kEscherFactory[] = {
    {TEscherBStoreRecord::kId, true, New<TEscherBStoreRecord>},
    {TEscherSpgrContainerRecord::kId, true, New<TEscherSpgrContainerRecord>},
    {TEscherSpContainerRecord::kId, true, New<TEscherSpContainerRecord>},
    {TEscherSolverContainerRecord::kId, true, New<TEscherSolverContainerRecord>},
    {TEscherDggRecord::kId, false, New<TEscherDggRecord>},
    {TEscherBSERecord::kId, false, New<TEscherBSERecord>},
    {TEscherDgRecord::kId, false, New<TEscherDgRecord>},
    {TEscherSPRecord::kId, false, New<TEscherSPRecord>},
    {TEscherOPTRecord::kId, false, New<TEscherOPTRecord>},
    {TEscherClientTextBoxRecord::kId, false, New<TEscherClientTextBoxRecord>},
    {TEscherClientAnchorRecord::kId, false, New<TEscherClientAnchorRecord>},
    {TEscherClientDataRecord::kId, false, New<TEscherClientDataRecord>},
    {TEscherConnectorRuleRecord::kId, false, New<TEscherConnectorRuleRecord>},
    {TEscherAlignRuleRecord::kId, false, New<TEscherAlignRuleRecord>},
    {TEscherArcRuleRecord::kId, false, New<TEscherArcRuleRecord>},
    {TEscherCalloutRuleRecord::kId, false, New<TEscherCalloutRuleRecord>},
    {TEscherSplitMenuRecord::kId, false, New<TEscherSplitMenuRecord>},
};

// CreateEscherRecord searches this table by bisection, so an entry out of order might not be found
// and the second of two equal types would never be used. A misplaced line therefore stops the
// build.
static_assert(std::ranges::is_sorted(kEscherFactory, {}, &TEscherFactoryEntry::Id) &&
                  std::ranges::adjacent_find(kEscherFactory, {}, &TEscherFactoryEntry::Id) ==
                      std::end(kEscherFactory),
              "the drawing record factory must be in strictly increasing type order");

// The shape ids of each rule kind: rule id first, then the shapes.
constexpr size_t kConnectorShapes[] = {4, 8, 12};
// These are byte offsets into the rule's data, and their order is the order of the pointers in
// FShapes.
constexpr size_t kOneShape[] = {4};

}  // namespace

// ---- TAnchorGrid ----

int32_t TAnchorGrid::Size(int32_t aIndex, bool aRows) {
    // Negative sizes count as 0, so the running starts never decrease; the binary search in Locate
    // depends on that.
    return std::max(0, aRows ? FSizes.RowHeight(aIndex) : FSizes.ColWidth(aIndex));
}

// Returns the sum of the sizes before aIndex, measuring further cells only when asked for. Sizes
// 20 and 30 give starts 0, 20, 50. The list must already hold the start of cell 0, since back() is
// read at once. Starts already measured do not follow a later change of sizes, so changed sizes
// need a new grid.
int64_t TAnchorGrid::Start(std::vector<int64_t>& aStarts, int32_t aIndex, bool aRows) {
    while (static_cast<int32_t>(aStarts.size()) <= aIndex) {
        const int32_t last = static_cast<int32_t>(aStarts.size()) - 1;
        aStarts.push_back(aStarts.back() + Size(last, aRows));
    }
    return aStarts[static_cast<size_t>(aIndex)];
}

// Positions are kept in 1/1024 of a width unit, which makes them exact integers. A column starting
// at 100 and 64 wide, with Dx 512, gives 100 * 1024 + 512 * 64 = 135168, the middle of the column
// at 132.
int64_t TAnchorGrid::X(int32_t aCol, int32_t aDx) {
    return Start(FColStarts, aCol, false) * kColUnit + int64_t{aDx} * Size(aCol, false);
}

// Rows use a scale of 255, so Y values cannot be compared with or added to X values.
int64_t TAnchorGrid::Y(int32_t aRow, int32_t aDy) {
    return Start(FRowStarts, aRow, true) * kRowUnit + int64_t{aDy} * Size(aRow, true);
}

// The inverse of X and Y. Position 135168 from a column that starts at 100 and is 64 wide gives
// back (135168 - 102400) / 64 = 512. A row position made with Dy 255 comes back as offset 0 of the
// next row that has a height.
void TAnchorGrid::Locate(std::vector<int64_t>& aStarts, int64_t aPos, bool aRows, uint16_t& aIndex,
                         uint16_t& aOffset) {
    const int32_t maximum = aRows ? TEscherClientAnchorRecord::kMaxRow : TEscherClientAnchorRecord::kMaxCol;
    const int64_t unit = aRows ? kRowUnit : kColUnit;
    // Measured up to the first cell that starts after the position.
    while (static_cast<int32_t>(aStarts.size()) <= maximum + 1 && aStarts.back() * unit <= aPos)
        Start(aStarts, static_cast<int32_t>(aStarts.size()), aRows);
    // The cell is the one before the first start beyond the position. Where cells of size 0 share
    // a start, this picks the last of them: starts 0, 20, 20, 50 and a position at 20 give cell 2,
    // which has a size, not the empty cell 1.
    const auto after = std::upper_bound(aStarts.begin(), aStarts.end(), aPos,
                                        [unit](int64_t pos, int64_t start) { return pos < start * unit; });
    // A position before the first cell would give -1 and one beyond the grid maximum + 1; both are
    // brought back to the nearest cell.
    const int32_t index = static_cast<int32_t>(std::clamp<int64_t>(after - aStarts.begin() - 1, 0, maximum));
    const int32_t size = Size(index, aRows);
    // The last cell of the grid can itself have size 0, in which case there is nothing to divide
    // by and the offset is 0.
    const int64_t offset = size > 0 ? (aPos - aStarts[static_cast<size_t>(index)] * unit) / size : 0;
    aIndex = static_cast<uint16_t>(index);
    // For a position outside the grid the quotient is negative or too large, and the limit turns
    // it into the near or far edge of the cell.
    aOffset = Clamped(offset, aRows ? kMaxDy : kMaxDx);
}

void TAnchorGrid::LocateX(int64_t aX, uint16_t& aCol, uint16_t& aDx) { Locate(FColStarts, aX, false, aCol, aDx); }

void TAnchorGrid::LocateY(int64_t aY, uint16_t& aRow, uint16_t& aDy) { Locate(FRowStarts, aY, true, aRow, aDy); }

// ---- Headers, caches, cursor ----

TEscherRecordHeader TEscherRecordHeader::Read(TByteSpan aBytes) {
    TEscherRecordHeader header;
    header.Pre = GetWord(aBytes, kOffPre);
    header.Id = GetWord(aBytes, kOffId);
    const uint32_t size = GetCardinal(aBytes, kOffSize);
    // Size is held as a signed number. A larger value would turn negative and upset the
    // remaining-byte sums in the Load methods.
    if (size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) Raise(Msg::ErrLoadingEscher);
    header.Size = static_cast<int32_t>(size);
    return header;
}

void TEscherRecordHeader::Write(TMutableByteSpan aBytes) const {
    SetWord(aBytes, kOffPre, Pre);
    SetWord(aBytes, kOffId, Id);
    SetCardinal(aBytes, kOffSize, static_cast<uint32_t>(Size));
}

// Has to run once the shapes are loaded and again after ids change or shapes are added, before the
// next Find. The sort is stable, so shapes that share an id stay in their previous order.
void TEscherShapeCache::Sort() {
    std::ranges::stable_sort(FItems, {}, [](const TEscherSPRecord* s) { return s->ShapeId(); });
}

// Bisects by shape id, so it is only right on a sorted cache. An unknown id gives null, and of
// several shapes with the same id the first is returned.
TEscherSPRecord* TEscherShapeCache::Find(uint32_t aShapeId) const {
    const auto it = std::ranges::lower_bound(FItems, aShapeId, {}, [](const TEscherSPRecord* s) { return s->ShapeId(); });
    return it != FItems.end() && (*it)->ShapeId() == aShapeId ? *it : nullptr;
}

void TEscherDwgCache::Reset() noexcept {
    // Record destructors leave the drawing cache alone while this is set. It goes back to false so
    // that records created afterwards take themselves out again when deleted singly.
    Destroying = false;
    MaxObjId = 0;
    Dg = nullptr;
    Solver = nullptr;
    Patriarch = nullptr;
    Anchor.Clear();
    Shape.Clear();
    Obj.Clear();
    Blip.Clear();
}

// A null record gives a cursor with nothing left: loading from it makes no progress, and asking
// for a byte fails the check in Read.
TEscherCursor::TEscherCursor(const TBaseRecord* aRecord)
    : FRecord(aRecord), FRemaining(aRecord != nullptr ? static_cast<size_t>(aRecord->TotalSizeNoHeaders()) : 0) {}

void TEscherCursor::Read(uint8_t* aDest, size_t aCount) {
    XlsCheck(aCount <= FRemaining);
    // Keeps an empty read, possibly with a null destination or on a null record, away from the
    // code that walks the record's bytes.
    if (aCount == 0) return;
    ReadContinuedBytes(FRecord, FPos, aCount, aDest);
    FRemaining -= aCount;
}

// ---- TBreakList ----

TBreakList::TBreakList(uint16_t aRecordId, std::span<const uint16_t> aFirstPartIds)
    : FRecordId(aRecordId), FFirstPartIds(aFirstPartIds.begin(), aFirstPartIds.end()) {}

// Cuts one part into pieces of at most MaxRecordDataSize bytes. A part of twice that size plus 10
// bytes gives two full pieces and one of 10. The first piece has the list's own record id and
// later ones are continuations, except that in the first part the piece at index 1 or higher takes
// its id from FFirstPartIds while that list lasts.
void TBreakList::AddPiecesOf(int64_t aSize) {
    // Has to be settled before the loop, since the first piece added makes the list non-empty.
    const bool firstPart = FPieces.empty();
    for (size_t piece = 0; aSize > 0; ++piece) {
        const int64_t size = std::min<int64_t>(aSize, MaxRecordDataSize);
        uint16_t id = xlr_CONTINUE;
        if (piece == 0)
            id = FRecordId;
        else if (firstPart && piece < FFirstPartIds.size())
            id = FFirstPartIds[piece];
        aSize -= size;
        // Only the last piece of a part is marked as its end, and CheckBreak accepts no other
        // place for foreign records.
        FPieces.push_back({id, static_cast<uint16_t>(size), aSize == 0});
    }
}

// A part without bytes adds no piece, so a break that directly follows another, or comes at the
// very end, leaves no empty record behind.
void TBreakList::AddBreak() {
    AddPiecesOf(FCurrentSize);
    FCurrentSize = 0;
}

// Plans the bytes counted since the last break. Without this call they have no piece, and Write
// raises an error when it reaches them.
void TBreakList::Close() { AddBreak(); }

int64_t TBreakList::TotalSize() const noexcept {
    int64_t total = 0;
    // Each piece costs 4 bytes more than its data, for the id and size words that Write puts
    // before it.
    for (const TPiece& piece : FPieces) total += 4 + piece.Size;
    return total;
}

// Pours bytes into the planned pieces and writes the next piece's id and size whenever the current
// one is full. One call may cross several pieces, and several calls may fill one. The piece sizes
// go out before their contents, so the plan must have counted exactly the bytes that are written,
// in the same order.
void TBreakList::Write(TDataOutput& DataStream, TByteSpan aBytes) {
    while (!aBytes.empty()) {
        if (FLeft == 0) {
            // At the start FLeft is 0 although no piece has been used, so FStarted keeps the
            // position from skipping piece 0.
            if (FStarted) ++FCurrentPos;
            // More bytes arrive than SplitRecords counted.
            if (FCurrentPos >= FPieces.size()) Raise(Msg::ErrLogicalError);
            const TPiece& piece = FPieces[FCurrentPos];
            DataStream.Write16(piece.Id);
            DataStream.Write16(piece.Size);
            FLeft = piece.Size;
            FStarted = true;
        }
        const size_t n = std::min(FLeft, aBytes.size());
        DataStream.WriteMem(aBytes.data(), n);
        FLeft -= n;
        aBytes = aBytes.subspan(n);
    }
}

// Confirms that output stands at the end of a part, where records outside the plan may be written
// straight to the stream. Inside a part they would land in the middle of the drawing bytes. It
// also passes when nothing has been written yet.
void TBreakList::CheckBreak() const {
    if (FLeft != 0 || (FStarted && !FPieces[FCurrentPos].EndsPart)) Raise(Msg::ErrLogicalError);
}

// The counterpart for the end of saving: every planned piece must have been started and filled. An
// empty plan passes only if nothing is pending.
void TBreakList::CheckDone() const {
    if (FLeft != 0 || (!FPieces.empty() && (!FStarted || FCurrentPos + 1 != FPieces.size())))
        Raise(Msg::ErrLogicalError);
}

// ---- TEscherRecord ----

TEscherRecord::TEscherRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                             TEscherContainerRecord* aParent)
    : FParent(aParent),
      FDwgCache(aContext.DwgCache),
      FDwgGroupCache(aContext.DwgGroupCache),
      FInGroup(aContext.InGroup),
      FPre(aHeader.Pre),
      FId(aHeader.Id),
      FTotalDataSize(aHeader.Size) {
    // Derived constructors and destructors go through both cache pointers without testing them
    // again.
    XlsCheck(FDwgCache != nullptr && FDwgGroupCache != nullptr, Msg::ChkDrawingGroupNil);
}

TEscherRecord::~TEscherRecord() = default;

// The size comes from the caller, not from FTotalDataSize, because the content may have changed
// since loading. The header passes through Breaks like any data and may itself be split between
// two pieces.
void TEscherRecord::SaveHeader(TDataOutput& DataStream, TBreakList& Breaks, int64_t aDataSize) const {
    XlsCheck(aDataSize <= std::numeric_limits<int32_t>::max());
    std::array<uint8_t, TEscherRecordHeader::kSize> bytes{};
    TEscherRecordHeader{FPre, FId, static_cast<int32_t>(aDataSize)}.Write(bytes);
    Breaks.Write(DataStream, bytes);
}

void TEscherRecord::CheckLoaded() const {
    if (!FLoaded) Raise(Msg::ErrEscherNotLoaded);
}

// Runs when the last byte has been loaded, and again each time data is set by SetBuiltData. An
// AfterCreate that registers something must therefore allow for a second run.
void TEscherRecord::Complete() {
    FLoaded = true;
    AfterCreate();
}

// ---- TEscherDataRecord ----

std::unique_ptr<TEscherRecord> TEscherDataRecord::DoCopyTo(const TEscherContext& aContext,
                                                           TEscherContainerRecord* aParent,
                                                           const TEscherCopy& /*aCopy*/) const {
    CheckLoaded();
    // The same Pre and Id lead the factory to the same class as this one, which the cast below and
    // those in the overriding methods rely on.
    std::unique_ptr<TEscherRecord> copy =
        CreateEscherRecord({FPre, FId, static_cast<int32_t>(FData.size())}, aContext, aParent);
    static_cast<TEscherDataRecord&>(*copy).SetBuiltData(FData);
    // TRuleRecord::DoCopyTo follows this link from a source shape to its copy.
    FCopiedTo = copy.get();
    return copy;
}

// Takes as much as the cursor still has and goes on with the next cursor. A record of 100 bytes
// meeting 60 stores those and stays unloaded; the next call asks for 40 and completes it. A record
// of size 0 completes on its first call without reading.
void TEscherDataRecord::Load(TEscherCursor& aCursor) {
    const size_t wanted = static_cast<size_t>(FTotalDataSize - FLoadedDataSize);
    const size_t n = std::min(wanted, aCursor.Remaining());
    // Grows by the bytes at hand, not by the size in the header, so a header that claims too much
    // does not reserve memory for it.
    FData.resize(FData.size() + n);
    aCursor.Read(FData.data() + FLoadedDataSize, n);
    FLoadedDataSize += static_cast<int32_t>(n);
    if (FLoadedDataSize == FTotalDataSize) Complete();
}

void TEscherDataRecord::SaveToStream(TDataOutput& DataStream, TBreakList& Breaks) const {
    CheckLoaded();
    SaveData(DataStream, Breaks, FData);
}

// The bytes are a parameter so that a rule can save a patched copy while its own data stays as it
// is.
void TEscherDataRecord::SaveData(TDataOutput& DataStream, TBreakList& Breaks, TByteSpan aData) const {
    SaveHeader(DataStream, Breaks, static_cast<int64_t>(aData.size()));
    Breaks.Write(DataStream, aData);
}

// Setting both sizes to the new length makes the record count as fully loaded. Pre is left alone,
// so a count kept in its instance bits has to be right already.
void TEscherDataRecord::SetBuiltData(TBytes aData) {
    XlsCheck(aData.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max()));
    FData = std::move(aData);
    FTotalDataSize = FLoadedDataSize = static_cast<int32_t>(FData.size());
    Complete();
}

// ---- TEscherContainerRecord ----

TEscherContainerRecord::TEscherContainerRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                                               TEscherContainerRecord* aParent)
    : TEscherRecord(aHeader, aContext, aParent) {}

TEscherContainerRecord::~TEscherContainerRecord() = default;

std::unique_ptr<TEscherContainerRecord> TEscherContainerRecord::CreateRoot(uint16_t aId,
                                                                           const TEscherContext& aContext) {
    // The size of 0 is no limit here: a container's saved size is summed from its children. The
    // root is complete at once, having nothing to load.
    auto root = std::make_unique<TEscherContainerRecord>(
        TEscherRecordHeader{TEscherRecordHeader::kContainerPre, aId, 0}, aContext, nullptr);
    root->Complete();
    return root;
}

std::unique_ptr<TEscherRecord> TEscherContainerRecord::DoCopyTo(const TEscherContext& aContext,
                                                                TEscherContainerRecord* aParent,
                                                                const TEscherCopy& aCopy) const {
    CheckLoaded();
    std::unique_ptr<TEscherRecord> copy = CreateEscherRecord({FPre, FId, 0}, aContext, aParent);
    auto& container = static_cast<TEscherContainerRecord&>(*copy);
    // Set before the children are copied, so the link exists while the subtree is still being
    // built.
    FCopiedTo = copy.get();
    for (const auto& child : FContainedRecords)
        container.Append(child->DoCopyTo(container.Context(), &container, aCopy));
    container.Complete();
    return copy;
}

// Each pass first finishes the last child, then reads one more child header. It returns when the
// container is complete, when the cursor is empty or when a child waits for client data. What it
// has so far stays in the members, so calling again with a new cursor resumes at the same point.
void TEscherContainerRecord::Load(TEscherCursor& aCursor) {
    for (;;) {
        if (!FContainedRecords.IsEmpty()) {
            TEscherRecord& last = *FContainedRecords[FContainedRecords.Count() - 1];
            if (!last.Loaded()) {
                const int64_t before = last.LoadedSize();
                last.Load(aCursor);
                // A child's bytes are added to the parent's count as they arrive, and its header
                // is added separately below. A container of size 30 is thus filled by one child
                // with an 8-byte header and 22 bytes of data.
                FLoadedDataSize += static_cast<int32_t>(last.LoadedSize() - before);
                if (!last.Loaded()) return;
            }
        }
        // Tested before the wait for client data, so a container whose last child is still waiting
        // completes; its parent then finds the waiting record through WaitingClientData and stops.
        if (FLoadedDataSize == FTotalDataSize) return Complete();
        // The client data is not part of the drawing bytes, so no further child may be read until
        // it has been handed over with AssignClientData.
        if (!FContainedRecords.IsEmpty() && FContainedRecords[FContainedRecords.Count() - 1]->WaitingClientData())
            return;
        // What is left cannot hold another header, so the sizes in the data contradict each other.
        // Header bytes already pending are not yet counted as loaded, which keeps this test right
        // for a split header.
        if (FTotalDataSize - FLoadedDataSize < static_cast<int32_t>(TEscherRecordHeader::kSize))
            Raise(Msg::ErrLoadingEscher);
        // A header can lie across two cursors: with 3 bytes at the end of one, the other 5 are
        // taken from the next, and FPendingHeader keeps the first 3 in between.
        const size_t n = std::min(TEscherRecordHeader::kSize - FPendingHeader.size(), aCursor.Remaining());
        if (n == 0) return;
        FPendingHeader.resize(FPendingHeader.size() + n);
        aCursor.Read(FPendingHeader.data() + FPendingHeader.size() - n, n);
        if (FPendingHeader.size() < TEscherRecordHeader::kSize) return;
        const TEscherRecordHeader header = TEscherRecordHeader::Read(FPendingHeader);
        FPendingHeader.clear();
        FLoadedDataSize += static_cast<int32_t>(TEscherRecordHeader::kSize);
        // A child must end within its parent. Otherwise the loaded size would pass the total, and
        // the test for completion would never match.
        if (header.Size > FTotalDataSize - FLoadedDataSize) Raise(Msg::ErrLoadingEscher);
        // The new child is still unloaded. The next pass fills it, and a child of size 0 is
        // completed there as well.
        FContainedRecords.Add(CreateEscherRecord(header, Context(), this));
    }
}

void TEscherContainerRecord::SaveToStream(TDataOutput& DataStream, TBreakList& Breaks) const {
    CheckLoaded();
    // The size is summed from the present children, so added, removed or changed records need no
    // update of the parents. The container's own header is not part of the size it states.
    SaveHeader(DataStream, Breaks, TotalSizeNoSplit() - static_cast<int64_t>(TEscherRecordHeader::kSize));
    for (const auto& child : FContainedRecords) child->SaveToStream(DataStream, Breaks);
}

int64_t TEscherContainerRecord::TotalSizeNoSplit() const {
    int64_t total = TEscherRecordHeader::kSize;
    for (const auto& child : FContainedRecords) total += child->TotalSizeNoSplit();
    return total;
}

// Looking at the last child is enough, because Load adds nothing behind a child that is waiting.
TEscherClientDataRecord* TEscherContainerRecord::WaitingClientData() noexcept {
    if (FContainedRecords.IsEmpty()) return nullptr;
    return FContainedRecords[FContainedRecords.Count() - 1]->WaitingClientData();
}

// Must count the same bytes in the same order as SaveToStream writes them, or the pieces no longer
// fit.
void TEscherContainerRecord::SplitRecords(TBreakList& Breaks) const {
    Breaks.AddBytes(TEscherRecordHeader::kSize);
    for (const auto& child : FContainedRecords) child->SplitRecords(Breaks);
}

void TEscherContainerRecord::ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos,
                                                      int32_t aColCount) {
    for (const auto& child : FContainedRecords) child->ArrangeInsertRowsAndCols(aRowPos, aRowCount, aColPos, aColCount);
}

// Removes the links for the whole subtree, so that a later copy cannot pick up records made by an
// earlier one.
void TEscherContainerRecord::ClearCopiedTo() const {
    TEscherRecord::ClearCopiedTo();
    for (const auto& child : FContainedRecords) child->ClearCopiedTo();
}

void TEscherContainerRecord::Append(std::unique_ptr<TEscherRecord> aRecord) {
    // A record gets its parent when it is constructed, so one built for another container cannot
    // be attached here.
    XlsCheck(aRecord != nullptr && aRecord->Parent() == this);
    FContainedRecords.Add(std::move(aRecord));
}

// An aIndex beyond the end appends. The record joins the list before its data is set, and the
// reference stays valid because only the owning pointer moves.
TEscherRecord& TEscherContainerRecord::AddRecord(const TEscherRecordHeader& aHeader, TBytes aData, size_t aIndex) {
    std::unique_ptr<TEscherRecord> record = CreateEscherRecord(aHeader, Context(), this);
    TEscherRecord& result = *record;
    FContainedRecords.Insert(std::min(aIndex, FContainedRecords.Count()), std::move(record));
    // aData is ignored for a container. The other cast holds because the factory makes a data
    // record for every header that is not a container's.
    if (auto* container = dynamic_cast<TEscherContainerRecord*>(&result))
        container->Complete();
    else
        static_cast<TEscherDataRecord&>(result).SetBuiltData(std::move(aData));
    return result;
}

std::optional<size_t> TEscherContainerRecord::IndexOf(const TEscherRecord* aRecord) const {
    for (size_t i = 0; i < FContainedRecords.Count(); ++i)
        if (FContainedRecords[i] == aRecord) return i;
    return std::nullopt;
}

void TEscherContainerRecord::Remove(const TEscherRecord* aRecord) {
    const std::optional<size_t> index = IndexOf(aRecord);
    if (!index) Raise(Msg::ErrLoadingEscher);
    // The list owns its records, so aRecord must not be used after this.
    FContainedRecords.Delete(*index);
}

// ---- Containers of their own ----

TEscherBStoreRecord::TEscherBStoreRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                                         TEscherContainerRecord* aParent)
    : TEscherContainerRecord(aHeader, aContext, aParent) {
    // The store belongs to the drawing group and may exist once. Registering it on construction
    // lets property tables loaded later find their pictures.
    if (!aContext.InGroup) Raise(Msg::ErrLoadingEscher);
    if (FDwgGroupCache->BStore != nullptr) Raise(Msg::ErrBStoreDuplicated);
    FDwgGroupCache->BStore = this;
}

TEscherBStoreRecord::~TEscherBStoreRecord() {
    if (FDwgGroupCache->BStore == this) FDwgGroupCache->BStore = nullptr;
}

// Positions count from 1. Position 0, a position past the end or a child of another class gives
// null.
TEscherBSERecord* TEscherBStoreRecord::Entry(int32_t aPosition) const {
    if (aPosition < 1 || aPosition > EntryCount()) return nullptr;
    return dynamic_cast<TEscherBSERecord*>(FContainedRecords[static_cast<size_t>(aPosition - 1)]);
}

// The inverse of Entry; 0 means the entry is not in this store.
int32_t TEscherBStoreRecord::PositionOf(const TEscherBSERecord* aEntry) const {
    for (size_t i = 0; i < FContainedRecords.Count(); ++i)
        if (FContainedRecords[i] == aEntry) return static_cast<int32_t>(i + 1);
    return 0;
}

TEscherBSERecord* TEscherBStoreRecord::FindByUid(TByteSpan aUid) const {
    // Entries still being loaded are passed over, since the bytes of their id may not be there
    // yet.
    for (const auto& child : FContainedRecords)
        if (auto* entry = dynamic_cast<TEscherBSERecord*>(child.get()); entry != nullptr && entry->Loaded())
            if (std::ranges::equal(entry->Uid(), aUid)) return entry;
    return nullptr;
}

TEscherBSERecord& TEscherBStoreRecord::AddEntry(TXlsImgTypes aType, TBytes aData) {
    auto& entry = AddData<TEscherBSERecord>(BSEPre(aType), std::move(aData));
    // The instance bits of the store's header hold its number of entries, so they are rebuilt
    // after each addition; with three entries the instance is 3.
    FPre = static_cast<uint16_t>((FContainedRecords.Count() << TEscherRecordHeader::kInstanceShift) |
                                 TEscherRecordHeader::kContainerVersion);
    return entry;
}

TEscherSpgrContainerRecord::TEscherSpgrContainerRecord(const TEscherRecordHeader& aHeader,
                                                       const TEscherContext& aContext,
                                                       TEscherContainerRecord* aParent)
    : TEscherContainerRecord(aHeader, aContext, aParent) {
    // Parents are constructed before their children, so the first group met is the outermost one.
    // Nested groups find the place taken and leave it.
    if (FDwgCache->Patriarch == nullptr) FDwgCache->Patriarch = this;
}

TEscherSpgrContainerRecord::~TEscherSpgrContainerRecord() {
    if (!FDwgCache->Destroying && FDwgCache->Patriarch == this) FDwgCache->Patriarch = nullptr;
}

TEscherSolverContainerRecord::TEscherSolverContainerRecord(const TEscherRecordHeader& aHeader,
                                                           const TEscherContext& aContext,
                                                           TEscherContainerRecord* aParent)
    : TEscherContainerRecord(aHeader, aContext, aParent) {
    if (FDwgCache->Solver != nullptr) Raise(Msg::ErrSolverDuplicated);
    FDwgCache->Solver = this;
}

TEscherSolverContainerRecord::~TEscherSolverContainerRecord() {
    if (!FDwgCache->Destroying && FDwgCache->Solver == this) FDwgCache->Solver = nullptr;
}

// Needs the drawing's shapes loaded and the cache sorted, because each rule looks up its ids by
// bisection.
void TEscherSolverContainerRecord::FixPointers(const TEscherShapeCache& aShapes) {
    for (const auto& child : FContainedRecords)
        if (auto* rule = dynamic_cast<TRuleRecord*>(child.get())) rule->FixPointers(aShapes);
}

void TEscherSolverContainerRecord::DeleteRef(const TEscherSPRecord* aShape) {
    // Runs backwards, since deleting an entry shifts the ones behind it. A rule that names the
    // shape is removed whole.
    for (size_t i = FContainedRecords.Count(); i-- > 0;)
        if (auto* rule = dynamic_cast<TRuleRecord*>(FContainedRecords[i]); rule != nullptr && rule->DeleteRef(aShape))
            FContainedRecords.Delete(i);
}

// ---- TEscherDggRecord ----

TEscherDggRecord::TEscherDggRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                                   TEscherContainerRecord* aParent)
    : TEscherDataRecord(aHeader, aContext, aParent) {
    // The record of shape id clusters is likewise limited to one and to the drawing group.
    if (!aContext.InGroup) Raise(Msg::ErrLoadingEscher);
    if (FDwgGroupCache->Dgg != nullptr) Raise(Msg::ErrDggDuplicated);
    FDwgGroupCache->Dgg = this;
}

TEscherDggRecord::~TEscherDggRecord() {
    if (FDwgGroupCache->Dgg == this) FDwgGroupCache->Dgg = nullptr;
}

void TEscherDggRecord::AfterCreate() {
    // Guarantees the fixed fields in front of the clusters, which the methods below read and write
    // without a check.
    if (FData.size() < kClustersAt) Raise(Msg::ErrLoadingEscher);
}

TBytes TEscherDggRecord::NewData() {
    TBytes data(kClustersAt, 0);
    // This field holds the number of clusters plus one, so it is 1 while there are none;
    // AddCluster keeps to the same rule.
    SetCardinal(data, kOffIdClCount, 1);
    return data;
}

uint32_t TEscherDggRecord::ClusterCount() const {
    // Counted from the data itself rather than from the stored count; trailing bytes that do not
    // fill a cluster are left out.
    return static_cast<uint32_t>((FData.size() - kClustersAt) / kClusterSize);
}

// Clusters are numbered from 1, and aCluster must lie between 1 and ClusterCount; 0 would wrap
// around in the subtraction.
uint32_t TEscherDggRecord::ClusterDwg(uint32_t aCluster) const {
    return GetCardinal(FData, kClustersAt + kClusterSize * (aCluster - 1) + kOffClusterDwg);
}

// One more than the highest owner found, so the first drawing gets 1. A removed drawing's id can
// come up again if it was the highest.
uint32_t TEscherDggRecord::NewDwgId() const {
    uint32_t id = 0;
    for (uint32_t k = 1; k <= ClusterCount(); ++k) id = std::max(id, ClusterDwg(k));
    return id + 1;
}

// Takes the first cluster without an owner before adding one. With owners 1, 0, 2 the new drawing
// gets cluster 2 and the data keeps its length; with 1, 2 it grows by a cluster and the result is
// 3.
uint32_t TEscherDggRecord::AddCluster(uint32_t aDwgId) {
    uint32_t cluster = 1;
    while (cluster <= ClusterCount() && ClusterDwg(cluster) != 0) ++cluster;
    if (cluster > ClusterCount()) FData.resize(FData.size() + kClusterSize, 0);
    const size_t at = kClustersAt + kClusterSize * (cluster - 1);
    SetCardinal(FData, at + kOffClusterDwg, aDwgId);
    SetCardinal(FData, at + kOffClusterUsed, 0);
    SetCardinal(FData, kOffIdClCount, ClusterCount() + 1);
    return cluster;
}

// A shape id is its cluster number times kShapesPerCluster plus its place in the cluster. With
// 1024 ids to a cluster, 2053 is place 5 of cluster 2: the used count becomes at least 6 and the
// id limit at least 2054.
void TEscherDggRecord::UseShapeId(uint32_t aShapeId) {
    const uint32_t cluster = aShapeId / kShapesPerCluster;
    XlsCheck(cluster >= 1 && cluster <= ClusterCount());
    const size_t used = kClustersAt + kClusterSize * (cluster - 1) + kOffClusterUsed;
    SetCardinal(FData, used, std::max(GetCardinal(FData, used), aShapeId % kShapesPerCluster + 1));
    SetCardinal(FData, kOffMaxShapeId, std::max(GetCardinal(FData, kOffMaxShapeId), aShapeId + 1));
    // Counts one shape per call, even for an id seen before, so each new shape should be reported
    // exactly once.
    SetCardinal(FData, kOffShapesSaved, GetCardinal(FData, kOffShapesSaved) + 1);
}

// Clusters are emptied, not cut out: the cluster number is part of every shape id, and closing the
// gap would shift the clusters of other drawings. The highest shape id is left as it was.
void TEscherDggRecord::RemoveDwg(uint32_t aDwgId, uint32_t aShapeCount) {
    for (uint32_t k = 1; k <= ClusterCount(); ++k) {
        if (ClusterDwg(k) != aDwgId) continue;
        const size_t at = kClustersAt + kClusterSize * (k - 1);
        SetCardinal(FData, at + kOffClusterDwg, 0);
        SetCardinal(FData, at + kOffClusterUsed, 0);
    }
    const uint32_t saved = GetCardinal(FData, kOffShapesSaved);
    // Takes off no more than is there, as the field is unsigned: 3 saved shapes less 5 give 0.
    SetCardinal(FData, kOffShapesSaved, saved - std::min(saved, aShapeCount));
    AddDwgSaved(-1);
}

void TEscherDggRecord::AddDwgSaved(int32_t aDelta) {
    // Computed in 64 bits so that -1 on a count of 0 can be seen and held at 0.
    const int64_t saved = int64_t{GetCardinal(FData, kOffDwgSaved)} + aDelta;
    SetCardinal(FData, kOffDwgSaved, static_cast<uint32_t>(std::max<int64_t>(saved, 0)));
}

// ---- TEscherBSERecord ----

void TEscherBSERecord::AfterCreate() {
    if (FData.size() < TBSEData::kHeaderSize) Raise(Msg::ErrLoadingEscher);
}

// The count stops at 0, and an entry that reaches it stays in the store, so the positions held by
// property tables still point to the same pictures.
void TEscherBSERecord::IncRefCount(int32_t aAmount) {
    const int64_t count = int64_t{RefCount()} + aAmount;
    SetCardinal(FData, TBSEData::kOffRefCount, static_cast<uint32_t>(std::max<int64_t>(count, 0)));
}

// ---- TEscherDgRecord ----

TEscherDgRecord::TEscherDgRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                                 TEscherContainerRecord* aParent)
    : TEscherDataRecord(aHeader, aContext, aParent) {
    // A drawing has one such record; a second one is refused instead of replacing the first in the
    // cache.
    if (FDwgCache->Dg != nullptr) Raise(Msg::ErrDgDuplicated);
    FDwgCache->Dg = this;
}

TEscherDgRecord::~TEscherDgRecord() {
    if (!FDwgCache->Destroying && FDwgCache->Dg == this) FDwgCache->Dg = nullptr;
}

void TEscherDgRecord::AfterCreate() {
    if (FData.size() < kDataSize) Raise(Msg::ErrLoadingEscher);
}

// ---- TEscherSPRecord ----

TEscherSPRecord::TEscherSPRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                                 TEscherContainerRecord* aParent)
    : TEscherDataRecord(aHeader, aContext, aParent) {
    // The shape's bytes are not loaded yet, so its id cannot be read at this point; the cache is
    // sorted later for that reason.
    FDwgCache->Shape.Add(this);
    if (auto* shape = dynamic_cast<TEscherSpContainerRecord*>(aParent)) shape->SP = this;
}

TEscherSPRecord::~TEscherSPRecord() {
    if (FDwgCache->Destroying) return;
    FDwgCache->Shape.Remove(this);
    // Rules hold plain pointers to shapes. Those that name this one have to go with it, or saving
    // them would read a deleted record.
    if (FDwgCache->Solver != nullptr) FDwgCache->Solver->DeleteRef(this);
}

void TEscherSPRecord::AfterCreate() {
    if (FData.size() < kDataSize) Raise(Msg::ErrLoadingEscher);
}

TBytes TEscherSPRecord::NewData(uint32_t aShapeId, uint32_t aFlags) {
    TBytes data(kDataSize, 0);
    SetCardinal(data, kOffShapeId, aShapeId);
    SetCardinal(data, kOffFlags, aFlags);
    return data;
}

// ---- TEscherOPTRecord ----

TEscherOPTRecord::TEscherOPTRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                                   TEscherContainerRecord* aParent)
    : TEscherDataRecord(aHeader, aContext, aParent) {
    if (auto* shape = dynamic_cast<TEscherSpContainerRecord*>(aParent)) shape->Opt = this;
}

TEscherOPTRecord::~TEscherOPTRecord() {
    // Only tables that point to pictures were entered in the list, which FInBlipCache records.
    if (FInBlipCache && !FDwgCache->Destroying) FDwgCache->Blip.Remove(this);
}

// The data is a table of 6-byte properties, an id word and a 4-byte value each, with the count in
// the header's instance. Behind the table lie the contents of the complex properties, in table
// order, and for those the value is a length in bytes. With four properties the first content
// starts at 24.
void TEscherOPTRecord::AfterCreate() {
    const size_t table = size_t{Instance()} * kPropertySize;
    if (table > FData.size()) Raise(Msg::ErrLoadingEscher);
    const TEscherBStoreRecord* store = FDwgGroupCache->BStore;
    size_t complexAt = table;
    for (size_t at = 0; at < table; at += kPropertySize) {
        const uint16_t id = GetWord(FData, at);
        const uint32_t value = GetCardinal(FData, at + kOffPropValue);
        if ((id & kFlagComplex) != 0) {
            // complexAt never passes the end of the data, because each length is checked before it
            // is added; the subtraction therefore cannot wrap.
            if (value > FData.size() - complexAt) Raise(Msg::ErrLoadingEscher);
            if ((id & kIdMask) == kShapeName) FShapeName = ComplexText(complexAt, value);
            if ((id & kIdMask) == kPictureName) FPictureName = ComplexText(complexAt, value);
            complexAt += value;
        } else if (((id & kFlagBid) != 0 || id == kPicture) && store != nullptr) {
            // The value is a position in the picture store. It is capped so that the signed
            // conversion cannot turn negative, and a position without an entry is simply not
            // recorded.
            if (TEscherBSERecord* entry = store->Entry(static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX)))) {
                BlipPtr.push_back(entry);
                // Runs parallel to BlipPtr and holds the offset of the value itself, which SetBlip
                // overwrites.
                BlipPos.push_back(at + kOffPropValue);
            }
        }
    }
    // A table with several pictures is listed once, and so is one whose data is set again.
    if (!BlipPtr.empty() && !FInBlipCache) {
        FDwgCache->Blip.Add(this);
        FInBlipCache = true;
    }
}

WideString TEscherOPTRecord::ComplexText(size_t aAt, uint32_t aSize) const {
    WideString text;
    // The size includes a closing zero character, which is left off: 8 bytes are four characters,
    // of which three are returned. Writing the limit as i + 1 keeps a size of 0 from wrapping.
    for (size_t i = 0; i + 1 < aSize / 2; ++i) text += static_cast<char16_t>(GetWord(FData, aAt + 2 * i));
    return text;
}

// Lays out four properties followed by the name as the content of the one complex property. The
// header given to the record must state an instance of 4, since AfterCreate takes the count from
// there.
TBytes TEscherOPTRecord::NewPictureData(int32_t aPosition, std::u16string_view aName) {
    constexpr uint16_t kPib = 0x4104;
    constexpr uint16_t kPibName = 0xC105;
    constexpr uint16_t kFillBooleans = 0x01BF;
    constexpr uint16_t kGroupBooleans = 0x03BF;
    TBytes data;
    auto property = [&data](uint16_t aId, uint32_t aValue) {
        PutWord(data, aId);
        PutCardinal(data, aValue);
    };
    property(kPib, static_cast<uint32_t>(aPosition));
    // Length in bytes with the closing zero: a name of three characters gives 8, which ComplexText
    // reads back as three.
    property(kPibName, static_cast<uint32_t>(2 * aName.size() + 2));
    property(kFillBooleans, 0x00010000);
    property(kGroupBooleans, 0x00080000);
    for (char16_t c : aName) PutWord(data, c);
    PutWord(data, 0);
    return data;
}

TEscherBSERecord& TEscherOPTRecord::Blip() const {
    // A table with no picture or with several has no single picture to return or exchange, so both
    // cases are refused.
    if (BlipPtr.size() != 1) Raise(Msg::ErrChangingEscher);
    return *BlipPtr.front();
}

void TEscherOPTRecord::SetBlip(TEscherBSERecord& aEntry) {
    TEscherBSERecord& old = Blip();
    XlsCheck(FDwgGroupCache->BStore != nullptr, Msg::ChkBStoreNil);
    const int32_t position = FDwgGroupCache->BStore->PositionOf(&aEntry);
    // The new picture must already be in this group's store, because the property saves its
    // position there.
    XlsCheck(position > 0);
    // Counting up before down matters when both are the same entry with a count of 0: 0, 1, 0
    // leaves it unchanged, while the other order would be held at 0 and end at 1.
    aEntry.IncRefCount(1);
    old.IncRefCount(-1);
    // The saved bytes and the pointer have to change together, as saving uses the former and Blip
    // the latter.
    SetCardinal(FData, BlipPos.front(), static_cast<uint32_t>(position));
    BlipPtr.front() = &aEntry;
}

// Only lowers the counts and keeps the pointers, so a second call would count the same use down
// again.
void TEscherOPTRecord::ReleaseBlips() {
    for (TEscherBSERecord* entry : BlipPtr) entry->IncRefCount(-1);
}

// ---- Client data and text boxes ----

TEscherClientDataRecord::TEscherClientDataRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                                                 TEscherContainerRecord* aParent)
    : TEscherDataRecord(aHeader, aContext, aParent) {
    FDwgCache->Obj.Add(this);
}

TEscherClientDataRecord::~TEscherClientDataRecord() {
    if (!FDwgCache->Destroying) FDwgCache->Obj.Remove(this);
}

std::unique_ptr<TEscherRecord> TEscherClientDataRecord::DoCopyTo(const TEscherContext& aContext,
                                                                 TEscherContainerRecord* aParent,
                                                                 const TEscherCopy& aCopy) const {
    // A record still waiting for its client data cannot be copied.
    XlsCheck(FClientData != nullptr);
    std::unique_ptr<TEscherRecord> copy = TEscherDataRecord::DoCopyTo(aContext, aParent, aCopy);
    // The copy gets client data of its own, and assigning it also raises the highest object id in
    // the target drawing's cache.
    static_cast<TEscherClientDataRecord&>(*copy).AssignClientData(FClientData->CopyTo());
    return copy;
}

TEscherClientDataRecord* TEscherClientDataRecord::WaitingClientData() noexcept {
    // The drawing bytes are complete, but the object that follows them has not been assigned. This
    // is what makes the containers above stop loading.
    return FLoaded && FClientData == nullptr ? this : nullptr;
}

void TEscherClientDataRecord::SaveToStream(TDataOutput& DataStream, TBreakList& Breaks) const {
    TEscherDataRecord::SaveToStream(DataStream, Breaks);
    XlsCheck(FClientData != nullptr);
    // The client data goes straight to the stream as records of its own, outside the plan, so the
    // drawing piece before it must be full and end its part.
    Breaks.CheckBreak();
    FClientData->SaveToStream(DataStream);
}

void TEscherClientDataRecord::SplitRecords(TBreakList& Breaks) const {
    TEscherDataRecord::SplitRecords(Breaks);
    // Matches the client data written behind this record: drawing bytes that come after it need a
    // new record header.
    Breaks.AddBreak();
}

std::unique_ptr<TBaseClientData> TEscherClientDataRecord::NewClientData() const { return std::make_unique<ZOzObj>(); }

void TEscherClientDataRecord::AssignClientData(std::unique_ptr<TBaseClientData> aClientData) {
    XlsCheck(aClientData != nullptr);
    FClientData = std::move(aClientData);
    // The highest id only rises here; replacing client data by one with a lower id does not bring
    // it down.
    FDwgCache->MaxObjId = std::max(FDwgCache->MaxObjId, FClientData->Id());
}

TEscherSpContainerRecord* TEscherClientDataRecord::Shape() const noexcept {
    return dynamic_cast<TEscherSpContainerRecord*>(FParent);
}

std::unique_ptr<TBaseClientData> TEscherClientTextBoxRecord::NewClientData() const {
    return std::make_unique<TTXO>();
}

// ---- TEscherClientAnchorRecord ----

TEscherClientAnchorRecord::TEscherClientAnchorRecord(const TEscherRecordHeader& aHeader,
                                                     const TEscherContext& aContext,
                                                     TEscherContainerRecord* aParent)
    : TEscherDataRecord(aHeader, aContext, aParent) {
    FDwgCache->Anchor.Add(this);
    if (auto* shape = dynamic_cast<TEscherSpContainerRecord*>(aParent)) shape->ClientAnchor = this;
}

TEscherClientAnchorRecord::~TEscherClientAnchorRecord() {
    if (!FDwgCache->Destroying) FDwgCache->Anchor.Remove(this);
}

void TEscherClientAnchorRecord::AfterCreate() {
    if (FData.size() < kDataSize) Raise(Msg::ErrLoadingEscher);
}

std::unique_ptr<TEscherRecord> TEscherClientAnchorRecord::DoCopyTo(const TEscherContext& aContext,
                                                                   TEscherContainerRecord* aParent,
                                                                   const TEscherCopy& aCopy) const {
    std::unique_ptr<TEscherRecord> copy = TEscherDataRecord::DoCopyTo(aContext, aParent, aCopy);
    auto& anchorRecord = static_cast<TEscherClientAnchorRecord&>(*copy);
    // The copy starts with the source's anchor, and the offsets of the copy operation are applied
    // afterwards.
    anchorRecord.SetAnchor(Moved(Anchor(), aCopy.RowOffset, aCopy.ColOffset));
    // The remembered coordinates are not part of the record's bytes, so copying the data does not
    // bring them along.
    anchorRecord.SaveRect = SaveRect;
    return copy;
}

void TEscherClientAnchorRecord::ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos,
                                                         int32_t aColCount) {
    // For objects that do not resize, this is the middle step: SaveObjectCoords must run before it
    // and RestoreObjectCoords after it, or their size in the changed grid is not kept.
    TClientAnchor anchor = Anchor();
    MoveAnchor(anchor, true, aRowPos, aRowCount);
    MoveAnchor(anchor, false, aColPos, aColCount);
    SetAnchor(anchor);
}

TBytes TEscherClientAnchorRecord::NewData(const TClientAnchor& aAnchor) {
    TBytes data(kDataSize, 0);
    SetWord(data, kOffFlag, aAnchor.Flag);
    SetWord(data, kOffCol1, aAnchor.Col1);
    SetWord(data, kOffDx1, aAnchor.Dx1);
    SetWord(data, kOffRow1, aAnchor.Row1);
    SetWord(data, kOffDy1, aAnchor.Dy1);
    SetWord(data, kOffCol2, aAnchor.Col2);
    SetWord(data, kOffDx2, aAnchor.Dx2);
    SetWord(data, kOffRow2, aAnchor.Row2);
    SetWord(data, kOffDy2, aAnchor.Dy2);
    return data;
}

// Each corner is limited separately, so an anchor pushed over the edge shrinks: rows 2 to 6 moved
// by -4 become 0 to 2. The offsets inside the cells stay.
TClientAnchor TEscherClientAnchorRecord::Moved(TClientAnchor aAnchor, int64_t RowOffset, int64_t ColOffset) {
    aAnchor.Row1 = Clamped(aAnchor.Row1 + RowOffset, kMaxRow);
    aAnchor.Row2 = Clamped(aAnchor.Row2 + RowOffset, kMaxRow);
    aAnchor.Col1 = Clamped(aAnchor.Col1 + ColOffset, kMaxCol);
    aAnchor.Col2 = Clamped(aAnchor.Col2 + ColOffset, kMaxCol);
    return aAnchor;
}

TClientAnchor TEscherClientAnchorRecord::Anchor() const {
    // The values are assigned by place, so their order must match the order of the fields in
    // TClientAnchor.
    return {GetWord(FData, kOffFlag), GetWord(FData, kOffCol1), GetWord(FData, kOffDx1),
            GetWord(FData, kOffRow1), GetWord(FData, kOffDy1),  GetWord(FData, kOffCol2),
            GetWord(FData, kOffDx2),  GetWord(FData, kOffRow2), GetWord(FData, kOffDy2)};
}

void TEscherClientAnchorRecord::SetAnchor(const TClientAnchor& aAnchor) {
    const TBytes data = NewData(aAnchor);
    // Overwrites only the anchor fields at the start; the bytes of a longer record remain.
    // AfterCreate has made sure that there is room.
    std::ranges::copy(data, FData.begin());
}

void TEscherClientAnchorRecord::SaveObjectCoords(TAnchorGrid& aGrid) {
    const TClientAnchor a = Anchor();
    // Needs a grid with the sizes as they were before the change. The order is x1, x2, y1, y2.
    SaveRect = {aGrid.X(a.Col1, a.Dx1), aGrid.X(a.Col2, a.Dx2), aGrid.Y(a.Row1, a.Dy1), aGrid.Y(a.Row2, a.Dy2)};
}

void TEscherClientAnchorRecord::RestoreObjectCoords(TAnchorGrid& aGrid) {
    TClientAnchor a = Anchor();
    const uint16_t mode = a.Flag & kAnchorFlagMask;
    // An object that moves and resizes follows its cells, so the anchor already moved is final.
    if (mode == kMoveAndResize) return;
    if (mode == kDontMoveAndDontResize) {
        // An object that does not move gets its first corner back from the remembered position, in
        // whichever cell now lies there.
        aGrid.LocateX(SaveRect.x1, a.Col1, a.Dx1);
        aGrid.LocateY(SaveRect.y1, a.Row1, a.Dy1);
    }
    // Places the second corner at the old extent from the first: with x from 1000 to 5000
    // remembered and the first corner now at 3000, it goes to 7000. Measuring from the anchor just
    // set, not from the remembered x1, keeps rounding of the first corner out of the size.
    aGrid.LocateX(aGrid.X(a.Col1, a.Dx1) + SaveRect.x2 - SaveRect.x1, a.Col2, a.Dx2);
    aGrid.LocateY(aGrid.Y(a.Row1, a.Dy1) + SaveRect.y2 - SaveRect.y1, a.Row2, a.Dy2);
    SetAnchor(a);
}

// ---- Rules ----

void TRuleRecord::AfterCreate() {
    // Checks every place that holds a shape id once, so FixPointers and SaveToStream can use them
    // directly.
    for (size_t at : ShapeOffsets())
        if (at + 4 > FData.size()) Raise(Msg::ErrLoadingEscher);
}

std::unique_ptr<TEscherRecord> TRuleRecord::DoCopyTo(const TEscherContext& aContext, TEscherContainerRecord* aParent,
                                                     const TEscherCopy& aCopy) const {
    std::unique_ptr<TEscherRecord> copy = TEscherDataRecord::DoCopyTo(aContext, aParent, aCopy);
    auto& rule = static_cast<TRuleRecord&>(*copy);
    // The shapes must have been copied before their rules, or the link is still null. Null entries
    // are kept so that each pointer stays at the index of its offset.
    for (const TEscherSPRecord* shape : FShapes)
        rule.FShapes.push_back(shape != nullptr ? static_cast<TEscherSPRecord*>(shape->CopiedTo()) : nullptr);
    return copy;
}

void TRuleRecord::SaveToStream(TDataOutput& DataStream, TBreakList& Breaks) const {
    CheckLoaded();
    // Shape ids may have changed since loading, so the current ones are put into a copy of the
    // data. A null pointer leaves the id that was there.
    TBytes data = FData;
    const std::span<const size_t> offsets = ShapeOffsets();
    for (size_t i = 0; i < FShapes.size() && i < offsets.size(); ++i)
        if (FShapes[i] != nullptr) SetCardinal(data, offsets[i], FShapes[i]->ShapeId());
    SaveData(DataStream, Breaks, data);
}

void TRuleRecord::FixPointers(const TEscherShapeCache& aShapes) {
    FShapes.clear();
    // An id without a shape gives a null entry, which keeps the list in step with ShapeOffsets.
    for (size_t at : ShapeOffsets()) FShapes.push_back(aShapes.Find(GetCardinal(FData, at)));
}

bool TRuleRecord::DeleteRef(const TEscherSPRecord* aShape) const {
    // Only answers whether the rule names the shape; the solver container does the deleting.
    // aShape must not be null, as that would match an entry whose shape was not found.
    return std::ranges::find(FShapes, aShape) != FShapes.end();
}

std::span<const size_t> TEscherConnectorRuleRecord::ShapeOffsets() const { return kConnectorShapes; }

TEscherAlignRuleRecord::TEscherAlignRuleRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                                               TEscherContainerRecord* aParent)
    : TRuleRecord(aHeader, aContext, aParent) {
    // Raised during construction, so loading a drawing that contains this rule fails at this
    // record.
    Raise(Msg::ErrNotImplementedRecord, "Align Rule");
}

std::span<const size_t> TEscherArcRuleRecord::ShapeOffsets() const { return kOneShape; }

std::span<const size_t> TEscherCalloutRuleRecord::ShapeOffsets() const { return kOneShape; }

// ---- The factory ----

std::unique_ptr<TEscherRecord> CreateEscherRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                                                  TEscherContainerRecord* aParent) {
    // The class must fit both the type and the kind of header, since callers cast the result to a
    // container or a data record by that kind alone.
    const bool container = aHeader.IsContainer();
    const auto entry = std::ranges::lower_bound(kEscherFactory, aHeader.Id, {}, &TEscherFactoryEntry::Id);
    if (entry != std::end(kEscherFactory) && entry->Id == aHeader.Id && entry->Container == container)
        return entry->Create(aHeader, aContext, aParent);
    // Types without a class of their own, or with the wrong kind of header, become plain records:
    // containers still load their children, and other data is kept as bytes and saved as it came.
    if (container) return New<TEscherContainerRecord>(aHeader, aContext, aParent);
    return New<TEscherDataRecord>(aHeader, aContext, aParent);
}

}  // namespace zoz

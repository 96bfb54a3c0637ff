// The Office drawing records: the BIFF records that carry them (the
// workbook's MSODRAWINGGROUP, each sheet's MSODRAWING), and the tree of
// drawing records read from their bytes, one class per record kind, with
// the caches the records of one drawing register in and the list of
// record boundaries a drawing is written with.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsBaseRecords.h"
#include "zozUXlsClientData.h"
#include "zozUXlsPictures.h"

namespace zoz {

// ---- The BIFF records ----

// MSODRAWINGGROUP: the workbook's drawing group and picture store.
class TDrawingGroupRecord final : public TRecordClass<TDrawingGroupRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x00EB;
    using TRecordClass::TRecordClass;
};

// MSODRAWING: part of a sheet's drawing.
class TDrawingRecord final : public TRecordClass<TDrawingRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x00EC;
    using TRecordClass::TRecordClass;
};

// A drawing object's cell anchor as stored: 0-based rows and columns, Dx in
// 1/1024 of the column width, Dy in 1/256 of the row height. The low two
// bits of Flag: 0 move and resize with the cells, 1 and 2 move only, 3
// neither.
struct TClientAnchor {
    uint16_t Flag = 0;
    uint16_t Col1 = 0;
    uint16_t Dx1 = 0;
    uint16_t Row1 = 0;
    uint16_t Dy1 = 0;
    uint16_t Col2 = 0;
    uint16_t Dx2 = 0;
    uint16_t Row2 = 0;
    uint16_t Dy2 = 0;

    bool operator==(const TClientAnchor&) const = default;
};

// An anchor's corners in absolute sheet coordinates: x in 1/256 character
// times 1024, y in twips times 255, so that cell offsets add exactly.
struct TAbsoluteAnchorRect {
    int64_t x1 = 0;
    int64_t x2 = 0;
    int64_t y1 = 0;
    int64_t y2 = 0;
};

// The sizes of a sheet's rows (twips) and columns (1/256 character) that
// anchors are measured with.
class TDrawingSheetSizes {
public:
    virtual ~TDrawingSheetSizes() = default;
    virtual int32_t RowHeight(int32_t aRow) = 0;
    virtual int32_t ColWidth(int32_t aCol) = 0;
};

// Absolute positions of cell corners on a sheet, from the sizes of its rows
// and columns, measured as far down and across as asked.
class TAnchorGrid {
public:
    explicit TAnchorGrid(TDrawingSheetSizes& aSizes) : FSizes(aSizes) {}

    int64_t X(int32_t aCol, int32_t aDx);
    int64_t Y(int32_t aRow, int32_t aDy);
    // The column (row) and offset of an absolute position, kept inside the sheet.
    void LocateX(int64_t aX, uint16_t& aCol, uint16_t& aDx);
    void LocateY(int64_t aY, uint16_t& aRow, uint16_t& aDy);

private:
    // The start of every cell up to aIndex.
    int64_t Start(std::vector<int64_t>& aStarts, int32_t aIndex, bool aRows);
    int32_t Size(int32_t aIndex, bool aRows);
    void Locate(std::vector<int64_t>& aStarts, int64_t aPos, bool aRows, uint16_t& aIndex, uint16_t& aOffset);

    TDrawingSheetSizes& FSizes;
    std::vector<int64_t> FColStarts{0};
    std::vector<int64_t> FRowStarts{0};
};

// ---- The drawing records ----

// The 8-byte header of a drawing record: version (low 4 bits of Pre) and
// instance (its high 12 bits), type, and the length of the data that follows.
struct TEscherRecordHeader {
    static constexpr size_t kOffPre = 0;
    static constexpr size_t kOffId = 2;
    static constexpr size_t kOffSize = 4;
    static constexpr size_t kSize = 8;
    static constexpr uint16_t kContainerVersion = 0xF;
    static constexpr uint16_t kContainerPre = 0x000F;
    static constexpr unsigned kInstanceShift = 4;

    uint16_t Pre = 0;
    uint16_t Id = 0;
    int32_t Size = 0;

    // A header whose length does not fit 31 bits fails with "Error loading
    // Escher record".
    static TEscherRecordHeader Read(TByteSpan aBytes);
    void Write(TMutableByteSpan aBytes) const;
    uint16_t Instance() const noexcept { return static_cast<uint16_t>(Pre >> kInstanceShift); }
    bool IsContainer() const noexcept { return (Pre & 0x000F) == kContainerVersion; }
};

class TEscherRecord;
class TEscherContainerRecord;
class TEscherBStoreRecord;
class TEscherSpgrContainerRecord;
class TEscherSpContainerRecord;
class TEscherSolverContainerRecord;
class TEscherDggRecord;
class TEscherBSERecord;
class TEscherDgRecord;
class TEscherSPRecord;
class TEscherOPTRecord;
class TEscherClientDataRecord;
class TEscherClientAnchorRecord;

// Records of one drawing that a cache lists; it owns none of them.
template <class T>
class TEscherRecordCache {
public:
    using const_iterator = typename std::vector<T*>::const_iterator;

    void Add(T* aRecord) { FItems.push_back(aRecord); }
    void Remove(const T* aRecord) {
        for (auto it = FItems.begin(); it != FItems.end(); ++it)
            if (*it == aRecord) return void(FItems.erase(it));
    }
    void Clear() noexcept { FItems.clear(); }
    size_t Count() const noexcept { return FItems.size(); }
    T* operator[](size_t index) const {
        XlsCheck(index < FItems.size(), Msg::ChkIndexOutOfRange);
        return FItems[index];
    }
    const_iterator begin() const noexcept { return FItems.begin(); }
    const_iterator end() const noexcept { return FItems.end(); }

protected:
    std::vector<T*> FItems;
};

class TEscherAnchorCache : public TEscherRecordCache<TEscherClientAnchorRecord> {};
class TEscherObjCache : public TEscherRecordCache<TEscherClientDataRecord> {};
class TEscherOPTCache : public TEscherRecordCache<TEscherOPTRecord> {};

// The shapes of a drawing, sorted by shape id once the drawing is loaded.
class TEscherShapeCache : public TEscherRecordCache<TEscherSPRecord> {
public:
    void Sort();
    // The shape with the id, or nullptr; the cache must be sorted.
    TEscherSPRecord* Find(uint32_t aShapeId) const;
};

// What the records of one drawing register in.
struct TEscherDwgCache {
    // Set while the whole drawing is freed: records skip their unlinking.
    bool Destroying = false;
    uint16_t MaxObjId = 0;
    TEscherDgRecord* Dg = nullptr;
    TEscherSolverContainerRecord* Solver = nullptr;
    TEscherSpgrContainerRecord* Patriarch = nullptr;
    TEscherAnchorCache Anchor;
    TEscherShapeCache Shape;
    TEscherObjCache Obj;
    // The picture list: every OPT record that refers to a stored picture.
    TEscherOPTCache Blip;

    void Reset() noexcept;
};

// What the records of the drawing group register in.
struct TEscherDwgGroupCache {
    TEscherBStoreRecord* BStore = nullptr;
    TEscherDggRecord* Dgg = nullptr;
};

// Where a record belongs: the workbook's caches, its drawing's caches, and
// whether it is part of the drawing group (whose records use an empty
// drawing cache).
struct TEscherContext {
    TEscherDwgGroupCache* DwgGroupCache = nullptr;
    TEscherDwgCache* DwgCache = nullptr;
    bool InGroup = false;
};

// The bytes of a BIFF record and its CONTINUE chain, read front to back.
class TEscherCursor {
public:
    TEscherCursor() = default;
    explicit TEscherCursor(const TBaseRecord* aRecord);

    size_t Remaining() const noexcept { return FRemaining; }
    // Copies the next aCount bytes (no more than Remaining).
    void Read(uint8_t* aDest, size_t aCount);

private:
    const TBaseRecord* FRecord = nullptr;
    size_t FPos = 0;
    size_t FRemaining = 0;
};

// The BIFF records a drawing's bytes are written in. The bytes are cut into
// parts at every client data and client text box record, whose OBJ or TXO
// follows there; each part is written as one record of the list's
// identifier, or, when longer than a record holds, as that record and
// CONTINUE records of at most 8224 bytes each. The records of the first
// part may keep the identifiers they were read with (a drawing group read
// from several MSODRAWINGGROUP records).
class TBreakList {
public:
    explicit TBreakList(uint16_t aRecordId, std::span<const uint16_t> aFirstPartIds = {});

    // While the tree is walked (SplitRecords): drawing bytes, and the end of
    // a client record.
    void AddBytes(int64_t aCount) noexcept { FCurrentSize += aCount; }
    void AddBreak();
    // Closes the last part; a last part without bytes writes no record.
    void Close();

    // The bytes the records take, headers included (not the client data).
    int64_t TotalSize() const noexcept;
    // Writes drawing bytes, starting a record wherever one is due.
    void Write(TDataOutput& DataStream, TByteSpan aBytes);
    // Checks, where a client record's OBJ or TXO is about to be written, that
    // a part ends there: "VoviRuv: Logical Error" if not.
    void CheckBreak() const;
    // Checks that every record was written whole.
    void CheckDone() const;

private:
    struct TPiece {
        uint16_t Id;
        uint16_t Size;
        bool EndsPart;
    };
    void AddPiecesOf(int64_t aSize);

    uint16_t FRecordId;
    std::vector<uint16_t> FFirstPartIds;
    int64_t FCurrentSize = 0;
    std::vector<TPiece> FPieces;
    size_t FCurrentPos = 0;  // the piece being written
    size_t FLeft = 0;        // bytes still due to it
    bool FStarted = false;
};

// The row and column offsets of a copy.
struct TEscherCopy {
    int32_t RowOffset = 0;
    int32_t ColOffset = 0;
};

using TEscherRecordList = TBaseList<TEscherRecord>;

// The root of the drawing records. A record is created from its header as
// the header is read and then loads its bytes as they come; AfterCreate runs
// once it is complete (or built).
class TEscherRecord {
public:
    TEscherRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                  TEscherContainerRecord* aParent);
    virtual ~TEscherRecord();
    TEscherRecord(const TEscherRecord&) = delete;
    TEscherRecord& operator=(const TEscherRecord&) = delete;

    // A copy for the drawing of aContext, under aParent, its anchors moved by
    // the offsets.
    virtual std::unique_ptr<TEscherRecord> DoCopyTo(const TEscherContext& aContext,
                                                    TEscherContainerRecord* aParent,
                                                    const TEscherCopy& aCopy) const = 0;
    virtual void AfterCreate() {}
    // Consumes bytes of the cursor, as many as the record still needs.
    virtual void Load(TEscherCursor& aCursor) = 0;
    // Writes the record; a record not completely loaded fails with "Escher
    // record is not fully loaded".
    virtual void SaveToStream(TDataOutput& DataStream, TBreakList& Breaks) const = 0;
    // Header and data.
    virtual int64_t TotalSizeNoSplit() const = 0;
    // The client record at the end of this record's bytes that waits for its
    // OBJ or TXO record, or nullptr.
    virtual TEscherClientDataRecord* WaitingClientData() noexcept { return nullptr; }
    virtual void SplitRecords(TBreakList& Breaks) const { Breaks.AddBytes(TotalSizeNoSplit()); }
    // Rows or columns inserted (negative counts: deleted) at the positions.
    virtual void ArrangeInsertRowsAndCols(int32_t /*aRowPos*/, int32_t /*aRowCount*/, int32_t /*aColPos*/,
                                          int32_t /*aColCount*/) {}
    virtual void ClearCopiedTo() const { FCopiedTo = nullptr; }

    bool Loaded() const noexcept { return FLoaded; }
    // Header and the part of the data loaded so far.
    int64_t LoadedSize() const noexcept { return TEscherRecordHeader::kSize + FLoadedDataSize; }
    uint16_t Pre() const noexcept { return FPre; }
    uint16_t Id() const noexcept { return FId; }
    uint16_t Instance() const noexcept { return static_cast<uint16_t>(FPre >> TEscherRecordHeader::kInstanceShift); }
    TEscherContainerRecord* Parent() const noexcept { return FParent; }
    // The copy made of this record in the copy running now.
    TEscherRecord* CopiedTo() const noexcept { return FCopiedTo; }

protected:
    // The context of this record, for its copies and children.
    TEscherContext Context() const noexcept { return {FDwgGroupCache, FDwgCache, FInGroup}; }
    // Writes the header with the length of the data that follows.
    void SaveHeader(TDataOutput& DataStream, TBreakList& Breaks, int64_t aDataSize) const;
    void CheckLoaded() const;
    // Marks the record complete and runs AfterCreate.
    void Complete();

    TEscherContainerRecord* FParent;
    TEscherDwgCache* FDwgCache;
    TEscherDwgGroupCache* FDwgGroupCache;
    bool FInGroup;
    uint16_t FPre;
    uint16_t FId;
    int32_t FTotalDataSize;
    int32_t FLoadedDataSize = 0;
    mutable TEscherRecord* FCopiedTo = nullptr;
    bool FLoaded = false;
};

// Data records: the bytes as read, exactly TotalDataSize of them. Any data
// record without a class of its own is one of these.
class TEscherDataRecord : public TEscherRecord {
public:
    using TEscherRecord::TEscherRecord;

    std::unique_ptr<TEscherRecord> DoCopyTo(const TEscherContext& aContext, TEscherContainerRecord* aParent,
                                            const TEscherCopy& aCopy) const override;
    void Load(TEscherCursor& aCursor) override;
    void SaveToStream(TDataOutput& DataStream, TBreakList& Breaks) const override;
    int64_t TotalSizeNoSplit() const override {
        return TEscherRecordHeader::kSize + static_cast<int64_t>(FData.size());
    }

    TByteSpan Data() const noexcept { return FData; }
    // Takes built data as the whole record and completes it.
    void SetBuiltData(TBytes aData);

protected:
    // Writes the header and aData in place of the record's own bytes.
    void SaveData(TDataOutput& DataStream, TBreakList& Breaks, TByteSpan aData) const;

    TBytes FData;
};

// Containers: the children in order; the length in the header is the sum of
// the children's sizes.
class TEscherContainerRecord : public TEscherRecord {
public:
    TEscherContainerRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                           TEscherContainerRecord* aParent);
    ~TEscherContainerRecord() override;

    // A new empty container of type aId at the root of a drawing.
    static std::unique_ptr<TEscherContainerRecord> CreateRoot(uint16_t aId, const TEscherContext& aContext);

    std::unique_ptr<TEscherRecord> DoCopyTo(const TEscherContext& aContext, TEscherContainerRecord* aParent,
                                            const TEscherCopy& aCopy) const override;
    // A child whose header claims more than the container holds, fails with
    // "Error loading Escher record".
    void Load(TEscherCursor& aCursor) override;
    void SaveToStream(TDataOutput& DataStream, TBreakList& Breaks) const override;
    int64_t TotalSizeNoSplit() const override;
    TEscherClientDataRecord* WaitingClientData() noexcept override;
    void SplitRecords(TBreakList& Breaks) const override;
    void ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount) override;
    void ClearCopiedTo() const override;

    const TEscherRecordList& ContainedRecords() const noexcept { return FContainedRecords; }
    // Calls f on this record and every record below it, in stream order.
    template <class F>
    void ForEach(F&& f) const {
        f(*this);
        for (const auto& child : FContainedRecords) {
            if (const auto* container = dynamic_cast<const TEscherContainerRecord*>(child.get()))
                container->ForEach(f);
            else
                f(*child);
        }
    }
    // The first direct child of class T, or nullptr.
    template <class T>
    T* FindRec() const {
        for (const auto& child : FContainedRecords)
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        return nullptr;
    }
    // Builds a child at aIndex (by default last): a container of class T,
    // or a data record of class T (any data record when T is
    // TEscherDataRecord, of type aId) holding aData.
    template <class T>
    T& AddContainer(size_t aIndex = SIZE_MAX) {
        return static_cast<T&>(AddRecord({TEscherRecordHeader::kContainerPre, T::kId, 0}, TBytes(), aIndex));
    }
    template <class T>
    T& AddData(uint16_t aPre, TBytes aData, size_t aIndex = SIZE_MAX) {
        return static_cast<T&>(AddRecord({aPre, T::kId, 0}, std::move(aData), aIndex));
    }
    TEscherDataRecord& AddData(uint16_t aPre, uint16_t aId, TBytes aData) {
        return static_cast<TEscherDataRecord&>(AddRecord({aPre, aId, 0}, std::move(aData), SIZE_MAX));
    }
    // Takes a record made for this container (a copy) as its last child.
    void Append(std::unique_ptr<TEscherRecord> aRecord);
    // Frees the child.
    void Remove(const TEscherRecord* aRecord);
    // The position of the child, or none.
    std::optional<size_t> IndexOf(const TEscherRecord* aRecord) const;

protected:
    TEscherRecordList FContainedRecords;

private:
    // A new complete child made from the header: a container, or a data
    // record holding aData.
    TEscherRecord& AddRecord(const TEscherRecordHeader& aHeader, TBytes aData, size_t aIndex);

    // Bytes of a child's header read so far, when the bytes ran out inside it.
    TBytes FPendingHeader;
};

// The picture store of the workbook, at most one; its instance is the number
// of entries.
class TEscherBStoreRecord final : public TEscherContainerRecord {
public:
    static constexpr uint16_t kId = 0xF001;
    // Fails with "Error loading Escher record. Duplicated BStore" for a second
    // one, and with "Error loading Escher record" outside the drawing group.
    TEscherBStoreRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                        TEscherContainerRecord* aParent);
    ~TEscherBStoreRecord() override;

    int32_t EntryCount() const noexcept { return static_cast<int32_t>(FContainedRecords.Count()); }
    // The entry at a 1-based position, or nullptr.
    TEscherBSERecord* Entry(int32_t aPosition) const;
    // The 1-based position of the entry, 0 when it is not in the store.
    int32_t PositionOf(const TEscherBSERecord* aEntry) const;
    // The entry of the picture whose identifier is aUid, or nullptr.
    TEscherBSERecord* FindByUid(TByteSpan aUid) const;
    // A new entry holding the BSE data, last in the store.
    TEscherBSERecord& AddEntry(TXlsImgTypes aType, TBytes aData);
};

// A group of shapes; the first one created in a drawing is its patriarch.
class TEscherSpgrContainerRecord final : public TEscherContainerRecord {
public:
    static constexpr uint16_t kId = 0xF003;
    TEscherSpgrContainerRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                               TEscherContainerRecord* aParent);
    ~TEscherSpgrContainerRecord() override;
};

// One shape, with the links to its shape, property and anchor records.
class TEscherSpContainerRecord final : public TEscherContainerRecord {
public:
    static constexpr uint16_t kId = 0xF004;
    using TEscherContainerRecord::TEscherContainerRecord;

    TEscherSPRecord* SP = nullptr;
    TEscherOPTRecord* Opt = nullptr;
    TEscherClientAnchorRecord* ClientAnchor = nullptr;
};

// The rules of a drawing (connectors, arcs, callouts), at most one.
class TEscherSolverContainerRecord final : public TEscherContainerRecord {
public:
    static constexpr uint16_t kId = 0xF005;
    // Fails with "Error loading Escher record. Duplicated Solver container"
    // for a second one in the drawing.
    TEscherSolverContainerRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                                 TEscherContainerRecord* aParent);
    ~TEscherSolverContainerRecord() override;

    // Links every rule to the shapes it names.
    void FixPointers(const TEscherShapeCache& aShapes);
    // Removes the rules that name the shape.
    void DeleteRef(const TEscherSPRecord* aShape);
};

// The drawing-group bookkeeping: the next free shape id, the clusters of
// shape ids (cluster k, 1-based, owns the ids k * 1024 to k * 1024 + 1023)
// with the drawing that uses each and the ids it has taken.
class TEscherDggRecord final : public TEscherDataRecord {
public:
    static constexpr uint16_t kId = 0xF006;
    static constexpr size_t kOffMaxShapeId = 0;
    static constexpr size_t kOffIdClCount = 4;
    static constexpr size_t kOffShapesSaved = 8;
    static constexpr size_t kOffDwgSaved = 12;
    static constexpr size_t kClustersAt = 16;
    static constexpr size_t kClusterSize = 8;
    static constexpr size_t kOffClusterDwg = 0;
    static constexpr size_t kOffClusterUsed = 4;
    static constexpr uint32_t kShapesPerCluster = 1024;

    // Fails with "Error loading Escher record. Duplicated Dgg" for a second
    // one, and with "Error loading Escher record" outside the drawing group.
    TEscherDggRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                     TEscherContainerRecord* aParent);
    ~TEscherDggRecord() override;
    // Fewer than 16 bytes fail with "Error loading Escher record".
    void AfterCreate() override;
    // The data of a new Dgg without clusters.
    static TBytes NewData();

    // The clusters stored, 1-based.
    uint32_t ClusterCount() const;
    uint32_t ClusterDwg(uint32_t aCluster) const;
    // A drawing id no cluster uses yet.
    uint32_t NewDwgId() const;
    // A free cluster (one without a drawing) or a new one, given to the
    // drawing; returns its 1-based number.
    uint32_t AddCluster(uint32_t aDwgId);
    // Takes the shape id for the drawing: its cluster counts it, the next
    // free id and the shape total follow. The id's cluster must be the
    // drawing's.
    void UseShapeId(uint32_t aShapeId);
    // Frees the drawing's clusters and takes away its shapes from the totals.
    void RemoveDwg(uint32_t aDwgId, uint32_t aShapeCount);
    void AddDwgSaved(int32_t aDelta);
};

// One entry of the picture store: the picture and its reference count.
class TEscherBSERecord final : public TEscherDataRecord {
public:
    static constexpr uint16_t kId = 0xF007;
    using TEscherDataRecord::TEscherDataRecord;
    // Fewer than the 36 bytes of the entry's header fail with "Error loading
    // Escher record".
    void AfterCreate() override;

    TByteSpan Uid() const { return Data().subspan(TBSEData::kOffUid, TBSEData::kUidSize); }
    uint32_t RefCount() const { return GetCardinal(FData, TBSEData::kOffRefCount); }
    // Adds the amount; the count does not go below 0.
    void IncRefCount(int32_t aAmount);
    TStoredPicture Picture() const { return ReadStoredPicture(FData); }
};

// The bookkeeping of one drawing: its id (the instance), shape count and
// largest shape id.
class TEscherDgRecord final : public TEscherDataRecord {
public:
    static constexpr uint16_t kId = 0xF008;
    static constexpr size_t kOffShapeCount = 0;
    static constexpr size_t kOffMaxSpId = 4;
    static constexpr size_t kDataSize = 8;

    // Fails with "Error loading Escher record. Duplicated Dg" for a second
    // one in the drawing.
    TEscherDgRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                    TEscherContainerRecord* aParent);
    ~TEscherDgRecord() override;
    // Fewer than 8 bytes fail with "Error loading Escher record".
    void AfterCreate() override;

    uint32_t DwgId() const noexcept { return Instance(); }
    void SetDwgId(uint32_t aId) { FPre = static_cast<uint16_t>((aId << TEscherRecordHeader::kInstanceShift) | (FPre & 0xF)); }
    uint32_t ShapeCount() const { return GetCardinal(FData, kOffShapeCount); }
    void SetShapeCount(uint32_t aValue) { SetCardinal(FData, kOffShapeCount, aValue); }
    uint32_t MaxSpId() const { return GetCardinal(FData, kOffMaxSpId); }
    void SetMaxSpId(uint32_t aValue) { SetCardinal(FData, kOffMaxSpId, aValue); }
};

// A shape: its id and flags; the instance is the shape type.
class TEscherSPRecord final : public TEscherDataRecord {
public:
    static constexpr uint16_t kId = 0xF00A;
    static constexpr size_t kOffShapeId = 0;
    static constexpr size_t kOffFlags = 4;
    static constexpr size_t kDataSize = 8;

    TEscherSPRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                    TEscherContainerRecord* aParent);
    ~TEscherSPRecord() override;
    // Fewer than 8 bytes fail with "Error loading Escher record".
    void AfterCreate() override;
    static TBytes NewData(uint32_t aShapeId, uint32_t aFlags);

    uint32_t ShapeId() const { return GetCardinal(FData, kOffShapeId); }
    void SetShapeId(uint32_t aValue) { SetCardinal(FData, kOffShapeId, aValue); }
};

// The property table of a shape: 6-byte properties (id with flags, value),
// then the complex data of the properties marked complex, in order.
class TEscherOPTRecord final : public TEscherDataRecord {
public:
    static constexpr uint16_t kId = 0xF00B;
    static constexpr size_t kPropertySize = 6;
    static constexpr size_t kOffPropValue = 2;
    static constexpr uint16_t kFlagBid = 0x4000;
    static constexpr uint16_t kFlagComplex = 0x8000;
    static constexpr uint16_t kIdMask = 0x3FFF;
    static constexpr uint16_t kShapeName = 0x0380;
    // The picture of a picture frame: a store position even where a writer
    // leaves its flag out.
    static constexpr uint16_t kPicture = 0x0104;
    static constexpr uint16_t kPictureName = 0x0105;

    TEscherOPTRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                     TEscherContainerRecord* aParent);
    ~TEscherOPTRecord() override;
    // Reads the property table: one longer than the record, or complex data
    // past its end, fails with "Error loading Escher record". Properties that
    // name a stored picture (flagged so, and the picture frame's picture)
    // link to it; an OPT with such links joins the drawing's picture list.
    void AfterCreate() override;
    // The data of a picture's table: the picture at a 1-based store position
    // and the shape name.
    static TBytes NewPictureData(int32_t aPosition, std::u16string_view aName);
    static constexpr uint16_t kPicturePre = 0x0043;

    // The shape's name, or else the name of its picture (as pictures added
    // here and by other writers carry it).
    const WideString& ShapeName() const noexcept { return FShapeName.empty() ? FPictureName : FShapeName; }
    // The picture of a table that names exactly one, else "Error processing
    // Escher record".
    TEscherBSERecord& Blip() const;
    // Lets the table name another picture (by its position in the store):
    // the old one's count goes down, the new one's up. "Error processing
    // Escher record" unless it names exactly one.
    void SetBlip(TEscherBSERecord& aEntry);
    // Lowers the count of every picture the table names.
    void ReleaseBlips();

    // The pictures named, in property order, and where each value stands.
    std::vector<TEscherBSERecord*> BlipPtr;
    std::vector<size_t> BlipPos;

private:
    // UTF-16 complex data ended by a zero character.
    WideString ComplexText(size_t aAt, uint32_t aSize) const;

    WideString FShapeName;
    WideString FPictureName;
    bool FInBlipCache = false;
};

// A shape's client data: its OBJ record (and what follows it) come after
// this record in the stream.
class TEscherClientDataRecord : public TEscherDataRecord {
public:
    static constexpr uint16_t kId = 0xF011;

    TEscherClientDataRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                            TEscherContainerRecord* aParent);
    ~TEscherClientDataRecord() override;

    std::unique_ptr<TEscherRecord> DoCopyTo(const TEscherContext& aContext, TEscherContainerRecord* aParent,
                                            const TEscherCopy& aCopy) const override;
    TEscherClientDataRecord* WaitingClientData() noexcept override;
    // Writes its bytes, then the client data.
    void SaveToStream(TDataOutput& DataStream, TBreakList& Breaks) const override;
    void SplitRecords(TBreakList& Breaks) const override;

    // An empty client data object of the kind this record carries.
    virtual std::unique_ptr<TBaseClientData> NewClientData() const;
    // Takes the client data; the drawing's largest object id follows it.
    void AssignClientData(std::unique_ptr<TBaseClientData> aClientData);
    TBaseClientData* ClientData() const noexcept { return FClientData.get(); }
    // The shape this record belongs to, when it is one.
    TEscherSpContainerRecord* Shape() const noexcept;

protected:
    std::unique_ptr<TBaseClientData> FClientData;
};

// A shape's text box: its TXO record comes after this record in the stream.
class TEscherClientTextBoxRecord final : public TEscherClientDataRecord {
public:
    static constexpr uint16_t kId = 0xF00D;
    using TEscherClientDataRecord::TEscherClientDataRecord;

    std::unique_ptr<TBaseClientData> NewClientData() const override;
};

// The cell anchor of a shape (18 bytes) and its corners in absolute sheet
// coordinates as last remembered.
class TEscherClientAnchorRecord final : public TEscherDataRecord {
public:
    static constexpr uint16_t kId = 0xF010;
    static constexpr size_t kOffFlag = 0;
    static constexpr size_t kOffCol1 = 2;
    static constexpr size_t kOffDx1 = 4;
    static constexpr size_t kOffRow1 = 6;
    static constexpr size_t kOffDy1 = 8;
    static constexpr size_t kOffCol2 = 10;
    static constexpr size_t kOffDx2 = 12;
    static constexpr size_t kOffRow2 = 14;
    static constexpr size_t kOffDy2 = 16;
    static constexpr size_t kDataSize = 18;
    static constexpr int32_t kMaxRow = 65535;
    static constexpr int32_t kMaxCol = 255;

    TEscherClientAnchorRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                              TEscherContainerRecord* aParent);
    ~TEscherClientAnchorRecord() override;
    // Fewer than 18 bytes fail with "Error loading Escher record".
    void AfterCreate() override;
    // The copy's rows and columns move by the offsets, kept inside the sheet.
    std::unique_ptr<TEscherRecord> DoCopyTo(const TEscherContext& aContext, TEscherContainerRecord* aParent,
                                            const TEscherCopy& aCopy) const override;
    // Moves by the anchor's Flag (see TDrawing::ArrangeInsertRowsAndCols).
    void ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount) override;
    static TBytes NewData(const TClientAnchor& aAnchor);
    // The anchor with its rows and columns moved by the offsets, kept inside
    // the sheet; the offsets inside the cells stay.
    static TClientAnchor Moved(TClientAnchor aAnchor, int64_t RowOffset, int64_t ColOffset);

    TClientAnchor Anchor() const;
    void SetAnchor(const TClientAnchor& aAnchor);
    // Remembers the corners in absolute coordinates; RestoreObjectCoords puts
    // the anchor back by its Flag: the second corner of an object that only
    // moves, both corners of one that neither moves nor resizes.
    void SaveObjectCoords(TAnchorGrid& aGrid);
    void RestoreObjectCoords(TAnchorGrid& aGrid);

    TAbsoluteAnchorRect SaveRect;
};

// The rules of the solver container: shape ids at fixed offsets, linked to
// the shapes once the drawing is loaded.
class TRuleRecord : public TEscherDataRecord {
public:
    using TEscherDataRecord::TEscherDataRecord;

    std::unique_ptr<TEscherRecord> DoCopyTo(const TEscherContext& aContext, TEscherContainerRecord* aParent,
                                            const TEscherCopy& aCopy) const override;
    void SaveToStream(TDataOutput& DataStream, TBreakList& Breaks) const override;
    // A rule too short for its shape ids fails with "Error loading Escher record".
    void AfterCreate() override;
    // Links the shape ids to the shapes.
    void FixPointers(const TEscherShapeCache& aShapes);
    // Whether the rule names the shape.
    bool DeleteRef(const TEscherSPRecord* aShape) const;

protected:
    // Where the rule's shape ids stand.
    virtual std::span<const size_t> ShapeOffsets() const = 0;

private:
    std::vector<TEscherSPRecord*> FShapes;
};

class TEscherConnectorRuleRecord final : public TRuleRecord {
public:
    static constexpr uint16_t kId = 0xF012;
    using TRuleRecord::TRuleRecord;

protected:
    std::span<const size_t> ShapeOffsets() const override;
};

// Align rules are not processed: creating one fails with "This file has a
// not implemented kind of record: Align Rule".
class TEscherAlignRuleRecord final : public TRuleRecord {
public:
    static constexpr uint16_t kId = 0xF013;
    TEscherAlignRuleRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                           TEscherContainerRecord* aParent);

protected:
    std::span<const size_t> ShapeOffsets() const override { return {}; }
};

class TEscherArcRuleRecord final : public TRuleRecord {
public:
    static constexpr uint16_t kId = 0xF014;
    using TRuleRecord::TRuleRecord;

protected:
    std::span<const size_t> ShapeOffsets() const override;
};

class TEscherCalloutRuleRecord final : public TRuleRecord {
public:
    static constexpr uint16_t kId = 0xF017;
    using TRuleRecord::TRuleRecord;

protected:
    std::span<const size_t> ShapeOffsets() const override;
};

// The split-menu colours of the drawing group.
class TEscherSplitMenuRecord final : public TEscherDataRecord {
public:
    static constexpr uint16_t kId = 0xF11E;
    using TEscherDataRecord::TEscherDataRecord;
};

// The record of the class the header's type and version call for: the
// classes of the table above, a plain container for any other container,
// and a plain data record for any other data record.
std::unique_ptr<TEscherRecord> CreateEscherRecord(const TEscherRecordHeader& aHeader, const TEscherContext& aContext,
                                                  TEscherContainerRecord* aParent);

}  // namespace zoz

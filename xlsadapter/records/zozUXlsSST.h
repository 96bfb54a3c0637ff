// The workbook's shared string table and the three text cell records.
//
// Every entry of the table is a packed image in one growing byte buffer:
//   offset 0  reference count (32-bit): LABELSST cells using the entry
//   offset 4  while saving: stream position of the string
//   offset 8  while saving: offset of the string inside the record holding its
//             start, counted from the first byte of that record's header
//   offset 10 while saving: the entry's index in the written SST record
//   offset 14 the string image, with a 2-byte character count
// The table keeps the byte offsets of its entries; cells hold offsets, so
// growing the buffer never invalidates them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "zozUXlsBaseRecords.h"
#include "zozUXlsSSTIndex.h"
#include "zozUXlsStrings.h"

namespace zoz {

constexpr uint16_t xlr_SST = 0x00FC;
constexpr uint16_t xlr_LABELSST = 0x00FD;
constexpr uint16_t xlr_EXTSST = 0x00FF;
constexpr uint16_t xlr_LABEL = 0x0204;
constexpr uint16_t xlr_RSTRING = 0x00D6;

// SST: total references (offset 0), unique strings (offset 4), then the strings.
class TSSTRecord final : public TRecordClass<TSSTRecord, TBaseRecord> {
public:
    static constexpr size_t kOffTotalRefs = 0;
    static constexpr size_t kOffCount = 4;
    static constexpr size_t kOffFirstString = 8;

    using TRecordClass::TRecordClass;

    uint32_t Count() const { return GetCardinal(FData, kOffCount); }
};

// The bytes behind the table: UsedSize bytes of entry images in Buffer.
struct TMemSST {
    // Initial capacity, and the amount it grows by whenever an append reaches it.
    static constexpr size_t kBlockSize = 0x7E8000;

    size_t UsedSize() const noexcept { return Buffer.size(); }
    TBytes Buffer;
};

class TSST {
public:
    // Entry header fields.
    static constexpr size_t kOffRefs = 0;
    static constexpr size_t kOffStreamPos = 4;
    static constexpr size_t kOffRecordOfs = 8;
    static constexpr size_t kOffIndex = 10;
    static constexpr size_t kEntryHeaderSize = 14;

    TSST();
    TSST(const TSST&) = delete;
    TSST& operator=(const TSST&) = delete;

    // Appends every string of a loaded SST record (and its CONTINUE chain), in
    // file order.
    void Load(const TSSTRecord& aSSTRecord);
    // The list index of the entry for this text and runs, created with one
    // reference or given one more. The list must be in entry order.
    int32_t AddString(std::u16string_view s, std::span<const TRTFRun> RTFRuns = {});
    // The same, giving the entry's offset: the list is left to be put in
    // order when next needed, so that adding many strings costs one sort.
    uint32_t AddEntry(std::u16string_view s, std::span<const TRTFRun> RTFRuns = {});
    // Binary search for an entry image equal to the one at aImage. Returns
    // whether it exists; Index is its position or the insertion point.
    bool Find(uint32_t aImage, int32_t& Index) const;
    // Puts the list into entry order.
    void Sort();
    // Sort, but left to the first operation that needs the order (adding,
    // finding, saving, measuring, dropping unused entries): a loaded table
    // that is only read is never sorted.
    void SortWhenNeeded() noexcept { FSortPending = true; }
    // Drops every entry no cell refers to.
    void FixRefs();

    // Bytes SaveToStream writes: the SST record with its CONTINUE records and EXTSST.
    int64_t TotalSize() const;
    // Writes SST, its CONTINUE records and EXTSST, and stamps every entry with
    // its index and stream position.
    void SaveToStream(TDataOutput& DataStream);
    // Writes the EXTSST index from the positions the last SaveToStream stamped.
    void WriteExtSST(TDataOutput& DataStream) const;

    int32_t Count() const noexcept { return static_cast<int32_t>(FList.size()); }
    // The offset of the entry at a list position.
    uint32_t operator[](int32_t aIndex) const;
    // The whole entry at an offset: header and string image.
    TByteSpan GetEntry(uint32_t aEntry) const;

    // Entry fields, by entry offset.
    int32_t Refs(uint32_t aEntry) const;
    void AddRef(uint32_t aEntry);
    void Release(uint32_t aEntry) noexcept;
    uint32_t WrittenIndex(uint32_t aEntry) const;
    uint32_t StreamPos(uint32_t aEntry) const;
    uint16_t RecordOfs(uint32_t aEntry) const;
    // The string image of an entry (after the header, its exact length).
    TByteSpan StringImage(uint32_t aEntry) const;
    WideString EntryText(uint32_t aEntry) const;
    TRichString EntryRichText(uint32_t aEntry) const;

    const TMemSST& MemSST() const noexcept { return FMemSST; }

private:
    friend class TSSTWriter;

    // Makes room for aCount more bytes, growing the buffer by whole blocks.
    void Reserve(size_t aCount);
    // Appends the header of a new entry and returns its offset.
    uint32_t BeginEntry();
    // Entry order: shorter images first, then the image bytes.
    int Compare(uint32_t a, uint32_t b) const;
    void StampIndex(uint32_t aEntry, uint32_t aIndex);
    void StampPosition(uint32_t aEntry, uint32_t aStreamPos, uint16_t aRecordOfs);
    // Sorts the list when a sort is pending. When the list gets sorted is no
    // part of what the table holds, so const operations may do it.
    void PutInOrder() const;
    // The entry whose image equals aImage, found by hash; builds the index
    // on the first lookup.
    std::optional<uint32_t> FindEqual(TByteSpan aImage, uint32_t aHash);

    TMemSST FMemSST;
    mutable std::vector<uint32_t> FList;
    mutable bool FSortPending = false;
    // Entries by the hash of their images, so that adding a string costs no
    // search of the ordered list; dropped when entries go.
    TSSTIndex FIndex;
    bool FIndexed = false;
};

// LABELSST: row, column, XF and the 32-bit index of its string (offset 6).
// The record holds one reference to its entry of the table.
class TLabelSSTRecord final : public TRecordClass<TLabelSSTRecord, TCellRecord> {
public:
    static constexpr size_t kOffSSTIndex = 6;
    static constexpr size_t kDataSize = 10;

    using TRecordClass::TRecordClass;
    ~TLabelSSTRecord() override;

    // A new cell without a string.
    static std::unique_ptr<TLabelSSTRecord> CreateFromData(uint16_t aRow, uint16_t aCol, uint16_t aXF,
                                                          TSST* aSST);

    std::unique_ptr<TBaseRecord> DoCopyTo() const override;
    void SaveToStream(TDataOutput& Workbook) override;

    // Takes the entry the stored index names; an index beyond the table fails
    // with "Error reading Excel records. File invalid".
    void AttachToSST(TSST* aSST);
    // The entry the stored index of a record with these data bytes names,
    // checked as AttachToSST checks it.
    static uint32_t EntryOf(const TSST& aSST, TByteSpan aData);
    // Takes an entry that already holds a reference for this record.
    void AdoptEntry(TSST* aSST, uint32_t aEntry);

    WideString AsString() const;
    void SetAsString(std::u16string_view aValue);
    TRichString AsRichString() const;
    void SetAsRichString(const TRichString& aValue);

    TVariant GetValue() const override;
    void SetValue(const TVariant& aValue) override;

    TSST* SST() const noexcept { return FSST; }
    int64_t pSSTEntry() const noexcept { return FEntry; }

private:
    void Assign(uint32_t aEntry);

    TSST* FSST = nullptr;
    int64_t FEntry = -1;
};

// LABEL: row, column, XF and a string with a 2-byte count at offset 6. Kept as read.
class TLabelRecord final : public TRecordClass<TLabelRecord, TCellRecord> {
public:
    static constexpr size_t kOffText = 6;

    using TRecordClass::TRecordClass;

    WideString AsString() const;
    TVariant GetValue() const override;
};

// RSTRING: row, column, XF, a string with a 2-byte count at offset 6, then a
// 16-bit run count and the runs. Kept as read.
class TRStringRecord final : public TRecordClass<TRStringRecord, TCellRecord> {
public:
    static constexpr size_t kOffText = 6;

    using TRecordClass::TRecordClass;

    WideString AsString() const;
    TRichString AsRichString() const;
    TVariant GetValue() const override;
};

}  // namespace zoz

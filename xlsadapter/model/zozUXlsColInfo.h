// Column descriptions: the COLINFO record, one TColInfo per described
// column, and the list that expands COLINFO records on load and joins equal
// neighbouring columns into runs on save.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUXlsBaseRecordLists.h"

namespace zoz {

constexpr uint16_t kDefaultXF = 15;

// COLINFO data (12 bytes; the last word is reserved).
struct TColInfoDat {
    uint16_t FirstColumn = 0;
    uint16_t LastColumn = 0;
    uint16_t Width = 0;
    uint16_t XF = 0;
    uint16_t Options = 0;
    uint16_t Reserved = 0;
};

class TColInfoRecord final : public TRecordClass<TColInfoRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x007D;
    static constexpr size_t kOffFirstColumn = 0;
    static constexpr size_t kOffLastColumn = 2;
    static constexpr size_t kOffWidth = 4;
    static constexpr size_t kOffXF = 6;
    static constexpr size_t kOffOptions = 8;
    static constexpr size_t kOffReserved = 10;
    static constexpr size_t kDataSize = 12;
    // Older writers end the record inside the reserved word.
    static constexpr TReservedTail kReservedTail{kOffReserved, kDataSize};

    using TRecordClass::TRecordClass;
    static std::unique_ptr<TColInfoRecord> CreateFromData(const TColInfoDat& aDat);

    TColInfoDat Dat() const;
};

// One described column. Options: bit 0 hidden, bits 8-10 outline level.
struct TColInfo {
    static constexpr uint16_t kOptHidden = 0x0001;
    static constexpr uint16_t kOutlineShift = 8;
    static constexpr uint16_t kOutlineMask = 0x0700;

    uint16_t Column = 0;
    uint16_t Width = 0;
    uint16_t XF = 0;
    uint16_t Options = 0;

    // Same width, XF and options: neighbours that are equal share a COLINFO.
    bool IsEqual(const TColInfo& other) const noexcept {
        return Width == other.Width && XF == other.XF && Options == other.Options;
    }
    bool Hidden() const noexcept { return (Options & kOptHidden) != 0; }
    int32_t OutlineLevel() const noexcept { return (Options & kOutlineMask) >> kOutlineShift; }
};

// The described columns of a sheet, in column order once sorted. Appending
// clears Sorted; Find sorts first when needed.
class TColInfoList : public TBaseList<TColInfo> {
public:
    // The last column a COLINFO record can describe.
    static constexpr uint16_t kMaxColumn = 256;

    bool Sorted() const noexcept { return FSorted; }
    // Appending may break the order, so it clears Sorted.
    size_t Add(std::unique_ptr<TColInfo> aItem) {
        FSorted = false;
        return TBaseList::Add(std::move(aItem));
    }
    void Sort();
    // Binary search by column: whether it is described, and its position or
    // the position where it would be inserted.
    bool Find(int32_t aColumn, size_t& Index);
    // The description of a column, or nullptr.
    TColInfo* FindColumn(int32_t aColumn);
    // Expands a loaded COLINFO record into one entry per column.
    void AddRecord(const TColInfoRecord& aRecord);
    void CopyFrom(const TColInfoList& aSource);

    // One COLINFO per run of consecutive equal columns.
    void SaveToStream(TDataOutput& DataStream);
    int64_t TotalSize();
    // The largest outline level.
    int32_t CalcGuts() const;

    // Column properties; DefColWidth is the width of a column without description.
    int32_t GetColWidth(int32_t aCol, int32_t DefColWidth, bool HiddenIsZero = false);
    void SetColWidth(int32_t aCol, int32_t Value);
    bool GetColHidden(int32_t aCol);
    void SetColHidden(int32_t aCol, bool Value, int32_t DefColWidth);
    // The column's XF, or -1 when it has no description.
    int32_t GetColFormat(int32_t aCol);
    // Sets the XF of the description only; the sheet also sets its cells.
    void SetColFormat(int32_t aCol, int32_t Value, int32_t DefColWidth);
    int32_t GetColOutlineLevel(int32_t aCol);
    void SetColOutlineLevel(int32_t aCol, int32_t Value, int32_t DefColWidth);

    // ---- Column insertion ----

    // Moves every description at or after DestCol right by aColCount
    // columns; those pushed past the last column a COLINFO can describe are
    // dropped.
    void ArrangeInsertCols(int32_t DestCol, int32_t aColCount);
    // Copies the descriptions of the block FirstCol..LastCol (where it lies
    // now) aColCount times, side by side from DestCol on; each copy replaces
    // the description its column had.
    void CopyCols(int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aColCount);

private:
    // The description of a column, inserted with these values when missing.
    TColInfo& Ensure(int32_t aCol, uint16_t aWidth, uint16_t aXF, uint16_t aOptions);
    // Calls write(first, last, info) once for each run that is written.
    template <class Write>
    void ForEachRun(Write&& write);

    bool FSorted = true;
};

}  // namespace zoz

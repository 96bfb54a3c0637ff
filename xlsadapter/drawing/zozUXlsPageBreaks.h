// Manual page breaks of a sheet: the HORIZONTALPAGEBREAKS and
// VERTICALPAGEBREAKS records, and the two lists a worksheet keeps its breaks
// in, sorted by the row (column) after each break, with the moves of row and
// column edits.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zozUXlsBaseRecords.h"

namespace zoz {

// A page-break record: a count, then for each break the line after it and
// the first and last line of the other axis it spans.
class TPageBreakRecord : public TBaseRecord {
public:
    static constexpr size_t kOffCount = 0;
    static constexpr size_t kOffBreaks = 2;
    static constexpr size_t kBreakSize = 6;
    static constexpr size_t kOffLine = 0;   // within a break
    static constexpr size_t kOffFirst = 2;  // within a break
    static constexpr size_t kOffLast = 4;   // within a break

    using TBaseRecord::TBaseRecord;
};

// VERTICALPAGEBREAKS: breaks before columns.
class TVPageBreakRecord final : public TRecordClass<TVPageBreakRecord, TPageBreakRecord> {
public:
    static constexpr uint16_t kId = 0x001A;
    using TRecordClass::TRecordClass;
};

// HORIZONTALPAGEBREAKS: breaks above rows.
class THPageBreakRecord final : public TRecordClass<THPageBreakRecord, TPageBreakRecord> {
public:
    static constexpr uint16_t kId = 0x001B;
    using TRecordClass::TRecordClass;
};

// One break: Line is the row below it (the column right of it), First and
// Last the columns (rows) it spans.
struct TPageBreak {
    uint16_t Line = 0;
    uint16_t First = 0;
    uint16_t Last = 0;

    bool operator==(const TPageBreak&) const = default;
};
using THPageBreak = TPageBreak;
using TVPageBreak = TPageBreak;

// The breaks of one direction, in ascending order of their lines, each line
// once.
class TPageBreakList {
public:
    // A list holding more than this many breaks takes no more.
    static constexpr size_t kMaxBreaks = 1025;

    // Whether a break has aLine, and where it is or would go.
    bool Find(int32_t aLine, size_t& Index) const noexcept;
    bool HasPageBreak(int32_t aLine) const noexcept {
        size_t at = 0;
        return Find(aLine, at);
    }
    // A break before aLine spanning the whole other axis, unless one has that
    // line already. A list already holding more than 1025 breaks refuses
    // with "Too many manual Page breaks for this sheet", whatever the line.
    void AddBreak(uint16_t aLine);
    // Removes the break with that line, if any.
    void DeleteBreak(int32_t aLine);

    // Replaces the breaks with those of aSource.
    void CopyFrom(const TPageBreakList& aSource) { FBreaks = aSource.FBreaks; }
    void Clear() noexcept { FBreaks.clear(); }

    // Nothing without breaks, else one record with all of them (running on
    // into CONTINUE records past 1370 breaks).
    void SaveToStream(TDataOutput& DataStream) const;
    int64_t TotalSize() const noexcept;

    size_t Count() const noexcept { return FBreaks.size(); }
    const TPageBreak& operator[](size_t index) const { return FBreaks.at(index); }

protected:
    TPageBreakList(uint16_t aRecordId, int32_t aLastLine, uint16_t aSpanLast) noexcept
        : FRecordId(aRecordId), FLastLine(aLastLine), FSpanLast(aSpanLast) {}

    // Takes the breaks of a loaded record whose lines are not in the list
    // yet; a count running past the data fails with "Error reading record",
    // a list growing past 65535 breaks (one for nearly every row, only
    // from several records) with "Too many manual Page breaks for this
    // sheet".
    void Load(const TPageBreakRecord& aRecord);
    // Fails with "Too many entries for this kind of record (%d out of a
    // maximum of %d)" when inserting aCount lines at aDest would push a
    // break past the axis' last line.
    void CheckInsertLines(int32_t aDest, int32_t aCount) const;
    // Breaks at or after aDest move by aCount lines, failing as
    // CheckInsertLines before any moves.
    void InsertLines(int32_t aDest, int32_t aCount);
    // Breaks on the lines aPos..aPos + aCount - 1 go, later ones move back.
    void DeleteLines(int32_t aPos, int32_t aCount);

private:
    // The count and every break, as the record holds them.
    TBytes RecordData() const;

    uint16_t FRecordId;
    int32_t FLastLine;  // of the axis the breaks cut
    uint16_t FSpanLast;  // of the axis a new break spans
    std::vector<TPageBreak> FBreaks;
};

// Manual page breaks above rows.
class THPageBreakList final : public TPageBreakList {
public:
    THPageBreakList() noexcept : TPageBreakList(THPageBreakRecord::kId, 65535, 255) {}

    // Takes the breaks of a loaded record; the record is freed.
    void AddRecord(std::unique_ptr<THPageBreakRecord> aRecord) { Load(*aRecord); }
    // aCount rows inserted at aDestRow: the breaks at or after it move down.
    void CheckInsertRows(int32_t aDestRow, int32_t aCount) const { CheckInsertLines(aDestRow, aCount); }
    void InsertRows(int32_t aDestRow, int32_t aCount) { InsertLines(aDestRow, aCount); }
    void DeleteRows(int32_t aRow, int32_t aCount) { DeleteLines(aRow, aCount); }
};

// Manual page breaks before columns.
class TVPageBreakList final : public TPageBreakList {
public:
    TVPageBreakList() noexcept : TPageBreakList(TVPageBreakRecord::kId, 255, 65535) {}

    void AddRecord(std::unique_ptr<TVPageBreakRecord> aRecord) { Load(*aRecord); }
    void CheckInsertCols(int32_t aDestCol, int32_t aCount) const { CheckInsertLines(aDestCol, aCount); }
    void InsertCols(int32_t aDestCol, int32_t aCount) { InsertLines(aDestCol, aCount); }
    void DeleteCols(int32_t aCol, int32_t aCount) { DeleteLines(aCol, aCount); }
};

}  // namespace zoz

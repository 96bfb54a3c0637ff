// The sheet objects a worksheet holds in lists of their own and writes at
// their places in its record order: cell notes (TNoteList, each NOTE record
// linked to its comment box in the drawing), the hyperlinks (THLinkList,
// zozUXlsHLinks), the manual page breaks (THPageBreakList and
// TVPageBreakList, zozUXlsPageBreaks), the conditional formats (TCondFmt,
// zozUXlsCondFmt), which read their CF records through the workbook's
// record factory, and the drawing (zozUXlsEscher), which reads its OBJ, TXO
// and chart records that way.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUEscherRecords.h"
#include "zozUXlsEscher.h"
#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsCondFmt.h"
#include "zozUXlsHLinks.h"
#include "zozUXlsNotes.h"
#include "zozUXlsPageBreaks.h"
#include "zozUXlsRangeRecords.h"
#include "zozUXlsRowColEntries.h"

namespace zoz {

class TWorkbookGlobals;

// The drawing reads the OBJ, TXO and chart records that follow its
// MSODRAWING records from the sheet's record stream through this: the
// workbook's record factory and its chart sheets.
class TSheetDrawingReader final : public TDrawingRecordReader {
public:
    TSheetDrawingReader(TDataInput& aDataStream, TRecordHeader& aRecordHeader, TWorkbookGlobals& aGlobals)
        : FDataStream(aDataStream), FRecordHeader(aRecordHeader), FGlobals(aGlobals) {}

    uint16_t NextId() const override { return FRecordHeader.Id; }
    std::unique_ptr<TBaseRecord> ReadRecord() override;
    std::unique_ptr<TSheet> ReadChart(std::unique_ptr<TBOFRecord> First,
                                      std::unique_ptr<TContinueRecord>& Remaining) override;

private:
    TDataInput& FDataStream;
    TRecordHeader& FRecordHeader;
    TWorkbookGlobals& FGlobals;
};

// The notes of one row.
class TNoteRecordList : public TRowColRecordList<TNoteRecord> {
public:
    void FixDwgIds(const TDrawing& Drawing) {
        for (TNoteRecord* note : *this) note->FixDwgIds(Drawing);
    }
};

// The NOTE records of a worksheet, one list per row (0-based), each note
// linked to its comment box in the sheet's drawing. Notes leave with their
// boxes, and copies of notes get copies of the boxes.
class TNoteList : public TBaseRowColList<TNoteRecordList> {
public:
    void AddRecord(std::unique_ptr<TNoteRecord> aRecord) {
        EnsureRow(aRecord->Row()).Add(std::move(aRecord));
    }
    // Row by row, each row's notes in the order they were added.
    void SaveToStream(TDataOutput& DataStream) const;
    int64_t TotalSize() const noexcept;
    // Appends copies of the notes of aSource, linked to the boxes of Drawing
    // that have their object ids.
    void CopyFrom(const TNoteList& aSource, const TDrawing& Drawing);
    // Links every note to the box in Drawing that has its object id.
    void FixDwgIds(const TDrawing& Drawing);

    // ---- The comments of cells (0-based) ----

    // The note of the cell, or nullptr.
    TNoteRecord* FindNote(int32_t aRow, int32_t aCol) const;
    // A new note with a new comment box (TNoteRecord::CreateFromData).
    void AddNewComment(int32_t aRow, int32_t aCol, const TImageProperties& Properties, TDrawing& Drawing,
                       std::u16string_view Text);
    // Removes the note of the cell and its box; does nothing when the cell
    // has none.
    void DeleteNote(int32_t aRow, int32_t aCol, TDrawing& Drawing);

    // ---- Row and column edits of the sheet, after its drawing's ----
    // The notes move with their cells as every row and column record does,
    // and each box as far as its note (the drawing leaves comment boxes
    // where they were). Copied rows and columns take copies of their notes,
    // each with a copy of its box moved as far as the note; deleted ones
    // take their notes and the boxes away.

    // Fail with "Too many entries for this kind of record (%d out of a
    // maximum of %d)" when inserting aCount rows before DestRow (columns
    // before DestCol) would push a note past the last row (column).
    void CheckInsertRows(int32_t DestRow, int32_t aCount) const;
    void CheckInsertCols(int32_t DestCol, int32_t aCount) const;
    void InsertAndCopyRows(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aRowCount,
                           const TSheetInfo& SheetInfo, TDrawing& Drawing);
    void InsertAndCopyCols(int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aColCount,
                           const TSheetInfo& SheetInfo, TDrawing& Drawing);
    void DeleteRows(int32_t aRow, int32_t aRowCount, const TSheetInfo& SheetInfo, TDrawing& Drawing);
    void DeleteCols(int32_t aCol, int32_t aColCount, const TSheetInfo& SheetInfo, TDrawing& Drawing);

private:
    // Runs the edit, then moves the box of every note it moved as far as the
    // note, and gives every note it made a copy of the box of the note it
    // copies, moved by the distance between the two notes.
    template <class Edit>
    void MovingBoxes(TDrawing& Drawing, Edit&& edit);
    // Removes the box from Drawing, unlinking every note that shows it.
    void DeleteBox(TEscherClientDataRecord& aBox, TDrawing& Drawing);
};

// The conditional formats read their CF records from the sheet's record
// stream through this: the workbook's record factory.
class TSheetCFRecordSource final : public TCFRecordSource {
public:
    TSheetCFRecordSource(TDataInput& aDataStream, TRecordHeader& aRecordHeader)
        : FDataStream(aDataStream), FRecordHeader(aRecordHeader) {}

    uint16_t NextId() const override { return FRecordHeader.Id; }
    std::unique_ptr<TBaseRecord> ReadRecord() override;

private:
    TDataInput& FDataStream;
    TRecordHeader& FRecordHeader;
};

}  // namespace zoz

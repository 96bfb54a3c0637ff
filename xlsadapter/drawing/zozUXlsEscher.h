// The drawing group of a workbook (the MSODRAWINGGROUP data: drawing-id
// bookkeeping and the picture store) and the drawing of a worksheet (its
// MSODRAWING data with the OBJ, TXO, IMDATA records and embedded charts
// between them): loading, saving, copying, and the pictures and comment
// boxes a drawing holds.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "zozUEscherRecords.h"

namespace zoz {

class TDrawingGroup {
public:
    TDrawingGroup();
    ~TDrawingGroup();
    TDrawingGroup(const TDrawingGroup&) = delete;
    TDrawingGroup& operator=(const TDrawingGroup&) = delete;

    // Reads the bytes of an MSODRAWINGGROUP record and its CONTINUE chain;
    // a group may come in several records. A record after the group is
    // complete fails with "Error reading Excel records. File invalid",
    // drawing data that does not hold together with the Escher messages.
    void LoadFromStream(const TDrawingGroupRecord& aRecord);
    // After the last record: a group whose bytes ended before it was complete
    // fails with "Escher record is not fully loaded".
    void EndLoad() const;
    // In records of at most 8224 bytes: MSODRAWINGGROUP, then CONTINUE; the
    // records a group was read from keep their identifiers.
    void SaveToStream(TDataOutput& DataStream) const;
    int64_t TotalSize() const;
    void Clear();
    bool IsEmpty() const noexcept { return FRecords == nullptr; }

    // Creates an empty group (its Dgg, default OPT and split-menu colours)
    // when the workbook has none.
    void EnsureDwgGroup();
    // Registers a new drawing: returns its id, and in FirstShapeId the first
    // shape id of the cluster it gets.
    uint32_t AddDwg(uint32_t& FirstShapeId);
    // Takes the next shape id of the drawing whose bookkeeping is aDg (a new
    // cluster when its own ones are used up) and counts it.
    uint32_t NewShapeId(TEscherDgRecord& aDg);
    // The drawing leaves the workbook: its clusters are freed.
    void RemoveDwg(const TEscherDgRecord& aDg);
    // The store entry of the picture bytes: the one with their identifier,
    // or a new one (the store is created when missing). Its reference count
    // is left to the caller.
    TEscherBSERecord& FindOrAddPicture(TByteSpan aData, TXlsImgTypes aType);

    TEscherDwgGroupCache& GetRecordCache() noexcept { return FRecordCache; }
    const TEscherContainerRecord* Records() const noexcept { return FRecords.get(); }

private:
    TEscherContext Context() noexcept { return {&FRecordCache, &FEmptyDwgCache, true}; }
    TEscherDggRecord& Dgg();

    TEscherDwgGroupCache FRecordCache;
    TEscherDwgCache FEmptyDwgCache;
    // The identifiers of the records the group was read from.
    std::vector<uint16_t> FPieceIds;
    std::unique_ptr<TEscherContainerRecord> FRecords;
};

// One record of a drawing kept as read: a record with its CONTINUE chain,
// or the chart substream of an embedded chart.
struct TKeptDrawingRecord {
    std::unique_ptr<TBaseRecord> Record;
    std::unique_ptr<TSheet> Chart;

    void SaveToStream(TDataOutput& DataStream) const;
    TKeptDrawingRecord CopyTo() const;
};

// The drawing of a worksheet. Pictures are the shapes whose property tables
// name a stored picture, numbered from 0 in load and add order.
class TDrawing {
public:
    TDrawing(TDrawingGroup& aDrawingGroup, TDrawingSheetSizes& aSheetSizes);
    ~TDrawing();
    TDrawing(const TDrawing&) = delete;
    TDrawing& operator=(const TDrawing&) = delete;

    // Reads the drawing that First begins: MSODRAWING records with the OBJ
    // (and IMDATA or chart) or TXO records each client record waits for,
    // through Reader, until the drawing is complete. A drawing loaded before
    // fails with "Error reading Excel records. File invalid".
    //
    // Drawing data that does not hold together (drawing records out of
    // place, another record where an OBJ or TXO is due, records that do not
    // add up) is no reason to refuse the sheet: the drawing is then kept as
    // read (IsKeptAsRead), with every record it read and the drawing, object,
    // text and chart records that follow them up to the first other record,
    // and written back unchanged; the drawing records of the sheet found
    // after other records join it. Such a drawing has no pictures, objects
    // or anchors to offer. A failure of Reader itself ends the load.
    void LoadFromStream(TDrawingRecordReader& Reader, std::unique_ptr<TDrawingRecord> First);
    // A drawing kept as read also keeps an OBJ or TXO record of it that
    // the sheet found after other records, with the drawing, object, text
    // and chart records that follow it up to the next other record.
    void KeepRecord(TDrawingRecordReader& Reader, std::unique_ptr<TBaseRecord> aRecord);
    // MSODRAWING records cut where each client record's OBJ or TXO follows;
    // a drawing kept as read writes its records as they were read.
    void SaveToStream(TDataOutput& DataStream) const;
    int64_t TotalSize() const;
    void Clear();
    bool IsEmpty() const noexcept { return FRecords == nullptr && FKept.empty(); }
    bool IsKeptAsRead() const noexcept { return !FKept.empty(); }
    // Makes this (empty) drawing a copy of aSource: a new drawing id, new
    // shape ids from its own cluster, one more reference to every picture.
    // The objects keep their ids, as the notes copied with them do. A
    // drawing kept as read is copied as read.
    void CopyFrom(const TDrawing& aSource);
    // The drawing leaves the workbook: its pictures lose a reference, its
    // clusters are freed, and it becomes empty.
    void Remove();

    // ---- Row and column edits of the sheet ----
    // A drawing kept as read can neither take objects nor follow the rows
    // and columns of its sheet: fails with "Error loading Escher record",
    // which the sheet's edits check for before they change anything.
    void CheckEditable() const;
    // The anchors move by their Flag; objects that move without resizing,
    // or neither move nor resize, then get their remembered size or place
    // back at the new row heights and column widths. Objects in a copied
    // block are not copied. Comment boxes keep their anchors: they follow
    // their notes, which move them (TNoteList).
    void InsertAndCopyRowsAndCols(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aRowCount,
                                  int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aColCount,
                                  const TSheetInfo& SheetInfo);
    // A picture that follows the cells and lies wholly in the deleted rows
    // or wholly in the deleted columns is removed first.
    void DeleteRowsAndCols(int32_t aRow, int32_t aRowCount, int32_t aCol, int32_t aColCount,
                           const TSheetInfo& SheetInfo);
    // Rows or columns inserted or deleted on another sheet: the drawing's
    // objects hold no references that follow them.
    void ArrangeInsertRowsAndCols(int32_t InsRowPos, int32_t InsRowCount, int32_t InsColPos, int32_t InsColCount,
                                  const TSheetInfo& SheetInfo);
    // Remembers every anchor's corners in absolute sheet coordinates, and
    // puts them back by the anchors' Flags.
    void SaveObjectCoords();
    void RestoreObjectCoords();

    // ---- Pictures (index 0 to DrawingCount - 1) ----
    int32_t DrawingCount() const noexcept { return static_cast<int32_t>(FRecordCache.Blip.Count()); }
    WideString GetDrawingName(int32_t index) const;
    // The first row of the picture's anchor; -1 for a picture without one.
    int32_t GetDrawingRow(int32_t index) const;
    // A picture without an anchor fails with "Error loading Escher record".
    TClientAnchor GetAnchor(int32_t index) const;
    void SetAnchor(int32_t index, const TClientAnchor& aAnchor);
    // The picture's bytes and type; a table that does not name exactly one
    // stored picture fails with "Error processing Escher record".
    TStoredPicture GetDrawingFromStream(int32_t index) const;
    // Adds a picture anchored as Properties say (0-based), named by its
    // FileName; empty bytes add the empty picture. The drawing (and the
    // drawing group) are created when missing. A drawing kept as read takes
    // no picture: "Error loading Escher record", the picture store
    // unchanged.
    void AddImage(TByteSpan Data, TXlsImgTypes DataType, const TImageProperties& Properties,
                  TXlsAnchorType Anchor);
    // Replaces the picture by other bytes (empty: the empty picture).
    void AssignImage(int32_t index, TByteSpan Data, TXlsImgTypes DataType);
    // Replaces the picture by the empty picture.
    void ClearImage(int32_t index) { AssignImage(index, {}, TXlsImgTypes::xli_Bmp); }
    // Removes the picture's shape.
    void DeleteImage(int32_t index);

    // ---- Comment boxes and other objects ----
    // A new comment box anchored as Properties say (0-based), neither moving
    // nor resizing with the cells: its client data holds a new note OBJ and
    // its text box a new empty TXO. Returns the client data record.
    TEscherClientDataRecord& AddNewComment(const TImageProperties& Properties);
    // The drop-downs of an auto-filter on 0-based row aRow over columns aCol1
    // to aCol2: one shape a column, anchored from its cell to the next one,
    // moving with the cells without resizing.
    void AddAutoFilter(int32_t aRow, int32_t aCol1, int32_t aCol2);
    // Removes every shape whose OBJ is an auto-filter drop-down.
    void RemoveAutoFilter();
    // The 0-based cells (row, column) the drop-downs are anchored at, in
    // drawing order.
    std::vector<std::pair<int32_t, int32_t>> AutoFilterCells() const;
    // The client data record whose OBJ has the object id, or nullptr.
    TEscherClientDataRecord* FindObjId(uint16_t ObjId) const;
    // The text of the shape of aObject, or nullptr when it has no text box.
    static TTXO* TextBoxOf(const TEscherClientDataRecord& aObject);
    // Removes the shape of aObject from the drawing; a shape outside the
    // drawing's groups fails with "Error loading Escher record".
    void DeleteObject(TEscherClientDataRecord& aObject);
    // Moves the shape of aObject by the offsets, kept inside the sheet, and
    // remembers its new place; a shape without an anchor of its own stays.
    void MoveObject(TEscherClientDataRecord& aObject, int32_t RowOffset, int32_t ColOffset);
    // A copy of the shape of aObject beside it, its anchor moved by the
    // offsets, with a new shape id and a new object id; returns the copy's
    // client data record. A shape outside the drawing's groups fails with
    // "Error loading Escher record".
    TEscherClientDataRecord& CopyObject(const TEscherClientDataRecord& aObject, int32_t RowOffset, int32_t ColOffset);

    const TEscherContainerRecord* Records() const noexcept { return FRecords.get(); }
    const TEscherDwgCache& RecordCache() const noexcept { return FRecordCache; }

private:
    TEscherContext Context() noexcept { return {&FDrawingGroup.GetRecordCache(), &FRecordCache, false}; }
    // The picture's table, and the anchor its shape (or the group it is in)
    // is placed by; a picture without one fails with "Error loading Escher
    // record".
    TEscherOPTRecord& Picture(int32_t index) const { return *FRecordCache.Blip[static_cast<size_t>(index)]; }
    static TEscherClientAnchorRecord* AnchorOf(const TEscherRecord& aRecord);
    TEscherClientAnchorRecord& PictureAnchor(int32_t index) const;
    // The patriarch, creating the drawing when there is none; a drawing
    // without one, or kept as read, fails with "Error loading Escher
    // record".
    TEscherSpgrContainerRecord& Patriarch();
    uint32_t NewShapeId();
    // A new shape under the patriarch: its SP record and property table.
    TEscherSpContainerRecord& AddShape(uint16_t aShapePre, uint16_t aOptPre, TBytes aOptData);
    // The shape's anchor from 0-based properties, remembered in sheet
    // coordinates.
    void AddAnchor(TEscherSpContainerRecord& aShape, const TImageProperties& Properties, uint16_t aFlag);
    // Removes a shape of the drawing, its pictures losing a reference.
    void RemoveShape(TEscherSpContainerRecord* aShape);
    // Removes the pictures whose own anchors lie wholly in rows aRow to
    // aRow + aRowCount - 1 or wholly in the columns aCol to aCol + aColCount - 1.
    void DeletePicturesIn(int32_t aRow, int32_t aRowCount, int32_t aCol, int32_t aColCount);
    // Moves every anchor, then restores what does not resize.
    void MoveAnchors(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount);

    // Reads the drawing records into the tree; Reader keeps what it reads.
    void Parse(TDrawingRecordReader& Reader, std::unique_ptr<TBaseRecord> First);
    // After the records read so far: the drawing, object, text and chart
    // records that follow, up to the first other record.
    void KeepFollowingRecords(TDrawingRecordReader& Reader);

    TDrawingGroup& FDrawingGroup;
    TDrawingSheetSizes& FSheetSizes;
    TEscherDwgCache FRecordCache;
    std::unique_ptr<TEscherContainerRecord> FRecords;
    // The records of a drawing kept as read, in file order: each a record
    // with its CONTINUE chain, or an embedded chart.
    std::vector<TKeptDrawingRecord> FKept;
};

}  // namespace zoz

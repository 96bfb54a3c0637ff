/*
 * Keeps a worksheet's cell notes and their comment boxes in step, and gives the drawing and the
 * conditional formats a way to pull their follow-on records from the sheet's stream. The two
 * readers share the loader's stream and record header by reference, so what they read is consumed
 * for the loader too. The note list owns the notes, while the boxes live in the drawing and are
 * joined to notes by pointer and object id. Edits that move, copy or delete notes are wrapped so
 * that the boxes follow, and they expect the drawing to have been edited first.
 */
#include "zozUXlsSheetObjects.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "zozUExcelRecords.h"
#include "zozUXlsCarriedSheets.h"
#include "zozUXlsWorkbookGlobals.h"

namespace zoz {

// ---- TSheetDrawingReader ----

std::unique_ptr<TBaseRecord> TSheetDrawingReader::ReadRecord() { return LoadRecord(FDataStream, FRecordHeader); }

// First is the BOF already taken from the stream, so the chart loads from the record after it. A
// CONTINUE record left over by the chart goes back to the caller through Remaining.
std::unique_ptr<TSheet> TSheetDrawingReader::ReadChart(std::unique_ptr<TBOFRecord> First,
                                                       std::unique_ptr<TContinueRecord>& Remaining) {
    auto chart = std::make_unique<TXlsChart>(FGlobals);
    chart->LoadFromStream(FDataStream, FRecordHeader, std::move(First), FGlobals.SST());
    Remaining = chart->ReleaseRemainingData();
    return chart;
}

// ---- TNoteList ----

void TNoteList::SaveToStream(TDataOutput& DataStream) const {
    for (const auto& row : *this) row->SaveToStream(DataStream);
}

int64_t TNoteList::TotalSize() const noexcept {
    int64_t total = 0;
    for (const auto& row : *this) total += row->TotalSize();
    return total;
}

// Rows are merged by index into the rows already here. The links are made last, against the
// Drawing passed in, so that no copy goes on showing a box of the source sheet.
void TNoteList::CopyFrom(const TNoteList& aSource, const TDrawing& Drawing) {
    for (size_t i = 0; i < aSource.Count(); ++i) EnsureRow(i).CopyFrom(*aSource[i]);
    FixDwgIds(Drawing);
}

void TNoteList::FixDwgIds(const TDrawing& Drawing) {
    for (const auto& row : *this) row->FixDwgIds(Drawing);
}

// A negative row is turned away before the cast, which would make it a huge index.
TNoteRecord* TNoteList::FindNote(int32_t aRow, int32_t aCol) const {
    TNoteRecordList* notes = aRow >= 0 ? RowList(static_cast<size_t>(aRow)) : nullptr;
    size_t index = 0;
    return notes != nullptr && notes->Find(aCol, index) ? notes->Items(index) : nullptr;
}

// Find is called for the index it leaves, not for its answer: the new note goes in at that
// position. A note already on the cell is not replaced.
void TNoteList::AddNewComment(int32_t aRow, int32_t aCol, const TImageProperties& Properties, TDrawing& Drawing,
                              std::u16string_view Text) {
    std::unique_ptr<TNoteRecord> note = TNoteRecord::CreateFromData(aRow, aCol, Properties, Drawing, Text);
    TNoteRecordList& notes = EnsureRow(static_cast<size_t>(aRow));
    size_t index = 0;
    notes.Find(aCol, index);
    notes.Insert(index, std::move(note));
}

// The box goes first, while the note still holds the pointer to it.
void TNoteList::DeleteNote(int32_t aRow, int32_t aCol, TDrawing& Drawing) {
    TNoteRecordList* notes = aRow >= 0 ? RowList(static_cast<size_t>(aRow)) : nullptr;
    size_t index = 0;
    if (notes == nullptr || !notes->Find(aCol, index)) return;
    if (TEscherClientDataRecord* box = notes->Items(index)->Dwg) DeleteBox(*box, Drawing);
    notes->Delete(index);
}

// The whole list is searched because more than one note may point at the same box. The pointers
// are cleared before the drawing destroys the object, or they would dangle.
void TNoteList::DeleteBox(TEscherClientDataRecord& aBox, TDrawing& Drawing) {
    for (const auto& row : *this)
        for (TNoteRecord* note : *row)
            if (note->Dwg == &aBox) note->Dwg = nullptr;
    Drawing.DeleteObject(aBox);
}

// Notes are told apart by address: one that is in the list after the edit but was not before it is
// a copy. This relies on the edit keeping surviving notes as the same objects.
template <class Edit>
void TNoteList::MovingBoxes(TDrawing& Drawing, Edit&& edit) {
    struct TCell {
        int32_t Row;
        int32_t Col;
    };
    std::unordered_map<const TNoteRecord*, TCell> before;
    // When two notes share an object id, emplace keeps the first one met.
    std::unordered_map<uint16_t, const TNoteRecord*> withBoxes;  // by the object id of the box
    for (const auto& row : *this) {
        for (const TNoteRecord* note : *row) {
            before.emplace(note, TCell{note->Row(), note->Column()});
            if (note->Dwg != nullptr) withBoxes.emplace(note->ObjId(), note);
        }
    }
    edit();
    std::vector<TNoteRecord*> copies;
    for (const auto& row : *this) {
        for (TNoteRecord* note : *row) {
            const auto was = before.find(note);
            if (was == before.end()) {
                copies.push_back(note);
                continue;
            }
            // A note that went from row 5 to row 8 gives rows = 3, and its box moves down by 3.
            const int32_t rows = note->Row() - was->second.Row;
            const int32_t cols = note->Column() - was->second.Col;
            if (note->Dwg != nullptr && (rows != 0 || cols != 0)) Drawing.MoveObject(*note->Dwg, rows, cols);
        }
    }
    // Copies wait until all moved boxes are in place, since the distance is taken from where the
    // source note is now. With the source pushed from row 4 to row 7 and its copy at row 4, the
    // new box lies 3 rows above the source's box.
    for (TNoteRecord* note : copies) {
        const auto source = withBoxes.find(note->ObjId());
        // The source note had no box, so there is nothing to copy.
        if (source == withBoxes.end()) continue;
        const TNoteRecord& from = *source->second;
        TEscherClientDataRecord& box =
            Drawing.CopyObject(*from.Dwg, note->Row() - from.Row(), note->Column() - from.Column());
        note->Dwg = &box;
        // The copied box has an id of its own. The note must take it, or a later FixDwgIds would
        // link it to the source's box.
        note->SetObjId(box.ClientData()->Id());
    }
}

// Only notes at or below DestRow move. One that would land exactly on kMaxRow still passes.
void TNoteList::CheckInsertRows(int32_t DestRow, int32_t aCount) const {
    for (const auto& row : *this)
        for (const TNoteRecord* note : *row)
            if (note->Row() >= DestRow && note->Row() + aCount > TNoteRecord::kMaxRow)
                Raise(Msg::ErrTooManyEntries, note->Row() + aCount, TNoteRecord::kMaxRow);
}

void TNoteList::CheckInsertCols(int32_t DestCol, int32_t aCount) const {
    for (const auto& row : *this)
        for (const TNoteRecord* note : *row)
            if (note->Column() >= DestCol && note->Column() + aCount > TNoteRecord::kMaxCol)
                Raise(Msg::ErrTooManyEntries, note->Column() + aCount, TNoteRecord::kMaxCol);
}

void TNoteList::InsertAndCopyRows(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aRowCount,
                                  const TSheetInfo& SheetInfo, TDrawing& Drawing) {
    MovingBoxes(Drawing, [&] {
        TBaseRowColList::InsertAndCopyRows(FirstRow, LastRow, DestRow, aRowCount, SheetInfo,
                                           [](const TNoteRecord&) { return true; });
    });
}

void TNoteList::InsertAndCopyCols(int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aColCount,
                                  const TSheetInfo& SheetInfo, TDrawing& Drawing) {
    MovingBoxes(Drawing, [&] {
        TBaseRowColList::InsertAndCopyCols(FirstCol, LastCol, DestCol, aColCount, SheetInfo,
                                           [](const TNoteRecord&) { return true; });
    });
}

// Boxes of the doomed notes are removed before the edit destroys the notes, and the notes that
// move up then take their boxes along.
void TNoteList::DeleteRows(int32_t aRow, int32_t aRowCount, const TSheetInfo& SheetInfo, TDrawing& Drawing) {
    // The list may end above the deleted range: with 10 rows of notes, deleting 5 rows from row 8
    // visits rows 8 and 9.
    const auto end = std::min(static_cast<size_t>(aRow) + static_cast<size_t>(aRowCount), Count());
    for (auto i = static_cast<size_t>(aRow); i < end; ++i)
        for (const TNoteRecord* note : *Items(i))
            if (note->Dwg != nullptr) DeleteBox(*note->Dwg, Drawing);
    MovingBoxes(Drawing, [&] { TBaseRowColList::DeleteRows(aRow, aRowCount, SheetInfo); });
}

// The deleted columns are aCol up to, but not including, aCol + aColCount.
void TNoteList::DeleteCols(int32_t aCol, int32_t aColCount, const TSheetInfo& SheetInfo, TDrawing& Drawing) {
    for (const auto& row : *this)
        for (const TNoteRecord* note : *row)
            if (note->Column() >= aCol && note->Column() < aCol + aColCount && note->Dwg != nullptr)
                DeleteBox(*note->Dwg, Drawing);
    MovingBoxes(Drawing, [&] { TBaseRowColList::DeleteCols(aCol, aColCount, SheetInfo); });
}

// ---- TSheetCFRecordSource ----

std::unique_ptr<TBaseRecord> TSheetCFRecordSource::ReadRecord() { return LoadRecord(FDataStream, FRecordHeader); }

}  // namespace zoz

// TXLSFile: the comments and pictures of the active sheet. Positions inside
// a row count from 0.
#include <algorithm>
#include <map>
#include <vector>

#include "zozUBinary.h"
#include "zozUXlsWorkbook.h"
#include "zozXLSAdapter.h"

namespace zoz {

namespace {

// The drawing index of the picture at aPos of 1-based row aRow (of the
// rows BeginSheet listed), or, for a row below 1, the picture aPos; a
// position outside them fails with the index message.
int32_t PictureIndex(const TWorkSheet& sheet, const std::map<int32_t, std::vector<int32_t>>& rowPictures,
                     int32_t aRow, int32_t aPos) {
    // A null pointer stands for the whole sheet and an empty list for a row without pictures, so
    // the two cases stay apart.
    const std::vector<int32_t>* row = nullptr;
    if (aRow >= 1) {
        const auto it = rowPictures.find(aRow);
        // The shared empty list gives an unlisted row a count of 0, so any position in it fails
        // below.
        static const std::vector<int32_t> kNone;
        row = it != rowPictures.end() ? &it->second : &kNone;
    }
    const int32_t count = row != nullptr ? static_cast<int32_t>(row->size()) : sheet.Drawing().DrawingCount();
    if (aPos < 0 || aPos >= count) Raise(Msg::ErrIndexOutOfRange, aPos, "ImageIndex", 0, count - 1);
    // If drawings 0 and 2 start in row 5, row 5 with position 1 gives drawing 2, while row 0 with
    // position 1 gives drawing 1.
    return row != nullptr ? (*row)[static_cast<size_t>(aPos)] : aPos;
}

// A drawing anchor from 1-based picture properties.
TClientAnchor AnchorOf(const TImageProperties& Props, TXlsAnchorType Anchor) {
    // Clamping comes before the narrowing cast, so an out-of-range value lands on the sheet's edge
    // instead of wrapping. Col1 0 becomes -1 and then 0; Col1 300 becomes 299 and then 255.
    auto at = [](int32_t value, int32_t maximum) { return static_cast<uint16_t>(std::clamp(value, 0, maximum)); };
    // The values must follow the member order of TClientAnchor: type, then column, dx, row and dy
    // of the first corner, then the same for the second.
    return {static_cast<uint16_t>(Anchor), at(Props.Col1 - 1, 255), at(Props.dx1, 1023), at(Props.Row1 - 1, 65535),
            at(Props.dy1, 255),            at(Props.Col2 - 1, 255), at(Props.dx2, 1023), at(Props.Row2 - 1, 65535),
            at(Props.dy2, 255)};
}

// The properties with 0-based rows and columns, as the drawing takes them.
TImageProperties ZeroBased(TImageProperties Props) {
    // Props is a copy, so the caller's properties keep their 1-based values. Unlike AnchorOf,
    // nothing is clamped here.
    --Props.Col1;
    --Props.Row1;
    --Props.Col2;
    --Props.Row2;
    return Props;
}

// The notes of a 1-based row, or nullptr.
const TNoteRecordList* RowNotes(const TWorkSheet* sheet, int32_t aRow) {
    // Row 0 must be stopped here, since -1 cast to size_t would become a huge row number.
    if (sheet == nullptr || aRow < 1) return nullptr;
    return sheet->Notes().RowList(static_cast<size_t>(aRow - 1));
}

// The note at a position of its row; a position outside the row fails with
// the index message.
TNoteRecord& NoteAt(const TNoteRecordList* notes, int32_t aPos) {
    // A row without a note list counts as 0 notes, so every position in it fails.
    const int32_t count = notes != nullptr ? static_cast<int32_t>(notes->Count()) : 0;
    if (aPos < 0 || aPos >= count) Raise(Msg::ErrIndexOutOfRange, aPos, "CommentIndex", 0, count - 1);
    return *notes->Items(static_cast<size_t>(aPos));
}

}  // namespace

int32_t TXLSFile::GetCommentsCount(int32_t aRow) {
    const TNoteRecordList* notes = RowNotes(ActiveWorkSheet(), aRow);
    return notes != nullptr ? static_cast<int32_t>(notes->Count()) : 0;
}

int32_t TXLSFile::GetCommentColumn(int32_t aRow, int32_t aPos) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return 0;
    // A missing sheet quietly gives 0, but a position outside the row raises.
    return NoteAt(RowNotes(sheet, aRow), aPos).Column() + 1;
}

WideString TXLSFile::GetCommentText(int32_t aRow, int32_t aPos) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return {};
    return NoteAt(RowNotes(sheet, aRow), aPos).GetText();
}

WideString TXLSFile::GetCommentAuthor(int32_t aRow, int32_t aPos) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return {};
    return NoteAt(RowNotes(sheet, aRow), aPos).Author();
}

// Looks the note up by cell instead of by position, so a cell without a note gives an empty text
// and does not raise.
WideString TXLSFile::GetCellComment(int32_t aRow, int32_t aCol) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr || aRow < 1) return {};
    const TNoteRecord* note = sheet->Notes().FindNote(aRow - 1, aCol - 1);
    return note != nullptr ? note->GetText() : WideString();
}

// The text decides what happens: an empty one deletes the note, a non-empty one replaces the text
// of an existing note or creates a new note.
void TXLSFile::SetCellComment(int32_t aRow, int32_t aCol, const WideString& Value,
                              const TImageProperties& Properties) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    TNoteList& notes = sheet->Notes();
    TNoteRecord* note = notes.FindNote(aRow - 1, aCol - 1);
    if (Value.empty()) {
        // Clearing a cell that has no note changes nothing, so the method leaves before the
        // modified flag is set.
        if (note == nullptr) return;
        notes.DeleteNote(aRow - 1, aCol - 1, sheet->Drawing());
    } else if (note != nullptr) {
        // An existing note only gets the new text; Properties are used for new notes alone.
        note->SetText(Value);
    } else {
        notes.AddNewComment(aRow - 1, aCol - 1, ZeroBased(Properties), sheet->Drawing(), Value);
    }
    FIsFileModified = true;
}

void TXLSFile::AssignComment(int32_t aRow, int32_t aPos, const WideString& Comment) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    // The reference must not be used after DeleteNote, which removes the note it points to. Row
    // and column are read from it for that call.
    TNoteRecord& note = NoteAt(RowNotes(sheet, aRow), aPos);
    if (Comment.empty())
        sheet->Notes().DeleteNote(note.Row(), note.Column(), sheet->Drawing());
    else
        note.SetText(Comment);
    FIsFileModified = true;
}

// ---- Pictures ----

int32_t TXLSFile::GetPicturesCount(int32_t aRow) {
    const TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return 0;
    // Rows below 1 ask for the whole sheet, in line with PictureIndex.
    if (aRow < 1) return sheet->Drawing().DrawingCount();
    // Row lists come from the last BeginSheet. After pictures are added, deleted or moved, or
    // another sheet becomes active, BeginSheet has to run again before rows are used.
    const auto it = FRowPictures.find(aRow);
    return it != FRowPictures.end() ? static_cast<int32_t>(it->second.size()) : 0;
}

WideString TXLSFile::GetPictureName(int32_t aRow, int32_t aPos) {
    const TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return {};
    return sheet->Drawing().GetDrawingName(PictureIndex(*sheet, FRowPictures, aRow, aPos));
}

// Without an active worksheet the stream and both output parameters are left untouched.
void TXLSFile::GetPicture(int32_t aRow, int32_t aPos, TStream& Pic, TXlsImgTypes& PicType, TClientAnchor& Anchor) {
    const TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    const int32_t index = PictureIndex(*sheet, FRowPictures, aRow, aPos);
    const TStoredPicture picture = sheet->Drawing().GetDrawingFromStream(index);
    // The anchor is raised to 1-based in a local copy, so the drawing keeps its own 0-based one.
    TClientAnchor anchor = sheet->Drawing().GetAnchor(index);
    ++anchor.Col1;
    ++anchor.Row1;
    ++anchor.Col2;
    ++anchor.Row2;
    Pic.Write(picture.Data.data(), picture.Data.size());
    PicType = picture.Type;
    Anchor = anchor;
}

void TXLSFile::AddImage(const TBytes& Data, TXlsImgTypes DataType, const TImageProperties& Properties,
                        TXlsAnchorType Anchor) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    sheet->Drawing().AddImage(Data, DataType, ZeroBased(Properties), Anchor);
}

void TXLSFile::AssignPicture(int32_t aRow, int32_t aPos, const TBytes& Pic, TXlsImgTypes PicType) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    sheet->Drawing().AssignImage(PictureIndex(*sheet, FRowPictures, aRow, aPos), Pic, PicType);
}

void TXLSFile::AssignPicture(int32_t aRow, int32_t aPos, const TBytes& Pic, TXlsImgTypes PicType,
                             const TImageProperties& Props, TXlsAnchorType Anchor) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    // The index is resolved once, before any change, so a bad position raises with picture and
    // anchor both untouched.
    const int32_t index = PictureIndex(*sheet, FRowPictures, aRow, aPos);
    sheet->Drawing().AssignImage(index, Pic, PicType);
    sheet->Drawing().SetAnchor(index, AnchorOf(Props, Anchor));
}

void TXLSFile::AssignPictureProperties(int32_t aRow, int32_t aPos, const TImageProperties& Props,
                                       TXlsAnchorType Anchor) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    sheet->Drawing().SetAnchor(PictureIndex(*sheet, FRowPictures, aRow, aPos), AnchorOf(Props, Anchor));
}

void TXLSFile::DeleteImage(int32_t Index) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    // Row 0 makes Index a 0-based position among all drawings of the sheet, so the row lists play
    // no part.
    sheet->Drawing().DeleteImage(PictureIndex(*sheet, FRowPictures, 0, Index));
}

void TXLSFile::ClearImage(int32_t Index) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    sheet->Drawing().ClearImage(PictureIndex(*sheet, FRowPictures, 0, Index));
}

// The pictures of each row: those whose anchor starts in it.
void TXLSFile::BeginSheet() {
    // Clearing comes before the sheet check, so no rows of an earlier sheet remain when there is
    // no active worksheet.
    FRowPictures.clear();
    const TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    // Drawings are visited in ascending order, which fixes the positions within a row. A drawing
    // starting in 0-based row 4 is listed under key 5.
    for (int32_t i = 0; i < sheet->Drawing().DrawingCount(); ++i)
        FRowPictures[sheet->Drawing().GetDrawingRow(i) + 1].push_back(i);
}

void TXLSFile::ParseComments() {}

}  // namespace zoz

// TXLSFile: what can be told about the comments and pictures of the active
// sheet while the drawing records are carried without being read. Positions
// inside a row count from 0.
#include <algorithm>

#include "zozUBinary.h"
#include "zozUXlsWorkbook.h"
#include "zozXLSAdapter.h"

namespace zoz {

namespace {

// The header of an Office drawing record: version and instance, type, length.
struct TEscherHeader {
    static constexpr size_t kOffVerInst = 0;
    static constexpr size_t kOffType = 2;
    static constexpr size_t kOffLength = 4;
    static constexpr size_t kSize = 8;
    static constexpr unsigned kInstanceShift = 4;
};
// The picture store container of the drawing group; its instance is the
// number of stored pictures.
constexpr uint16_t kEscherBStoreContainer = 0xF001;

// The bytes of the drawing group records and their CONTINUE chains.
TBytes DrawingGroupBytes(const TDrawingGroupRecordList& group) {
    TBytes bytes;
    for (const TDrawingGroupRecord* record : group)
        for (const TBaseRecord* part = record; part != nullptr; part = part->Continue())
            bytes.insert(bytes.end(), part->Data().begin(), part->Data().end());
    return bytes;
}

// Whether the workbook's picture store holds a picture.
bool StoresPictures(const TDrawingGroupRecordList& group) {
    const TBytes bytes = DrawingGroupBytes(group);
    if (bytes.size() < TEscherHeader::kSize) return false;
    const uint64_t end =
        std::min<uint64_t>(bytes.size(), TEscherHeader::kSize + GetCardinal(bytes, TEscherHeader::kOffLength));
    for (uint64_t pos = TEscherHeader::kSize; pos + TEscherHeader::kSize <= end;) {
        const TByteSpan child = TByteSpan(bytes).subspan(static_cast<size_t>(pos));
        if (GetWord(child, TEscherHeader::kOffType) == kEscherBStoreContainer)
            return (GetWord(child, TEscherHeader::kOffVerInst) >> TEscherHeader::kInstanceShift) != 0;
        pos += TEscherHeader::kSize + GetCardinal(child, TEscherHeader::kOffLength);
    }
    return false;
}

// The notes of a 1-based row, or nullptr.
const TNoteRecordList* RowNotes(const TWorkSheet* sheet, int32_t aRow) {
    if (sheet == nullptr || aRow < 1) return nullptr;
    return sheet->Notes().RowList(static_cast<size_t>(aRow - 1));
}

// The note at a position of its row; a position outside the row fails with
// the index message.
const TNoteRecord& NoteAt(const TNoteRecordList* notes, int32_t aPos) {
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
    return NoteAt(RowNotes(sheet, aRow), aPos).Column() + 1;
}

WideString TXLSFile::GetCommentText(int32_t aRow, int32_t aPos) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return {};
    NoteAt(RowNotes(sheet, aRow), aPos);
    RaiseNotSupportedYet("GetCommentText");
}

WideString TXLSFile::GetCellComment(int32_t aRow, int32_t aCol) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr || aRow < 1) return {};
    TNoteRecordList* notes = sheet->Notes().RowList(static_cast<size_t>(aRow - 1));
    size_t index = 0;
    if (notes == nullptr || !notes->Find(aCol - 1, index)) return {};
    RaiseNotSupportedYet("GetCellComment");
}

int32_t TXLSFile::GetPicturesCount(int32_t /*aRow*/) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr || sheet->Drawing().Records().IsEmpty()) return 0;
    if (!StoresPictures(Book().Globals().DrawingGroup())) return 0;
    RaiseNotSupportedYet("GetPicturesCount");
}

// The pictures by row come from the anchors of the sheet's drawing: while
// its records are carried unread the index stays empty, and no query reads
// it. A sheet is never refused for the pictures it holds.
void TXLSFile::BeginSheet() { FRowPictures.clear(); }

void TXLSFile::ParseComments() {}

}  // namespace zoz

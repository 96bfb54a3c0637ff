/*
 * Ties a cell comment's NOTE record to its box in the sheet's drawing: creating a note makes the
 * box, and the text is read and written through the Dwg pointer to it.
 */
#include "zozUXlsNotes.h"

namespace zoz {

std::unique_ptr<TNoteRecord> TNoteRecord::CreateFromData(int32_t aRow, int32_t aCol,
                                                         const TImageProperties& Properties, TDrawing& Drawing,
                                                         std::u16string_view Text) {
    if (aRow < 0 || aRow > kMaxRow) Raise(Msg::ErrIndexOutOfRange, aRow, "Row", 0, kMaxRow);
    if (aCol < 0 || aCol > kMaxCol) Raise(Msg::ErrIndexOutOfRange, aCol, "Column", 0, kMaxCol);
    if (Text.size() > TTXO::kMaxTextLength) Raise(Msg::ErrInvalidStringRecord);
    TRecordData data(kDataSize);
    SetWord(data, kOffRow, static_cast<uint16_t>(aRow));
    SetWord(data, kOffColumn, static_cast<uint16_t>(aCol));
    auto note = std::make_unique<TNoteRecord>(kId, std::move(data));
    TEscherClientDataRecord& box = Drawing.AddNewComment(Properties);
    // The id comes from the new box; keeping it in the note is what lets FixDwgIds find the box by
    // number.
    note->SetObjId(box.ClientData()->Id());
    // SetText reaches the box through Dwg, so the pointer must be set before the text is.
    note->Dwg = &box;
    note->SetText(Text);
    return note;
}

uint16_t TNoteRecord::ObjId() const { return FData.size() >= kOffObjId + 2 ? GetWord(FData, kOffObjId) : 0; }

WideString TNoteRecord::Author() const { return ReadStoredString(FData, kOffAuthor, TCountField::Word).Text; }

WideString TNoteRecord::GetText() const {
    // The pointer is tested first because TextBoxOf takes the box by reference.
    const TTXO* text = Dwg != nullptr ? TDrawing::TextBoxOf(*Dwg) : nullptr;
    return text != nullptr ? text->Value() : WideString();
}

void TNoteRecord::SetText(std::u16string_view Text) {
    if (TTXO* text = Dwg != nullptr ? TDrawing::TextBoxOf(*Dwg) : nullptr) text->SetValue(Text);
}

}  // namespace zoz

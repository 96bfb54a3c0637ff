// The NOTE record: a cell comment's anchor cell, options, the object id of
// its comment box in the sheet's drawing, and its author. The text lives in
// the TXO record of the box.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "zozUXlsBaseRecords.h"
#include "zozUXlsEscher.h"

namespace zoz {

class TNoteRecord final : public TRecordClass<TNoteRecord, TBaseRowColRecord> {
public:
    static constexpr uint16_t kId = 0x001C;
    static constexpr size_t kOffOptions = 4;
    static constexpr size_t kOffObjId = 6;
    // The author: a 16-bit character count, then an option byte and the
    // characters. A new note has no author and one byte after the option.
    static constexpr size_t kOffAuthor = 8;
    static constexpr size_t kDataSize = 12;
    static constexpr int32_t kMaxRow = 65535;
    static constexpr int32_t kMaxCol = 255;

    using TRecordClass::TRecordClass;

    // A new note at the 0-based cell with a new comment box in Drawing,
    // anchored as Properties say (0-based), holding Text. A row outside 0 to
    // 65535 fails with "The index "%d" of the property "%s" is not in the
    // range %d-%d" (the row, Row, 0, 65535), a column outside 0 to 255 the
    // same way (the column, Column, 0, 255), and a text longer than 65535
    // characters with "Invalid String record", before anything is made.
    static std::unique_ptr<TNoteRecord> CreateFromData(int32_t aRow, int32_t aCol, const TImageProperties& Properties,
                                                       TDrawing& Drawing, std::u16string_view Text);

    // The object id of the comment box; a note too short for it names none (0).
    uint16_t ObjId() const;
    void SetObjId(uint16_t aValue) { SetWord(FData, kOffObjId, aValue); }
    // The author's name; a note too short for it fails with "Error reading
    // record".
    WideString Author() const;

    // The text of the box without its formatting runs; empty for a note
    // without a box or a box without a text.
    WideString GetText() const;
    // Rewrites the TXO of the box; does nothing for a note without one.
    void SetText(std::u16string_view Text);

    // Links the note to the client data record of its box: the one whose
    // object id is the note's, or none.
    void FixDwgIds(const TDrawing& Drawing) { Dwg = Drawing.FindObjId(ObjId()); }

    // The client data record of the comment box (not owned), or nullptr.
    TEscherClientDataRecord* Dwg = nullptr;
};

}  // namespace zoz

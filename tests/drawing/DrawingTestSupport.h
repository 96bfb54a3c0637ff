// Drawing records byte by byte, for the tests of the drawing layer: drawing
// record headers and containers, picture store entries, the BIFF records
// that carry them, and loading and saving a drawing group or a sheet's
// drawing from such bytes through the workbook's record reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FailureOf.h"
#include "RecordBytes.h"
#include "zozUDataStream.h"
#include "zozUExcelRecords.h"
#include "zozUXlsEscher.h"
#include "zozUXlsSheetObjects.h"
#include "zozUXlsWorkbookGlobals.h"

namespace zoz::drawingtest {

using test::Bytes;
using test::Cat;
using test::D;
using test::Eof;
using test::Rec;
using test::Split;
using test::TRawRecord;
using test::W;
using testsupport::FailureOf;

constexpr uint16_t kMsoDrawingGroup = 0x00EB;
constexpr uint16_t kMsoDrawing = 0x00EC;
constexpr uint16_t kObj = 0x005D;
constexpr uint16_t kTxo = 0x01B6;
constexpr uint16_t kContinue = 0x003C;

// A drawing record: version and instance, type, length, then its data.
inline Bytes Esc(uint16_t pre, uint16_t type, const Bytes& data = {}) {
    return Cat({W({pre, type}), D(static_cast<uint32_t>(data.size())), data});
}

// A container (version 0xF) of the children, in order.
inline Bytes Box(uint16_t type, std::initializer_list<Bytes> children, uint16_t instance = 0) {
    Bytes data;
    for (const Bytes& child : children) data.insert(data.end(), child.begin(), child.end());
    return Esc(static_cast<uint16_t>(instance << 4 | 0xF), type, data);
}

// The records the tests build: Dg (drawing id in the instance; shape count
// and largest shape id), SP (shape type in the instance; id and flags),
// client anchor (Flag, then column, Dx, row, Dy of each corner), client
// data, client text box.
inline Bytes Dg(uint16_t dwgId, uint32_t shapes, uint32_t maxShapeId) {
    return Esc(static_cast<uint16_t>(dwgId << 4), 0xF008, Cat({D(shapes), D(maxShapeId)}));
}
inline Bytes Sp(uint16_t pre, uint32_t shapeId, uint32_t flags) { return Esc(pre, 0xF00A, Cat({D(shapeId), D(flags)})); }
inline Bytes Anchor(std::initializer_list<uint16_t> fields) { return Esc(0, 0xF010, W(fields)); }

// Shape properties anchored from (col1, row1) to (col2, row2) with the given
// offsets inside the first and the last cell.
inline TImageProperties PlacedAt(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dx1, int32_t dy1,
                                 int32_t dx2, int32_t dy2) {
    TImageProperties p;
    p.Col1 = col1;
    p.Row1 = row1;
    p.Col2 = col2;
    p.Row2 = row2;
    p.dx1 = dx1;
    p.dy1 = dy1;
    p.dx2 = dx2;
    p.dy2 = dy2;
    return p;
}
inline Bytes ClientData() { return Esc(0, 0xF011); }
inline Bytes ClientTextBox() { return Esc(0, 0xF00D); }
// The patriarch: a group whose first shape holds the group coordinates and
// the patriarch's SP.
inline Bytes PatriarchShape(uint32_t shapeId) {
    return Box(0xF004, {Esc(0x0001, 0xF009, Bytes(16, 0)), Sp(0x0002, shapeId, 5)});
}

// A picture's property table: its store position, its name (complex data:
// UTF-16 and a zero character) and one plain property.
inline Bytes PictureOpt(uint32_t storePosition, const std::u16string& name) {
    Bytes text;
    for (char16_t c : name) text = Cat({text, W({static_cast<uint16_t>(c)})});
    text = Cat({text, W({0})});
    return Esc(0x0033, 0xF00B,
               Cat({W({0x4104}), D(storePosition), W({0xC105}), D(static_cast<uint32_t>(text.size())), W({0x03BF}),
                    D(0x00080000), text}));
}

// A picture OBJ: common object data (type 8, the id, options), clipboard
// format, picture options, end.
inline Bytes PictureObj(uint16_t id) {
    return Rec(kObj, Cat({W({0x15, 0x12, 8, id, 0x6011}), Bytes(12, 0), W({7, 2, 0xFFFF, 8, 2, 1, 0, 0})}));
}
// A comment OBJ: common object data (type 0x19), note structure, end.
inline Bytes NoteObj(uint16_t id) {
    return Rec(kObj, Cat({W({0x15, 0x12, 0x19, id, 0x4011}), Bytes(12, 0), W({0x0D, 0x16}), Bytes(22, 0), W({0, 0})}));
}
// A TXO of a text with its text and runs CONTINUE records.
inline Bytes Txo(const std::string& text) {
    Bytes chars{0};
    chars.insert(chars.end(), text.begin(), text.end());
    Bytes runs(16, 0);
    runs[8] = static_cast<uint8_t>(text.size());
    return Cat({Rec(kTxo, Cat({W({0x0212}), Bytes(8, 0), W({static_cast<uint16_t>(text.size()), 16, 0, 0})})),
                Rec(kContinue, chars), Rec(kContinue, runs)});
}

// A picture store entry: type bytes, identifier, tag, size of the picture
// record, reference count, delay, name length and reserved bytes, then the
// picture record (instance and type by kind; identifier, tag byte, bytes).
inline Bytes Bse(uint8_t type, uint16_t blipInstance, const Bytes& uid, const Bytes& picture, uint32_t refCount) {
    const Bytes blip = Esc(static_cast<uint16_t>(blipInstance << 4), static_cast<uint16_t>(0xF018 + type),
                           Cat({uid, Bytes{0xFF}, picture}));
    return Esc(static_cast<uint16_t>(type << 4 | 2), 0xF007,
               Cat({Bytes{type, type}, uid, W({0x00FF}), D(static_cast<uint32_t>(blip.size())), D(refCount), D(0),
                    D(0), blip}));
}

inline Bytes Picture(uint8_t seed, size_t size) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(seed + i * 7);
    return out;
}

// The MSODRAWINGGROUP data, cut into BIFF records of at most aPiece bytes
// whose identifiers are the given ones, then CONTINUE.
inline Bytes GroupRecords(const Bytes& data, size_t aPiece, std::initializer_list<uint16_t> ids = {kMsoDrawingGroup}) {
    Bytes out;
    size_t k = 0;
    for (size_t at = 0; at < data.size(); at += aPiece, ++k) {
        const uint16_t id = k < ids.size() ? *(ids.begin() + k) : kContinue;
        out = Cat({out, Rec(id, Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                                      data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + aPiece))))});
    }
    return out;
}

// Every row 300 twips high, every column 2560 wide, but for the sizes set.
class TTestSizes final : public TDrawingSheetSizes {
public:
    int32_t RowHeight(int32_t aRow) override { return Rows.contains(aRow) ? Rows[aRow] : 300; }
    int32_t ColWidth(int32_t aCol) override { return Cols.contains(aCol) ? Cols[aCol] : 2560; }

    std::map<int32_t, int32_t> Rows;
    std::map<int32_t, int32_t> Cols;
};

// Records read from bytes one at a time, as a sheet reads them.
class TRecordStream {
public:
    explicit TRecordStream(Bytes aBytes) : FBytes(std::move(aBytes)), FInput(FBytes) {
        ReadRecordHeader(FInput, FHeader);
    }
    std::unique_ptr<TBaseRecord> Next() { return LoadRecord(FInput, FHeader); }
    TDataInput& Input() noexcept { return FInput; }
    TRecordHeader& Header() noexcept { return FHeader; }

private:
    Bytes FBytes;
    TMemoryDataInput FInput;
    TRecordHeader FHeader;
};

// A workbook's globals (for the drawing group and embedded charts) and one
// sheet's drawing.
struct TDrawingBook {
    TWorkbookGlobals Globals;
    TTestSizes Sizes;
    TDrawing Drawing{Globals.DrawingGroup(), Sizes};

    // Loads the drawing group from its BIFF records (with an EOF after them).
    void LoadGroup(const Bytes& records) {
        TRecordStream stream(Cat({records, Eof()}));
        while (stream.Header().Id != 0x000A) {
            std::unique_ptr<TBaseRecord> record = stream.Next();
            Globals.DrawingGroup().LoadFromStream(dynamic_cast<TDrawingGroupRecord&>(*record));
        }
    }
    // Loads the drawing whose first MSODRAWING begins the records (an EOF is
    // put after them); returns the identifier of the record after it.
    uint16_t LoadDrawing(const Bytes& records) { return LoadDrawing(Drawing, records); }
    uint16_t LoadDrawing(TDrawing& aDrawing, const Bytes& records) {
        TRecordStream stream(Cat({records, Eof()}));
        std::unique_ptr<TBaseRecord> first = stream.Next();
        TSheetDrawingReader reader(stream.Input(), stream.Header(), Globals);
        aDrawing.LoadFromStream(reader, RecordAs<TDrawingRecord>(first));
        return stream.Header().Id;
    }
};

inline Bytes Saved(const TDrawing& aDrawing) {
    TMemoryDataOutput out;
    aDrawing.SaveToStream(out);
    EXPECT_EQ(aDrawing.TotalSize(), static_cast<int64_t>(out.Bytes().size())) << "TotalSize counts what is written";
    return out.Bytes();
}

inline Bytes Saved(const TDrawingGroup& aGroup) {
    TMemoryDataOutput out;
    aGroup.SaveToStream(out);
    EXPECT_EQ(aGroup.TotalSize(), static_cast<int64_t>(out.Bytes().size())) << "TotalSize counts what is written";
    return out.Bytes();
}

// The identifiers and sizes of the records of a stream.
inline std::vector<std::pair<uint16_t, size_t>> Shape(const Bytes& stream) {
    std::vector<std::pair<uint16_t, size_t>> out;
    for (const TRawRecord& r : Split(stream)) out.emplace_back(r.Id, r.Data.size());
    return out;
}

}  // namespace zoz::drawingtest

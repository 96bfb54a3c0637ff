// A worksheet whose drawing does not hold together keeps it as read: the
// drawing's records, the OBJ and TXO records found after another record
// among them too, are written back in their order; a sheet whose drawing
// is sound carries such a stray record in its place among the others.

#include <vector>

#include "WorkbookTestSupport.h"

namespace zoz::test {
namespace {

constexpr uint16_t kMsoDrawing = 0x00EC;
constexpr uint16_t kObj = 0x005D;
constexpr uint16_t kTxo = 0x01B6;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kUnknown = 0x00AC;  // no record of BIFF8: a damaged identifier

// A drawing container holding a Dg and a property table that claims 12
// bytes where its record has none left: data that does not hold together.
Bytes BadDrawing() {
    return Rec(kMsoDrawing, Cat({W({0x000F, 0xF002}), D(16),      // drawing container, 16 bytes
                                 W({0x0010, 0xF008}), D(8), D(1), D(1024),  // Dg: one shape, last id 1024
                                 W({0x0053, 0xF00B}), D(12)}));    // OPT of 12 bytes, none there
}

// A TXO of a one-character text, with its text and runs CONTINUE records.
Bytes TxoWithText() {
    return Cat({Rec(kTxo, Cat({W({0x0212}), Bytes(8, 0), W({1, 16, 0, 0})})), Rec(kContinue, Bytes{0, 'x'}),
                Rec(kContinue, Bytes(16, 0))});
}

// The records of the saved sheet, without BOF and EOF.
std::vector<TStreamRecord> SavedSheet(const Bytes& sheetRecords) {
    TWorkbook book;
    LoadStream(book, OneSheetStream(sheetRecords));
    std::vector<TStreamRecord> sheet = Sections(SaveStream(book)).at(1);
    return std::vector<TStreamRecord>(sheet.begin() + 1, sheet.end() - 1);
}

std::vector<uint16_t> IdsOf(const std::vector<TStreamRecord>& records, std::initializer_list<uint16_t> kinds) {
    std::vector<uint16_t> ids;
    for (const TStreamRecord& r : records)
        for (uint16_t kind : kinds)
            if (r.Id == kind) ids.push_back(r.Id);
    return ids;
}

TEST(KeptDrawingSheet, ObjectRecordsAfterAnotherRecordJoinTheDrawingKeptAsRead) {
    const Bytes drawing = BadDrawing();
    const Bytes records = Cat({drawing, Rec(kUnknown, Bytes(8, 0)), TxoWithText(), drawing, Window2()});
    const std::vector<TStreamRecord> saved = SavedSheet(records);
    // The drawing's records in their order, the unknown record kept too.
    EXPECT_EQ(IdsOf(saved, {kMsoDrawing, kTxo, kContinue}),
              (std::vector<uint16_t>{kMsoDrawing, kTxo, kContinue, kContinue, kMsoDrawing}));
    EXPECT_EQ(IdsOf(saved, {kUnknown}).size(), 1u);
    Bytes drawingBytes;
    for (const TStreamRecord& r : saved)
        if (r.Id == kMsoDrawing || r.Id == kTxo || r.Id == kContinue)
            drawingBytes = Cat({drawingBytes, Rec(r.Id, r.Data)});
    EXPECT_EQ(drawingBytes, Cat({drawing, TxoWithText(), drawing}));
}

// Without a drawing kept as read, an OBJ record on its own is carried with
// the records around it, before WINDOW2 as it was read.
TEST(KeptDrawingSheet, AStrayObjRecordOfASoundSheetStaysWithTheRecordsAroundIt) {
    const Bytes obj = Rec(kObj, Cat({W({0x15, 0x12, 8, 1, 0x6011}), Bytes(12, 0), W({0, 0})}));
    const std::vector<TStreamRecord> saved = SavedSheet(Cat({Rec(0x0055, W({8})), obj, Window2()}));
    std::vector<uint16_t> order;
    for (const TStreamRecord& r : saved)
        if (r.Id == 0x0055 || r.Id == kObj || r.Id == 0x023E) order.push_back(r.Id);
    EXPECT_EQ(order, (std::vector<uint16_t>{0x0055, kObj, 0x023E}));
}

}  // namespace
}  // namespace zoz::test

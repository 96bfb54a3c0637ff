// The drop-downs of an auto-filter in a sheet's drawing: the shapes and OBJ
// records they are made of, which OBJ records are auto-filter drop-downs,
// and their removal, which leaves every other object alone. A drawing kept
// as read takes neither drop-downs nor pictures and cannot follow row edits.
#include "DrawingTestSupport.h"

namespace zoz::drawingtest {
namespace {

// The OBJ of a new drop-down with object id 1: common object data (type
// 0x14, options 0x2101, 12 reserved bytes), a scroll bar (a 32-bit zero;
// value 0, minimum 0, maximum 100, increment 1, page 10, horizontal 0,
// width 16, draw flags 1) and list box data whose length word is 0x1FEE.
const Bytes kNewDropDownObj =
    Cat({W({0x15, 0x12, 0x14, 1, 0x2101}), Bytes(12, 0),          //
         W({0x0C, 0x14}), D(0), W({0, 0, 100, 1, 10, 0, 16, 1}),  //
         W({0x13, 0x1FEE}), Bytes{0, 0, 0, 0, 4, 0, 1, 3, 0, 0, 2, 0, 8, 0, 0x6C, 0, 0, 0, 0, 0}});

// The drop-down OBJ Excel wrote for a filter's first column (POI's
// 32822.xls): its own reserved bytes, scroll values and list flags, but the
// same sub-records, list flags byte 1 and drop-down kind 3 (auto-filter).
const Bytes kExcelDropDownObj =
    Cat({W({0x15, 0x12, 0x14, 2, 0x2101}), Bytes{0, 0, 0, 0, 0xD4, 0x0C, 0x4B, 0x02, 0, 0, 0, 0},
         W({0x0C, 0x14}), D(0), W({0, 0, 100, 1, 10, 0, 16, 1}),
         W({0x13, 0x1FEE}), Bytes{0, 0, 0, 0, 1, 0, 1, 3, 0, 0, 2, 0, 8, 0, 0x57, 0, 0, 0, 0, 0}});

// The same padded with eight zero bytes, as another writer leaves it
// (POI's 53984.xls).
const Bytes kPaddedDropDownObj = Cat({kExcelDropDownObj, Bytes(8, 0)});

// A data-validation list's drop-down: the same sub-records, drop-down kind 6.
Bytes ValidationDropDownObj() {
    Bytes obj = kExcelDropDownObj;
    obj[57] = 6;
    return obj;
}

// A picture's OBJ of 38 bytes.
const Bytes kPictureObj = Cat({W({0x15, 0x12, 8, 1, 0x6011}), Bytes(12, 0), W({7, 2, 0xFFFF, 8, 2, 1, 0, 0})});

bool IsDropDown(const Bytes& objData) {
    return ZOzObj(std::make_unique<TObjRecord>(kObj, TRecordData(objData))).IsAutoFilter();
}

TEST(AutoFilterDropDowns, AnObjIsADropDownByItsSubRecordsAndItsDropDownKind) {
    struct TCase {
        const char* What;
        Bytes Obj;
        bool DropDown;
    };
    const TCase cases[] = {
        {"a new drop-down", kNewDropDownObj, true},
        {"Excel's drop-down", kExcelDropDownObj, true},
        {"a padded drop-down", kPaddedDropDownObj, true},
        {"a data-validation drop-down", ValidationDropDownObj(), false},
        {"a picture", kPictureObj, false},
        {"a drop-down cut short", Bytes(kExcelDropDownObj.begin(), kExcelDropDownObj.begin() + 60), false},
    };
    for (const TCase& c : cases) EXPECT_EQ(IsDropDown(c.Obj), c.DropDown) << c.What;
}

TEST(AutoFilterDropDowns, EachColumnGetsAShapeAnchoredOnItsCellAndADropDownObj) {
    TDrawingBook book;
    book.Drawing.AddAutoFilter(4, 2, 4);
    EXPECT_EQ(book.Drawing.AutoFilterCells(), (std::vector<std::pair<int32_t, int32_t>>{{4, 2}, {4, 3}, {4, 4}}));
    EXPECT_EQ(book.Drawing.DrawingCount(), 0) << "no pictures";

    // The written drawing: each shape's drawing bytes, then its OBJ.
    const std::vector<TRawRecord> records = Split(Saved(book.Drawing));
    ASSERT_EQ(records.size(), 6u);
    for (size_t k = 0; k < 3; ++k) {
        const TRawRecord& drawing = records[2 * k];
        const TRawRecord& obj = records[2 * k + 1];
        EXPECT_EQ(drawing.Id, kMsoDrawing);
        ASSERT_EQ(obj.Id, kObj);
        Bytes expectedObj = kNewDropDownObj;
        expectedObj[6] = static_cast<uint8_t>(k + 1);  // object ids 1, 2, 3
        EXPECT_EQ(obj.Data, expectedObj) << k;
        // The shape ends the drawing bytes before its OBJ: SP (drop-down
        // type, id after the patriarch's 1024, flags), OPT, anchor (Flag 1: moves, keeps its size;
        // from its cell to the next one), client data.
        const uint16_t col = static_cast<uint16_t>(2 + k);
        const Bytes shape = Box(0xF004, {Sp(0x0C92, static_cast<uint32_t>(1025 + k), 0x0A00),
                                         Esc(0x0043, 0xF00B,
                                             Cat({W({0x007F}), D(0x01040104), W({0x00BF}), D(0x00080008), W({0x01FF}),
                                                  D(0x00080000), W({0x03BF}), D(0x00020000)})),
                                         Anchor({1, col, 0, 4, 0, static_cast<uint16_t>(col + 1), 0, 5, 0}),
                                         ClientData()});
        ASSERT_GE(drawing.Data.size(), shape.size());
        EXPECT_EQ(Bytes(drawing.Data.end() - static_cast<std::ptrdiff_t>(shape.size()), drawing.Data.end()), shape)
            << k;
    }

    // Read back, the drop-downs are the same.
    TDrawingBook reread;
    reread.LoadGroup(Saved(book.Globals.DrawingGroup()));
    reread.LoadDrawing(Saved(book.Drawing));
    EXPECT_EQ(reread.Drawing.AutoFilterCells(), book.Drawing.AutoFilterCells());
}

TEST(AutoFilterDropDowns, RemovingTheFilterRemovesOnlyItsDropDowns) {
    TDrawingBook book;
    TImageProperties box;
    box.Col1 = 1;
    box.Row1 = 1;
    box.Col2 = 3;
    box.Row2 = 4;
    book.Drawing.AddImage({}, TXlsImgTypes::xli_Bmp, box, TXlsAnchorType::at_MoveAndResize);
    book.Drawing.AddAutoFilter(0, 0, 1);
    book.Drawing.AddNewComment(box);
    ASSERT_EQ(book.Drawing.RecordCache().Dg->ShapeCount(), 5u) << "the patriarch, a picture, two drop-downs, a box";

    book.Drawing.RemoveAutoFilter();
    EXPECT_TRUE(book.Drawing.AutoFilterCells().empty());
    EXPECT_EQ(book.Drawing.DrawingCount(), 1) << "the picture stays";
    EXPECT_EQ(book.Drawing.RecordCache().Obj.Count(), 3u) << "the picture's OBJ, the box's OBJ and TXO";
    EXPECT_EQ(book.Drawing.RecordCache().Dg->ShapeCount(), 3u);
    for (const TRawRecord& r : Split(Saved(book.Drawing)))
        if (r.Id == kObj) {
            EXPECT_FALSE(IsDropDown(r.Data));
        }
}

TEST(AutoFilterDropDowns, InsertedRowsMoveTheDropDownsWithTheirCells) {
    TDrawingBook book;
    book.Drawing.AddAutoFilter(2, 0, 1);
    book.Drawing.SaveObjectCoords();
    book.Drawing.InsertAndCopyRowsAndCols(0, 2, 0, 1, 0, 0, 0, 0, {});
    EXPECT_EQ(book.Drawing.AutoFilterCells(), (std::vector<std::pair<int32_t, int32_t>>{{5, 0}, {5, 1}}));
    for (const TEscherClientAnchorRecord* anchor : book.Drawing.RecordCache().Anchor)
        if (anchor->Anchor().Flag == 1) {
            EXPECT_EQ(anchor->Anchor().Row2, 6) << "one row high, as before";
        }
}

// A drawing kept as read (here: a property table longer than its record)
// takes no new objects and cannot follow row edits; what it holds and the
// picture store stay as they were.
TEST(AutoFilterDropDowns, ADrawingKeptAsReadTakesNoObjects) {
    const Bytes records = Rec(kMsoDrawing, Box(0xF002, {Dg(1, 1, 1024), Esc(0x0053, 0xF00B, Bytes(12, 0))}));
    TDrawingBook book;
    book.LoadDrawing(records);
    ASSERT_TRUE(book.Drawing.IsKeptAsRead());
    TImageProperties box;
    box.Col2 = 2;
    box.Row2 = 2;
    const auto addImage = [&] {
        book.Drawing.AddImage({}, TXlsImgTypes::xli_Bmp, box, TXlsAnchorType::at_MoveAndResize);
    };
    EXPECT_EQ(FailureOf(addImage), "Error loading Escher record");
    EXPECT_EQ(book.Globals.DrawingGroup().GetRecordCache().BStore, nullptr) << "no picture stored";
    EXPECT_EQ(FailureOf([&] { book.Drawing.AddAutoFilter(0, 0, 1); }), "Error loading Escher record");
    EXPECT_EQ(FailureOf([&] { book.Drawing.AddNewComment(box); }), "Error loading Escher record");
    EXPECT_EQ(FailureOf([&] { book.Drawing.CheckEditable(); }), "Error loading Escher record");
    EXPECT_EQ(Saved(book.Drawing), records);
}

}  // namespace
}  // namespace zoz::drawingtest

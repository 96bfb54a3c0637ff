// Drawing records read from short annotated byte arrays: the drawing group
// with its bookkeeping and picture store, a sheet's drawing with a shape,
// its anchor, property table and client data, and the drawing data that
// does not hold together, each refused with its message.
#include "DrawingTestSupport.h"

namespace zoz::drawingtest {
namespace {

const Bytes kPngUid(16, 0xA1);
const Bytes kJpegUid(16, 0xB2);
const Bytes kPng = Picture(1, 40);
const Bytes kJpeg = Picture(2, 60);

// The Dgg: next shape id 2050, clusters + 1 = 2, 2 shapes, 1 drawing; then
// cluster 1: drawing 1, 2 shape ids used.
Bytes TwoShapeDgg() { return Esc(0, 0xF006, Cat({D(2050), D(2), D(2), D(1), D(1), D(2)})); }

// A drawing group: the Dgg, a store of two pictures (a PNG, then a JPEG,
// one reference each; the store's instance counts them), the default
// property table and the split-menu colours.
Bytes TwoPictureGroup() {
    return Box(0xF000,
               {TwoShapeDgg(), Box(0xF001, {Bse(6, 0x6E0, kPngUid, kPng, 1), Bse(5, 0x46A, kJpegUid, kJpeg, 1)}, 2),
                Esc(0x0033, 0xF00B, Cat({W({0x00BF}), D(0x00080008), W({0x0181}), D(0x08000009), W({0x01C0}),
                                         D(0x08000040)})),
                Esc(0x0040, 0xF11E, Cat({D(0x0800000D), D(0x0800000C), D(0x08000017), D(0x100000F7)}))});
}

// A sheet's drawing: Dg (drawing 1, 2 shapes, largest id 1025), the
// patriarch group with its own shape 1024 and a picture frame 1025 (shape
// type 75) whose table names store entry 2 (the JPEG) and "pic.jpg", with
// its anchor (Flag 2; column 4 + 10/1024, row 2 + 20/256 to column 6 +
// 30/1024, row 8 + 40/256) and client data, last in the drawing.
Bytes PictureDrawing(const Bytes& opt = PictureOpt(2, u"pic.jpg")) {
    return Box(0xF002, {Dg(1, 2, 1025), Box(0xF003, {PatriarchShape(1024),
                                                    Box(0xF004, {Sp(0x04B2, 1025, 0x0A00), opt,
                                                                 Anchor({2, 4, 10, 2, 20, 6, 30, 8, 40}),
                                                                 ClientData()})})});
}

// The drawing in one MSODRAWING record, the picture's OBJ after it.
Bytes PictureDrawingRecords() { return Cat({Rec(kMsoDrawing, PictureDrawing()), PictureObj(1)}); }

TEST(EscherGroup, ReadsItsBookkeepingAndAStoreOfTwoPictures) {
    TDrawingBook book;
    book.LoadGroup(GroupRecords(TwoPictureGroup(), 8224));
    const TEscherDwgGroupCache& cache = book.Globals.DrawingGroup().GetRecordCache();
    ASSERT_NE(cache.Dgg, nullptr);
    ASSERT_NE(cache.BStore, nullptr);
    EXPECT_EQ(cache.Dgg->ClusterCount(), 1u);
    EXPECT_EQ(cache.Dgg->ClusterDwg(1), 1u);
    EXPECT_EQ(cache.Dgg->NewDwgId(), 2u);
    ASSERT_EQ(cache.BStore->EntryCount(), 2);
    EXPECT_EQ(Bytes(cache.BStore->Entry(1)->Uid().begin(), cache.BStore->Entry(1)->Uid().end()), kPngUid);
    EXPECT_EQ(cache.BStore->Entry(2)->RefCount(), 1u);
    const TStoredPicture jpeg = cache.BStore->Entry(2)->Picture();
    EXPECT_EQ(jpeg.Type, TXlsImgTypes::xli_Jpeg);
    EXPECT_EQ(jpeg.Data, kJpeg);
    EXPECT_EQ(cache.BStore->FindByUid(kJpegUid), cache.BStore->Entry(2));
    EXPECT_EQ(cache.BStore->FindByUid(Bytes(16, 0)), nullptr);
    EXPECT_EQ(book.Globals.DrawingGroup().Records()->ContainedRecords().Count(), 4u);
    EXPECT_EQ(Saved(book.Globals.DrawingGroup()), GroupRecords(TwoPictureGroup(), 8224));
}

TEST(EscherDrawing, ReadsAShapeWithItsAnchorNameAndPicture) {
    TDrawingBook book;
    book.LoadGroup(GroupRecords(TwoPictureGroup(), 8224));
    EXPECT_EQ(book.LoadDrawing(PictureDrawingRecords()), 0x000A) << "the drawing ends with the picture's OBJ";
    const TDrawing& drawing = book.Drawing;
    ASSERT_EQ(drawing.DrawingCount(), 1);
    EXPECT_EQ(drawing.GetDrawingName(0), u"pic.jpg");
    EXPECT_EQ(drawing.GetAnchor(0), (TClientAnchor{2, 4, 10, 2, 20, 6, 30, 8, 40}));
    EXPECT_EQ(drawing.GetDrawingRow(0), 2);
    const TStoredPicture picture = drawing.GetDrawingFromStream(0);
    EXPECT_EQ(picture.Type, TXlsImgTypes::xli_Jpeg);
    EXPECT_EQ(picture.Data, kJpeg);
    const TEscherDwgCache& cache = drawing.RecordCache();
    EXPECT_EQ(cache.Shape.Count(), 2u);
    EXPECT_EQ(cache.Anchor.Count(), 1u);
    EXPECT_EQ(cache.MaxObjId, 1);
    ASSERT_NE(cache.Dg, nullptr);
    EXPECT_EQ(cache.Dg->DwgId(), 1u);
    EXPECT_EQ(cache.Dg->MaxSpId(), 1025u);
    ASSERT_NE(drawing.FindObjId(1), nullptr);
    EXPECT_EQ(drawing.FindObjId(1)->Shape()->SP->ShapeId(), 1025u);
    EXPECT_EQ(drawing.FindObjId(2), nullptr);
    EXPECT_EQ(Saved(drawing), PictureDrawingRecords());
}

TEST(EscherDrawing, APropertyTableFindsItsNameBehindOtherComplexDataAndNamesOnlyStoredPictures) {
    // Properties: a complex one of 6 bytes, the name (complex, 8 bytes), a
    // picture at store position 9 (the store holds 2), the picture at 1.
    const Bytes opt = Esc(0x0043, 0xF00B,
                          Cat({W({0x8145}), D(6), W({0xC380}), D(8), W({0x4104}), D(9), W({0x4186}), D(1),
                               Bytes(6, 0xEE), W({'P', 'i', 'c', 0})}));
    TDrawingBook book;
    book.LoadGroup(GroupRecords(TwoPictureGroup(), 8224));
    book.LoadDrawing(Cat({Rec(kMsoDrawing, PictureDrawing(opt)), PictureObj(1)}));
    ASSERT_EQ(book.Drawing.DrawingCount(), 1);
    EXPECT_EQ(book.Drawing.GetDrawingName(0), u"Pic");
    EXPECT_EQ(book.Drawing.GetDrawingFromStream(0).Data, kPng);
}

TEST(EscherDrawing, ATableNamingTwoPicturesIsNoSinglePicture) {
    const Bytes opt = Esc(0x0023, 0xF00B, Cat({W({0x4104}), D(1), W({0x4186}), D(2)}));
    TDrawingBook book;
    book.LoadGroup(GroupRecords(TwoPictureGroup(), 8224));
    book.LoadDrawing(Cat({Rec(kMsoDrawing, PictureDrawing(opt)), PictureObj(1)}));
    ASSERT_EQ(book.Drawing.DrawingCount(), 1);
    EXPECT_EQ(FailureOf([&] { book.Drawing.GetDrawingFromStream(0); }), "Error processing Escher record");
    EXPECT_EQ(FailureOf([&] { book.Drawing.ClearImage(0); }), "Error processing Escher record");
}

TEST(EscherGroup, AGroupCutShortIsNotFullyLoaded) {
    TDrawingBook book;
    const Bytes group = TwoPictureGroup();
    book.LoadGroup(Rec(kMsoDrawingGroup, Bytes(group.begin(), group.begin() + 100)));
    EXPECT_EQ(FailureOf([&] { book.Globals.DrawingGroup().EndLoad(); }), "Escher record is not fully loaded");
    EXPECT_EQ(FailureOf([&] { Saved(book.Globals.DrawingGroup()); }), "Escher record is not fully loaded");
    book.LoadGroup(Rec(kMsoDrawingGroup, Bytes(group.begin() + 100, group.end())));
    EXPECT_EQ(FailureOf([&] { book.Globals.DrawingGroup().EndLoad(); }), "") << "a later record completes it";
    EXPECT_EQ(Saved(book.Globals.DrawingGroup()), GroupRecords(TwoPictureGroup(), 8224, {kMsoDrawingGroup}));
}

struct TBadGroup {
    const char* What;
    Bytes Group;
    const char* Message;
};

TEST(EscherGroup, DataThatDoesNotHoldTogetherIsRefused) {
    const TBadGroup cases[] = {
        {"a second picture store", Box(0xF000, {TwoShapeDgg(), Box(0xF001, {}), Box(0xF001, {})}),
         "Error loading Escher record. Duplicated BStore"},
        {"a second Dgg", Box(0xF000, {TwoShapeDgg(), TwoShapeDgg()}), "Error loading Escher record. Duplicated Dgg"},
        {"a Dgg without its 16 bytes", Box(0xF000, {Esc(0, 0xF006, Bytes(12, 0))}), "Error loading Escher record"},
        {"a store entry without its 36-byte header", Box(0xF000, {Box(0xF001, {Esc(0x0062, 0xF007, Bytes(20))})}),
         "Error loading Escher record"},
        {"bytes after the group", Cat({Box(0xF000, {TwoShapeDgg()}), Bytes(8, 0)}), "Error loading Escher record"},
        {"client data in the group", Box(0xF000, {ClientData()}), "The file has an usupported drawing record"},
    };
    for (const TBadGroup& c : cases) {
        TDrawingBook book;
        EXPECT_EQ(FailureOf([&] { book.LoadGroup(Rec(kMsoDrawingGroup, c.Group)); }), c.Message) << c.What;
        EXPECT_TRUE(book.Globals.DrawingGroup().IsEmpty()) << c.What;
    }
}

struct TBadDrawing {
    const char* What;
    Bytes Records;
    // How many bytes of Records belong to the drawing: the rest is the
    // record that ends it.
    size_t Kept;
};

// Drawing data that does not hold together does not refuse the sheet: the
// drawing keeps what it read, offers no pictures, and writes it back as read.
TEST(EscherDrawing, DataThatDoesNotHoldTogetherIsKeptAsRead) {
    const Bytes dg = Dg(1, 1, 1024);
    const Bytes twoShapes = Box(0xF002, {dg, Box(0xF003, {Box(0xF004, {Sp(0x04B2, 1025, 0x0A00), ClientData()}),
                                                         Box(0xF004, {Sp(0x04B2, 1026, 0x0A00), ClientData()})})});
    const Bytes shapeAndNote = Box(0xF002, {dg, Box(0xF003, {Box(0xF004, {Sp(0x04B2, 1025, 0x0A00), ClientData()})})});
    const TBadDrawing cases[] = {
        {"a property table longer than its record",
         Rec(kMsoDrawing, Box(0xF002, {dg, Esc(0x0053, 0xF00B, Bytes(12, 0))})), 0},
        {"complex data past the end of its table",
         Rec(kMsoDrawing, Box(0xF002, {dg, Esc(0x0013, 0xF00B, Cat({W({0x8145}), D(100), Bytes(6, 0)}))})),
         0},
        {"a child longer than its container", Rec(kMsoDrawing, Cat({W({0x000F, 0xF002}), D(16), Esc(0, 0xF008, Bytes(20))})),
         0},
        {"an anchor shorter than 18 bytes", Rec(kMsoDrawing, Box(0xF002, {dg, Esc(0, 0xF010, Bytes(8))})),
         0},
        {"a data record for the whole drawing", Rec(kMsoDrawing, dg), 0},
        {"a picture store in a sheet's drawing", Rec(kMsoDrawing, Box(0xF002, {dg, Box(0xF001, {})})),
         0},
        {"a second Dg", Rec(kMsoDrawing, Box(0xF002, {dg, dg})), 0},
        {"a second solver container", Rec(kMsoDrawing, Box(0xF002, {dg, Box(0xF005, {}), Box(0xF005, {})})),
         0},
        {"an align rule", Rec(kMsoDrawing, Box(0xF002, {dg, Box(0xF005, {Esc(0, 0xF013, Bytes(8))})})),
         0},
        {"a TXO where the client data's OBJ is due", Cat({Rec(kMsoDrawing, shapeAndNote), Txo("x")}),
         0},
        {"drawing bytes left where the client data's OBJ is due",
         Cat({Rec(kMsoDrawing, twoShapes), PictureObj(1), PictureObj(2)}), 0},
        {"another record where the drawing goes on",
         Cat({Rec(kMsoDrawing, Bytes(twoShapes.begin(), twoShapes.begin() + 40)), Rec(0x0225, W({0, 255}))}), 44},
    };
    for (const TBadDrawing& c : cases) {
        TDrawingBook book;
        book.LoadGroup(GroupRecords(TwoPictureGroup(), 8224));
        EXPECT_EQ(FailureOf([&] { book.LoadDrawing(c.Records); }), "") << c.What;
        EXPECT_TRUE(book.Drawing.IsKeptAsRead()) << c.What;
        EXPECT_EQ(book.Drawing.DrawingCount(), 0) << c.What << ": no pictures to offer";
        const size_t kept = c.Kept != 0 ? c.Kept : c.Records.size();
        EXPECT_EQ(Saved(book.Drawing), Bytes(c.Records.begin(), c.Records.begin() + kept)) << c.What;
    }
}

TEST(EscherDrawing, ASecondDrawingInOneSheetIsRefused) {
    TDrawingBook book;
    book.LoadGroup(GroupRecords(TwoPictureGroup(), 8224));
    book.LoadDrawing(PictureDrawingRecords());
    EXPECT_EQ(FailureOf([&] { book.LoadDrawing(PictureDrawingRecords()); }),
              "Error reading Excel records. File invalid");
}

}  // namespace
}  // namespace zoz::drawingtest

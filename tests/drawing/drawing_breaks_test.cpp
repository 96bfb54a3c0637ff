// How drawings are cut into BIFF records: a sheet's drawing into MSODRAWING
// records that end where a client record's OBJ or TXO follows (and go on in
// CONTINUE records past 8224 bytes), the drawing group into MSODRAWINGGROUP
// and CONTINUE records of 8224 bytes; both read back whatever their cut.
#include "DrawingTestSupport.h"

namespace zoz::drawingtest {
namespace {

// The bytes of a drawing cut after each client data and client text box
// record (found by their 8-byte headers of empty records).
std::vector<Bytes> CutAtClientRecords(const Bytes& tree) {
    const Bytes data = ClientData();
    const Bytes box = ClientTextBox();
    std::vector<Bytes> parts(1);
    for (size_t at = 0; at < tree.size(); ++at) {
        parts.back().push_back(tree[at]);
        const Bytes& part = parts.back();
        if (part.size() >= 8 && (std::equal(data.begin(), data.end(), part.end() - 8) ||
                                 std::equal(box.begin(), box.end(), part.end() - 8)))
            parts.emplace_back();
    }
    return parts;
}

// A picture shape (store entry 1), a comment box with its text box, and a
// solver container with an arc rule on the picture (shape 1025).
Bytes ThreeClientRecordDrawing(const Bytes& pictureOpt = PictureOpt(1, u"p.png")) {
    return Box(0xF002,
               {Dg(1, 3, 1026),
                Box(0xF003, {PatriarchShape(1024),
                             Box(0xF004, {Sp(0x04B2, 1025, 0x0A00), pictureOpt,
                                          Anchor({0, 1, 0, 1, 0, 3, 0, 5, 0}), ClientData()}),
                             Box(0xF004, {Sp(0x0CA2, 1026, 0x0A00), Esc(0x0013, 0xF00B, Cat({W({0x0080}), D(0)})),
                                          Anchor({3, 2, 0, 0, 0, 4, 0, 3, 0}), ClientData(), ClientTextBox()})}),
                Box(0xF005, {Esc(0, 0xF014, Cat({D(2), D(1025)}))})});
}

// A store of one picture.
Bytes OnePictureGroup(const Bytes& picture = Picture(3, 50)) {
    return Box(0xF000, {Esc(0, 0xF006, Cat({D(2051), D(2), D(3), D(1), D(1), D(3)})),
                        Box(0xF001, {Bse(6, 0x6E0, Bytes(16, 0xC3), picture, 1)}, 1)});
}

// As the drawing is written: MSODRAWING, the picture's OBJ, MSODRAWING, the
// comment's OBJ, MSODRAWING (the text box), its TXO, MSODRAWING (the solver).
Bytes Interleaved(const std::vector<Bytes>& parts) {
    return Cat({Rec(kMsoDrawing, parts[0]), PictureObj(1), Rec(kMsoDrawing, parts[1]), NoteObj(2),
                Rec(kMsoDrawing, parts[2]), Txo("Hi"), Rec(kMsoDrawing, parts[3])});
}

TEST(DrawingBreaks, ObjAndTxoRecordsComeBackWhereTheyStood) {
    const std::vector<Bytes> parts = CutAtClientRecords(ThreeClientRecordDrawing());
    ASSERT_EQ(parts.size(), 4u);
    TDrawingBook book;
    book.LoadGroup(Rec(kMsoDrawingGroup, OnePictureGroup()));
    book.LoadDrawing(Interleaved(parts));
    const TEscherDwgCache& cache = book.Drawing.RecordCache();
    EXPECT_EQ(cache.Obj.Count(), 3u) << "two client data records and a text box";
    EXPECT_EQ(cache.Blip.Count(), 1u) << "one picture";
    EXPECT_NE(cache.Solver, nullptr);
    ASSERT_NE(book.Drawing.FindObjId(2), nullptr);
    const TTXO* text = TDrawing::TextBoxOf(*book.Drawing.FindObjId(2));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Value(), u"Hi");
    EXPECT_EQ(Saved(book.Drawing), Interleaved(parts));
}

TEST(DrawingBreaks, DrawingBytesCarriedInContinueRecordsAreWrittenAsMsoDrawingRecords) {
    // As some writers store it: the bytes after an OBJ, and after a TXO's own
    // text and runs, in CONTINUE records.
    const std::vector<Bytes> parts = CutAtClientRecords(ThreeClientRecordDrawing());
    ASSERT_EQ(parts.size(), 4u);
    const Bytes read = Cat({Rec(kMsoDrawing, parts[0]), PictureObj(1), Rec(kContinue, parts[1]), NoteObj(2),
                            Rec(kMsoDrawing, parts[2]), Txo("Hi"), Rec(kContinue, parts[3])});
    TDrawingBook book;
    book.LoadGroup(Rec(kMsoDrawingGroup, OnePictureGroup()));
    book.LoadDrawing(read);
    EXPECT_EQ(TDrawing::TextBoxOf(*book.Drawing.FindObjId(2))->Value(), u"Hi");
    EXPECT_EQ(Saved(book.Drawing), Interleaved(parts));
}

TEST(DrawingBreaks, APartLongerThanOneRecordGoesOnInContinueRecords) {
    // The picture's table carries 9000 bytes of complex data: the first part
    // holds more than a record can.
    const Bytes bigOpt = Esc(0x0023, 0xF00B, Cat({W({0x4104}), D(1), W({0x8145}), D(9000), Picture(5, 9000)}));
    const std::vector<Bytes> parts = CutAtClientRecords(ThreeClientRecordDrawing(bigOpt));
    ASSERT_EQ(parts.size(), 4u);
    ASSERT_GT(parts[0].size(), 8224u);
    const Bytes head(parts[0].begin(), parts[0].begin() + 8224);
    const Bytes rest(parts[0].begin() + 8224, parts[0].end());
    const Bytes expected = Cat({Rec(kMsoDrawing, head), Rec(kContinue, rest), PictureObj(1),
                                Rec(kMsoDrawing, parts[1]), NoteObj(2), Rec(kMsoDrawing, parts[2]), Txo("Hi"),
                                Rec(kMsoDrawing, parts[3])});
    TDrawingBook book;
    book.LoadGroup(Rec(kMsoDrawingGroup, OnePictureGroup()));
    book.LoadDrawing(expected);
    EXPECT_EQ(book.Drawing.DrawingCount(), 1);
    EXPECT_EQ(Saved(book.Drawing), expected);
}

TEST(DrawingBreaks, AHeaderCutBetweenTwoMsoDrawingRecordsIsJoined) {
    const std::vector<Bytes> parts = CutAtClientRecords(ThreeClientRecordDrawing());
    const Bytes first(parts[0].begin(), parts[0].begin() + 27);
    const Bytes second(parts[0].begin() + 27, parts[0].end());
    TDrawingBook book;
    book.LoadGroup(Rec(kMsoDrawingGroup, OnePictureGroup()));
    book.LoadDrawing(Cat({Rec(kMsoDrawing, first), Rec(kMsoDrawing, second), PictureObj(1),
                          Rec(kMsoDrawing, parts[1]), NoteObj(2), Rec(kMsoDrawing, parts[2]), Txo("Hi"),
                          Rec(kMsoDrawing, parts[3])}));
    EXPECT_EQ(Saved(book.Drawing), Interleaved(parts));
}

TEST(DrawingGroupBreaks, WrittenIn8224ByteRecordsThatKeepTheIdentifiersTheyWereReadWith) {
    const Bytes group = OnePictureGroup(Picture(9, 20000));
    ASSERT_GT(group.size(), 2 * 8224u);
    struct TCase {
        const char* What;
        Bytes Read;
        Bytes Written;
    };
    const TCase cases[] = {
        {"MSODRAWINGGROUP and CONTINUE", GroupRecords(group, 8224), GroupRecords(group, 8224)},
        {"two MSODRAWINGGROUP records, then CONTINUE", GroupRecords(group, 8224, {kMsoDrawingGroup, kMsoDrawingGroup}),
         GroupRecords(group, 8224, {kMsoDrawingGroup, kMsoDrawingGroup})},
        {"one record longer than a writer makes", GroupRecords(group, 30000), GroupRecords(group, 8224)},
        {"records of 1000 bytes", GroupRecords(group, 1000), GroupRecords(group, 8224)},
    };
    for (const TCase& c : cases) {
        TDrawingBook book;
        book.LoadGroup(c.Read);
        EXPECT_EQ(Shape(Saved(book.Globals.DrawingGroup())), Shape(c.Written)) << c.What;
        EXPECT_EQ(Saved(book.Globals.DrawingGroup()), c.Written) << c.What;
        EXPECT_EQ(book.Globals.DrawingGroup().GetRecordCache().BStore->Entry(1)->Picture().Data, Picture(9, 20000))
            << c.What;
    }
}

}  // namespace
}  // namespace zoz::drawingtest

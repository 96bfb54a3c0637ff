// The pictures and comment boxes of a sheet's drawing: adding pictures to a
// workbook (the drawing group and the drawing made when missing, the store
// entry found by its MD5 digest), replacing, clearing and deleting them,
// metafiles deflated behind their stored header, copies with their own
// drawing and shape ids, anchors that follow row edits, and comment boxes
// with their text.
#include "DrawingTestSupport.h"
#include "zozGridPictures.h"

namespace zoz::drawingtest {
namespace {

// The eight-byte PNG signature followed by 100 patterned bytes. It is not a decodable image, which
// is enough here because the tests compare stored bytes and never decode pixels.
const Bytes kPng = Cat({Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, Picture(4, 100)});

// Corners are given column first, then row. The offsets inside the cells are the same for each
// picture: 100 across and 50 down for the first corner, 200 and 60 for the second. Tests that do
// sums on row heights set dy1 and dy2 to 0 afterwards.
TImageProperties At(int32_t col1, int32_t row1, int32_t col2, int32_t row2, const char16_t* name = u"") {
    TImageProperties p = PlacedAt(col1, row1, col2, row2, 100, 50, 200, 60);
    p.FileName = name;
    return p;
}

// Dereferences the store without a check, so call it only once a picture has been added or a group
// with a store loaded. Entries are numbered from 1, while the pictures of a drawing are numbered
// from 0.
const TEscherBStoreRecord& Store(TDrawingBook& book) { return *book.Globals.DrawingGroup().GetRecordCache().BStore; }

// The drawing group and the sheet's drawing as written, read back into a
// new workbook.
void Reload(TDrawingBook& from, TDrawingBook& to) {
    // The group goes first, since the pictures of the sheet refer to its store entries by number.
    to.LoadGroup(Saved(from.Globals.DrawingGroup()));
    to.LoadDrawing(Saved(from.Drawing));
}

TEST(DrawingPictures, APictureAddedToAWorkbookWithoutDrawingsMakesTheGroupAndTheDrawing) {
    TDrawingBook book;
    book.Drawing.AddImage(kPng, TXlsImgTypes::xli_Png, At(1, 2, 3, 6, u"logo.png"),
                          TXlsAnchorType::at_MoveAndDontResize);
    const TEscherDwgGroupCache& group = book.Globals.DrawingGroup().GetRecordCache();
    ASSERT_NE(group.Dgg, nullptr);
    ASSERT_NE(group.BStore, nullptr);
    EXPECT_EQ(group.BStore->EntryCount(), 1);
    EXPECT_EQ(group.BStore->Entry(1)->RefCount(), 1u);
    // Drawing 1 gets cluster 1, whose shape ids start at 1 * 1024. The patriarch takes 1024 and
    // the picture 1025, which is the highest id expected below.
    EXPECT_EQ(group.Dgg->ClusterCount(), 1u);
    EXPECT_EQ(group.Dgg->ClusterDwg(1), 1u);
    const TEscherDwgCache& cache = book.Drawing.RecordCache();
    ASSERT_NE(cache.Dg, nullptr);
    EXPECT_EQ(cache.Dg->DwgId(), 1u);
    EXPECT_EQ(cache.Dg->ShapeCount(), 2u) << "the patriarch and the picture";
    EXPECT_EQ(cache.Dg->MaxSpId(), 1025u);
    // Object ids are counted apart from shape ids and start at 1.
    EXPECT_EQ(cache.MaxObjId, 1);
    ASSERT_NE(cache.Patriarch, nullptr);

    TDrawingBook reread;
    Reload(book, reread);
    // The same checks run on the workbook as built and on its reloaded twin, so a value that lives
    // only in memory and is lost on saving fails in the second round.
    for (TDrawingBook* b : {&book, &reread}) {
        ASSERT_EQ(b->Drawing.DrawingCount(), 1);
        EXPECT_EQ(b->Drawing.GetDrawingName(0), u"logo.png");
        // Flag 2 stands for "move, don't resize". Then come column, offset, row and offset for
        // each corner, so At(1, 2, 3, 6) gives 1, 100, 2, 50 and 3, 200, 6, 60.
        EXPECT_EQ(b->Drawing.GetAnchor(0), (TClientAnchor{2, 1, 100, 2, 50, 3, 200, 6, 60}));
        const TStoredPicture picture = b->Drawing.GetDrawingFromStream(0);
        EXPECT_EQ(picture.Type, TXlsImgTypes::xli_Png);
        EXPECT_EQ(picture.Data, kPng);
    }
    // Saving what was read must give the same bytes again, for the drawing and for the group; any
    // field normalised or dropped on loading shows up here.
    EXPECT_EQ(Saved(reread.Drawing), Saved(book.Drawing));
    EXPECT_EQ(Saved(reread.Globals.DrawingGroup()), Saved(book.Globals.DrawingGroup()));
    // The drawing: one MSODRAWING ending with the picture's client data, its OBJ.
    const std::vector<TRawRecord> records = Split(Saved(book.Drawing));
    // The picture's client data is the last record of the tree, so no drawing bytes remain to be
    // written after its OBJ.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Id, kMsoDrawing);
    EXPECT_EQ(records[1], (Split(PictureObj(1))[0]));
}

TEST(DrawingPictures, TheStoreIdentifiesPicturesByTheirMd5Digest) {
    TDrawingBook book;
    const Bytes abc{'a', 'b', 'c'};
    // Three letters are no JPEG, but a bitmap type is stored as given, which lets the test use a
    // published digest. Metafiles differ: their header has to be readable.
    book.Drawing.AddImage(abc, TXlsImgTypes::xli_Jpeg, At(0, 0, 1, 1), TXlsAnchorType::at_MoveAndResize);
    // RFC 1321, appendix A.5: MD5 ("abc").
    const Bytes md5abc{0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0, 0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    const TByteSpan uid = Store(book).Entry(1)->Uid();
    EXPECT_EQ(Bytes(uid.begin(), uid.end()), md5abc);
}

TEST(DrawingPictures, TheSameBytesAddedTwiceAreStoredOnceWithTwoReferences) {
    TDrawingBook book;
    book.Drawing.AddImage(kPng, TXlsImgTypes::xli_Png, At(0, 0, 1, 1), TXlsAnchorType::at_MoveAndResize);
    // The digest matches entry 1, so only its reference count grows. The shape is new all the same
    // and takes the next id, 1026.
    book.Drawing.AddImage(kPng, TXlsImgTypes::xli_Png, At(4, 4, 5, 5), TXlsAnchorType::at_MoveAndResize);
    ASSERT_EQ(Store(book).EntryCount(), 1);
    EXPECT_EQ(Store(book).Entry(1)->RefCount(), 2u);
    EXPECT_EQ(book.Drawing.DrawingCount(), 2);
    EXPECT_EQ(book.Drawing.RecordCache().Dg->MaxSpId(), 1026u);

    // Deleting drops the shape and one reference. The remaining picture moves down to index 0,
    // which its first row, 4, confirms.
    book.Drawing.DeleteImage(0);
    EXPECT_EQ(book.Drawing.DrawingCount(), 1);
    EXPECT_EQ(Store(book).Entry(1)->RefCount(), 1u);
    EXPECT_EQ(book.Drawing.GetAnchor(0).Row1, 4) << "the second picture is left";

    // Clearing keeps the shape and its anchor but points it at a new entry holding the empty
    // picture. Entry 1 stays in the store with no references, so it keeps its number and the new
    // one becomes entry 2.
    book.Drawing.ClearImage(0);
    ASSERT_EQ(Store(book).EntryCount(), 2);
    EXPECT_EQ(Store(book).Entry(1)->RefCount(), 0u);
    EXPECT_EQ(Store(book).Entry(2)->RefCount(), 1u);
    const TStoredPicture empty = book.Drawing.GetDrawingFromStream(0);
    EXPECT_EQ(empty.Type, TXlsImgTypes::xli_Bmp);
    EXPECT_EQ(empty.Data.size(), 14u + 54u) << "the 1 x 1 bitmap as a BMP file";
    // The first 14 bytes are the BMP file header put in front on reading, so the comparison with
    // the stored bitmap starts after them.
    EXPECT_EQ(Bytes(empty.Data.begin() + 14, empty.Data.end()), EmptyPicture());

    TDrawingBook reread;
    Reload(book, reread);
    EXPECT_EQ(reread.Drawing.GetDrawingFromStream(0).Data, empty.Data);
    // One picture is left, so index 0 is the last valid one and 1 must fail rather than return a
    // stale anchor.
    EXPECT_EQ(FailureOf([&] { book.Drawing.GetAnchor(1); }), "Index out of range");
}

TEST(DrawingPictures, PicturesWithoutBytesAreTheEmptyPicture) {
    TDrawingBook book;
    book.Drawing.AddImage({}, TXlsImgTypes::xli_Png, At(0, 0, 1, 1), TXlsAnchorType::at_MoveAndResize);
    // The type passed in does not count when there are no bytes: PNG was asked for, a bitmap comes
    // back.
    EXPECT_EQ(book.Drawing.GetDrawingFromStream(0).Type, TXlsImgTypes::xli_Bmp);
    // The picture bytes start at 61: 36 bytes of fixed entry fields, the 8-byte header of the
    // picture record, then 16 bytes of identifier and one tag byte.
    EXPECT_EQ(Bytes(Store(book).Entry(1)->Data().begin() + 36 + 8 + 17, Store(book).Entry(1)->Data().end()),
              EmptyPicture()) << "stored as given, behind the identifier and tag byte";
}

// A BMP file of a 2 x 2, 24-bit bitmap: file header, 40-byte header, pixels.
Bytes BmpFile() {
    // Each pixel row is 2 * 3 = 6 bytes padded to 8, so two rows make the 16 bytes of image data.
    // With the 40-byte header the bitmap takes 56 bytes and the file 70; its pixels start at 14 +
    // 40 = 54.
    const Bytes dib = Cat({D(40), D(2), D(2), W({1, 24}), D(0), D(16), D(2834), D(2834), D(0), D(0), Picture(6, 16)});
    return Cat({W({0x4D42}), D(static_cast<uint32_t>(14 + dib.size())), D(0), D(54), dib});
}

TEST(DrawingPictures, ABmpFileIsStoredWithoutItsFileHeaderAndReadBackWithIt) {
    TDrawingBook book;
    const Bytes bmp = BmpFile();
    book.Drawing.AddImage(bmp, TXlsImgTypes::xli_Bmp, At(0, 0, 1, 1), TXlsAnchorType::at_MoveAndResize);
    const TByteSpan entry = Store(book).Entry(1)->Data();
    EXPECT_EQ(Bytes(entry.begin() + 36 + 8 + 17, entry.end()), Bytes(bmp.begin() + 14, bmp.end()));
    // The digest follows the two type bytes of the entry. It is taken before the file header is
    // cut off, so a digest computed from the stored bitmap alone would not match.
    EXPECT_EQ(Bytes(entry.begin() + 2, entry.begin() + 18), PictureDigest(bmp)) << "the digest of the bytes as given";
    const TStoredPicture picture = book.Drawing.GetDrawingFromStream(0);
    EXPECT_EQ(picture.Type, TXlsImgTypes::xli_Bmp);
    // The 14 header bytes are not in the store, so the size of 70 and the pixel offset of 54 have
    // to be worked out again on reading.
    EXPECT_EQ(picture.Data, bmp);
}

// An enhanced metafile: type, size, bounds (1, 2, 30, 40), frame (0, 0,
// 1000, 2000), then records.
Bytes Emf() {
    // Ten 4-byte fields and 60 patterned bytes, 100 in all. The four bounds and the frame all
    // differ where the test reads them, so swapped fields would be noticed.
    return Cat({D(1), D(100), D(1), D(2), D(30), D(40), D(0), D(0), D(1000), D(2000), Picture(7, 60)});
}

// A Windows metafile with its placeable header: key, handle, bounds (0, 0,
// 100, 50), units per inch, reserved, checksum; then its records.
Bytes Wmf() {
    // The header takes 4 + 12 + 4 + 2 = 22 bytes, the offset at which the test below looks for the
    // records. The checksum is left at 0, so these tests rely on it not being verified.
    return Cat({D(0x9AC6CDD7), W({0, 0, 0, 100, 50, 1440}), D(0), W({0}), Picture(8, 40)});
}

TEST(DrawingPictures, MetafilesAreDeflatedBehindTheirStoredHeader) {
    TDrawingBook book;
    book.Drawing.AddImage(Emf(), TXlsImgTypes::xli_Emf, At(0, 0, 1, 1), TXlsAnchorType::at_MoveAndResize);
    book.Drawing.AddImage(Wmf(), TXlsImgTypes::xli_Wmf, At(0, 0, 1, 1), TXlsAnchorType::at_MoveAndResize);

    // Unlike a bitmap, a metafile comes back in its stored form, header and deflated bytes
    // together; the caller has to unpack it.
    const TStoredPicture emf = book.Drawing.GetDrawingFromStream(0);
    EXPECT_EQ(emf.Type, TXlsImgTypes::xli_Emf);
    const TStoredMetafileHeader emfHeader(emf.Data);
    EXPECT_EQ(emfHeader.UncompressedSize(), Emf().size());
    EXPECT_EQ(emfHeader.BoundsRight(), 30);
    EXPECT_EQ(emfHeader.BoundsBottom(), 40);
    // The frame is in hundredths of a millimetre and the stored size in EMU, 360 to each such
    // unit, so a frame 1000 wide gives 360000.
    EXPECT_EQ(GetCardinal(emf.Data, TStoredMetafileHeader::kOffSizeCx), 1000u * 360);
    EXPECT_EQ(GetCardinal(emf.Data, TStoredMetafileHeader::kOffSizeCy), 2000u * 360);
    EXPECT_EQ(GetByte(emf.Data, TStoredMetafileHeader::kOffFilter), 0xFE);
    EXPECT_EQ(UnpackStoredMetafile(emf.Data, false), Emf());

    const TStoredPicture wmf = book.Drawing.GetDrawingFromStream(1);
    EXPECT_EQ(wmf.Type, TXlsImgTypes::xli_Wmf);
    const TStoredMetafileHeader wmfHeader(wmf.Data);
    // The size is that of the whole file, 22 + 40 = 62 bytes, although only the 40 bytes of
    // records are deflated. Code that inflates the data must not expect 62 bytes from it.
    EXPECT_EQ(wmfHeader.UncompressedSize(), Wmf().size()) << "the placeable header counted";
    EXPECT_EQ(wmfHeader.BoundsRight(), 100);
    EXPECT_EQ(wmfHeader.BoundsBottom(), 50);
    EXPECT_EQ(GetCardinal(wmf.Data, TStoredMetafileHeader::kOffSizeCx), 0x00FFF018u);
    const Bytes wmfFile = Wmf();
    const Bytes records(wmfFile.begin() + 22, wmfFile.end());
    // With true, the result has room for a 22-byte placeable header in front of the records. Only
    // the records are compared, not that header.
    const TBytes unpacked = UnpackStoredMetafile(wmf.Data, true);
    EXPECT_EQ(Bytes(unpacked.begin() + 22, unpacked.end()), records) << "deflated without the placeable header";

    // Ten bytes cannot hold the metafile header. The failure has to come before the drawing is
    // touched, so the count stays at 2.
    EXPECT_EQ(FailureOf([&] {
                  book.Drawing.AddImage(Bytes(10, 1), TXlsImgTypes::xli_Emf, At(0, 0, 1, 1),
                                        TXlsAnchorType::at_MoveAndResize);
              }),
              "Wmf file is invalid");
    EXPECT_EQ(book.Drawing.DrawingCount(), 2) << "nothing added";
}

TEST(DrawingPictures, ACopyHasItsOwnDrawingIdShapeIdsAndReferences) {
    TDrawingBook book;
    book.Drawing.AddImage(kPng, TXlsImgTypes::xli_Png, At(0, 0, 1, 1, u"a"), TXlsAnchorType::at_MoveAndResize);
    book.Drawing.AddImage(Emf(), TXlsImgTypes::xli_Emf, At(2, 2, 3, 3, u"b"), TXlsAnchorType::at_MoveAndResize);
    TTestSizes sizes;
    // The copy is built on the same drawing group as the original, so both share one picture store
    // and one table of id clusters.
    TDrawing copy(book.Globals.DrawingGroup(), sizes);
    copy.CopyFrom(book.Drawing);

    ASSERT_NE(copy.RecordCache().Dg, nullptr);
    EXPECT_EQ(copy.RecordCache().Dg->DwgId(), 2u);
    EXPECT_EQ(copy.RecordCache().Dg->ShapeCount(), 3u);
    // Shape ids must be unique in the workbook, so the copy takes cluster 2, starting at 2 * 1024
    // = 2048: the patriarch first, then the two pictures.
    EXPECT_EQ(copy.RecordCache().Dg->MaxSpId(), 2050u);
    std::vector<uint32_t> ids;
    for (const TEscherSPRecord* shape : copy.RecordCache().Shape) ids.push_back(shape->ShapeId());
    EXPECT_EQ(ids, (std::vector<uint32_t>{2048, 2049, 2050}));
    const TEscherDggRecord& dgg = *book.Globals.DrawingGroup().GetRecordCache().Dgg;
    EXPECT_EQ(dgg.ClusterCount(), 2u);
    EXPECT_EQ(dgg.ClusterDwg(2), 2u);
    // Copying adds no entries; each picture's count goes from 1 to 2.
    EXPECT_EQ(Store(book).Entry(1)->RefCount(), 2u);
    EXPECT_EQ(Store(book).Entry(2)->RefCount(), 2u);
    EXPECT_EQ(copy.GetDrawingName(1), u"b");
    EXPECT_EQ(copy.GetAnchor(1), book.Drawing.GetAnchor(1));
    // Object ids need only be unique within a sheet, so they are kept while the shape behind
    // object 2 changes from 1026 to 2050.
    EXPECT_EQ(copy.FindObjId(2)->Shape()->SP->ShapeId(), 2050u) << "the objects keep their ids";
    EXPECT_EQ(book.Drawing.RecordCache().Dg->MaxSpId(), 1026u) << "the original is unchanged";

    // Removing the copy must give back its share of the common group, both references and cluster,
    // and leave the original's untouched.
    copy.Remove();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(Store(book).Entry(1)->RefCount(), 1u);
    EXPECT_EQ(dgg.ClusterDwg(2), 0u) << "the copy's cluster is free again";
}

// A picture that moves with the cells but keeps its size: rows 3 to 5
// (offsets 0) on rows of 300 twips.
TEST(DrawingAnchors, InsertedRowsMoveAPictureThatKeepsItsSize) {
    TDrawingBook book;
    TImageProperties at = At(1, 3, 2, 5);
    at.dy1 = at.dy2 = 0;
    book.Drawing.AddImage(kPng, TXlsImgTypes::xli_Png, at, TXlsAnchorType::at_MoveAndDontResize);
    // The inserted rows push the rows down; row 5 of the sheet after the edit
    // is 600 twips high.
    book.Sizes.Rows[5] = 600;
    // Two rows go in at row 1, so the top moves from 3 to 5. The picture spans rows 3 and 4, 600
    // twips, and now fits in row 5 alone; shifting both corners by two would wrongly end it at row
    // 7. Row 5 may be resized beforehand because the bottom offset of 0 leaves it outside the
    // original span.
    book.Drawing.InsertAndCopyRowsAndCols(1, 1, 1, 2, 0, 0, 0, 0, TSheetInfo{});
    const TClientAnchor a = book.Drawing.GetAnchor(0);
    EXPECT_EQ(a.Row1, 5);
    EXPECT_EQ(a.Dy1, 0);
    EXPECT_EQ(a.Row2, 6) << "600 twips down from row 5: the height of the two rows it spanned";
    EXPECT_EQ(a.Dy2, 0);
    EXPECT_EQ(a.Col1, 1);
    EXPECT_EQ(a.Col2, 2);
}

// One row edit and the anchor expected after it. Columns stay out of it, and the first corner
// starts at offset 50, so a Dy1After of 0 means the offset was reset.
struct TAnchorEdit {
    const char* What;
    TXlsAnchorType Type;
    int32_t Row1, Row2;  // the picture's rows
    bool Insert;         // insert (else delete) aCount rows at aRow
    int32_t aRow, aCount;
    uint16_t Row1After, Dy1After, Row2After;
};

TEST(DrawingAnchors, EachCornerFollowsTheRowsByTheAnchorsFlag) {
    // With resizing, each corner shifts by itself: 3 rows inserted at 4 leave row 2 alone and move
    // row 6 to 9. A corner in a deleted row goes to the top of the first deleted row: deleting
    // rows 2 and 3 takes row 3, offset 50, to row 2, offset 0, and row 6 to 4. Without resizing,
    // the bottom follows from the top and the kept height, so it stays at 6 when the top does.
    const TAnchorEdit cases[] = {
        {"move and resize, rows inserted inside", TXlsAnchorType::at_MoveAndResize, 2, 6, true, 4, 3, 2, 50, 9},
        {"move and resize, rows inserted above", TXlsAnchorType::at_MoveAndResize, 2, 6, true, 0, 1, 3, 50, 7},
        {"move and resize, the first corner's row deleted", TXlsAnchorType::at_MoveAndResize, 3, 6, false, 2, 2, 2, 0,
         4},
        {"move and resize, rows below deleted", TXlsAnchorType::at_MoveAndResize, 3, 6, false, 8, 2, 3, 50, 6},
        {"move only, rows inserted inside", TXlsAnchorType::at_MoveAndDontResize, 2, 6, true, 4, 3, 2, 50, 6},
        {"neither, rows inserted above", TXlsAnchorType::at_DontMoveAndDontResize, 2, 6, true, 0, 3, 2, 50, 6},
    };
    for (const TAnchorEdit& c : cases) {
        // Each case gets a new workbook, since an edit changes the anchor the next case would
        // start from.
        TDrawingBook book;
        book.Drawing.AddImage(kPng, TXlsImgTypes::xli_Png, At(1, c.Row1, 2, c.Row2), c.Type);
        if (c.Insert)
            book.Drawing.InsertAndCopyRowsAndCols(c.aRow, c.aRow, c.aRow, c.aCount, 0, 0, 0, 0, TSheetInfo{});
        else
            book.Drawing.DeleteRowsAndCols(c.aRow, c.aCount, 0, 0, TSheetInfo{});
        const TClientAnchor a = book.Drawing.GetAnchor(0);
        EXPECT_EQ(a.Row1, c.Row1After) << c.What;
        EXPECT_EQ(a.Dy1, c.Dy1After) << c.What;
        EXPECT_EQ(a.Row2, c.Row2After) << c.What;
    }
}

TEST(DrawingAnchors, AnObjectThatNeitherMovesNorResizesKeepsItsPlaceWhenRowsChangeSize) {
    TDrawingBook book;
    TImageProperties at = At(1, 4, 2, 6);
    at.dy1 = at.dy2 = 0;
    book.Drawing.AddImage(kPng, TXlsImgTypes::xli_Png, at, TXlsAnchorType::at_DontMoveAndDontResize);
    // Rows 0 and 1 become twice as high: the object's place, 1200 twips
    // down, is now row 2.
    book.Sizes.Rows[0] = book.Sizes.Rows[1] = 600;
    // The place must come from before the heights changed, as the anchor still says rows 4 and 6.
    // The bottom was 6 * 300 = 1800 twips down; rows 0 and 1 now take 1200 and rows 2 and 3
    // another 600, which makes it row 4.
    book.Drawing.RestoreObjectCoords();
    const TClientAnchor a = book.Drawing.GetAnchor(0);
    EXPECT_EQ(a.Row1, 2);
    EXPECT_EQ(a.Row2, 4);
}

TEST(DrawingComments, ACommentBoxHoldsItsNoteObjAndATextBoxWithItsText) {
    TDrawingBook book;
    // The reference is to the drawing's own record, not a copy, so box and the text found through
    // it may be used only until DeleteObject below.
    TEscherClientDataRecord& box = book.Drawing.AddNewComment(At(3, 1, 5, 4));
    // A cast to a reference throws when the type is wrong, so an object of another kind ends the
    // test here.
    const auto& obj = dynamic_cast<const ZOzObj&>(*box.ClientData());
    EXPECT_EQ(obj.Id(), 1);
    EXPECT_EQ(GetWord(obj.ObjRecordOf()->Data(), ZOzObj::kOffCmoType), ZOzObj::otComment);
    EXPECT_EQ(obj.ObjRecordOf()->DataSize(), 52);
    EXPECT_EQ(book.Drawing.FindObjId(1), &box);
    EXPECT_EQ(box.Shape()->ClientAnchor->Anchor().Flag, 3) << "neither moves nor resizes";
    EXPECT_EQ(book.Drawing.DrawingCount(), 0) << "a comment box is no picture";

    TTXO* text = TDrawing::TextBoxOf(box);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Value(), u"");
    text->SetValue(u"Hello");
    EXPECT_EQ(text->Value(), u"Hello");
    // TXO with count 5 and runs of 16 bytes; the text in one CONTINUE
    // record (option 0, one byte a character), the runs in another.
    TMemoryDataOutput out;
    text->SaveToStream(out);
    const std::vector<TRawRecord> txo = Split(out.Bytes());
    ASSERT_EQ(txo.size(), 3u);
    EXPECT_EQ(GetWord(txo[0].Data, 10), 5);
    // Two runs of 8 bytes each. The second one starts at byte 8 of the last record and begins with
    // character position 5, the end of the text.
    EXPECT_EQ(GetWord(txo[0].Data, 12), 16);
    EXPECT_EQ(txo[1].Data, (Bytes{0, 'H', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(txo[2].Data.size(), 16u);
    EXPECT_EQ(GetWord(txo[2].Data, 8), 5);

    // Cyrillic letters do not fit in one byte each, which forces the two-byte form: one option
    // byte and ten bytes of text.
    text->SetValue(u"Опора");
    EXPECT_EQ(text->Value(), u"Опора");
    TMemoryDataOutput wide;
    text->SaveToStream(wide);
    EXPECT_EQ(Split(wide.Bytes())[1].Data.size(), 1u + 2 * 5) << "option 1 and UTF-16";

    // MSODRAWING ending with the client data, its OBJ; MSODRAWING of the
    // text box, its TXO with two CONTINUE records.
    const std::vector<TRawRecord> records = Split(Saved(book.Drawing));
    std::vector<uint16_t> ids;
    for (const TRawRecord& r : records) ids.push_back(r.Id);
    EXPECT_EQ(ids, (std::vector<uint16_t>{kMsoDrawing, kObj, kMsoDrawing, kTxo, kContinue, kContinue}));
    // The text box record is a bare 8-byte header; its text travels in the TXO that follows.
    EXPECT_EQ(records[2].Data.size(), 8u);

    TDrawingBook reread;
    Reload(book, reread);
    EXPECT_EQ(TDrawing::TextBoxOf(*reread.Drawing.FindObjId(1))->Value(), u"Опора");

    // The client data and the text box both count as objects in the cache, so a count of 0 shows
    // that both went with the shape.
    book.Drawing.DeleteObject(box);
    EXPECT_EQ(book.Drawing.FindObjId(1), nullptr);
    EXPECT_EQ(book.Drawing.RecordCache().Obj.Count(), 0u);
    EXPECT_EQ(book.Drawing.RecordCache().Dg->ShapeCount(), 1u) << "the patriarch is left";
}

TEST(DrawingComments, ALongTextTakesSeveralContinueRecords) {
    TDrawingBook book;
    TTXO* text = TDrawing::TextBoxOf(book.Drawing.AddNewComment(At(0, 0, 1, 1)));
    // Even at one byte a character, 10000 characters exceed the 8224 bytes a record can hold, so
    // the text has to be split when saved.
    const std::u16string long_(10000, u'x');
    text->SetValue(long_);
    EXPECT_EQ(text->Value(), long_);
    TMemoryDataOutput out;
    text->SaveToStream(out);
    for (const TRawRecord& r : Split(out.Bytes())) EXPECT_LE(r.Data.size(), 8224u);
}

}  // namespace
}  // namespace zoz::drawingtest

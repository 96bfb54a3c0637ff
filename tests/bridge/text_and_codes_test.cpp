// The bridge's own small rules: size conversion with halves to even, line
// ends in both directions, the HTML a table text may carry, metafile data
// made ready for a table, and the page header and footer codes.
#include <zlib.h>

#include "BridgeTestSupport.h"
#include "zozGridPageCodes.h"
#include "zozGridPictures.h"
#include "zozGridSizes.h"
#include "zozGridText.h"

using namespace zoz;

// A tie goes to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2; the sign makes
// no difference, as -1.5 gives -2.
TEST(GridSizes, RoundingGoesHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    // Just past the tie the nearest integer wins, so the tie test must be exact and not a
    // tolerance around one half.
    EXPECT_EQ(RoundHalfEven(2.5000001), 3);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
    EXPECT_EQ(RoundHalfEven(-1.5), -2);
    EXPECT_EQ(RoundHalfEven(2267.43), 2267);
}

// A row height divides by 15 and a column width multiplies by 7/256 before the zoom and the
// rounding: 255 / 15 is 17, 2048 * 7 / 256 is 56.
TEST(GridSizes, SheetSizesBecomePixelsAtTheZoom) {
    EXPECT_EQ(RowPixels(255, 1.0), 17);
    EXPECT_EQ(RowPixels(255, 2.0), 34);
    EXPECT_EQ(RowPixels(300, 1.0), 20);
    EXPECT_EQ(RowPixels(1770, 0.5), 59);     // 59 exactly
    EXPECT_EQ(ColPixels(3200, 1.0), 88);     // 87.5 -> 88
    EXPECT_EQ(ColPixels(2340, 1.0), 64);     // 63.98
    EXPECT_EQ(ColPixels(2267, 2.0), 124);    // 123.99
    EXPECT_EQ(ColPixels(2048, 1.0), 56);
}

// The second argument is a margin in pixels, taken off before scaling: (22 - 2) * 15 is 300.
// ColPixels turns the 2267 below back into 62, not 64, so a caller that wants the table size again
// has to add the margin itself.
TEST(GridSizes, TablePixelsBecomeSheetSizesWithoutTheMargin) {
    EXPECT_EQ(RowTwips(22, 2), 300);
    EXPECT_EQ(ColWidthUnits(64, 2), 2267);  // 62 * 256/7 = 2267.43
    EXPECT_EQ(ColWidthUnits(64, 0), 2341);  // 2340.57
    // A size equal to the margin has nothing left, which is the edge just before the clamp to 0.
    EXPECT_EQ(RowTwips(2, 2), 0);
    EXPECT_EQ(RowTwips(1, 2), 0);  // below 1 gives 0, never a negative size
    EXPECT_EQ(ColWidthUnits(0, 2), 0);
}

// With the wide flag each line feed gains a carriage return, even one that already has it, and a
// lone carriage return stays. Without the flag a CR LF pair is kept as one break, and a lone CR or
// LF becomes a pair.
TEST(GridText, SheetTextsTakeTableLineEnds) {
    struct Case {
        std::u16string Sheet;
        bool Wide;
        std::u16string Table;
    };
    const Case cases[] = {
        {u"a\nb", true, u"a\r\nb"},       {u"a\r\nb", true, u"a\r\r\nb"},  {u"a\rb", true, u"a\rb"},
        {u"a\nb", false, u"a\r\nb"},      {u"a\r\nb", false, u"a\r\nb"},   {u"a\rb", false, u"a\r\nb"},
        {u"\n\n", true, u"\r\n\r\n"},     {u"plain", true, u"plain"},      {u"", false, u""},
    };
    for (const Case& c : cases) {
        // MakeTableLineEnds edits its argument in place, so it works on a copy and the failure
        // message can still show the sheet text.
        std::u16string text = c.Sheet;
        MakeTableLineEnds(text, c.Wide);
        EXPECT_EQ(text, c.Table) << ToUtf8(c.Sheet) << " wide " << c.Wide;
    }
}

// A CR LF pair counts as one break and a lone CR as another. This does not undo the wide direction
// for every text: a CR LF becomes CR CR LF there and comes back as two line feeds.
TEST(GridText, TableTextsTakeSheetLineEnds) {
    EXPECT_EQ(SheetLineEnds(u"a\r\nb"), u"a\nb");
    EXPECT_EQ(SheetLineEnds(u"a\rb"), u"a\nb");
    EXPECT_EQ(SheetLineEnds(u"a\r\r\nb"), u"a\n\nb");
    // A CR at the very end has no following character to look at and must still become a line
    // feed.
    EXPECT_EQ(SheetLineEnds(u"a\nb\r"), u"a\nb\n");
    EXPECT_EQ(SheetLineEnds(u"no breaks"), u"no breaks");
}

TEST(GridText, HtmlBreaksAndTagsGoWhenTheTableTextIsHtml) {
    // The break tag is matched in either case and converted even though this text has no closing
    // tag.
    EXPECT_EQ(PlainTextOfHtml(u"one<br>two<BR>three"), u"one\r\ntwo\r\nthree");
    EXPECT_EQ(PlainTextOfHtml(u"<b>bold</b> &amp; &quot;q&quot;&nbsp;x"), u"bold & \"q\" x");
    // Without a closing tag the text is not HTML: "<" and entities stay.
    EXPECT_EQ(PlainTextOfHtml(u"a < b &amp; c"), u"a < b &amp; c");
    // The closing tag makes this text HTML, yet the "<" followed by a space starts no tag and must
    // survive the stripping.
    EXPECT_EQ(PlainTextOfHtml(u"<i>open</i> a < b"), u"open a < b");
    EXPECT_TRUE(IsRichText(u"{\\rtf1\\ansi x}"));
    // The marker has to stand at the very start; behind a space it does not count.
    EXPECT_FALSE(IsRichText(u" {\\rtf1"));
}

namespace {

// Builds the input for UnpackStoredMetafile: a header of kSize bytes, then the records, deflated
// or as they are. The bounds are fixed at 640 by 480, which the placeable header test reads back.
TBytes MetafileBlip(const TBytes& records, bool deflate) {
    TBytes body = records;
    if (deflate) {
        // compress2 takes the buffer's capacity in size and returns the compressed length in it.
        // The buffer therefore starts at the worst case and is cut by the second resize; without
        // that cut the stored size would count unused bytes.
        uLongf size = compressBound(static_cast<uLong>(records.size()));
        body.resize(size);
        EXPECT_EQ(compress2(body.data(), &size, records.data(), static_cast<uLong>(records.size()), 9), Z_OK);
        body.resize(size);
    }
    // Zero filling gives a defined value to header fields that are not set below.
    TBytes blip(TStoredMetafileHeader::kSize + body.size(), 0);
    std::copy(body.begin(), body.end(), blip.begin() + TStoredMetafileHeader::kSize);
    // This is the length before compression, while the stored size further down is the length of
    // the body. The two agree only when the body has the same length as the records.
    SetCardinal(blip, TStoredMetafileHeader::kOffUncompressedSize, static_cast<uint32_t>(records.size()));
    SetCardinal(blip, TStoredMetafileHeader::kOffBoundsLeft, 0);
    SetCardinal(blip, TStoredMetafileHeader::kOffBoundsTop, 0);
    SetCardinal(blip, TStoredMetafileHeader::kOffBoundsRight, 640);
    SetCardinal(blip, TStoredMetafileHeader::kOffBoundsBottom, 480);
    SetCardinal(blip, TStoredMetafileHeader::kOffStoredSize, static_cast<uint32_t>(body.size()));
    // 0 marks a deflated body and 0xFE one stored as it is, so this byte must agree with what was
    // done to the body above.
    SetByte(blip, TStoredMetafileHeader::kOffCompression, deflate ? 0 : 0xFE);
    SetByte(blip, TStoredMetafileHeader::kOffFilter, 0xFE);
    return blip;
}

}  // namespace

TEST(GridPictures, DeflatedEmfIsInflatedAndStoredEmfKept) {
    TBytes records(300);
    // The pattern wraps at 256 (index 37 gives 259, stored as 3) and repeats only after 256 bytes,
    // so shifted or missing data shows up in the comparison.
    for (size_t i = 0; i < records.size(); ++i) records[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(UnpackStoredMetafile(MetafileBlip(records, true), false), records);
    EXPECT_EQ(UnpackStoredMetafile(MetafileBlip(records, false), false), records);
}

TEST(GridPictures, WmfGetsThePlaceableHeader) {
    const TBytes records(40, 0x11);
    const TBytes wmf = UnpackStoredMetafile(MetafileBlip(records, true), true);
    // The 22-byte header precedes the 40 record bytes, 62 in all. This has to be an ASSERT because
    // the reads below, up to the std::equal, rely on that length.
    ASSERT_EQ(wmf.size(), 22 + records.size());
    EXPECT_EQ(GetCardinal(wmf, 0), 0x9AC6CDD7u);
    EXPECT_EQ(GetWord(wmf, 10), 640);
    EXPECT_EQ(GetWord(wmf, 12), 480);
    EXPECT_EQ(GetWord(wmf, 14), 96);
    // The checksum is the XOR of the ten words before it, at offsets 0 to 18. The two words of the
    // key alone contribute 0xCDD7 ^ 0x9AC6 = 0x5711.
    uint16_t sum = 0;
    for (size_t off = 0; off < 20; off += 2) sum ^= GetWord(wmf, off);
    EXPECT_EQ(GetWord(wmf, 20), sum);
    EXPECT_TRUE(std::equal(records.begin(), records.end(), wmf.begin() + 22));
}

TEST(GridPictures, DamagedMetafilesRaiseTheMetafileMessage) {
    TBytes blip = MetafileBlip(TBytes(100, 0x42), true);
    // The zlib header takes two bytes, so the fourth byte of the body lies inside the compressed
    // data.
    blip[TStoredMetafileHeader::kSize + 3] ^= 0xFF;
    try {
        UnpackStoredMetafile(blip, true);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Wmf file is invalid");
    }
    // A size no deflate stream of this length can hold is refused before
    // anything is allocated for it.
    TBytes huge = MetafileBlip(TBytes(10, 1), true);
    // The header now claims almost 4 GiB for ten records bytes, while deflate expands by roughly
    // 1032 to 1 at most.
    SetCardinal(huge, TStoredMetafileHeader::kOffUncompressedSize, 0xFFFFFFF0u);
    EXPECT_THROW(UnpackStoredMetafile(huge, false), Exception);
    // Shorter than its header: the engine's record message.
    EXPECT_THROW(UnpackStoredMetafile(TBytes(20, 0), false), Exception);
}

// The pixel size becomes points as size * 72 / dpi, rounded: 11 at 96 dpi is 8.25, so 8, and 20 at
// 120 dpi is 12. Black writes no colour code. Other colours hold red in the low byte, so 0x0000FF
// is written as FF0000.
TEST(GridPageCodes, FontCodeCarriesSizeNameStyleAndColour) {
    EXPECT_EQ(PageFontCode({u"Tahoma", 11, {.Bold = true}, GridColorBlack}, 96), u"&8&\"Tahoma,Bold\"");
    EXPECT_EQ(PageFontCode({u"Arial", 16, {.Bold = true, .Italic = true}, GridColorBlack}, 96),
              u"&12&\"Arial,Bold Italic\"");
    EXPECT_EQ(PageFontCode({u"Arial", 13, {.Italic = true, .Underline = true, .StrikeOut = true}, 0x0000FF}, 96),
              u"&10&\"Arial,Italic\"&U&S&KFF0000");
    EXPECT_EQ(PageFontCode({u"Courier", 20, {}, 0x00FF00}, 120), u"&12&\"Courier\"&K00FF00");
}

TEST(GridPageCodes, ItemsGoToTheirSlotsInOrder) {
    TGridPrintSettings s;
    s.HeaderFont = {u"Tahoma", 11, {.Bold = true}, GridColorBlack};
    s.FooterFont = {u"Arial", 13, {}, GridColorBlack};
    // Time and date share one slot on purpose: they are joined by a space, time first, under a
    // single font code.
    s.TimePosition = TGridPrintPosition::TopRight;
    s.DatePosition = TGridPrintPosition::TopRight;
    s.PageNumberPosition = TGridPrintPosition::BottomCenter;
    s.PagePrefix = u"Page";
    s.PageSeparator = u" of ";
    // An ampersand starts a code in these strings, so one in plain text has to be doubled, here
    // and in the title.
    s.PageSuffix = u"R&D";
    s.TitlePosition = TGridPrintPosition::TopLeft;
    s.Title = u"Loads & reactions";
    s.TitleLines = {u"first", u"second"};
    // With a title set, the first title line is left out and the others follow it.
    EXPECT_EQ(BuildPageHeader(s, 96),
              u"&L&8&\"Tahoma,Bold\"Loads && reactions\nsecond&R&8&\"Tahoma,Bold\"&T &D");
    EXPECT_EQ(BuildPageFooter(s, 96), u"&C&10&\"Arial\"Page &P of &N R&&D");
    // With an empty title the slot starts with a line break and all title lines follow, "first"
    // included.
    s.Title.clear();
    EXPECT_EQ(BuildPageHeader(s, 96), u"&L&8&\"Tahoma,Bold\"\nfirst\nsecond&R&8&\"Tahoma,Bold\"&T &D");
}

TEST(GridPageCodes, NoPositionsGiveEmptyHeaderAndFooter) {
    const TGridPrintSettings none;
    // Even the font code is left out when a slot has no items, so the result is truly empty.
    EXPECT_EQ(BuildPageHeader(none, 96), u"");
    EXPECT_EQ(BuildPageFooter(none, 96), u"");
}

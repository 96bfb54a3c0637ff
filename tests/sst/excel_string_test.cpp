// The BIFF8 string: reading across CONTINUE records, building from text,
// saving and copying.
#include <gtest/gtest.h>

#include "RecordSizeCheck.h"
#include "SstTestSupport.h"
#include "zozUXlsStrings.h"

namespace zoz::test {
namespace {

// Checks TExcelString in both directions: parsed out of a chain of records, and built from text
// and written back. The reading tests hand the constructor a cursor and a position by reference,
// then check the decoded string and also where the two were left, since the next string in the
// chain would start there. The building tests compare against hand-made bytes and feed the same
// bytes to the reading constructor. FailureOf turns a failure into its message, with an empty
// result when nothing was raised.
constexpr char16_t kOmega = u'\u03A9';

// ---- Reading across CONTINUE boundaries ----

struct TReadCase {
    const char* Name;
    // Holds the count and option byte as well as characters, except where a case cuts inside that
    // header.
    TBytes First;
    std::vector<TBytes> Continues;
    WideString Text;
    bool Wide;                 // bit 0 of the string after reading
    size_t EndRecord;          // record of the chain the cursor ends in (0 = first)
    size_t EndPos;             // cursor position in it
};

// In the first case the count is 7: four 8-bit characters fill the first record, then one option
// byte and three 16-bit characters follow, so the cursor ends in record 1 at 1 + 6 = 7. A boundary
// option byte is present only where the cut falls at the characters. When the count itself is
// split, the next record goes straight on with its high byte.
std::vector<TReadCase> ReadCases() {
    return {
        {"8-bit part then 16-bit part widens the first part",
         TBytesBuilder().W(7).B(0).Narrow(u"abcd"),
         {TBytesBuilder().B(1).Wide(u"e\u03A9f")},
         u"abcde\u03A9f", true, 1, 7},
        {"16-bit part then 8-bit part widens the second part",
         TBytesBuilder().W(5).B(1).Wide(u"\u03A9b"),
         {TBytesBuilder().B(0).Narrow(u"cde")},
         u"\u03A9bcde", true, 1, 4},
        {"8-bit parts stay 8-bit",
         TBytesBuilder().W(5).B(0).Narrow(u"ab"),
         {TBytesBuilder().B(0).Narrow(u"c"), TBytesBuilder().B(0).Narrow(u"de")},
         u"abcde", false, 2, 3},
        {"a boundary option byte with more bits than bit 0 still switches to 16-bit",
         TBytesBuilder().W(4).B(0).Narrow(u"ab"),
         {TBytesBuilder().B(0x09).Wide(u"c\u03A9")},
         u"abc\u03A9", true, 1, 5},
        {"count and option byte split over records take no option byte",
         TBytesBuilder().B(3),
         {TBytesBuilder().B(0).B(0).Narrow(u"xyz")},
         u"xyz", false, 1, 5},
        {"characters start in the next record after the header",
         TBytesBuilder().W(3).B(1),
         {TBytesBuilder().B(0).Narrow(u"xyz")},
         u"xyz", true, 1, 4},
    };
}

TEST(ExcelStringRead, CharactersAcrossContinueRecords) {
    for (const TReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.Name);
        auto rec = MakeChain(0x00FC, c.First, c.Continues);
        const TBaseRecord* cursor = rec.get();
        size_t pos = 0;
        // The constructor moves cursor and pos past the string, which is why both are plain locals
        // checked again below.
        const TExcelString s(2, cursor, pos);
        EXPECT_EQ(s.Value(), c.Text);
        EXPECT_EQ(s.StrLen(), c.Text.size());
        EXPECT_EQ((s.OptionFlags() & kStrOptWide) != 0, c.Wide);
        EXPECT_EQ(s.GetCharSize(), c.Wide ? 2 : 1);
        // Only the form matching the final width is kept.
        EXPECT_EQ(c.Wide ? s.ShortData().size() : s.WideData().size(), 0u);
        // Walks to the expected record so that the cursor can be compared by address, not by
        // content.
        const TBaseRecord* expectEnd = rec.get();
        for (size_t i = 0; i < c.EndRecord; ++i) expectEnd = expectEnd->Continue();
        EXPECT_EQ(cursor, expectEnd);
        EXPECT_EQ(pos, c.EndPos);
        // Written whole, the string is one part in its final width.
        EXPECT_EQ(SaveChecked(s).size(), 3 + c.Text.size() * (c.Wide ? 2 : 1));
    }
}

// Option 0x0C announces both extras, so a run count (2) and a block size (5) stand between the
// option byte and the characters. Each run takes four bytes. The first record ends halfway through
// the second run, and its other word, 6, opens the next record directly. Taking an option byte
// there would shift all that follows.
TEST(ExcelStringRead, RunsAndFarEastCrossBoundariesWithoutOptionByte) {
    // "ab" rich with two runs and a 5-byte far-east block, cut inside the runs
    // and inside the block.
    auto rec = MakeChain(0x00FC, TBytesBuilder().W(2).B(0x0C).W(2).C(5).Narrow(u"ab").W(0).W(3).W(1),
                         {TBytesBuilder().W(6).B(0xA1).B(0xA2), TBytesBuilder().B(0xA3).B(0xA4).B(0xA5).B(0x77)});
    const TBaseRecord* cursor = rec.get();
    size_t pos = 0;
    const TExcelString s(2, cursor, pos);
    EXPECT_EQ(s.Value(), u"ab");
    EXPECT_TRUE(s.HasRichText());
    EXPECT_TRUE(s.HasFarInfo());
    EXPECT_EQ(DecodeRTFRuns(s.RichTextFormats()), (std::vector<TRTFRun>{{0, 3}, {1, 6}}));
    EXPECT_EQ(TBytes(s.FarEastData().begin(), s.FarEastData().end()), (TBytes{0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
    EXPECT_EQ(cursor, rec->Continue()->Continue());
    // The third record supplies the last three block bytes. The 0x77 behind them belongs to
    // whatever comes next and must stay unread.
    EXPECT_EQ(pos, 3u);
    EXPECT_EQ(SaveChecked(s),
              std::vector<uint8_t>(TBytesBuilder().W(2).B(0x0C).W(2).C(5).Narrow(u"ab").W(0).W(3).W(1).W(6)
                                       .B(0xA1).B(0xA2).B(0xA3).B(0xA4).B(0xA5)));
}

// The two 0xFF bytes stand for data ahead of the string and are skipped by starting at 2. The
// string takes 1 + 1 + 6 = 8 bytes, which leaves the position at 10.
TEST(ExcelStringRead, OneByteCount) {
    auto rec = MakeChain(0x0085, TBytesBuilder().B(0xFF).B(0xFF).B(6).B(0).Narrow(u"Sheet1"));
    const TBaseRecord* cursor = rec.get();
    size_t pos = 2;
    const TExcelString s(1, cursor, pos);
    EXPECT_EQ(s.Value(), u"Sheet1");
    EXPECT_EQ(pos, 10u);
    EXPECT_EQ(s.TotalSize(), 8u);
}

struct TBadCase {
    const char* Name;
    TBytes First;
    std::vector<TBytes> Continues;
    // Start position of the read. Only the last case uses it: 9 lies beyond a record of 4 bytes.
    size_t Pos;
    const char* Message;
};

// Each case promises more than the chain holds. The run count 0xFFFF would need 262140 bytes where
// 4 are left, and the far-east size 0xFFFFFFFF has 104 bytes behind it. A 16-bit character may not
// be completed from the next record, so its lone first byte is an error too.
TEST(ExcelStringRead, DamagedStringsRaiseTheReadError) {
    const std::vector<TBadCase> cases = {
        {"characters past the record", TBytesBuilder().W(5).B(0).Narrow(u"ab"), {}, 0, "Error reading record"},
        {"characters past the chain", TBytesBuilder().W(5).B(0).Narrow(u"ab"), {TBytesBuilder().B(0).Narrow(u"c")}, 0,
         "Error reading record"},
        {"header past the record", TBytesBuilder().W(5), {}, 0, "Error reading record"},
        {"a CONTINUE without its option byte", TBytesBuilder().W(2).B(0), {TBytes{}}, 0, "Error reading record"},
        {"a 16-bit character cut by the record end", TBytesBuilder().W(2).B(1).W('a').B('b'),
         {TBytesBuilder().B(1).W('c')}, 0, "Error reading record"},
        {"runs past the chain", TBytesBuilder().W(1).B(0x08).W(0xFFFF).Narrow(u"a").C(0), {}, 0,
         "Error reading record"},
        {"a far-east size beyond the data", TBytesBuilder().W(1).B(0x04).C(0xFFFFFFFF).Narrow(u"a").C(0),
         {TBytes(100, 0)}, 0, "Error reading record"},
        {"cursor past the record end", TBytesBuilder().W(1).B(0).Narrow(u"a"), {}, 9, "Error reading record"},
    };
    for (const TBadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto rec = MakeChain(0x00FC, c.First, c.Continues);
        EXPECT_EQ(FailureOf([&] {
                      const TBaseRecord* cursor = rec.get();
                      size_t pos = c.Pos;
                      TExcelString s(2, cursor, pos);
                  }),
                  c.Message);
    }
}

// The width comes from the caller and not from the record, so it has its own message instead of
// the read error.
TEST(ExcelStringRead, CountWidthOtherThanOneOrTwoIsRefused) {
    auto rec = MakeChain(0x00FC, TBytesBuilder().W(1).B(0).Narrow(u"a"));
    EXPECT_EQ(FailureOf([&] {
                  const TBaseRecord* cursor = rec.get();
                  size_t pos = 0;
                  TExcelString s(4, cursor, pos);
              }),
              "StrLenLength should be 1 or 2");
}

// ---- Building, saving, copying ----

struct TBuildCase {
    // Width of the count field in bytes, and so also the number of leading Image bytes that vanish
    // when saving without the count.
    TStrLenLength LenBytes;
    WideString Text;
    bool ForceWide;
    TBytes Image;
};

// One character above 0xFF turns the whole string 16-bit, so the "a" beside the omega takes two
// bytes as well. 0xE9 and 0xFF still fit in 8 bits. ForceWide stores 16 bits even where 8 would
// do.
TEST(ExcelStringBuild, ImageOfText) {
    const std::vector<TBuildCase> cases = {
        {1, u"abc", false, TBytesBuilder().B(3).B(0).Narrow(u"abc")},
        {2, u"abc", false, TBytesBuilder().W(3).B(0).Narrow(u"abc")},
        {2, u"abc", true, TBytesBuilder().W(3).B(1).Wide(u"abc")},
        {2, u"a\u03A9", false, TBytesBuilder().W(2).B(1).Wide(u"a\u03A9")},
        {2, u"\u00E9\u00FF", false, TBytesBuilder().W(2).B(0).B(0xE9).B(0xFF)},
        {1, u"", false, TBytesBuilder().B(0).B(0)},
    };
    for (const TBuildCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Text));
        const TExcelString s(c.LenBytes, c.Text, c.ForceWide);
        EXPECT_EQ(s.Value(), c.Text);
        EXPECT_FALSE(s.HasRichText());
        EXPECT_FALSE(s.HasFarInfo());
        EXPECT_EQ(SaveChecked(s), std::vector<uint8_t>(c.Image));

        // Without the count field.
        TMemoryDataOutput noLen;
        // Only the count goes and the option byte stays: "abc" with a two-byte count shrinks from
        // 6 bytes to 4.
        s.SaveToStream(noLen, false);
        EXPECT_EQ(noLen.Bytes(), std::vector<uint8_t>(c.Image.begin() + c.LenBytes, c.Image.end()));

        // Into a buffer at an offset, the same bytes; the rest untouched.
        TBytes buf(c.Image.size() + 3, 0xEE);
        s.CopyToPtr(buf, 2);
        EXPECT_EQ(TBytes(buf.begin() + 2, buf.end() - 1), c.Image);
        EXPECT_EQ(buf[0], 0xEE);
        EXPECT_EQ(buf.back(), 0xEE);

        // Read back, the same string.
        auto rec = MakeChain(0x0085, c.Image);
        const TBaseRecord* cursor = rec.get();
        size_t pos = 0;
        const TExcelString back(c.LenBytes, cursor, pos);
        EXPECT_EQ(back.Value(), c.Text);
        // Equal flags show that a string forced to 16 bits is not narrowed again by reading.
        EXPECT_EQ(back.OptionFlags(), s.OptionFlags());
        EXPECT_EQ(pos, c.Image.size());
    }
}

// The full image is 2 + 1 + 6 = 9 bytes and cannot fit in 8. Without the count it is 7, which from
// offset 1 fills the buffer to its last byte.
TEST(ExcelStringBuild, CopyToPtrRefusesTooSmallABuffer) {
    const TExcelString s(2, u"abcdef");
    TBytes buf(8, 0);
    EXPECT_EQ(FailureOf([&] { s.CopyToPtr(buf, 0); }), "Error reading record");
    EXPECT_EQ(FailureOf([&] { s.CopyToPtr(buf, 1, false); }), "");
}

TEST(ExcelStringBuild, CountLimits) {
    EXPECT_EQ(FailureOf([] { TExcelString s(1, WideString(255, u'x')); }), "");
    EXPECT_EQ(FailureOf([] { TExcelString s(1, WideString(256, u'x')); }), "Invalid String record");
    EXPECT_EQ(FailureOf([] { TExcelString s(2, WideString(65535, u'x')); }), "");
    // A longer text would wrap the 16-bit count and corrupt the record.
    EXPECT_EQ(FailureOf([] { TExcelString s(2, WideString(65536, u'x')); }), "Invalid String record");
}

// Building with width 3 raises nothing; the width is checked when the count has to be written, on
// both output paths.
TEST(ExcelStringBuild, SavingWithABadCountWidthFails) {
    const TExcelString s(3, u"abc");
    TMemoryDataOutput out;
    EXPECT_EQ(FailureOf([&] { s.SaveToStream(out); }), "StrLenLength should be 1 or 2");
    // Ten bytes are more than the string needs, so the failure can only come from the width.
    TBytes buf(10);
    EXPECT_EQ(FailureOf([&] { s.CopyToPtr(buf, 0); }), "StrLenLength should be 1 or 2");
}

// The source string is cut before its last character and carries a run and a far-east block, so
// the copy has to take over the widened text and both extras.
TEST(ExcelStringCopy, CopySavesTheSameBytes) {
    auto rec = MakeChain(0x00FC, TBytesBuilder().W(3).B(0x0C).W(1).C(2).Narrow(u"ab"),
                         {TBytesBuilder().B(1).W(kOmega).W(1).W(5).B(9).B(8)});
    const TBaseRecord* cursor = rec.get();
    size_t pos = 0;
    const TExcelString original(2, cursor, pos);
    const TExcelString copy = original;
    EXPECT_EQ(copy.Value(), u"ab\u03A9");
    EXPECT_EQ(SaveChecked(copy), SaveChecked(original));
    TBytes appended;
    copy.AppendTo(appended);
    EXPECT_EQ(std::vector<uint8_t>(appended), SaveChecked(original));
}

}  // namespace
}  // namespace zoz::test

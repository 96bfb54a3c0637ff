/*
 * Checks how font records are built from a cell font, read back, and kept in a list that shares
 * equal entries. Single-record tests compare exact bytes or send a TCellFont through
 * CreateFromCellFont and ToCellFont; list tests go through Add and AddFont and compare returned
 * indexes, counts and size totals. Two builders supply input: one gives a plain cell font, the
 * other a record with 8-bit name characters, a form CreateFromCellFont does not write here.
 */
#include <gtest/gtest.h>

#include "formats_support.h"
#include "zozUXlsFont.h"

using namespace zoz;
using namespace zoz::test;

namespace {

using enum TCellFontStyle;

// Size20 counts twentieths of a point, so the default 200 is 10 points. Varying it gives fonts
// that differ in one field.
TCellFont Arial(uint16_t size20 = 200) {
    TCellFont f;
    f.Name = u"Arial";
    f.Size20 = size20;
    f.ColorIndex = ColorIndexAutomaticFont;
    f.Family = 2;
    f.CharSet = 0;
    return f;
}

TBytes DataOf(const TBaseRecord& r) { return TBytes(r.Data().begin(), r.Data().end()); }

// A FONT record as a file stores it: the name in 8-bit characters.
std::unique_ptr<TFontRecord> LoadedFont(uint16_t height, uint16_t options, uint16_t color, uint16_t weight,
                                        uint16_t escapement, uint8_t underline, std::string_view name,
                                        uint8_t reserved = 0) {
    // Position alone tells the fields apart, so the order of the puts is the layout: five words
    // and four bytes make 14 bytes, then come the name length, a flag byte and the characters.
    TBytes d;
    PutWord(d, height);
    PutWord(d, options);
    PutWord(d, color);
    PutWord(d, weight);
    PutWord(d, escapement);
    PutByte(d, underline);
    PutByte(d, 2);  // family
    PutByte(d, 238);  // character set
    PutByte(d, reserved);
    // One byte holds the length, so a name of 256 characters would be stored as length 0.
    PutByte(d, static_cast<uint8_t>(name.size()));
    // Flag 0 means one byte per character. Records built from a cell font carry 1 here and two
    // bytes per character.
    PutByte(d, 0);
    for (char c : name) PutByte(d, static_cast<uint8_t>(c));
    return std::make_unique<TFontRecord>(xlr_FONT, std::move(d));
}

}  // namespace

TEST(FontRecord, CreateFromCellFontWritesTheLayout) {
    TCellFont f;
    // U+0141 has the low byte of 'A', so a dropped high byte would show in the last expected byte.
    f.Name = u"Tahoma\u0141";
    f.Size20 = 0x0118;
    f.ColorIndex = 3;
    f.Style = {flsBold, flsItalic, flsStrikeOut, flsSuperscript};
    f.Underline = TCellUnderline::fu_DoubleAccounting;
    f.Family = 0x22;
    f.CharSet = 0xEE;
    const std::unique_ptr<TFontRecord> r = TFontRecord::CreateFromCellFont(f);
    // Words are stored low byte first. Options 0x0A is italic 0x02 plus strikeout 0x08, colour
    // index 3 is stored as 3 + 7 = 10, and bold becomes weight 0x02BC, which is 700.
    const TBytes expected = {0x18, 0x01, 0x0A, 0x00, 0x0A, 0x00, 0xBC, 0x02, 0x01, 0x00, 0x22, 0x22, 0xEE, 0x00,
                             7,    1,    'T',  0,    'a',  0,    'h',  0,    'o',  0,    'm',  0,    'a',  0,
                             0x41, 0x01};
    EXPECT_EQ(r->Id(), xlr_FONT);
    EXPECT_EQ(DataOf(*r), expected);
    // 16 bytes come before the name, so 7 characters give 16 + 14 = 30.
    EXPECT_EQ(r->DataSize(), 16 + 2 * f.Name.size());
}

TEST(FontRecord, CellFontRoundTrips) {
    const struct {
        TCellFontStyles style;
        TCellUnderline underline;
    } cases[] = {
        {{}, TCellUnderline::fu_None},
        {{flsBold}, TCellUnderline::fu_Single},
        {{flsItalic, flsStrikeOut}, TCellUnderline::fu_Double},
        {{flsSuperscript}, TCellUnderline::fu_SingleAccounting},
        {{flsSubscript, flsBold}, TCellUnderline::fu_DoubleAccounting},
    };
    for (const auto& c : cases) {
        TCellFont f = Arial(240);
        f.Style = c.style;
        f.Underline = c.underline;
        f.ColorIndex = 12;
        const TCellFont back = TFontRecord::CreateFromCellFont(f)->ToCellFont();
        // The whole font is compared, so a field lost in either direction fails the case. Each
        // case has its own underline value, which is enough to name it.
        EXPECT_EQ(back, f) << static_cast<int>(c.underline);
    }
}

TEST(FontRecord, SubscriptWinsOverSuperscript) {
    TCellFont f = Arial();
    f.Style = {flsSuperscript, flsSubscript};
    const std::unique_ptr<TFontRecord> r = TFontRecord::CreateFromCellFont(f);
    // One escapement word serves both styles, 1 for superscript and 2 for subscript, so a font
    // with both has to give one up.
    EXPECT_EQ(GetWord(r->Data(), TFontRecord::kOffEscapement), 2);
    EXPECT_EQ(r->Style(), TCellFontStyles{flsSubscript});
}

TEST(FontRecord, ToCellFontReadsLoadedRecords) {
    // Weights other than 700 are not bold; unknown underline codes are none;
    // option bits the engine never sets are ignored.
    const struct {
        uint16_t options, weight, escapement;
        uint8_t underline;
        TCellFontStyles style;
        TCellUnderline expectUnderline;
    } cases[] = {
        {0x0000, 400, 0, 0x00, {}, TCellUnderline::fu_None},
        {0x0001, 700, 0, 0x01, {flsBold}, TCellUnderline::fu_Single},
        {0x0000, 600, 0, 0x02, {}, TCellUnderline::fu_Double},
        {0x0000, 800, 1, 0x21, {flsSuperscript}, TCellUnderline::fu_SingleAccounting},
        {0x000A, 400, 2, 0x22, {flsItalic, flsStrikeOut, flsSubscript}, TCellUnderline::fu_DoubleAccounting},
        {0x0034, 400, 3, 0x03, {}, TCellUnderline::fu_None},
    };
    for (const auto& c : cases) {
        // Stored colour 0x7FFF has to come back as the automatic font colour, whatever the other
        // fields hold.
        const TCellFont f = LoadedFont(220, c.options, 0x7FFF, c.weight, c.escapement, c.underline, "Courier")->ToCellFont();
        EXPECT_EQ(f.Name, u"Courier");
        EXPECT_EQ(f.Size20, 220);
        EXPECT_EQ(f.ColorIndex, ColorIndexAutomaticFont);
        EXPECT_EQ(f.Style, c.style) << c.weight;
        EXPECT_EQ(f.Underline, c.expectUnderline) << static_cast<int>(c.underline);
        EXPECT_EQ(f.Family, 2);
        EXPECT_EQ(f.CharSet, 238);
    }
    const std::unique_ptr<TFontRecord> r = LoadedFont(220, 0, 10, 400, 0, 0, "X");
    EXPECT_EQ(r->ColorIndex(), 2);            // stored - 8: the palette entry
    EXPECT_EQ(r->ToCellFont().ColorIndex, 3);  // stored - 7: the colour index
}

TEST(FontRecord, NamesOf256CharactersFail) {
    TCellFont f = Arial();
    // 255 is the largest length the one-byte field can hold; the character added below makes the
    // font unstorable.
    f.Name = WideString(255, u'n');
    EXPECT_EQ(TFontRecord::CreateFromCellFont(f)->ToCellFont().Name, f.Name);
    f.Name += u'n';
    EXPECT_EQ(FailureOf([&] { TFontRecord::CreateFromCellFont(f); }), "Invalid String record");

    TFontRecordList list;
    // A refused name must leave the list as it was, with no entry and no bytes counted.
    EXPECT_EQ(FailureOf([&] { list.AddFont(f); }), "Invalid String record");
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.TotalSize(), 0);
}

TEST(FontRecordList, FontIndexesSkipFour) {
    TFontRecordList list;
    std::vector<int32_t> indexes;
    // Seven sizes, 100 to 106, make seven different fonts at positions 0 to 6. Index 4 is left
    // out, so position 4 gets index 5 and later ones are also one higher.
    for (uint16_t p = 0; p < 7; ++p) indexes.push_back(list.AddFont(Arial(static_cast<uint16_t>(100 + p))));
    EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1, 2, 3, 5, 6, 7}));
    // Equal fonts are found at their font index; nothing is added.
    EXPECT_EQ(list.AddFont(Arial(104)), 5);
    EXPECT_EQ(list.AddFont(Arial(102)), 2);
    EXPECT_EQ(list.AddFont(Arial(103)), 3);
    EXPECT_EQ(list.Count(), 7u);
    SaveChecked(list);
}

TEST(FontRecordList, OnlyFontsEqualInEveryByteMatch) {
    TFontRecordList list;
    // Loaded fonts: 8-bit name; an unused option bit; a non-zero reserved byte.
    TCellFont f = Arial();
    f.ColorIndex = 1;
    f.CharSet = 238;
    // Stored colour 8 is index 1, so this record describes the same font as f; its bytes differ in
    // the name encoding.
    list.Add(LoadedFont(200, 0, 8, 400, 0, 0, "Arial"));
    list.Add(TFontRecord::CreateFromCellFont(f));
    const int64_t size = list.TotalSize();
    // Position 1 is the answer because the comparison uses bytes: the loaded record at 0 would
    // read as an equal font but does not match.
    EXPECT_EQ(list.AddFont(f), 1);

    // Fonts the engine would write but for one option bit or the reserved byte.
    TFontRecordList other;
    other.Add(TFontRecord::CreateFromCellFont(f));
    // ToCellFont ignores this bit, yet it is enough to stop a match.
    other.Items(0)->Data()[TFontRecord::kOffOptions] |= 0x20;
    other.Add(TFontRecord::CreateFromCellFont(f));
    other.Items(1)->Data()[TFontRecord::kOffReserved] = 1;
    // Neither altered record matches, so a third one is appended at position 2.
    EXPECT_EQ(other.AddFont(f), 2);
    EXPECT_EQ(other.Count(), 3u);
    EXPECT_EQ(list.TotalSize(), size);
    SaveChecked(other);
}

/*
 * Checks cell format (XF) records: writing a TCellFormat, reading it back, sharing equal entries
 * and collecting the colours in use. A record names its font and number format by number, so
 * conversions take the font and format lists as well; writing may add entries to them and reading
 * looks entries up. The fixture holds these lists, and TXFBytes builds records with field values
 * that writing would not produce. Many fields share a word, so expected values are written as
 * shifted sums with one term per field.
 */
#include <gtest/gtest.h>

#include "formats_support.h"
#include "zozUXlsFont.h"
#include "zozUXlsFormat.h"
#include "zozUXlsXF.h"

using namespace zoz;
using namespace zoz::test;

namespace {

using enum TCellBorderStyle;

// Gives a base format that survives writing and reading unchanged, so a test can alter one part
// and compare the whole.
TCellFormat DefaultFormat() {
    TCellFormat f;
    f.Font.Name = u"Arial";
    f.Font.Size20 = 200;
    f.Font.ColorIndex = ColorIndexAutomaticFont;
    // Line colours start at 1 because index 0 would be read back as 1 and spoil whole-format
    // comparisons.
    f.Borders.Left.ColorIndex = 1;
    f.Borders.Right.ColorIndex = 1;
    f.Borders.Top.ColorIndex = 1;
    f.Borders.Bottom.ColorIndex = 1;
    f.Borders.Diagonal.ColorIndex = 1;
    f.FillPattern = {fps_None, ColorIndexAutomaticForeground, ColorIndexAutomaticBackground};
    f.VAlignment = TVCellAlignment::fva_bottom;
    f.Locked = true;
    return f;
}

// An XF record as a file may hold it, field by field.
struct TXFBytes {
    // Everything defaults to zero, so a case names just the fields it is about. Designated
    // initializers must follow declaration order, so a new field has to be placed with that in
    // mind.
    uint16_t font = 0, format = 0, protection = 0, alignment = 0, indent = 0, lineStyles = 0, sideColors = 0;
    uint32_t topBottomFill = 0;
    uint16_t fillColors = 0;

    std::unique_ptr<TXFRecord> Make() const {
        // The data starts zero-filled at full length, and the setters then write at fixed offsets,
        // so their order does not matter.
        TBytes d(TXFRecord::kDataSize);
        SetWord(d, TXFRecord::kOffFont, font);
        SetWord(d, TXFRecord::kOffFormat, format);
        SetWord(d, TXFRecord::kOffProtection, protection);
        SetWord(d, TXFRecord::kOffAlignment, alignment);
        SetWord(d, TXFRecord::kOffIndent, indent);
        SetWord(d, TXFRecord::kOffLineStyles, lineStyles);
        SetWord(d, TXFRecord::kOffSideColors, sideColors);
        // One 32-bit field packs the top, bottom and diagonal colours in 7 bits each, then the
        // diagonal style from bit 21 and the fill pattern from bit 26.
        SetCardinal(d, TXFRecord::kOffTopBottomFill, topBottomFill);
        SetWord(d, TXFRecord::kOffFillColors, fillColors);
        return std::make_unique<TXFRecord>(xlr_XF, std::move(d));
    }
};

// Each test starts with empty lists under month-first date settings. Records refer to entries of
// FFonts and FFormats, so they have to be read with the same lists they were written with.
class CellFormats : public ::testing::Test {
protected:
    TUserSettingsScope FSettings{SettingsWithShortDate(u"m/d/yyyy", u'/', u':')};
    TFontRecordList FFonts;
    TFormatRecordList FFormats;
    TXFRecordList FXF;

    // The temporary record lives to the end of the full expression, long enough for the read.
    TCellFormat RoundTrip(const TCellFormat& f) {
        return TXFRecord::CreateFromFormat(f, FFonts, FFormats)->ToCellFormat(FFonts, FFormats);
    }
    TCellFormat Read(const TXFBytes& x) { return x.Make()->ToCellFormat(FFonts, FFormats); }
    void AddFonts(int count) {
        for (int i = 0; i < count; ++i) {
            TCellFont f = DefaultFormat().Font;
            // Sizes 100, 101 and so on make the fonts distinct, so a lookup at the wrong position
            // is visible.
            f.Size20 = static_cast<uint16_t>(100 + i);
            FFonts.Add(TFontRecord::CreateFromCellFont(f));
        }
    }
};

}  // namespace

TEST_F(CellFormats, CreateFromFormatWritesEveryField) {
    TCellFormat f = DefaultFormat();
    f.Format = u"0.000";
    f.HAlignment = THCellAlignment::fha_center_across_selection;
    f.VAlignment = TVCellAlignment::fva_distributed;
    f.WrapText = true;
    f.ShrinkToFit = true;
    f.Hidden = true;
    f.Parent = 7;  // never written
    f.Rotation = 0xFF;
    // 0x1B & 0x0F leaves 0x0B; bit 4 of this word belongs to shrink-to-fit, so an uncut value
    // could set it.
    f.Indent = 0x1B;  // only the low 4 bits
    f.Borders.Left = {fbs_Thin, 3};
    f.Borders.Right = {fbs_Slanted_dash_dot, 10};
    f.Borders.Top = {fbs_Double, 56};
    f.Borders.Bottom = {fbs_Hair, 57};
    f.Borders.Diagonal = {fbs_Medium_dash_dot_dot, 20};
    f.Borders.DiagonalStyle = TCellDiagonalBorder::fdb_Both;
    f.FillPattern = {19, 5, 58};
    std::unique_ptr<TXFRecord> xf = TXFRecord::CreateFromFormat(f, FFonts, FFormats);

    const TByteSpan d = xf->Data();
    // The offsets below are fixed, so a record of another size stops the test first.
    ASSERT_EQ(d.size(), 20u);
    EXPECT_EQ(xf->Id(), xlr_XF);
    EXPECT_EQ(GetWord(d, 0), 0);       // first font
    EXPECT_EQ(GetWord(d, 2), 164);     // a new FORMAT record
    EXPECT_EQ(GetWord(d, 4), 0x0003);  // locked, hidden, parent 0
    // Horizontal alignment 6, the wrap bit 8, vertical alignment 4 from bit 4, and the rotation in
    // the high byte.
    EXPECT_EQ(GetWord(d, 6), 6 + 8 + 16 * 4 + 256 * 0xFF);
    // Indent 0x0B, 16 for shrink-to-fit, and the six used-attribute flags in the top bits, all
    // set.
    EXPECT_EQ(GetWord(d, 8), 0x0B + 16 + 0xFC00);
    // Four bits per side, left in the lowest: thin 1, slanted dash dot 13, double 6, hair 7.
    EXPECT_EQ(GetWord(d, 10), 1 + (13 << 4) + (6 << 8) + (7 << 12));
    // Colours are stored as index + 7: left 3 gives 10 and right 10 gives 17. The top two bits
    // hold the diagonal direction, 3 for both.
    EXPECT_EQ(GetWord(d, 12), 10 + (17 << 7) + (3 << 14));
    // Top 56 + 7 = 63, bottom 57 + 7 = 64, diagonal 20 + 7 = 27, diagonal style 12, and pattern 19
    // stored one lower as 18.
    EXPECT_EQ(GetCardinal(d, 14), 63u + (64u << 7) + (27u << 14) + (12u << 21) + (18u << 26));
    // Fill colours get the same + 7, so 5 gives 12, but no upper limit of 64: 58 gives 65.
    EXPECT_EQ(GetWord(d, 18), 12 + (65 << 7));
    // Writing the record also put its font and its number format into the lists.
    EXPECT_EQ(FFonts.Count(), 1u);
    EXPECT_EQ(FFormats.Count(), 1u);
}

TEST_F(CellFormats, FormatsRoundTrip) {
    struct Case {
        const char* name;
        void (*change)(TCellFormat&);
    };
    // Each case changes one group of fields in the base format. Negative fill colours survive
    // because -7 and -1 are stored as 0 and 6.
    const Case cases[] = {
        {"default", [](TCellFormat&) {}},
        {"number format", [](TCellFormat& f) { f.Format = u"#,##0.00"; }},
        {"new number format", [](TCellFormat& f) { f.Format = u"0.0 \"kN\""; }},
        {"font", [](TCellFormat& f) {
             f.Font = {u"Times New Roman", 280, 10, {TCellFontStyle::flsBold, TCellFontStyle::flsItalic},
                       TCellUnderline::fu_Double, 1, 238};
         }},
        {"alignment", [](TCellFormat& f) {
             f.HAlignment = THCellAlignment::fha_right;
             f.VAlignment = TVCellAlignment::fva_justify;
             f.WrapText = true;
             f.ShrinkToFit = true;
             f.Rotation = 90;
             f.Indent = 15;
         }},
        {"protection", [](TCellFormat& f) {
             f.Locked = false;
             f.Hidden = true;
         }},
        {"borders", [](TCellFormat& f) {
             f.Borders = {{fbs_Thin, 1}, {fbs_Medium, 2}, {fbs_Dashed, 55}, {fbs_Thick, 56},
                          {fbs_Dotted, 9}, TCellDiagonalBorder::fdb_DiagUp};
         }},
        {"automatic border colours", [](TCellFormat& f) {
             // The automatic background goes to the diagonal, whose colour is stored without the
             // limit of 57 that holds for the four sides.
             f.Borders.Left = {fbs_Hair, ColorIndexAutomaticForeground};
             f.Borders.Diagonal = {fbs_Thin, ColorIndexAutomaticBackground};
         }},
        {"solid fill", [](TCellFormat& f) { f.FillPattern = {fps_Solid, 13, ColorIndexAutomaticBackground}; }},
        {"patterned fill", [](TCellFormat& f) { f.FillPattern = {19, 56, 1}; }},
        {"negative fill colours", [](TCellFormat& f) { f.FillPattern = {4, -7, -1}; }},
        // Stored values outside the enumerations are carried unchanged.
        {"values outside the enumerations", [](TCellFormat& f) {
             // 7 fills the three bits of an alignment, line styles have four bits, and pattern 64
             // is stored as 63, the most that six bits hold.
             f.HAlignment = static_cast<THCellAlignment>(7);
             f.VAlignment = static_cast<TVCellAlignment>(7);
             f.Borders.Top = {static_cast<TCellBorderStyle>(15), 4};
             f.Borders.Diagonal = {static_cast<TCellBorderStyle>(14), 4};
             f.FillPattern.Pattern = 64;
         }},
    };
    for (const Case& c : cases) {
        TCellFormat f = DefaultFormat();
        c.change(f);
        // The complete format is compared, so a change that spills into a neighbouring bit field
        // also fails.
        EXPECT_EQ(RoundTrip(f), f) << c.name;
    }
}

TEST_F(CellFormats, ColoursAreClampedOnlyForTheFourLines) {
    // Each colour becomes index + 7, cut to 7 bits; the four sides are then limited to 8 through
    // 64. Index 121 gives 128, which is cut to 0, and the side limit raises that to 8. Index 58
    // gives 65, kept for fills and the diagonal but lowered to 64 for a side.
    const struct {
        int32_t index;
        uint32_t stored;
        int32_t back;       // as a line colour
        uint32_t unclamped;
        int32_t fillBack;   // as a fill colour
        int32_t diagBack;   // as the diagonal colour
    } cases[] = {
        {0, 8, 1, 7, 0, 1},
        {1, 8, 1, 8, 1, 1},
        {56, 63, 56, 63, 56, 56},
        {57, 64, 57, 64, 57, 57},
        {58, 64, 57, 65, 58, 58},
        {-7, 8, 1, 0, -7, 1},
        {121, 8, 1, 0, -7, 1},
        {ColorIndexAutomaticFont, 64, 57, 127, 120, 120},
    };
    for (const auto& c : cases) {
        TCellFormat f = DefaultFormat();
        f.Borders.Left = {fbs_Thin, c.index};
        f.Borders.Right = {fbs_Thin, c.index};
        f.Borders.Top = {fbs_Thin, c.index};
        f.Borders.Bottom = {fbs_Thin, c.index};
        f.Borders.Diagonal = {fbs_Thin, c.index};
        f.FillPattern = {fps_Solid, c.index, c.index};
        std::unique_ptr<TXFRecord> xf = TXFRecord::CreateFromFormat(f, FFonts, FFormats);
        const TByteSpan d = xf->Data();
        // The mask drops the diagonal direction in the top two bits and leaves the left and right
        // colours.
        EXPECT_EQ(GetWord(d, 12) & 0x3FFF, c.stored | (c.stored << 7)) << c.index;
        // 21 bits cover three colours: top and bottom limited, the diagonal not.
        EXPECT_EQ(GetCardinal(d, 14) & 0x1FFFFF, c.stored | (c.stored << 7) | (c.unclamped << 14)) << c.index;
        EXPECT_EQ(GetWord(d, 18), c.unclamped | (c.unclamped << 7)) << c.index;

        const TCellFormat back = xf->ToCellFormat(FFonts, FFormats);
        for (const TCellOneBorder* b : {&back.Borders.Left, &back.Borders.Right, &back.Borders.Top, &back.Borders.Bottom})
            EXPECT_EQ(b->ColorIndex, c.back) << c.index;
        // The diagonal is stored as it comes, but reading raises it to at least 1: a stored 0
        // gives 1, where a fill colour gives -7.
        EXPECT_EQ(back.Borders.Diagonal.ColorIndex, c.diagBack) << c.index;
        EXPECT_EQ(back.FillPattern.FgColorIndex, c.fillBack) << c.index;
        EXPECT_EQ(back.FillPattern.BgColorIndex, c.fillBack) << c.index;
    }
}

TEST_F(CellFormats, LoadedRecordsReadEveryField) {
    AddFonts(1);
    TXFBytes x;
    x.format = 10;
    // Bit 0 is clear, so the cell is unlocked; bit 1 hides it, and the parent takes the upper 12
    // bits.
    x.protection = 0x0002 | (0x0ABC << 4);
    // Right alignment 3, the wrap bit, bottom alignment 2 and a rotation of 45.
    x.alignment = 0x0003 | 0x0008 | (0x2 << 4) | (45 << 8);
    // The low four bits give indent 3, and bit 4 is shrink-to-fit.
    x.indent = 0x0013;
    // Read from the lowest digit up: left 4, right 3, top 2, bottom 1.
    x.lineStyles = 0x1234;
    x.sideColors = 0x0005 | (0x0002 << 7) | (0x2 << 14);  // colours below 8 read as 1
    // Less 7 each, the colours are 2, 63 and 5. Diagonal style 11 follows, and pattern 17 reads as
    // 18.
    x.topBottomFill = 9u | (70u << 7) | (12u << 14) | (11u << 21) | (17u << 26);
    x.fillColors = 0 | (3 << 7);  // below 7: negative
    const TCellFormat f = Read(x);
    // The list has no record for id 10, so the string comes from the built-in table.
    EXPECT_EQ(f.Format, u"0.00%");
    EXPECT_FALSE(f.Locked);
    EXPECT_TRUE(f.Hidden);
    EXPECT_EQ(f.Parent, 0x0ABC);
    EXPECT_EQ(f.HAlignment, THCellAlignment::fha_right);
    EXPECT_EQ(f.VAlignment, TVCellAlignment::fva_bottom);
    EXPECT_TRUE(f.WrapText);
    EXPECT_EQ(f.Rotation, 45);
    EXPECT_EQ(f.Indent, 3);
    EXPECT_TRUE(f.ShrinkToFit);
    EXPECT_EQ(f.Borders.Left, (TCellOneBorder{fbs_Dotted, 1}));
    EXPECT_EQ(f.Borders.Right, (TCellOneBorder{fbs_Dashed, 1}));
    EXPECT_EQ(f.Borders.Top, (TCellOneBorder{fbs_Medium, 2}));
    // 63 is above the 57 that writing allows for a side: reading has a lower limit but no such
    // upper one.
    EXPECT_EQ(f.Borders.Bottom, (TCellOneBorder{fbs_Thin, 63}));
    EXPECT_EQ(f.Borders.Diagonal, (TCellOneBorder{fbs_Dash_dot_dot, 5}));
    EXPECT_EQ(f.Borders.DiagonalStyle, TCellDiagonalBorder::fdb_DiagUp);
    EXPECT_EQ(f.FillPattern, (TCellFillPattern{18, -7, -4}));
}

TEST_F(CellFormats, FontIndexFourIsSkipped) {
    // Six fonts take positions 0 to 5, which font indexes 0 to 3, 5 and 6 refer to.
    AddFonts(6);
    const struct {
        uint16_t fontIndex;
        size_t position;
    } cases[] = {{0, 0}, {3, 3}, {4, 3}, {5, 4}, {6, 5}, {7, 0}, {0xFFFF, 0}};
    // Indexes above 3 go down by one, so 4 shares position 3 with index 3. Index 7 would be
    // position 6, past the end, and falls back to the first font.
    for (const auto& c : cases) {
        TXFBytes x;
        x.font = c.fontIndex;
        const std::unique_ptr<TXFRecord> xf = x.Make();
        EXPECT_EQ(xf->GetActualFontIndex(FFonts), c.position) << c.fontIndex;
        EXPECT_EQ(xf->ToCellFormat(FFonts, FFormats).Font, FFonts.Items(c.position)->ToCellFont()) << c.fontIndex;
    }
}

TEST_F(CellFormats, AnEmptyFontListReadsADefaultFont) {
    TXFBytes x;
    x.font = 2;
    // With no font to fall back to, reading gives a default-constructed TCellFont instead of
    // failing.
    EXPECT_EQ(Read(x).Font, TCellFont{});
    FXF.Add(x.Make());
    // No font means no font colour to mark, and the zeroed record has no line styles or fill
    // pattern.
    EXPECT_EQ(FXF.GetUsedColors(57, FFonts), BooleanArray(57, false));
}

TEST_F(CellFormats, ZeroPatternIsStoredAsNoFill) {
    TCellFormat f = DefaultFormat();
    // Patterns are stored one lower, so 0 has no value of its own. It shares the stored 0 with
    // fps_None and reads back as that.
    f.FillPattern.Pattern = 0;
    const std::unique_ptr<TXFRecord> xf = TXFRecord::CreateFromFormat(f, FFonts, FFormats);
    EXPECT_EQ(xf->CellPattern(), 0);
    EXPECT_EQ(xf->ToCellFormat(FFonts, FFormats).FillPattern.Pattern, fps_None);
}

TEST_F(CellFormats, AddingTheSameFormatTwiceAddsNothing) {
    TCellFormat f = DefaultFormat();
    f.Format = u"0.0";
    f.Font.Name = u"Verdana";
    f.Borders.Bottom = {fbs_Medium, 3};
    EXPECT_EQ(FXF.AddCellFormat(DefaultFormat(), FFonts, FFormats), 0u);
    EXPECT_EQ(FXF.AddCellFormat(f, FFonts, FFormats), 1u);
    // The totals are taken before the repeated calls, so growth in any of the three lists would
    // show.
    const int64_t sizes = FXF.TotalSize() + FFonts.TotalSize() + FFormats.TotalSize();
    EXPECT_EQ(FXF.AddCellFormat(f, FFonts, FFormats), 1u);
    EXPECT_EQ(FXF.AddCellFormat(DefaultFormat(), FFonts, FFormats), 0u);
    EXPECT_EQ(FXF.Count(), 2u);
    EXPECT_EQ(FFonts.Count(), 2u);
    // The default format's empty string is built-in id 0, so "0.0" is the one that needed a
    // record.
    EXPECT_EQ(FFormats.Count(), 1u);
    EXPECT_EQ(FXF.TotalSize() + FFonts.TotalSize() + FFormats.TotalSize(), sizes);
    SaveChecked(FXF);
    SaveChecked(FFonts);
    SaveChecked(FFormats);
}

TEST_F(CellFormats, ALoadedFormatAddedBackUsuallyGivesANewXF) {
    AddFonts(1);
    TXFBytes x;
    x.protection = 1;
    x.indent = 0;  // no used-attribute flags, border colours 0
    FXF.Add(x.Make());
    const TCellFormat f = FXF.Items(0)->ToCellFormat(FFonts, FFormats);
    // Reading turns the border colours 0 into 1 and does not keep the used-attribute flags.
    // Writing then stores 8 for the colours and sets the flags, so the bytes differ from the
    // loaded record.
    EXPECT_EQ(FXF.AddCellFormat(f, FFonts, FFormats), 1u);
    // The second call finds the record the first one added.
    EXPECT_EQ(FXF.AddCellFormat(f, FFonts, FFormats), 1u);
}

TEST_F(CellFormats, FindFormatComparesAllData) {
    TXFBytes x;
    FXF.Add(x.Make());
    x.fillColors = 1;
    FXF.Add(x.Make());
    FXF.Add(x.Make());
    size_t index = 99;
    EXPECT_TRUE(FXF.FindFormat(*x.Make(), index));
    // Positions 1 and 2 hold equal data, and the first match is returned.
    EXPECT_EQ(index, 1u);
    x.fillColors = 2;
    EXPECT_FALSE(FXF.FindFormat(*x.Make(), index));
}

TEST_F(CellFormats, AFontNameTooLongAddsNothing) {
    TCellFormat f = DefaultFormat();
    // This format would need a new record, so an empty FFormats afterwards shows that the font
    // failure leaves no half-finished additions.
    f.Format = u"0.000";
    f.Font.Name = WideString(256, u'a');
    EXPECT_EQ(FailureOf([&] { FXF.AddCellFormat(f, FFonts, FFormats); }), "Invalid String record");
    EXPECT_EQ(FFonts.Count(), 0u);
    EXPECT_EQ(FFormats.Count(), 0u);
    EXPECT_EQ(FXF.Count(), 0u);
}

TEST_F(CellFormats, ReplacingAnEntryKeepsTheSizeTotalRight) {
    TXFBytes x;
    FXF.Add(x.Make());
    FXF.Add(x.Make());
    // 24 bytes instead of the usual 20, so the list must take the old size out of its total and
    // add the new one.
    TBytes longer(24);
    FXF.SetItem(1, std::make_unique<TXFRecord>(xlr_XF, longer));
    // Each size includes the 4-byte header: 20 + 4 for the first record, 24 + 4 for the replaced
    // one.
    EXPECT_EQ(FXF.TotalSize(), 24 + 28);
    SaveChecked(FXF);
}

// ---- Used colours ----

TEST_F(CellFormats, UsedColorsFollowStylesAndPatterns) {
    // Font 0 has the automatic colour and marks nothing; font 1 marks index 3. Cases that leave
    // the font at 0 therefore show just borders and fills.
    TCellFont red = DefaultFormat().Font;
    red.ColorIndex = 3;
    FFonts.Add(TFontRecord::CreateFromCellFont(DefaultFormat().Font));  // automatic: outside
    FFonts.Add(TFontRecord::CreateFromCellFont(red));

    // Colour fields hold index + 7, so 8 marks 1 and 20 marks 13. A colour counts when its line
    // has a style or the pattern uses it: stored pattern 1, solid, takes the foreground alone,
    // while 2 takes both colours.
    const struct {
        const char* name;
        TXFBytes xf;
        std::vector<size_t> marked;
    } cases[] = {
        {"nothing", {}, {}},
        {"thin black left border", {.lineStyles = 0x0001, .sideColors = 8}, {1}},
        {"border colours without styles", {.sideColors = 9 | (10 << 7), .topBottomFill = 11 | (12 << 7) | (13 << 14)}, {}},
        {"four lines", {.lineStyles = 0x1111, .sideColors = 9 | (10 << 7), .topBottomFill = 11 | (12 << 7)}, {2, 3, 4, 5}},
        {"stored line colour below 8 reads as 1", {.lineStyles = 0x0010, .sideColors = 3 << 7}, {1}},
        {"diagonal needs its own style", {.topBottomFill = (20u << 14) | (1u << 21)}, {13}},
        {"diagonal lines without a style", {.sideColors = 3 << 14, .topBottomFill = 20u << 14}, {}},
        {"pattern 0: no fill colours", {.fillColors = 20 | (21 << 7)}, {}},
        {"solid: foreground only", {.topBottomFill = 1u << 26, .fillColors = 20 | (21 << 7)}, {13}},
        {"patterned: both", {.topBottomFill = 2u << 26, .fillColors = 20 | (21 << 7)}, {13, 14}},
        {"automatic fill colours fall outside", {.topBottomFill = 2u << 26, .fillColors = 64 | (65 << 7)}, {}},
        {"fill colours 3 and 7 read as -4 (outside) and 0", {.topBottomFill = 2u << 26, .fillColors = 3 | (7 << 7)}, {0}},
        {"red font", {.font = 1}, {3}},
        {"last palette entry", {.lineStyles = 0x0100, .topBottomFill = 63}, {56}},
    };
    for (const auto& c : cases) {
        // A list per case keeps the marks of one case out of the next; the fonts are shared.
        TXFRecordList list;
        list.Add(c.xf.Make());
        // 57 slots cover indexes 0 to 56, the last being the highest palette colour, stored as 63.
        const BooleanArray used = list.GetUsedColors(57, FFonts);
        ASSERT_EQ(used.size(), 57u);
        std::vector<size_t> marked;
        for (size_t k = 0; k < used.size(); ++k)
            if (used[k]) marked.push_back(k);
        EXPECT_EQ(marked, c.marked) << c.name;
    }
}

TEST_F(CellFormats, UsedColorsCoverEveryRecordAndTheGivenCount) {
    AddFonts(1);
    // 9 - 7 marks index 2, and the solid foreground 62 - 7 in the next record marks 55.
    FXF.Add(TXFBytes{.lineStyles = 0x0001, .sideColors = 9}.Make());
    FXF.Add(TXFBytes{.topBottomFill = 1u << 26, .fillColors = 62}.Make());
    BooleanArray used = FXF.GetUsedColors(57, FFonts);
    EXPECT_TRUE(used[2]);
    EXPECT_TRUE(used[55]);
    EXPECT_EQ(std::count(used.begin(), used.end(), true), 2);
    // Ten slots end at index 9, so 55 is left out without a failure and 2 stays marked.
    used = FXF.GetUsedColors(10, FFonts);
    ASSERT_EQ(used.size(), 10u);
    EXPECT_EQ(std::count(used.begin(), used.end(), true), 1);
    EXPECT_TRUE(FXF.GetUsedColors(0, FFonts).empty());
}

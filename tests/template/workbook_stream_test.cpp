// The workbook stream of the embedded template: its records in order, the
// offsets that point into it, the settings each record carries, the fonts,
// number formats, cell formats and styles, and the zero padding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "TemplateTestUtil.h"
#include "zozUBinary.h"

using namespace templatetest;
using zoz::GetByte;
using zoz::GetCardinal;
using zoz::GetDouble;
using zoz::GetWord;

namespace {

// Name serves the failure messages; the comparisons use Id.
struct RecordKind {
    const char* Name;
    uint16_t Id;
};

// The last one of the globals has a trailing underscore because EOF is a macro of the C library.
constexpr RecordKind BOF{"BOF", 0x0809}, INTERFACEHDR{"INTERFACEHDR", 0x00E1}, MMS{"MMS", 0x00C1},
    INTERFACEEND{"INTERFACEEND", 0x00E2}, WRITEACCESS{"WRITEACCESS", 0x005C}, CODEPAGE{"CODEPAGE", 0x0042},
    DSF{"DSF", 0x0161}, EXCEL9FILE{"EXCEL9FILE", 0x01C0}, TABID{"TABID", 0x013D},
    FNGROUPCOUNT{"FNGROUPCOUNT", 0x009C}, WINDOWPROTECT{"WINDOWPROTECT", 0x0019}, PROTECT{"PROTECT", 0x0012},
    PASSWORD{"PASSWORD", 0x0013}, PROT4REV{"PROT4REV", 0x01AF}, PROT4REVPASS{"PROT4REVPASS", 0x01BC},
    WINDOW1{"WINDOW1", 0x003D}, BACKUP{"BACKUP", 0x0040}, HIDEOBJ{"HIDEOBJ", 0x008D},
    DATEMODE{"DATEMODE", 0x0022}, PRECISION{"PRECISION", 0x000E}, REFRESHALL{"REFRESHALL", 0x01B7},
    BOOKBOOL{"BOOKBOOL", 0x00DA}, FONT{"FONT", 0x0031}, FORMAT{"FORMAT", 0x041E}, XF{"XF", 0x00E0},
    STYLE{"STYLE", 0x0293}, USESELFS{"USESELFS", 0x0160}, BOUNDSHEET{"BOUNDSHEET", 0x0085},
    COUNTRY{"COUNTRY", 0x008C}, RECALCID{"RECALCID", 0x01C1}, SST{"SST", 0x00FC}, EXTSST{"EXTSST", 0x00FF},
    BOOKEXT{"BOOKEXT", 0x0863}, EOF_{"EOF", 0x000A}, INDEX{"INDEX", 0x020B}, CALCMODE{"CALCMODE", 0x000D},
    CALCCOUNT{"CALCCOUNT", 0x000C}, REFMODE{"REFMODE", 0x000F}, ITERATION{"ITERATION", 0x0011},
    DELTA{"DELTA", 0x0010}, SAVERECALC{"SAVERECALC", 0x005F}, PRINTHEADERS{"PRINTHEADERS", 0x002A},
    PRINTGRIDLINES{"PRINTGRIDLINES", 0x002B}, GRIDSET{"GRIDSET", 0x0082}, GUTS{"GUTS", 0x0080},
    DEFAULTROWHEIGHT{"DEFAULTROWHEIGHT", 0x0225}, WSBOOL{"WSBOOL", 0x0081}, HEADER{"HEADER", 0x0014},
    FOOTER{"FOOTER", 0x0015}, HCENTER{"HCENTER", 0x0083}, VCENTER{"VCENTER", 0x0084}, SETUP{"SETUP", 0x00A1},
    DEFCOLWIDTH{"DEFCOLWIDTH", 0x0055}, DIMENSIONS{"DIMENSIONS", 0x0200}, WINDOW2{"WINDOW2", 0x023E},
    SELECTION{"SELECTION", 0x001D}, PHONETIC{"PHONETIC", 0x00EF};

// Builds the full list of 94 records: 22 up to BOOKBOOL, then 4 + 8 + 21 + 6 repeated ones, then 8
// that close the globals and 25 for the sheet. The second BOF is therefore at index 69, directly
// after the first EOF.
std::vector<RecordKind> ExpectedSequence() {
    std::vector<RecordKind> s = {BOF,        INTERFACEHDR, MMS,       INTERFACEEND, WRITEACCESS, CODEPAGE,
                                 DSF,        EXCEL9FILE,   TABID,     FNGROUPCOUNT, WINDOWPROTECT, PROTECT,
                                 PASSWORD,   PROT4REV,     PROT4REVPASS, WINDOW1,   BACKUP,      HIDEOBJ,
                                 DATEMODE,   PRECISION,    REFRESHALL, BOOKBOOL};
    // The order within each of these runs matters, since other records refer to fonts and XFs by
    // their position. The tests for each kind check the contents in that order.
    s.insert(s.end(), 4, FONT);
    s.insert(s.end(), 8, FORMAT);
    s.insert(s.end(), 21, XF);
    s.insert(s.end(), 6, STYLE);
    for (const RecordKind& k : {USESELFS, BOUNDSHEET, COUNTRY, RECALCID, SST, EXTSST, BOOKEXT, EOF_, BOF, INDEX,
                                CALCMODE, CALCCOUNT, REFMODE, ITERATION, DELTA, SAVERECALC, PRINTHEADERS,
                                PRINTGRIDLINES, GRIDSET, GUTS, DEFAULTROWHEIGHT, WSBOOL, HEADER, FOOTER, HCENTER,
                                VCENTER, SETUP, DEFCOLWIDTH, DIMENSIONS, WINDOW2, SELECTION, PHONETIC, EOF_})
        s.push_back(k);
    return s;
}

// Reads and splits the workbook stream afresh for each test. Tests then pick records with All,
// which looks at the whole stream, or One, which looks at one substream and expects a single
// match.
class TemplateWorkbook : public ::testing::Test {
protected:
    void SetUp() override {
        FStream = ReadTemplateStream(u"Workbook");
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // stream of the wrong length.
        ASSERT_EQ(FStream.size(), kStreamSize);
        FRecords = WalkRecords(FStream);
    }

    // The records of one kind, in order.
    std::vector<RawRecord> All(const RecordKind& kind) const {
        // Covers both substreams, so BOF and EOF give two records each: first that of the globals,
        // then that of the sheet.
        std::vector<RawRecord> out;
        std::copy_if(FRecords.begin(), FRecords.end(), std::back_inserter(out),
                     [&](const RawRecord& r) { return r.Id == kind.Id; });
        return out;
    }

    // The only record of a kind in the substream (0 globals, 1 the sheet).
    RawRecord One(const RecordKind& kind, int substream) const {
        std::vector<RawRecord> found;
        int current = 0;
        for (const RawRecord& r : FRecords) {
            // The match comes before the counter moves, so an EOF record belongs to the substream
            // it closes. With the two steps swapped, the globals' EOF would count as part of the
            // sheet.
            if (r.Id == kind.Id && current == substream) found.push_back(r);
            if (r.Id == kEofId) ++current;
        }
        // Non-fatal, because the function returns a value. With no match the caller gets an empty
        // record, with several the first.
        EXPECT_EQ(found.size(), 1u) << kind.Name;
        return found.empty() ? RawRecord{} : found.front();
    }

    std::vector<uint8_t> FStream;
    std::vector<RawRecord> FRecords;
};

}  // namespace

TEST_F(TemplateWorkbook, RecordsComeInTheTemplateOrder) {
    const std::vector<RecordKind> expected = ExpectedSequence();
    // Fatal, so that the loop can index both lists with the same i.
    ASSERT_EQ(FRecords.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(FRecords[i].Id, expected[i].Id)
            << "record " << i << " should be " << expected[i].Name << ", found 0x" << std::hex << FRecords[i].Id;
}

TEST_F(TemplateWorkbook, StreamIsPaddedWithZerosAfterTheSheetEof) {
    // The last record is the sheet's EOF, as the order test confirms, so its end is where the
    // padding starts. The padding brings the stream up to 4096 bytes, the length from which a
    // compound file keeps it in ordinary sectors.
    const size_t end = EndOf(FRecords.back());
    EXPECT_LT(end, kStreamSize);
    EXPECT_TRUE(std::all_of(FStream.begin() + static_cast<ptrdiff_t>(end), FStream.end(),
                            [](uint8_t b) { return b == 0; }));
}

TEST_F(TemplateWorkbook, BoundSheetPointsAtTheSheetBof) {
    const std::vector<RawRecord> bofs = All(BOF);
    ASSERT_EQ(bofs.size(), 2u);
    const RawRecord sheet = One(BOUNDSHEET, 0);
    // The position is counted from the start of the workbook stream, so inserting or resizing any
    // record of the globals changes this value.
    EXPECT_EQ(GetCardinal(sheet.Data, 0), bofs[1].Offset);
    EXPECT_EQ(GetByte(sheet.Data, 4), 0) << "visible";
    EXPECT_EQ(GetByte(sheet.Data, 5), 0) << "worksheet";
    // The sheet name starts after the four-byte position and two option bytes, and has a one-byte
    // character count.
    const zoz::TStoredString name = zoz::ReadStoredString(sheet.Data, 6, zoz::TCountField::Byte);
    EXPECT_EQ(name.Text, u"Sheet1");
    // Size is the number of bytes the stored string takes, so the name must end exactly where the
    // record does.
    EXPECT_EQ(6 + name.Size, sheet.Data.size());
    // The globals end right where the sheet begins.
    EXPECT_EQ(EndOf(All(EOF_)[0]), bofs[1].Offset);
}

TEST_F(TemplateWorkbook, IndexHasNoRowsAndPointsAtDefColWidth) {
    const RawRecord index = One(INDEX, 1);
    // With rows present, a four-byte position for each block of rows would follow these 16 bytes.
    ASSERT_EQ(index.Data.size(), 16u) << "no row blocks";
    EXPECT_EQ(GetCardinal(index.Data, 0), 0u) << "reserved";
    EXPECT_EQ(GetCardinal(index.Data, 4), 0u) << "first row";
    EXPECT_EQ(GetCardinal(index.Data, 8), 0u) << "last row + 1";
    // Another absolute stream position: it must be updated when something before DEFCOLWIDTH
    // changes length.
    EXPECT_EQ(GetCardinal(index.Data, 12), One(DEFCOLWIDTH, 1).Offset);
}

TEST_F(TemplateWorkbook, BofsAreBiff8WithTheBuildAndYear) {
    const std::vector<RawRecord> bofs = All(BOF);
    ASSERT_EQ(bofs.size(), 2u);
    // The globals come first in the stream, so the order here is the order All returns.
    const uint16_t kinds[2] = {0x0005 /*globals*/, 0x0010 /*worksheet*/};
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(bofs[i].Data.size(), 16u);
        // 0x0600 is the version number of BIFF8. The substream type after it is what tells the two
        // BOFs apart.
        EXPECT_EQ(GetWord(bofs[i].Data, 0), 0x0600);
        EXPECT_EQ(GetWord(bofs[i].Data, 2), kinds[i]);
        EXPECT_EQ(GetWord(bofs[i].Data, 4), 4920);
        EXPECT_EQ(GetWord(bofs[i].Data, 6), 1997);
        EXPECT_EQ(GetByte(bofs[i].Data, 12), 6) << "lowest BIFF version";
    }
}

TEST_F(TemplateWorkbook, SettingsOfTheGlobalsAndTheSheet) {
    // One row checks one value of a record, and a record with several values has several rows.
    // Width is 1, 2 or 4 bytes; 0 stands for a record without data, where just the size is
    // checked.
    struct Field {
        RecordKind Kind;
        int Substream;
        size_t Size;  // of the record data
        size_t Offset;
        int Width;
        uint32_t Expected;
    };
    // In the WINDOW2 row, 0x02B6 is 0x0002 grid lines + 0x0004 headers + 0x0010 zero values +
    // 0x0020 default header colour + 0x0080 outline symbols + 0x0200 selected. The zeros of
    // DIMENSIONS describe a sheet without used cells.
    const Field fields[] = {
        {INTERFACEHDR, 0, 2, 0, 2, 1200},
        {MMS, 0, 2, 0, 2, 0},
        {INTERFACEEND, 0, 0, 0, 0, 0},
        {CODEPAGE, 0, 2, 0, 2, 1200},
        {DSF, 0, 2, 0, 2, 0},
        {EXCEL9FILE, 0, 0, 0, 0, 0},
        {TABID, 0, 2, 0, 2, 1},
        {FNGROUPCOUNT, 0, 2, 0, 2, 14},
        {WINDOWPROTECT, 0, 2, 0, 2, 0},
        {PROTECT, 0, 2, 0, 2, 0},
        {PASSWORD, 0, 2, 0, 2, 0},
        {PROT4REV, 0, 2, 0, 2, 0},
        {PROT4REVPASS, 0, 2, 0, 2, 0},
        {WINDOW1, 0, 18, 0, 2, 360},
        {WINDOW1, 0, 18, 2, 2, 240},
        {WINDOW1, 0, 18, 4, 2, 14940},
        {WINDOW1, 0, 18, 6, 2, 9150},
        {WINDOW1, 0, 18, 8, 2, 0x0038},  // scroll bars and sheet tabs
        {WINDOW1, 0, 18, 10, 2, 0},      // selected tab
        {WINDOW1, 0, 18, 12, 2, 0},      // first shown tab
        {WINDOW1, 0, 18, 14, 2, 1},      // selected tabs
        {WINDOW1, 0, 18, 16, 2, 600},    // tab ratio
        {BACKUP, 0, 2, 0, 2, 0},
        {HIDEOBJ, 0, 2, 0, 2, 0},
        {DATEMODE, 0, 2, 0, 2, 0},
        {PRECISION, 0, 2, 0, 2, 1},
        {REFRESHALL, 0, 2, 0, 2, 0},
        {BOOKBOOL, 0, 2, 0, 2, 0},
        {USESELFS, 0, 2, 0, 2, 0},
        {COUNTRY, 0, 4, 0, 2, 1},
        {COUNTRY, 0, 4, 2, 2, 598},
        {RECALCID, 0, 8, 0, 2, 0x01C1},
        {SST, 0, 8, 0, 4, 0},  // total references
        {SST, 0, 8, 4, 4, 0},  // unique strings
        {EXTSST, 0, 2, 0, 2, 8},
        {BOOKEXT, 0, 20, 0, 2, 0x0863},
        {BOOKEXT, 0, 20, 12, 4, 20},
        {CALCMODE, 1, 2, 0, 2, 1},
        {CALCCOUNT, 1, 2, 0, 2, 100},
        {REFMODE, 1, 2, 0, 2, 1},
        {ITERATION, 1, 2, 0, 2, 0},
        {SAVERECALC, 1, 2, 0, 2, 1},
        {PRINTHEADERS, 1, 2, 0, 2, 0},
        {PRINTGRIDLINES, 1, 2, 0, 2, 0},
        {GRIDSET, 1, 2, 0, 2, 1},
        {GUTS, 1, 8, 0, 4, 0},
        {GUTS, 1, 8, 4, 4, 0},
        {DEFAULTROWHEIGHT, 1, 4, 0, 2, 0},
        {DEFAULTROWHEIGHT, 1, 4, 2, 2, 255},
        {WSBOOL, 1, 2, 0, 2, 0x04C1},
        {HEADER, 1, 0, 0, 0, 0},
        {FOOTER, 1, 0, 0, 0, 0},
        {HCENTER, 1, 2, 0, 2, 0},
        {VCENTER, 1, 2, 0, 2, 0},
        {SETUP, 1, 34, 0, 2, 0},       // paper size
        {SETUP, 1, 34, 2, 2, 255},     // scale
        {SETUP, 1, 34, 4, 2, 1},       // start page
        {SETUP, 1, 34, 6, 2, 1},       // fit width
        {SETUP, 1, 34, 8, 2, 1},       // fit height
        {SETUP, 1, 34, 10, 2, 0x0004}, // printer settings not valid
        {SETUP, 1, 34, 32, 2, 0},      // copies
        {DEFCOLWIDTH, 1, 2, 0, 2, 8},
        {DIMENSIONS, 1, 14, 0, 4, 0},
        {DIMENSIONS, 1, 14, 4, 4, 0},
        {DIMENSIONS, 1, 14, 8, 2, 0},
        {DIMENSIONS, 1, 14, 10, 2, 0},
        // grid lines, headers, zero values, default header colour, outline
        // symbols, selected; no frozen panes, no page-break preview
        {WINDOW2, 1, 18, 0, 2, 0x02B6},
        {WINDOW2, 1, 18, 2, 2, 0},   // top row
        {WINDOW2, 1, 18, 4, 2, 0},   // left column
        {WINDOW2, 1, 18, 6, 2, 64},  // header colour
        {SELECTION, 1, 15, 0, 1, 3},  // top-left pane
        {SELECTION, 1, 15, 1, 2, 0},  // active row
        {SELECTION, 1, 15, 3, 2, 0},  // active column
        {SELECTION, 1, 15, 5, 2, 0},  // active range
        {SELECTION, 1, 15, 7, 2, 1},  // one range
        {SELECTION, 1, 15, 9, 2, 0},  // A1:A1
        {SELECTION, 1, 15, 11, 2, 0},
        {SELECTION, 1, 15, 13, 1, 0},
        {SELECTION, 1, 15, 14, 1, 0},
        {PHONETIC, 1, 6, 4, 2, 0},  // no ranges
    };
    for (const Field& f : fields) {
        // Names the record and offset in each failure below, including one reported from inside
        // One.
        SCOPED_TRACE(std::string(f.Kind.Name) + " at " + std::to_string(f.Offset));
        const RawRecord r = One(f.Kind, f.Substream);
        EXPECT_EQ(r.Data.size(), f.Size);
        // Such records have no bytes, so there is nothing to read at the offset.
        if (f.Width == 0) continue;
        const uint32_t value = f.Width == 1   ? GetByte(r.Data, f.Offset)
                               : f.Width == 2 ? GetWord(r.Data, f.Offset)
                                              : GetCardinal(r.Data, f.Offset);
        EXPECT_EQ(value, f.Expected);
    }
    // The doubles don't fit the 32-bit table and are checked here. Exact equality is right for
    // 0.001 as well, because the stored value and the literal are the same nearest double.
    EXPECT_EQ(GetDouble(One(DELTA, 1).Data, 0), 0.001);
    // The two margins take bytes 16 to 31 of SETUP, just before the number of copies at 32.
    EXPECT_EQ(GetDouble(One(SETUP, 1).Data, 16), 0.5) << "header margin";
    EXPECT_EQ(GetDouble(One(SETUP, 1).Data, 24), 0.5) << "footer margin";
}

TEST_F(TemplateWorkbook, WriteAccessIsANamePaddedWithBlanksTo112Bytes) {
    const RawRecord r = One(WRITEACCESS, 0);
    ASSERT_EQ(r.Data.size(), 112u);
    // Size covers the stored string with its two-byte count, so it is also the offset of the first
    // padding byte.
    const zoz::TStoredString name = zoz::ReadStoredString(r.Data, 0, zoz::TCountField::Word);
    EXPECT_FALSE(name.Text.empty());
    // The filler is the space character, 0x20, and not zero as at the end of the stream.
    EXPECT_TRUE(std::all_of(r.Data.begin() + static_cast<ptrdiff_t>(name.Size), r.Data.end(),
                            [](uint8_t b) { return b == ' '; }));
}

TEST_F(TemplateWorkbook, FourArialTenPointFonts) {
    // The number of fonts isn't checked here; RecordsComeInTheTemplateOrder holds it at four.
    for (const RawRecord& r : All(FONT)) {
        // A twip is a twentieth of a point, so 200 is ten points.
        EXPECT_EQ(GetWord(r.Data, 0), 200) << "height in twips";
        EXPECT_EQ(GetWord(r.Data, 2), 0) << "no italic, strike-out, outline or shadow";
        EXPECT_EQ(GetWord(r.Data, 4), 0x7FFF) << "window text colour";
        EXPECT_EQ(GetWord(r.Data, 6), 400) << "weight";
        EXPECT_EQ(GetWord(r.Data, 8), 0) << "escapement";
        EXPECT_EQ(GetByte(r.Data, 10), 0) << "underline";
        // The name follows 14 bytes of fixed fields and has a one-byte character count. It must
        // reach to the end of the record, which the size check below confirms.
        const zoz::TStoredString name = zoz::ReadStoredString(r.Data, 14, zoz::TCountField::Byte);
        EXPECT_EQ(name.Text, u"Arial");
        EXPECT_EQ(14 + name.Size, r.Data.size());
    }
}

TEST_F(TemplateWorkbook, NumberFormatsAreTheCurrencyAndAccountingBuiltIns) {
    // Describes a format by its features instead of its full text, so the test doesn't depend on
    // which currency symbol the template uses.
    struct Kind {
        uint16_t Index;
        bool Symbol, Red, Decimals;
        int Sections;
    };
    const Kind kinds[] = {{5, true, false, false, 2},  {6, true, true, false, 2},   {7, true, false, true, 2},
                          {8, true, true, true, 2},    {41, false, false, false, 4}, {42, true, false, false, 4},
                          {43, false, false, true, 4}, {44, true, false, true, 4}};
    const std::vector<RawRecord> formats = All(FORMAT);
    ASSERT_EQ(formats.size(), std::size(kinds));
    // Holds the first symbol found, quotes included, for comparison with the later formats.
    std::u16string symbol;
    for (size_t i = 0; i < formats.size(); ++i) {
        const Kind& k = kinds[i];
        SCOPED_TRACE("format " + std::to_string(k.Index));
        EXPECT_EQ(GetWord(formats[i].Data, 0), k.Index);
        const zoz::TStoredString text = zoz::ReadStoredString(formats[i].Data, 2, zoz::TCountField::Word);
        EXPECT_EQ(2 + text.Size, formats[i].Data.size());
        const std::u16string& t = text.Text;
        // Sections are separated by semicolons, so three of them make the four sections of an
        // accounting format.
        EXPECT_EQ(std::count(t.begin(), t.end(), u';') + 1, k.Sections);
        EXPECT_EQ(t.find(u"[Red]") != t.npos, k.Red);
        EXPECT_EQ(t.find(u"0.00") != t.npos, k.Decimals);
        EXPECT_EQ(t.find(u"#,##0") != t.npos, true);
        // The currency symbol is the quoted text before the first digit
        // placeholder (after "_(" in the accounting formats), the same in
        // every format that shows one.
        const size_t quote = t.find(u'"');
        // A quote further in doesn't count as a symbol, since a format can quote other text there.
        // Without any quote, find returns npos, which matches neither position.
        const bool leadingQuote = quote == 0 || (quote == 2 && t.starts_with(u"_("));
        EXPECT_EQ(leadingQuote, k.Symbol) << zoz::ToUtf8(t);
        if (k.Symbol && leadingQuote) {
            // Takes the text from the opening to the closing quote, both included. In a format
            // starting with "$"#,##0 the quotes are at 0 and 2, so the length is 2 - 0 + 1 = 3.
            const std::u16string s = t.substr(quote, t.find(u'"', quote + 1) - quote + 1);
            if (symbol.empty()) symbol = s;
            EXPECT_EQ(s, symbol);
        }
    }
    // The quotes alone make two characters, so a longer string means there is something between
    // them. It also fails when no symbol was found at all.
    EXPECT_GT(symbol.size(), 2u) << "a currency symbol";
}

TEST_F(TemplateWorkbook, CellFormatsAreTheNormalOutlineDefaultAndNumberStyles) {
    struct Expected {
        uint16_t Font, Format;
        bool Style;
    };
    // The list is built in file order: XF 0 is Normal, 1 to 4 and 5 to 14 are the outline styles,
    // 15 is the default cell format and 16 to 20 are the number styles, 21 in total.
    std::vector<Expected> expected = {{0, 0, true}};
    for (uint16_t f : {1, 1, 2, 2}) expected.push_back({f, 0, true});
    for (int i = 0; i < 10; ++i) expected.push_back({0, 0, true});
    expected.push_back({0, 0, false});
    // In the order of the STYLE records these are the formats of Comma, Comma [0], Currency,
    // Currency [0] and Percent.
    for (uint16_t fmt : {43, 41, 44, 42, 9}) expected.push_back({1, fmt, true});

    const std::vector<RawRecord> xfs = All(XF);
    ASSERT_EQ(xfs.size(), 21u);
    for (size_t i = 0; i < xfs.size(); ++i) {
        SCOPED_TRACE("XF " + std::to_string(i));
        const zoz::TByteSpan d = xfs[i].Data;
        ASSERT_EQ(d.size(), 20u);
        EXPECT_EQ(GetWord(d, 0), expected[i].Font);
        EXPECT_EQ(GetWord(d, 2), expected[i].Format);
        // The low bits are flags and the upper twelve hold the parent. A locked style gives
        // 0xFFF5: bits 0 and 2 set and the parent 0xFFF, meaning none. The default cell gives
        // 0x0001, with parent XF 0.
        const uint16_t protection = GetWord(d, 4);
        EXPECT_EQ((protection & 0x0001) != 0, true) << "locked";
        EXPECT_EQ((protection & 0x0002) != 0, false) << "hidden";
        EXPECT_EQ((protection & 0x0004) != 0, expected[i].Style) << "style";
        EXPECT_EQ(protection >> 4, expected[i].Style ? 0x0FFF : 0) << "parent";
        // The horizontal alignment is in the low three bits, 0 for general. The vertical alignment
        // starts at bit 4, and 2 there means bottom, the value xlrd reports too.
        EXPECT_EQ(GetByte(d, 6), 0x20) << "general, no wrap, bottom";
        EXPECT_EQ(GetByte(d, 7), 0) << "rotation";
        EXPECT_EQ(GetByte(d, 8), 0) << "indent, shrink, reading order";
        EXPECT_EQ(GetCardinal(d, 10), 0u) << "no left, right borders";
        EXPECT_EQ(GetCardinal(d, 14), 0u) << "no top, bottom, diagonal borders, solid-less fill";
        // Two seven-bit colour numbers share this word: 64 + 65 * 128 = 8384, or 0x20C0. The masks
        // keep the two apart and leave out the bits above them.
        EXPECT_EQ(GetWord(d, 18) & 0x7F, 64) << "fill foreground";
        EXPECT_EQ((GetWord(d, 18) >> 7) & 0x7F, 65) << "fill background";
    }
    // The Normal style and the default cell format define everything; the
    // outline styles only their font and the number styles only their format.
    EXPECT_EQ(GetByte(xfs[0].Data, 9), 0x00);
    // In a style, a set bit marks a group of attributes the style leaves out. 0xF4 has bit 3, the
    // font, clear; 0xF8 below has bit 2, the number format, clear instead.
    for (size_t i = 1; i <= 14; ++i) EXPECT_EQ(GetByte(xfs[i].Data, 9), 0xF4) << "XF " << i;
    EXPECT_EQ(GetByte(xfs[15].Data, 9), 0x00);
    for (size_t i = 16; i <= 20; ++i) EXPECT_EQ(GetByte(xfs[i].Data, 9), 0xF8) << "XF " << i;
}

TEST_F(TemplateWorkbook, StylesAreTheSixBuiltIns) {
    // Xf is the position of the style's format among the XF records, and Id is the number of the
    // built-in style.
    struct Expected {
        uint16_t Xf;
        uint8_t Id;
    };
    // Normal, Comma, Comma [0], Currency, Currency [0], Percent.
    const Expected expected[] = {{0, 0}, {16, 3}, {17, 6}, {18, 4}, {19, 7}, {20, 5}};
    const std::vector<RawRecord> styles = All(STYLE);
    ASSERT_EQ(styles.size(), std::size(expected));
    for (size_t i = 0; i < styles.size(); ++i) {
        SCOPED_TRACE("STYLE " + std::to_string(i));
        ASSERT_EQ(styles[i].Data.size(), 4u);
        // The top bit marks a built-in style and the low bits hold the XF index, so Comma on XF 16
        // is stored as 0x8010. Such a record has an id in place of a name, which is why four bytes
        // are enough.
        EXPECT_EQ(GetWord(styles[i].Data, 0), 0x8000 | expected[i].Xf) << "built-in on its XF";
        EXPECT_EQ(GetByte(styles[i].Data, 2), expected[i].Id);
        // A level has a meaning just for the outline styles, and none of these six is one, so the
        // byte holds 0xFF.
        EXPECT_EQ(GetByte(styles[i].Data, 3), 0xFF) << "outline level";
    }
}

// The HLINK record and its tooltip: the properties read from hyperlink
// objects as Excel, LibreOffice and other writers store them, the bytes
// written for each kind of target, the tooltip record, and damaged records
// refused with the engine's message.
#include <gtest/gtest.h>

#include <string>

#include "FailureOf.h"
#include "RecordBytes.h"
#include "zozUDataStream.h"
#include "zozUExcelRecords.h"
#include "zozUXlsHLinks.h"

namespace zoz::drawingtest {
namespace {

using test::Bytes;
using test::Cat;
using test::D;
using test::Rec;
using test::W;
using testsupport::FailureOf;

constexpr uint16_t kHLink = 0x01B8;
// Serves twice: as the id in the record's header and as the first 16-bit value of the tooltip's
// own data.
constexpr uint16_t kTip = 0x0800;
// Closes the stream in the tooltip test, so that another record header follows the tooltip.
constexpr uint16_t kEOF = 0x000A;

// ---- Hyperlink objects byte by byte ----

// The class ids as they are stored: a 32-bit, two 16-bit values, 8 bytes.
// {79EAC9D0-BAF9-11CE-8C82-00AA004BA90B}, the standard hyperlink.
const Bytes kStdLink = Cat({D(0x79EAC9D0), D(0x11CEBAF9), D(0xAA00828C), D(0x0BA94B00)});
// {79EAC9E0-BAF9-11CE-8C82-00AA004BA90B}, the URL moniker.
const Bytes kUrlMoniker = Cat({D(0x79EAC9E0), W({0xBAF9, 0x11CE}), {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}});
// {00000303-0000-0000-C000-000000000046}, the file moniker.
const Bytes kFileMoniker = Cat({D(0x00000303), W({0, 0}), {0xC0, 0, 0, 0, 0, 0, 0, 0x46}});

// Writes the bare 16-bit units with neither count nor closing zero, because the callers differ in
// both: some count characters, some bytes, and the Unicode path of a file has no zero at all.
Bytes U16(const std::u16string& text) {
    Bytes out;
    for (char16_t c : text) out = Cat({out, W({static_cast<uint16_t>(c)})});
    return out;
}

// A text with a 32-bit count of characters, its zero character included.
Bytes Counted(const std::u16string& text) {
    // The count is in characters, not bytes: "Home" is stored with 5, followed by 10 bytes.
    return Cat({D(static_cast<uint32_t>(text.size() + 1)), U16(text), W({0})});
}

// The address of a URL moniker: a 32-bit count of bytes, zero included.
Bytes UrlMoniker(const std::u16string& address) {
    return Cat({kUrlMoniker, D(static_cast<uint32_t>(2 * address.size() + 2)), U16(address), W({0})});
}

// A file moniker: up-level steps, the 8-bit path with its zero byte, the
// 24 bytes that begin with 0xDEADFFFF, the size of the Unicode part (0 for
// none), and in it the byte length, the value 3 and the UTF-16 path.
Bytes FileMoniker(uint16_t upLevels, const std::string& path, const std::u16string& unicodePath = u"") {
    // Takes the path byte by byte, so a character above 127 must already be a single byte, as \xe9
    // is in the "caf\xe9.xls" case. The zero pushed next is included in the stored length:
    // "data.xls" gives 9.
    Bytes narrow(path.begin(), path.end());
    narrow.push_back(0);
    // The outer size covers the 4-byte length, the 2-byte value 3 and the text; the inner length
    // covers the text alone. A path of 9 characters gives 24 and 18. Without a Unicode path just
    // the 4-byte zero is written.
    const Bytes unicode = unicodePath.empty()
                              ? D(0)
                              : Cat({D(static_cast<uint32_t>(6 + 2 * unicodePath.size())),
                                     D(static_cast<uint32_t>(2 * unicodePath.size())), W({3}), U16(unicodePath)});
    // The 4-byte marker and 20 zero bytes make up the 24 reserved bytes. The Unicode size comes
    // last, which the damaged cases use when they cut bytes off the end.
    return Cat({kFileMoniker, W({upLevels}), D(static_cast<uint32_t>(narrow.size())), narrow, D(0xDEADFFFF),
                Bytes(20, 0), unicode});
}

// An HLINK record's data: the cell range (first row, last row, first
// column, last column), the class id, stream version 2, the flags, then
// the optional parts.
Bytes Link(uint32_t flags, const Bytes& parts, std::initializer_list<uint16_t> range = {20, 20, 0, 0}) {
    // The fixed part is 8 + 16 + 4 + 4 = 32 bytes, and parts begins right after it. The default
    // range is the single cell in row 20, column 0. The flags are not checked against the parts,
    // so a test can make the two disagree.
    return Cat({W(range), kStdLink, D(2), D(flags), parts});
}

// Builds the record straight from its data, without header or stream, so it has no tooltip unless
// a test attaches one.
THLinkRecord LinkRecord(const Bytes& data) { return THLinkRecord(kHLink, TRecordData(data)); }

// ---- Reading and writing each kind of target ----

struct TKindCase {
    const char* What;
    Bytes Data;
    THyperLink Link;
    // False where the data reads well but would be written in another form. A description
    // announced by 0x10 alone (flags 0x18) is one: written again, description and text mark give
    // 0x1C.
    bool Canonical;  // the bytes SetProperties writes for the link
};

// The flags say which parts follow, in this order: description (0x14), target frame (0x80),
// moniker or UNC path, text mark (0x08). So 0x17 is a description plus a URL (0x03), and 0x8B a
// frame, a URL and a mark. In the case with 24 extra bytes the reader must skip by the stored
// length of 44, not stop at the address's zero, or "top" would be looked for in the wrong place.
// After a moniker of another class the reader cannot tell where the mark begins, so just the
// description is kept.
const TKindCase kKindCases[] = {
    {"a URL with a description: flags 0x17",
     Link(0x17, Cat({Counted(u"Home"), UrlMoniker(u"http://example.com/tower")})),
     {THyperLinkType::hl_URL, u"Home", u"", u"", u"http://example.com/tower", u""}, true},
    {"a mail address without description: flags 0x03", Link(0x03, UrlMoniker(u"mailto:office@example.com")),
     {THyperLinkType::hl_URL, u"", u"", u"", u"mailto:office@example.com", u""}, true},
    {"a URL with target frame and text mark", Link(0x8B, Cat({Counted(u"_blank"), UrlMoniker(u"http://x.org/a.html"),
                                                              Counted(u"part2")})),
     {THyperLinkType::hl_URL, u"", u"_blank", u"part2", u"http://x.org/a.html", u""}, true},
    {"a URL whose length counts the 24 bytes a newer writer adds after the address",
     Link(0x0B, Cat({kUrlMoniker, D(2 * 9 + 2 + 24), U16(u"http://a/"), W({0}), Bytes(24, 0x5A), Counted(u"top")})),
     {THyperLinkType::hl_URL, u"", u"", u"top", u"http://a/", u""}, false},
    {"a URL read up to its first zero character", Link(0x03, UrlMoniker(std::u16string(u"http://a/\0junk", 14))),
     {THyperLinkType::hl_URL, u"", u"", u"", u"http://a/", u""}, false},
    {"a local file two levels up: two steps and the path data.xls", Link(0x01, FileMoniker(2, "data.xls")),
     {THyperLinkType::hl_LocalFile, u"", u"", u"", u"..\\..\\data.xls", u""}, true},
    {"an absolute local file with a text mark", Link(0x0B, Cat({FileMoniker(0, "C:\\loads\\pad.xls"),
                                                                Counted(u"Sheet1!A1")})),
     {THyperLinkType::hl_LocalFile, u"", u"", u"Sheet1!A1", u"C:\\loads\\pad.xls", u""}, false},
    {"a file path with a character above 255: its Unicode part",
     Link(0x01, FileMoniker(1, "?????.xls", u"Товар.xls")),
     {THyperLinkType::hl_LocalFile, u"", u"", u"", u"..\\Товар.xls", u""}, true},
    {"a file path with characters up to 255 has no Unicode part", Link(0x01, FileMoniker(0, "caf\xe9.xls")),
     {THyperLinkType::hl_LocalFile, u"", u"", u"", u"caf\u00e9.xls", u""}, true},
    {"a UNC path: flags 0x103, a counted path",
     Link(0x117, Cat({Counted(u"Share"), Counted(u"\\\\server\\share\\loads.xls")})),
     {THyperLinkType::hl_UNC, u"Share", u"", u"", u"\\\\server\\share\\loads.xls", u""}, true},
    {"a place in the workbook with a description: flags 0x1C (LibreOffice)",
     Link(0x1C, Cat({Counted(u"To second sheet"), Counted(u"Second!A1")})),
     {THyperLinkType::hl_CurrentWorkbook, u"To second sheet", u"", u"Second!A1", u"", u""}, true},
    {"a place in the workbook alone: flags 0x08 (Spreadsheet::WriteExcel)", Link(0x08, Counted(u"Notes!A1")),
     {THyperLinkType::hl_CurrentWorkbook, u"", u"", u"Notes!A1", u"", u""}, true},
    {"a description announced by flag 0x10 alone", Link(0x18, Cat({Counted(u"Go"), Counted(u"Notes!A1")})),
     {THyperLinkType::hl_CurrentWorkbook, u"Go", u"", u"Notes!A1", u"", u""}, false},
    {"the optional GUID and creation time after the text mark are not read",
     Link(0x6B, Cat({UrlMoniker(u"http://a/"), Counted(u"m"), Bytes(16, 0x11), Bytes(8, 0x22)})),
     {THyperLinkType::hl_URL, u"", u"", u"m", u"http://a/", u""}, false},
    {"a moniker of another class: no address and no text mark",
     Link(0x1B, Cat({Counted(u"Item"), Bytes(16, 0x42), D(4), W({1, 2}), Counted(u"m")})),
     {THyperLinkType::hl_CurrentWorkbook, u"Item", u"", u"", u"", u""}, false},
};

TEST(HyperlinkRecords, EachKindOfTargetIsReadFromItsMoniker) {
    for (const TKindCase& c : kKindCases) {
        SCOPED_TRACE(c.What);
        // The hint is empty in the expected links, as these records have no tooltip.
        EXPECT_EQ(LinkRecord(c.Data).GetProperties(), c.Link);
    }
}

TEST(HyperlinkRecords, EachKindOfTargetIsWrittenWithItsFlagsAndMoniker) {
    for (const TKindCase& c : kKindCases) {
        // The other cases would not reproduce their bytes, so they are checked for reading alone.
        if (!c.Canonical) continue;
        SCOPED_TRACE(c.What);
        // The range is given as left, top, right, bottom, here column 0 and row 20, the same cell
        // that Link writes by default; otherwise the bytes below would differ in their first 8.
        const auto made = THLinkRecord::CreateNew({0, 20, 0, 20}, c.Link);
        EXPECT_EQ(Bytes(made->Data().begin(), made->Data().end()), c.Data);
        EXPECT_EQ(made->ScreenTip(), nullptr);
        // Reads the properties back out of the new record, closing the circle from link to bytes
        // to link.
        EXPECT_EQ(made->GetProperties(), c.Link);
    }
}

TEST(HyperlinkRecords, ChangedPropertiesReplaceEverythingAfterTheFlags) {
    // A link as read, over B3:C4, with GUID and creation time (flags 0x60).
    auto record = LinkRecord(Link(0x6B, Cat({UrlMoniker(u"http://a/"), Counted(u"m"), Bytes(24, 0x11)}), {2, 3, 1, 2}));
    // A target of another kind and shorter data, so leftovers of the old URL, mark or trailing 24
    // bytes would show in the comparison.
    const THyperLink local{THyperLinkType::hl_CurrentWorkbook, u"", u"", u"Notes!B2", u"", u""};
    record.SetProperties(local);
    // The flags are rewritten too, from 0x6B to 0x08. Had the 0x60 bits stayed, they would
    // announce a GUID and a time that are no longer there. The range, the class id and the stream
    // version remain.
    EXPECT_EQ(Bytes(record.Data().begin(), record.Data().end()), Link(0x08, Counted(u"Notes!B2"), {2, 3, 1, 2}));
    // The record stores rows before columns (2, 3, 1, 2), while TXlsCellRange takes left, top,
    // right, bottom, hence 1, 2, 2, 3.
    EXPECT_EQ(record.GetCellRange(), (TXlsCellRange{1, 2, 2, 3}));
}

// ---- The tooltip ----

TEST(HyperlinkRecords, AHintIsATooltipRecordOfTheLinksRange) {
    const THyperLink link{THyperLinkType::hl_URL, u"", u"", u"", u"http://a/", u"Open it"};
    const auto record = THLinkRecord::CreateNew({1, 4, 2, 6}, link);  // B5:C7
    ASSERT_NE(record->ScreenTip(), nullptr);
    // Its own id, the range (rows 4 to 6, columns 1 to 2), the text, a zero.
    const Bytes tip = Cat({W({kTip, 4, 6, 1, 2}), U16(u"Open it"), W({0})});
    EXPECT_EQ(Bytes(record->ScreenTip()->Data().begin(), record->ScreenTip()->Data().end()), tip);
    // Five 16-bit values and the closing zero make 12 bytes, and each character adds 2: "Open it"
    // gives 26.
    EXPECT_EQ(tip.size(), 12u + 2 * 7);
    // The hint is not in the link's own data; GetProperties adds it from the tooltip record.
    EXPECT_EQ(record->GetProperties(), link);

    // The link is written, then its tooltip with the link's range of now.
    record->SetCellRange({0, 9, 0, 9});
    TMemoryDataOutput out;
    record->SaveToStream(out);
    // The tooltip was made for rows 4 to 6 and is saved with row 9, the range SetCellRange has
    // just given the link, so the two records cannot point at different cells.
    EXPECT_EQ(out.Bytes(), Cat({Rec(kHLink, Link(0x03, UrlMoniker(u"http://a/"), {9, 9, 0, 0})),
                                Rec(kTip, Cat({W({kTip, 9, 9, 0, 0}), U16(u"Open it"), W({0})}))}));
    // TotalSize has to count both records with their headers, or sizes computed ahead of saving
    // would not match the bytes written.
    EXPECT_EQ(out.Position(), record->TotalSize());
}

TEST(HyperlinkRecords, ATooltipReadAfterItsLinkGivesTheHintAndAnEmptyHintRemovesIt) {
    // The tooltip's data is 20 bytes: 10 for id and range, 6 for "Tip", a zero and one stray
    // character after it. Its length alone would allow 4 characters, so the zero has to end the
    // text.
    const Bytes stream = Cat({Rec(kHLink, Link(0x03, UrlMoniker(u"http://a/"))),
                              Rec(kTip, Cat({W({kTip, 20, 20, 0, 0}), U16(u"Tip"), W({0}), U16(u"x")})),
                              Rec(kEOF)});
    TMemoryDataInput input(stream);
    TRecordHeader header;
    ReadRecordHeader(input, header);
    // Loading the link also takes in the tooltip record that follows it; nothing else in this test
    // attaches one before the hint is read.
    std::unique_ptr<TBaseRecord> read = LoadRecord(input, header);
    // A cast to a reference throws if another record type was loaded. The object still belongs to
    // read, which must outlive link.
    auto& link = dynamic_cast<THLinkRecord&>(*read);
    THyperLink props = link.GetProperties();
    EXPECT_EQ(props.Hint, u"Tip") << "(20 - 12) / 2 characters, up to the first zero";

    // Changing the hint alone and handing everything back is how a tooltip is removed; the other
    // properties are written again unchanged.
    props.Hint = u"";
    link.SetProperties(props);
    EXPECT_EQ(link.ScreenTip(), nullptr);
    TMemoryDataOutput out;
    link.SaveToStream(out);
    // Neither the tooltip nor the end record is written, and the link comes out byte for byte as
    // it was read.
    EXPECT_EQ(out.Bytes(), Rec(kHLink, Link(0x03, UrlMoniker(u"http://a/"))));
}

// ---- Cell ranges ----

TEST(HyperlinkRecords, RangesStayOnTheSheet) {
    // Rows 65534..65535 and columns 254..255: the range touches the last row and the last column,
    // so a step of one in either direction leaves the sheet.
    auto record = LinkRecord(Link(0x08, Counted(u"A1"), {65534, 65535, 254, 255}));
    EXPECT_EQ(FailureOf([&] { record.Offset(1, 0); }),
              "Too many entries for this kind of record (65536 out of a maximum of 65535)");
    EXPECT_EQ(FailureOf([&] { record.Offset(0, 1); }),
              "Too many entries for this kind of record (256 out of a maximum of 255)");
    // Both failed moves must leave the four bounds alone, which means checking before storing.
    EXPECT_EQ(record.GetCellRange(), (TXlsCellRange{254, 65534, 255, 65535})) << "unchanged";
    // Offset takes rows first, then columns, and accepts negative steps. This one brings the top
    // left corner exactly to 0, 0.
    record.Offset(-65534, -254);
    EXPECT_EQ(record.GetCellRange(), (TXlsCellRange{0, 0, 1, 1}));
    // The last of the four values is the bottom row, and 65536 is one past the end. SetCellRange
    // names the offending row or column, where Offset reports the count and its maximum.
    EXPECT_EQ(FailureOf([&] { record.SetCellRange({0, 0, 0, 65536}); }), "Invalid Row (65536)");
    EXPECT_EQ(FailureOf([&] { record.SetCellRange({-1, 0, 0, 0}); }), "Invalid Column (-1)");
    // Left 3 is greater than right 1, and top 7 greater than bottom 2. Both pairs are swapped
    // instead of refused, so a stored range has its smaller bounds first.
    record.SetCellRange({3, 7, 1, 2});
    EXPECT_EQ(record.GetCellRange(), (TXlsCellRange{1, 2, 3, 7})) << "corners in any order";
}

// ---- Damaged records ----

TEST(HyperlinkRecords, DamagedRecordsEndInTheEnginesMessage) {
    struct TCase {
        const char* What;
        Bytes Data;
    };
    const Bytes file = FileMoniker(0, "a.xls");
    // Drops the 4-byte zero that ends a moniker without a Unicode part, so that a case below can
    // append a size and path of its own.
    const Bytes fileWithoutUnicodeSize(file.begin(), file.end() - 4);
    // Each entry ends or overstates a different part, so every length has to be held against the
    // bytes that remain. The count 0xFFFFFFFF needs care: doubled in 32 bits it wraps to
    // 0xFFFFFFFE. The cut of 12 bytes removes the 4-byte Unicode size and 8 of the reserved bytes.
    // The Unicode case announces 24 bytes of text where "a.xls" supplies 10.
    const TCase cases[] = {
        {"cut short before the flags", Cat({W({0, 0, 0, 0}), kStdLink, D(2)})},
        {"a description longer than the record", Link(0x14, Cat({D(40), U16(u"Home"), W({0})}))},
        {"a description count of 0xFFFFFFFF", Link(0x14, D(0xFFFFFFFF))},
        {"a target frame cut short", Link(0x80, D(3))},
        {"an address longer than the record", Link(0x03, Cat({kUrlMoniker, D(100), U16(u"http://a/")}))},
        {"a class id cut short", Link(0x03, Bytes(10, 0))},
        {"a file moniker cut in its reserved bytes", Link(0x01, Bytes(file.begin(), file.end() - 12))},
        {"a Unicode path longer than the record",
         Link(0x01, Cat({fileWithoutUnicodeSize, D(30), D(24), W({3}), U16(u"a.xls")}))},
        {"a UNC path cut short", Link(0x103, Cat({D(30), U16(u"\\\\s")}))},
        {"a text mark cut short", Link(0x08, Cat({D(9), U16(u"Sheet")}))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(FailureOf([&] { LinkRecord(c.Data).GetProperties(); }), "Error reading record");
    }

    // Six bytes do not even hold the 8-byte range. The record can still be built, since this line
    // stands outside FailureOf; the message comes when the data is used.
    THLinkRecord shortLink = LinkRecord(W({0, 0, 0}));
    EXPECT_EQ(FailureOf([&] { shortLink.GetCellRange(); }), "Error reading record");
    // Changing the properties fails as well, because the range and the other fixed fields ahead of
    // the flags have to be kept from the old data.
    EXPECT_EQ(FailureOf([&] { shortLink.SetProperties({}); }), "Error reading record");

    THLinkRecord withShortTip = LinkRecord(Link(0x08, Counted(u"A1")));
    // The link takes ownership of the tooltip. Its 6 bytes stop short of the 12 that an empty text
    // needs, and attaching it raises nothing yet.
    withShortTip.SetScreenTip(std::make_unique<TScreenTipRecord>(kTip, TRecordData(W({kTip, 0, 0}))));
    EXPECT_EQ(FailureOf([&] { withShortTip.GetProperties(); }), "Error reading record");
    TMemoryDataOutput out;
    // The link itself is sound here and would be written first. The tooltip therefore has to be
    // checked before the first byte goes out, or the stream would end in half of a pair.
    EXPECT_EQ(FailureOf([&] { withShortTip.SaveToStream(out); }), "Error reading record");
    EXPECT_EQ(out.Position(), 0) << "nothing written";
}

TEST(HyperlinkRecords, PropertiesTooLongForOneRecordChangeNothing) {
    auto record = THLinkRecord::CreateNew({0, 0, 0, 0}, {THyperLinkType::hl_URL, u"", u"", u"", u"http://a/", u"t"});
    const Bytes before(record->Data().begin(), record->Data().end());
    // 4200 characters take 8400 bytes, more than the 8224 bytes of data one record can hold.
    const std::u16string longText(4200, u'x');
    EXPECT_EQ(FailureOf([&] { record->SetProperties({THyperLinkType::hl_URL, u"", u"", u"", longText, u""}); }),
              "Invalid String record");
    const THyperLink longHint{THyperLinkType::hl_URL, u"", u"", u"", u"http://b/", longText};
    EXPECT_EQ(FailureOf([&] { record->SetProperties(longHint); }), "Invalid String record");
    EXPECT_EQ(Bytes(record->Data().begin(), record->Data().end()), before);
    // The old tooltip has to survive both refusals, not just the link's own data.
    EXPECT_EQ(record->GetProperties().Hint, u"t");
}

}  // namespace
}  // namespace zoz::drawingtest

// tower2pad-cli inspect: the sheets, used areas, merged ranges, formulas and
// defined names of a workbook as one JSON object.
#include <set>

#include "E2eSupport.h"
#include "FormulaSpelling.h"
#include "RecordBytes.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"
#include "zozXlsBaseTemplateStore.h"

using namespace e2e;
using testsupport::Respelled;

namespace {

using minijson::Value;

// Tells a JSON null from an empty string. The tests need the difference for a defined name: null
// stands for the whole workbook, a text for one sheet.
bool IsNull(const Value& v) { return v.Type == Value::Kind::Null; }

// A1-style name of a 0-based cell.
std::u16string CellName(int row, int col) {
    std::u16string letters;
    // Column letters count in base 26 without a zero digit, hence the n - 1 in both places. Column
    // 27 starts as n = 28: 27 % 26 gives B, n becomes 1 and gives A, so the name is AB. Column 25
    // gives Z and stops at once. The last letter comes out first, so each one is inserted at the
    // front.
    for (int n = col + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char16_t(u'A' + (n - 1) % 26));
    return letters + Wide(std::to_string(row + 1));
}

// The worksheets python3-xlrd reads (xlrd_book.py).
Value XlrdSheets(const std::string& file) {
    const TRun run = testsupport::RunPeerScript("tests/e2e/xlrd_book.py", {file});
    // EXPECT rather than ASSERT, because ASSERT can only leave a function that returns void. After
    // a failed run the parser still gets whatever was printed.
    EXPECT_EQ(run.Status, 0) << run.Err;
    return minijson::Parse(run.Out);
}

// The parameter is the workbook's path below the test data folder, "corpus/" included.
class InspectSheets : public ::testing::TestWithParam<std::string> {};

}  // namespace

// The corpus writers put no row records past their cells, so the used area
// is xlrd's sheet size; xlrd lists worksheets only.
TEST_P(InspectSheets, NamesVisibilityUsedAreasAndMergedRangesAsXlrdReadsThem) {
    const std::string file = DataPath(GetParam());
    const Value book = Inspect(file);
    const Value peer = XlrdSheets(file);
    // Only worksheets are collected, so that index i means the same sheet here and in xlrd's list.
    // The pointers refer into book, which must outlive them.
    std::vector<const Value*> worksheets;
    for (const Value& sheet : book["sheets"].Items) {
        if (sheet["worksheet"].Boolean) {
            worksheets.push_back(&sheet);
            continue;
        }
        // A sheet that is no worksheet still has its entry, with a zero used area and empty lists.
        EXPECT_EQ(sheet["rows"].Int(), 0);
        EXPECT_EQ(sheet["cols"].Int(), 0);
        EXPECT_TRUE(sheet["merged"].Items.empty());
        EXPECT_TRUE(sheet["formulas"].Items.empty());
    }
    // Fatal, since the loop below indexes peer by our count.
    ASSERT_EQ(worksheets.size(), peer.Items.size());
    for (size_t i = 0; i < worksheets.size(); ++i) {
        const Value& ours = *worksheets[i];
        const Value& theirs = peer[i];
        SCOPED_TRACE(Narrow(theirs["name"].Text));
        EXPECT_EQ(ours["name"].Text, theirs["name"].Text);
        // xlrd gives 0 for a visible sheet, 1 for a hidden and 2 for a very hidden one; both of
        // the latter must read as not visible.
        EXPECT_EQ(ours["visible"].Boolean, theirs["visibility"].Int() == 0);
        EXPECT_EQ(ours["rows"].Int(), theirs["nrows"].Int());
        EXPECT_EQ(ours["cols"].Int(), theirs["ncols"].Int());
        std::vector<std::u16string> merged;
        // xlrd lists a merged range as first row, end row, first column, end column, with the ends
        // one past the last cell. [2, 3, 0, 3] becomes A3:C3, as 1 is taken off each end before
        // the name is made.
        for (const Value& m : theirs["merged"].Items)
            merged.push_back(CellName(m[0].Int(), m[2].Int()) + u":" + CellName(m[1].Int() - 1, m[3].Int() - 1));
        std::vector<std::u16string> listed;
        for (const Value& m : ours["merged"].Items) listed.push_back(m.Text);
        // Comparing the whole lists checks the order and the number of ranges as well as their
        // names.
        EXPECT_EQ(listed, merged);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, InspectSheets,
    ::testing::Values("corpus/writers/reactions-gnumeric.xls", "corpus/writers/reactions-libreoffice.xls",
                      "corpus/writers/reactions-sheetjs.xls", "corpus/writers/reactions-writeexcel.xls",
                      "corpus/writers/reactions-xlwt.xls", "corpus/formulas/formulas-xlwt.xls",
                      "corpus/formulas/names-arrays-libreoffice.xls", "corpus/excel/datasets.xls",
                      "corpus/excel/namesdemo.xls", "corpus/excel/Chart1.xls", "corpus/poi/TwoSheetsOneHidden.xls"),
    testsupport::TFixtureTestName());

// deaths.xls: on each of its two sheets ten cells share one formula.
TEST(InspectFormulas, EveryCellOfASharedFormulaIsListedWithItsOwnFormula) {
    const Value book = Inspect(DataPath("corpus/excel/deaths.xls"));
    ASSERT_EQ(book["sheets"].Items.size(), 2u);
    for (const Value& sheet : book["sheets"].Items) {
        SCOPED_TRACE(Narrow(sheet["name"].Text));
        ASSERT_EQ(sheet["formulas"].Items.size(), 10u);
        // Rows are 0-based here: row 5 is entry 0 of the list, cell C6, and its formula must refer
        // to E6 and F6; row 14 is entry 9, cell C15. A shared formula listed without being moved
        // to its cell would repeat the same row numbers.
        for (int row = 5; row <= 14; ++row) {
            const Value& f = sheet["formulas"][static_cast<size_t>(row - 5)];
            const std::u16string r = Wide(std::to_string(row + 1));
            EXPECT_EQ(f["cell"].Text, CellName(row, 2));
            ASSERT_TRUE(f.Has("formula")) << Narrow(f["error"].Text);
            EXPECT_EQ(f["formula"].Text, u"=DATEDIF(E" + r + u",F" + r + u",\"y\")");
        }
    }
}

// A plain TEST can use the fixture's name because the parameterized suite is registered with its
// prefix, as Corpus/InspectSheets. The hidden sheet comes first in its workbook and must keep
// index 0.
TEST(InspectSheets, HiddenAndChartSheetsAreListedInTheirPlace) {
    const Value hidden = Inspect(DataPath("corpus/poi/TwoSheetsOneHidden.xls"));
    ASSERT_EQ(hidden["sheets"].Items.size(), 2u);
    EXPECT_FALSE(hidden["sheets"][0]["visible"].Boolean);
    EXPECT_TRUE(hidden["sheets"][1]["visible"].Boolean);
    const Value chart = Inspect(DataPath("corpus/excel/Chart1.xls"));
    ASSERT_EQ(chart["sheets"].Items.size(), 2u);
    EXPECT_TRUE(chart["sheets"][0]["worksheet"].Boolean);
    EXPECT_FALSE(chart["sheets"][1]["worksheet"].Boolean);
    EXPECT_TRUE(chart["sheets"][1]["visible"].Boolean);
}

namespace {

// The formula manifest of a corpus workbook: (sheet, cell) to its text.
std::map<std::pair<std::u16string, std::u16string>, std::u16string> Manifest(const std::string& name) {
    // The manifest holds 0-based rows and columns; CellName turns them into the A1 names inspect
    // prints, so that both sides share one key. Should a cell occur twice, its last text stays.
    std::map<std::pair<std::u16string, std::u16string>, std::u16string> formulas;
    for (const Value& f : minijson::ReadFile(DataPath("corpus/formulas/" + name + ".formulas.json")).Items)
        formulas[{f["sheet"].Text, CellName(f["row"].Int(), f["col"].Int())}] = f["formula"].Text;
    return formulas;
}

}  // namespace

TEST(InspectFormulas, EveryFormulaOfTheXlwtWorkbookAsItsManifestWritesIt) {
    const auto manifest = Manifest("formulas-xlwt");
    // Keeps the test from passing on a manifest and a workbook that both come out empty.
    ASSERT_GT(manifest.size(), 40u);
    const Value book = Inspect(DataPath("corpus/formulas/formulas-xlwt.xls"));
    std::set<std::pair<std::u16string, std::u16string>> listed;
    for (const Value& sheet : book["sheets"].Items) {
        for (const Value& f : sheet["formulas"].Items) {
            const std::pair<std::u16string, std::u16string> at{sheet["name"].Text, f["cell"].Text};
            SCOPED_TRACE(Narrow(at.first + u"!" + at.second));
            listed.insert(at);
            ASSERT_TRUE(manifest.contains(at)) << "not a formula cell";
            ASSERT_TRUE(f.Has("formula")) << Narrow(f["error"].Text);
            // Both sides go through Respelled, so a difference in spelling that it evens out does
            // not count. The message shows the two texts as they were.
            EXPECT_EQ(Respelled(f["formula"].Text), Respelled(manifest.at(at)))
                << Narrow(f["formula"].Text) << " for " << Narrow(manifest.at(at));
        }
    }
    // Every listed cell was found in the manifest above, so equal sizes mean that no manifest cell
    // is missing from the listing. A set is used so that a cell listed twice cannot make up for a
    // missing one.
    EXPECT_EQ(listed.size(), manifest.size());
}

// The parameter is the bare name from which both the manifest's path and the workbook's path are
// built.
class InspectNamesWorkbook : public ::testing::TestWithParam<std::string> {};

// Every cell of a shared formula is listed with its own formula.
TEST_P(InspectNamesWorkbook, ArrayFormulasInBracesSharedOnesPerCellAndTheNamesAsXlrdReadsThem) {
    const auto manifest = Manifest(GetParam());
    const Value book = Inspect(DataPath("corpus/formulas/" + GetParam() + ".xls"));
    int arrays = 0;
    std::set<std::pair<std::u16string, std::u16string>> listed;
    for (const Value& sheet : book["sheets"].Items) {
        for (const Value& f : sheet["formulas"].Items) {
            const std::pair<std::u16string, std::u16string> at{sheet["name"].Text, f["cell"].Text};
            listed.insert(at);
            ASSERT_TRUE(manifest.contains(at)) << Narrow(at.second);
            ASSERT_TRUE(f.Has("formula")) << Narrow(at.second) << ": " << Narrow(f["error"].Text);
            // A manifest text that starts with a brace marks an array formula. It is compared
            // exactly, braces included, without Respelled.
            if (!manifest.at(at).starts_with(u"{")) {
                EXPECT_EQ(Respelled(f["formula"].Text), Respelled(manifest.at(at))) << Narrow(at.second);
                continue;
            }
            ++arrays;
            EXPECT_EQ(f["formula"].Text, manifest.at(at)) << Narrow(at.second);
        }
    }
    EXPECT_EQ(listed.size(), manifest.size());
    // The array formula is counted once for each cell it covers, and G1:G3 has three.
    EXPECT_EQ(arrays, 3) << "the array formula over G1:G3";

    const TRun run =
        testsupport::RunPeerScript("tests/facade/xlrd_names.py", {DataPath("corpus/formulas/" + GetParam() + ".xls")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const Value peer = minijson::Parse(run.Out);
    const Value& names = book["names"];
    // Names are paired by index below, so both lists must have the same length and the same order.
    ASSERT_EQ(names.Items.size(), peer.Items.size());
    int references = 0;  // Factors, Loads, Total
    for (size_t i = 0; i < peer.Items.size(); ++i) {
        const Value& ours = names[i];
        const Value& theirs = peer[i];
        SCOPED_TRACE(Narrow(theirs["name"].Text));
        EXPECT_EQ(ours["name"].Text, theirs["name"].Text);
        // A negative scope in xlrd means the whole workbook, for which inspect prints null.
        // Otherwise the scope is a sheet index, while inspect prints the sheet's name, so the
        // index is looked up in our own sheet list.
        if (theirs["scope"].Int() < 0)
            EXPECT_TRUE(IsNull(ours["sheet"]));
        else
            EXPECT_EQ(ours["sheet"].Text, book["sheets"][static_cast<size_t>(theirs["scope"].Int())]["name"].Text);
        ASSERT_TRUE(ours.Has("formula")) << Narrow(ours["error"].Text);
        // xlrd writes the text of the names that stand for cells as a formula
        // (others, such as an error value, in its own way).
        if (!IsNull(theirs["areas"])) {
            ++references;
            // xlrd's text lacks the leading equals sign, which is added before comparing.
            EXPECT_EQ(Respelled(ours["formula"].Text), Respelled(u"=" + theirs["text"].Text));
        }
    }
    // Without this count the test would still pass if xlrd gave no areas for any name, as the
    // comparison above would then be skipped.
    EXPECT_EQ(references, 3);
}

INSTANTIATE_TEST_SUITE_P(Writers, InspectNamesWorkbook,
                         ::testing::Values("names-arrays-libreoffice", "names-arrays-gnumeric"),
                         testsupport::TFixtureTestName());

namespace {

using zoz::test::Bytes;
using zoz::test::Cat;
using zoz::test::Rec;

// A BIFF8 short string: the length in one byte, a zero flag byte for one byte per character, then
// the characters. The length has to fit in a byte, so names must stay under 256 characters.
Bytes Text8(const std::string& s) { return Cat({Bytes{static_cast<uint8_t>(s.size()), 0}, Bytes(s.begin(), s.end())}); }

// BOUNDSHEET: stream offset (not read), option flags (visibility in the low
// bits, 0x0200 a chart sheet), the name.
Bytes BoundSheet(const std::string& name, uint16_t flags) {
    // The two leading zero words are the four-byte stream offset. BoundSheet("Secret", 2) gives
    // the words 0, 0, 2, then the bytes 6 and 0 and the six letters.
    return Rec(0x0085, Cat({zoz::test::W({0, 0, flags}), Text8(name)}));
}

// NAME: flags, shortcut, name length, cce, a word, the sheet field (0 for the
// workbook, else sheet + 1), four text lengths, the name, the tokens.
Bytes NameRecord(const std::string& name, uint16_t sheet, const Bytes& tokens) {
    // The last of the five zero bytes is not a length but the flag byte of the name's text, for
    // one byte per character. The token length counts bytes: 3 for PtgInt7, 4 for Unknown18.
    return Rec(0x0018, Cat({zoz::test::W({0}), Bytes{0, static_cast<uint8_t>(name.size())},
                            zoz::test::W({static_cast<uint16_t>(tokens.size()), 0, sheet}), Bytes{0, 0, 0, 0, 0},
                            Bytes(name.begin(), name.end()), tokens}));
}

// FORMULA at a cell: XF 15, a cached 0, no options, the tokens.
Bytes FormulaRecord(uint16_t row, uint16_t col, const Bytes& tokens) {
    return Rec(0x0006, Cat({zoz::test::W({row, col, 15}), Bytes(8, 0), zoz::test::W({0, 0, 0}),
                            zoz::test::W({static_cast<uint16_t>(tokens.size())}), tokens}));
}

// A workbook stream in the template's compound file.
Bytes CompoundFile(const Bytes& workbook) {
    // The template supplies the container and only its Workbook stream gets new contents.
    // PrepareForWrite selects the stream that WriteMem then fills, and Complete finishes the file,
    // so out is read only after it.
    const auto empty = zoz::EmbeddedEmptySheet();
    zoz::TMemoryStream source(Bytes(empty.begin(), empty.end()));
    zoz::TMemoryStream out;
    zoz::TOle2File container(source);
    container.PrepareForWrite(out, u"Workbook");
    container.WriteMem(workbook.data(), workbook.size());
    container.Complete();
    return out.Data();
}

// An integer token: the id 0x1E, then the value 7 as a little-endian word. Alone it decodes to =7.
const Bytes PtgInt7{0x1E, 7, 0};
const Bytes Unknown18{0x18, 0x1E, 1, 0};  // an identifier no formula holds

}  // namespace

// A worksheet with a formula that decodes and one that does not, merged
// ranges, a very hidden worksheet, a chart sheet, and names of both kinds.
TEST(InspectCommand, WhatCannotBeDecodedIsListedWithTheEnginesMessageAndTheRestAsUsual) {
    const Bytes globals = Cat({zoz::test::Bof(0x0005), Rec(0x003D, zoz::test::W({0, 0, 100, 100, 0x38, 0, 0, 1, 600})),
                               BoundSheet("Data", 0), BoundSheet("Secret", 2), BoundSheet("Chart", 0x0200),
                               NameRecord("Seven", 0, PtgInt7), NameRecord("Broken", 1, Unknown18), zoz::test::Eof()});
    // The count 2, then for each range first row, last row, first column, last column, all 0-based
    // and inclusive.
    const Bytes merged = Rec(0x00E5, zoz::test::W({2, 2, 2, 0, 2, 4, 4, 3, 3}));  // A3:C3, D5:D5
    // NOTE: row, column, options, object id, the author. A5's says its
    // author has 9 characters but holds one; C1's names no comment box.
    const Bytes notes = Cat({Rec(0x001C, Cat({zoz::test::W({4, 0, 0, 1, 9}), Bytes{0, 'E'}})),
                             Rec(0x001C, zoz::test::W({0, 2, 0, 2, 0, 0}))});
    // Tokens are in postfix order: 7, 7, then 0x03 for addition, which reads as =7+7 in A1. The
    // second formula, in B2, starts with the token that cannot be decoded.
    const Bytes data = Cat({zoz::test::Bof(0x0010), FormulaRecord(0, 0, Cat({PtgInt7, PtgInt7, Bytes{0x03}})),
                            FormulaRecord(1, 1, Unknown18), merged, notes, zoz::test::Eof()});
    const Bytes secret = Cat({zoz::test::Bof(0x0010), FormulaRecord(3, 2, PtgInt7), zoz::test::Eof()});
    const Bytes chart = Cat({zoz::test::Bof(0x0020), zoz::test::Eof()});
    TScratch scratch;
    const std::string file = scratch.Path("crafted.xls");
    // The sheets' parts must follow the globals in the order of the BOUNDSHEET records, as those
    // records carry no usable offsets to find them by.
    const Bytes bytes = CompoundFile(Cat({globals, data, secret, chart}));
    WriteBytes(file, std::string(bytes.begin(), bytes.end()));

    const std::string message = "Error reading formula, Token Id: 0x18 is not supported";
    const Value book = Inspect(file);
    const Value& sheets = book["sheets"];
    ASSERT_EQ(sheets.Items.size(), 3u);

    const Value& first = sheets[0];
    EXPECT_EQ(first["name"].Text, u"Data");
    EXPECT_TRUE(first["visible"].Boolean);
    EXPECT_TRUE(first["worksheet"].Boolean);
    // The used area ends at B2, the last cell with a formula. The merged range D5:D5 and the note
    // at A5 lie further down and do not widen it.
    EXPECT_EQ(first["rows"].Int(), 2);
    EXPECT_EQ(first["cols"].Int(), 2);
    ASSERT_EQ(first["merged"].Items.size(), 2u);
    EXPECT_EQ(first["merged"][0].Text, u"A3:C3");
    EXPECT_EQ(first["merged"][1].Text, u"D5:D5");
    ASSERT_EQ(first["formulas"].Items.size(), 2u);
    EXPECT_EQ(first["formulas"][0]["cell"].Text, u"A1");
    EXPECT_EQ(first["formulas"][0]["formula"].Text, u"=7+7");
    EXPECT_EQ(first["formulas"][1]["cell"].Text, u"B2");
    // A formula that fails to decode keeps its place in the list, with an error key instead of the
    // formula key, and the entries around it are unaffected.
    EXPECT_FALSE(first["formulas"][1].Has("formula"));
    EXPECT_EQ(Narrow(first["formulas"][1]["error"].Text), message);
    ASSERT_EQ(first["comments"].Items.size(), 2u);
    // The note of A5 comes first in the stream, yet C1 is listed first: the comments are expected
    // by row, not in record order.
    EXPECT_EQ(first["comments"][0]["cell"].Text, u"C1");
    EXPECT_EQ(first["comments"][0]["author"].Text, u"");
    EXPECT_EQ(first["comments"][0]["text"].Text, u"") << "no box, no text";
    EXPECT_EQ(first["comments"][1]["cell"].Text, u"A5");
    EXPECT_FALSE(first["comments"][1].Has("author"));
    EXPECT_EQ(Narrow(first["comments"][1]["error"].Text), "Error reading record");

    const Value& second = sheets[1];
    EXPECT_EQ(second["name"].Text, u"Secret");
    EXPECT_FALSE(second["visible"].Boolean) << "very hidden";
    // The only cell is C4, row 3 and column 2 counted from 0, so the area is 4 rows by 3 columns.
    EXPECT_EQ(second["rows"].Int(), 4);
    EXPECT_EQ(second["cols"].Int(), 3);
    ASSERT_EQ(second["formulas"].Items.size(), 1u);
    EXPECT_EQ(second["formulas"][0]["cell"].Text, u"C4");

    const Value& third = sheets[2];
    EXPECT_EQ(third["name"].Text, u"Chart");
    EXPECT_TRUE(third["visible"].Boolean);
    EXPECT_FALSE(third["worksheet"].Boolean);
    EXPECT_EQ(third["rows"].Int(), 0);
    EXPECT_TRUE(third["formulas"].Items.empty());

    const Value& names = book["names"];
    ASSERT_EQ(names.Items.size(), 2u);
    EXPECT_EQ(names[0]["name"].Text, u"Seven");
    EXPECT_TRUE(IsNull(names[0]["sheet"]));
    EXPECT_EQ(names[0]["formula"].Text, u"=7");
    EXPECT_EQ(names[1]["name"].Text, u"Broken");
    // The sheet field 1 in the NAME record means the first sheet, so the name belongs to Data;
    // Seven has 0 there and no sheet.
    EXPECT_EQ(names[1]["sheet"].Text, u"Data");
    EXPECT_FALSE(names[1].Has("formula"));
    EXPECT_EQ(Narrow(names[1]["error"].Text), message);
}

TEST(InspectCommand, PrintsIndentedUtf8WithTheKeysInTheirOrder) {
    const TRun run = RunCli({"inspect", DataPath("corpus/formulas/formulas-xlwt.xls")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(run.Out.starts_with("{\n  \"sheets\": [\n    {\n      \"name\": \"Data\",\n      \"visible\": true,\n"))
        << run.Out.substr(0, 200);
    EXPECT_NE(run.Out.find("\"name\": \"Трета\""), std::string::npos) << "UTF-8, not escaped";
    // An empty list is printed as [] on one line, and names is the last key of the object.
    EXPECT_NE(run.Out.find("\n  ],\n  \"names\": []\n}"), std::string::npos);
    EXPECT_TRUE(run.Out.ends_with("}\n"));
    const Value book = minijson::Parse(run.Out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : book["sheets"][0].Members) keys.push_back(key);
    // The expected order is not alphabetical, so this holds only as long as both the output and
    // the parser's Members keep the order of the text.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "visible", "worksheet", "rows", "cols", "merged", "formulas",
                                              "hyperlinks", "comments", "pictures", "hpagebreaks", "vpagebreaks",
                                              "condformats"}));
}

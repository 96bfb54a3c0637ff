// The FONT, FORMAT and XF records of workbooks written by other programs,
// read by the engine and compared with python3-xlrd's reading of the same
// files (fixtures made by tests/data/formats/extract_formats.py).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "TestFiles.h"
#include "formats_support.h"
#include "zozUXlsFont.h"
#include "zozUXlsFormat.h"
#include "zozUXlsPalette.h"
#include "zozUXlsXF.h"

using namespace zoz;
using namespace zoz::test;

namespace {

// Loads the format records of each workbook named here from a .bin fixture and checks them against
// the .tsv table of the same name. TLoadedFormats sorts the records into the engine's lists and
// keeps their raw bytes, while ReadPeerRows turns the table into maps keyed by column name. Row i
// of the table describes XF i, and the comparisons rest on that order. The tests cover reading,
// writing back the same bytes, adding formats again and collecting the used colours. Each builds
// its own TLoadedFormats, because reading a cell format can reorder a list and adding one can
// extend it.
const char* const kWorkbooks[] = {
    "reactions-xlwt", "reactions-libreoffice", "reactions-gnumeric", "reactions-sheetjs",
    "reactions-writeexcel", "type-me", "Rich", "Test97", "datasets",
};

// The extension includes its dot and picks the raw records (".bin") or the peer's table (".tsv").
std::string FixturePath(const std::string& name, const char* ext) {
    return testsupport::DataPath("formats/" + name + ext);
}

// The records of one workbook, in the lists the globals keep them in.
struct TLoadedFormats {
    TFontRecordList Fonts;
    TFormatRecordList Formats;
    TXFRecordList XF;
    // Stays null when the workbook has no PALETTE record.
    std::unique_ptr<TPaletteRecord> Palette;
    // The stored bytes of each kind, in file order.
    std::map<uint16_t, TBytes> Stored;

    // Walks the file record by record: a two-byte id, a two-byte size, then that many bytes of
    // data. A record with 20 bytes of data moves pos on by 24.
    explicit TLoadedFormats(const std::string& name) {
        const TBytes file = testsupport::ReadBytes(FixturePath(name, ".bin"));
        for (size_t pos = 0; pos < file.size();) {
            const uint16_t id = GetWord(file, pos);
            const uint16_t size = GetWord(file, pos + 2);
            // The size comes from the file, so it is checked before iterators are built from it; a
            // record running past the end would otherwise be read out of bounds.
            CheckRange(file.size(), pos + 4, size);
            TBytes data(file.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                        file.begin() + static_cast<std::ptrdiff_t>(pos + 4 + size));
            // Kept with the four header bytes and grouped by id, so that it can be compared
            // directly with what a list of that kind writes.
            TBytes& stored = Stored[id];
            stored.insert(stored.end(), file.begin() + static_cast<std::ptrdiff_t>(pos),
                          file.begin() + static_cast<std::ptrdiff_t>(pos + 4 + size));
            switch (id) {
                case xlr_FONT: Fonts.Add(std::make_unique<TFontRecord>(id, std::move(data))); break;
                case xlr_FORMAT: Formats.Add(std::make_unique<TFormatRecord>(id, std::move(data))); break;
                case xlr_XF: XF.Add(std::make_unique<TXFRecord>(id, std::move(data))); break;
                case xlr_PALETTE: Palette = std::make_unique<TPaletteRecord>(id, std::move(data)); break;
                // Records the failure and carries on with the next record, since the size is
                // enough to step over an unknown one.
                default: ADD_FAILURE() << "unexpected record " << id;
            }
            pos += 4 + size;
        }
    }
};

// xlrd's reading of every XF: one row per XF, by column name.
std::vector<std::map<std::string, std::string>> ReadPeerRows(const std::string& name) {
    std::ifstream in(FixturePath(name, ".tsv"));
    EXPECT_TRUE(in) << name;
    auto split = [](const std::string& line) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');) cells.push_back(cell);
        // getline yields nothing after a final tab, so the empty last cell is added by hand.
        // Without it "a\tb\t" would give two cells instead of three, and the row would not match
        // the header.
        if (!line.empty() && line.back() == '\t') cells.emplace_back();
        return cells;
    };
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = split(line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = split(line);
        // A row of the wrong length is reported but still filled as far as it goes; reading one of
        // its absent columns later throws in Int or at.
        EXPECT_EQ(cells.size(), header.size()) << line;
        std::map<std::string, std::string>& row = rows.emplace_back();
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
    }
    return rows;
}

// Throws on an unknown column or a cell that does not start with a number, so a misspelt column
// name fails the test instead of comparing with 0.
int Int(const std::map<std::string, std::string>& row, const char* column) {
    return std::stoi(row.at(column));
}

// xlrd reports raw stored numbers; the engine's colour index of a line.
int LineColor(int stored) { return stored > 7 ? stored - 7 : 1; }

// The stored codes are not consecutive, so they are mapped one by one instead of cast; a code not
// listed counts as no underline.
TCellUnderline UnderlineOf(int stored) {
    switch (stored) {
        case 0x01: return TCellUnderline::fu_Single;
        case 0x02: return TCellUnderline::fu_Double;
        case 0x21: return TCellUnderline::fu_SingleAccounting;
        case 0x22: return TCellUnderline::fu_DoubleAccounting;
        default: return TCellUnderline::fu_None;
    }
}

class CorpusFormats : public ::testing::TestWithParam<const char*> {
protected:
    // Fixes the short date pattern and the separators while the fixture object lives, which spans
    // the test body, so that formats do not vary with the machine's settings.
    TUserSettingsScope FSettings{SettingsWithShortDate(u"m/d/yyyy", u'/', u':')};
};

}  // namespace

TEST_P(CorpusFormats, CellFormatsReadAsThePeerReadsThem) {
    TLoadedFormats book(GetParam());
    const auto rows = ReadPeerRows(GetParam());
    // An ASSERT, because the loop pairs rows and XF records by index.
    ASSERT_EQ(rows.size(), book.XF.Count());
    // Without rows the loop would check nothing and the test would pass.
    ASSERT_FALSE(rows.empty());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(std::string(GetParam()) + " XF " + std::to_string(i));
        const TXFRecord& xf = *book.XF.Items(i);
        // Resolves the XF's font index and format id through the two lists, so the checks below
        // cover the lookup as well as the XF's own bits.
        const TCellFormat f = xf.ToCellFormat(book.Fonts, book.Formats);

        EXPECT_EQ(xf.FontIndex(), Int(row, "font_index"));
        EXPECT_EQ(ToUtf8(f.Font.Name), row.at("font_name"));
        EXPECT_EQ(f.Font.Size20, Int(row, "font_height"));
        // Shifted by 7 like a line colour but without LineColor's lower limit: stored 8 becomes 1,
        // and stored 32767 becomes 32760.
        EXPECT_EQ(f.Font.ColorIndex, Int(row, "font_colour") - 7);
        EXPECT_EQ(f.Font.Style.Contains(TCellFontStyle::flsBold), Int(row, "font_weight") == 700);
        EXPECT_EQ(f.Font.Style.Contains(TCellFontStyle::flsItalic), Int(row, "italic") == 1);
        EXPECT_EQ(f.Font.Style.Contains(TCellFontStyle::flsStrikeOut), Int(row, "struck_out") == 1);
        // One stored field holds both states, 1 for superscript and 2 for subscript, so at most
        // one of the two flags is expected.
        EXPECT_EQ(f.Font.Style.Contains(TCellFontStyle::flsSuperscript), Int(row, "escapement") == 1);
        EXPECT_EQ(f.Font.Style.Contains(TCellFontStyle::flsSubscript), Int(row, "escapement") == 2);
        EXPECT_EQ(f.Font.Underline, UnderlineOf(Int(row, "underline")));

        EXPECT_EQ(xf.FormatIndex(), Int(row, "format_id"));
        // The peer's text is compared only where it came from a FORMAT record; otherwise the
        // expected text is the engine's own built-in format for that id.
        if (row.at("format_source") == "record")
            EXPECT_EQ(ToUtf8(f.Format), row.at("format_str"));
        else
            EXPECT_EQ(f.Format, BuiltInFormat(Int(row, "format_id")));

        EXPECT_EQ(static_cast<int>(f.HAlignment), Int(row, "hor_align"));
        EXPECT_EQ(static_cast<int>(f.VAlignment), Int(row, "vert_align"));
        EXPECT_EQ(f.WrapText, Int(row, "wrap") == 1);
        EXPECT_EQ(f.Rotation, Int(row, "rotation"));
        EXPECT_EQ(f.Indent, Int(row, "indent"));
        EXPECT_EQ(f.ShrinkToFit, Int(row, "shrink") == 1);

        const TCellBorders& b = f.Borders;
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments. LineColor turns a stored 10 into 3 and anything up to 7 into 1.
        EXPECT_EQ(b.Left, (TCellOneBorder{static_cast<TCellBorderStyle>(Int(row, "left")), LineColor(Int(row, "left_c"))}));
        EXPECT_EQ(b.Right, (TCellOneBorder{static_cast<TCellBorderStyle>(Int(row, "right")), LineColor(Int(row, "right_c"))}));
        EXPECT_EQ(b.Top, (TCellOneBorder{static_cast<TCellBorderStyle>(Int(row, "top")), LineColor(Int(row, "top_c"))}));
        EXPECT_EQ(b.Bottom, (TCellOneBorder{static_cast<TCellBorderStyle>(Int(row, "bottom")), LineColor(Int(row, "bottom_c"))}));
        EXPECT_EQ(b.Diagonal, (TCellOneBorder{static_cast<TCellBorderStyle>(Int(row, "diag")), LineColor(Int(row, "diag_c"))}));
        // Two stored bits make one number: 1 for down, 2 for up, 3 for both.
        EXPECT_EQ(static_cast<int>(b.DiagonalStyle), Int(row, "diag_down") + 2 * Int(row, "diag_up"));

        // The pattern enum is one higher than the stored number, so stored 0 (no fill) is 1. Both
        // colours are shifted by 7, so stored 64 becomes 57.
        EXPECT_EQ(f.FillPattern, (TCellFillPattern{static_cast<TCellPatternStyle>(Int(row, "pattern") + 1),
                                                   Int(row, "pattern_c") - 7, Int(row, "background_c") - 7}));
        EXPECT_EQ(f.Locked, Int(row, "locked") == 1);
        EXPECT_EQ(f.Hidden, Int(row, "hidden") == 1);
        EXPECT_EQ(f.Parent, Int(row, "parent"));
    }
}

TEST_P(CorpusFormats, ListsWriteTheBytesTheyWereReadFrom) {
    TLoadedFormats book(GetParam());
    // These comparisons must come before the ToCellFormat call below, which may reorder the FORMAT
    // records.
    EXPECT_EQ(SaveChecked(book.Fonts), book.Stored[xlr_FONT]);
    EXPECT_EQ(SaveChecked(book.Formats), book.Stored[xlr_FORMAT]);
    EXPECT_EQ(SaveChecked(book.XF), book.Stored[xlr_XF]);
    // The stored bytes include the record headers, so TotalSize must count them too.
    EXPECT_EQ(book.Fonts.TotalSize(), static_cast<int64_t>(book.Stored[xlr_FONT].size()));
    EXPECT_EQ(book.Formats.TotalSize(), static_cast<int64_t>(book.Stored[xlr_FORMAT].size()));
    EXPECT_EQ(book.XF.TotalSize(), static_cast<int64_t>(book.Stored[xlr_XF].size()));

    // Reading a cell format sorts the FORMAT records by id; nothing else changes.
    std::vector<std::pair<uint16_t, WideString>> records;
    for (const TFormatRecord* r : book.Formats) records.emplace_back(r->FormatId(), r->Value());
    // A stable sort, so records that share an id are expected to keep their file order.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    book.XF.Items(0)->ToCellFormat(book.Fonts, book.Formats);
    std::vector<std::pair<uint16_t, WideString>> after;
    for (const TFormatRecord* r : book.Formats) after.emplace_back(r->FormatId(), r->Value());
    EXPECT_EQ(after, records);
    // Saved without comparing bytes, as the order may now differ from the file's.
    SaveChecked(book.Formats);
    // The XF records refer to formats by id and not by position, so sorting the formats must leave
    // their bytes alone.
    EXPECT_EQ(SaveChecked(book.XF), book.Stored[xlr_XF]);
}

TEST_P(CorpusFormats, ReadFormatsAddBackToTheSameAppearance) {
    TLoadedFormats book(GetParam());
    std::vector<TCellFormat> formats;
    // All formats are read before the first is added, so the loop below works on the workbook's
    // own formats and not on added ones.
    for (const TXFRecord* xf : book.XF) formats.push_back(xf->ToCellFormat(book.Fonts, book.Formats));
    const size_t fontCount = book.Fonts.Count();

    for (size_t i = 0; i < formats.size(); ++i) {
        SCOPED_TRACE(std::string(GetParam()) + " XF " + std::to_string(i));
        const size_t index = book.XF.AddCellFormat(formats[i], book.Fonts, book.Formats);
        TCellFormat expected = formats[i];
        // The added XF does not take over the parent of the one it was read from, so 0 is expected
        // there; everything else must match.
        expected.Parent = 0;
        EXPECT_EQ(book.XF.Items(index)->ToCellFormat(book.Fonts, book.Formats), expected);
        // Once added, the same format is found again.
        EXPECT_EQ(book.XF.AddCellFormat(formats[i], book.Fonts, book.Formats), index);
    }
    // Fonts are matched by their bytes, so equal fonts were added once each.
    EXPECT_LE(book.Fonts.Count(), fontCount + formats.size());
    SaveChecked(book.Fonts);
    SaveChecked(book.Formats);
    SaveChecked(book.XF);
}

TEST_P(CorpusFormats, UsedColorsAreThoseOfDrawnLinesFillsAndFonts) {
    TLoadedFormats book(GetParam());
    // The colours the peer's reading says the cell formats draw with.
    BooleanArray expected(57, false);
    // Ignores colours outside the 57 entries: a stored 64 becomes 57, just past the end, and a
    // font's 32767 becomes 32760.
    auto mark = [&](int k) {
        if (k >= 0 && k < 57) expected[static_cast<size_t>(k)] = true;
    };
    for (const auto& row : ReadPeerRows(GetParam())) {
        for (const char* line : {"left", "right", "top", "bottom", "diag"})
            if (Int(row, line) != 0) mark(LineColor(Int(row, (std::string(line) + "_c").c_str())));
        // Pattern 0 draws nothing, and 1 is a solid fill that shows the pattern colour alone, so
        // the background colour counts only from 2 upwards.
        if (Int(row, "pattern") != 0) mark(Int(row, "pattern_c") - 7);
        if (Int(row, "pattern") > 1) mark(Int(row, "background_c") - 7);
        mark(Int(row, "font_colour") - 7);
    }
    EXPECT_EQ(book.XF.GetUsedColors(57, book.Fonts), expected);
}

// Runs the four tests above for each of the nine names, 36 in all. A name added to kWorkbooks
// needs both its .bin and its .tsv fixture.
INSTANTIATE_TEST_SUITE_P(Workbooks, CorpusFormats, ::testing::ValuesIn(kWorkbooks),
                         testsupport::TFixtureTestName());

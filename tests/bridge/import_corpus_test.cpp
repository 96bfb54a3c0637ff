// Real workbooks from other programs imported into the program's input
// table as the Load command does it: the table's counts and merged ranges
// must be what python3-xlrd reads, and every cell must show what
// LibreOffice shows (en-US settings).
//
// Where the display rules of the engine decide against LibreOffice, the
// comparison uses LibreOffice's text changed by that rule alone:
//   - Built-in format 14 ("m/d/yy" to xlrd) is the short date in the order
//     of the user's settings with two-digit day and month and a four-digit
//     year: "mm/dd/yyyy" under en-US, so LibreOffice's "1/8/1947" is shown
//     as "01/08/1947".
//   - Boolean cells: LibreOffice's sheet text is "1" or "0"; a Boolean is
//     shown as "TRUE" or "FALSE".
// A cell text with a line feed arrives as CR LF (wide-text line ends) and
// is compared with LF.
#include <map>
#include <utility>

#include "BridgeTestSupport.h"
#include "zozGridSizes.h"

using namespace bridge_test;
using tower2pad::TCellTable;
using tower2pad::TMergedRange;

namespace {

struct TCellKind {
    std::string Type;
    std::u16string Format;
};

std::map<std::pair<int, int>, TCellKind> CellKinds(const minijson::Value& sheet) {
    std::map<std::pair<int, int>, TCellKind> kinds;
    for (const minijson::Value& cell : sheet["cells"].Items)
        kinds[{static_cast<int>(cell[0].Number), static_cast<int>(cell[1].Number)}] = {zoz::ToUtf8(cell[2].Text),
                                                                                     cell[5].Text};
    return kinds;
}

// "1/8/1947" with two-digit month and day: "01/08/1947".
std::string WithTwoDigitMonthAndDay(const std::string& shown) {
    const size_t first = shown.find('/');
    const size_t second = shown.find('/', first + 1);
    if (first == std::string::npos || second == std::string::npos) return shown + " (not a date)";
    const std::string month = shown.substr(0, first);
    const std::string day = shown.substr(first + 1, second - first - 1);
    return (month.size() == 1 ? "0" : "") + month + "/" + (day.size() == 1 ? "0" : "") + day + shown.substr(second);
}

std::string ExpectedText(const std::string& shown, const TCellKind* kind) {
    if (kind == nullptr) return shown;
    if ((kind->Type == "date" || kind->Type == "number") && kind->Format == u"m/d/yy")
        return WithTwoDigitMonthAndDay(shown);
    if (kind->Type == "bool") return shown == "1" ? "TRUE" : shown == "0" ? "FALSE" : shown + " (not 0 or 1)";
    return shown;
}

std::string WithoutCarriageReturns(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text)
        if (c != u'\r') out += c;
    return zoz::ToUtf8(out);
}

// The table columns and rows the first sheet's pictures need: up to the
// column and row after each one's last cell.
std::pair<int, int> PictureReach(const std::string& file) {
    zoz::TXLSFile book;
    book.Connect();
    book.OpenFile(zoz::FromUtf8(file));
    book.SetActiveSheet(1);
    std::pair<int, int> reach{0, 0};
    for (int32_t i = 0; i < book.GetPicturesCount(-1); ++i) {
        zoz::TMemoryStream data;
        zoz::TXlsImgTypes type = zoz::TXlsImgTypes::xli_Unknown;
        zoz::TClientAnchor anchor;
        book.GetPicture(-1, i, data, type, anchor);
        reach = {std::max(reach.first, anchor.Col2 + 1), std::max(reach.second, anchor.Row2 + 1)};
    }
    return reach;
}

class CorpusImport : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { zoz::SetUserFormatSettings(zoz::InvariantFormatSettings()); }
};

}  // namespace

TEST_P(CorpusImport, FirstSheetLandsInTheInputTableAsLibreOfficeShowsIt) {
    const std::string base = DataPath(GetParam());
    const minijson::Value book = minijson::ReadFile(base + ".json");
    const minijson::Value& sheet = book["sheets"][0];
    const Grid shown = ReadShownTsv(base + ".shown.tsv");

    TCellTable table(InputShape());
    TBoundBridge bridge(table);
    bridge.IO.XLSImport(zoz::FromUtf8(base + ".xls"));

    const int nrows = static_cast<int>(sheet["nrows"].Number);
    const int ncols = static_cast<int>(sheet["ncols"].Number);
    // The sheet's used area, grown to hold every picture's last cell and one
    // more.
    const auto [pictureCols, pictureRows] = PictureReach(base + ".xls");
    EXPECT_EQ(table.RowCount(), std::max(nrows > table.FixedRows() ? nrows : InputShape().RowCount, pictureRows));
    EXPECT_EQ(table.ColCount(), std::max(ncols > table.FixedCols() ? ncols : InputShape().ColCount, pictureCols));
    EXPECT_EQ(table.FixedRows(), 3);
    EXPECT_EQ(table.FixedCols(), 2);

    std::vector<TMergedRange> expectedMerges;
    for (const minijson::Value& m : sheet["merged"].Items) {
        const int r1 = static_cast<int>(m[0].Number), r2 = static_cast<int>(m[1].Number);
        const int c1 = static_cast<int>(m[2].Number), c2 = static_cast<int>(m[3].Number);
        expectedMerges.push_back({c1, r1, c2 - c1, r2 - r1});
    }
    // The sheet's merged ranges, beside the cells merged under a picture.
    std::vector<TMergedRange> merges = table.Merges();
    std::erase_if(merges, [&](const TMergedRange& m) { return table.Pictures().Find(m.Col, m.Row) != nullptr; });
    EXPECT_EQ(merges, expectedMerges);

    const auto kinds = CellKinds(sheet);
    int compared = 0;
    for (int r = 0; r < nrows; ++r) {
        for (int c = 0; c < ncols; ++c) {
            const TMergedRange merged = table.MergedRange(c, r);
            if (merged.Col != c || merged.Row != r) continue;  // shown through the base cell
            const auto kind = kinds.find({r, c});
            const std::string expected =
                ExpectedText(Shown(shown, static_cast<size_t>(r), static_cast<size_t>(c)),
                             kind == kinds.end() ? nullptr : &kind->second);
            EXPECT_EQ(WithoutCarriageReturns(table.Cells(c, r)), expected)
                << GetParam() << " row " << r << " col " << c;
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusImport,
                         testing::Values("corpus/excel/Test1904", "corpus/excel/Test97", "corpus/excel/clippy",
                                         "corpus/excel/datasets", "corpus/excel/deaths", "corpus/excel/namesdemo",
                                         "corpus/excel/type-me", "bridge/Rich", "bridge/geometry",
                                         "corpus/writers/reactions-gnumeric", "corpus/writers/reactions-libreoffice",
                                         "corpus/writers/reactions-sheetjs", "corpus/writers/reactions-writeexcel",
                                         "corpus/writers/reactions-xlwt",
                                         // Pictures, comments, hyperlinks, page breaks and
                                         // conditional formats beside the cells.
                                         "corpus/objects/objects-libreoffice",
                                         "corpus/objects/objects-libreoffice-gnumeric",
                                         "corpus/objects/objects-writeexcel",
                                         "corpus/objects/objects-writeexcel-gnumeric",
                                         "corpus/objects/objects-writeexcel-libreoffice"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Sizes: the sheet's widths and heights in pixels at zoom 100, plus the
// table's cell margin of 2 pixels.
TEST(CorpusImportSizes, ColumnWidthsAndRowHeightsFollowTheSheet) {
    const minijson::Value book = minijson::ReadFile(DataPath("corpus/writers/reactions-xlwt.json"));
    const minijson::Value& sheet = book["sheets"][0];
    TCellTable table(InputShape());
    TBoundBridge bridge(table);
    bridge.IO.XLSImport(WideDataPath("corpus/writers/reactions-xlwt.xls"));
    // 3200 units: 3200 / (256/7) = 87.5, halves to even: 88.
    EXPECT_EQ(table.ColWidths(0), 88 + 2);
    for (const auto& [col, width] : sheet["colwidths"].Members) {
        const int c = std::stoi(col);
        EXPECT_EQ(table.ColWidths(c), zoz::RoundHalfEven(width.Number * 7 / 256) + 2) << "column " << c;
    }
    for (const auto& [row, height] : sheet["rowheights"].Members) {
        const int r = std::stoi(row);
        EXPECT_EQ(table.RowHeights(r), zoz::RoundHalfEven(height.Number / 15) + 2) << "row " << r;
    }
    // 255 twips = 17 pixels.
    EXPECT_EQ(table.RowHeights(5), 19);
}

// The display texts of real workbooks: every non-empty cell of the first
// sheet, as python3-xlrd read it (value, number-format string, the file's
// date system), rendered under en-US settings and compared with what
// LibreOffice shows for it.
//
// Where LibreOffice and this renderer disagree, the renderer's rule holds and
// the comparison uses LibreOffice's text changed by that rule alone:
//   - Built-in format 14, which xlrd names "m/d/yy" (every date cell of
//     Test1904, Test97, clippy, deaths and type-me): LibreOffice shows the
//     four-digit year of its short-date pattern ("3/23/1964"); the format's
//     "yy" is the two-digit year ("3/23/64").
//   - Boolean cells (deaths column D, type-me A6:A7): LibreOffice's sheet text
//     is "1" or "0"; a Boolean is shown as "TRUE" or "FALSE".
// Every other cell must match LibreOffice exactly.
#include <gtest/gtest.h>

#include <string>

#include "MiniJson.h"
#include "ShownTsv.h"
#include "TestFiles.h"
#include "zozUNumberFormat.h"

using namespace zoz;

namespace {

using testsupport::ReadShownTsv;
using testsupport::Shown;

// "3/23/1964" as the two-digit year shows it: "3/23/64".
std::string WithTwoDigitYear(const std::string& shown) {
    const size_t slash = shown.rfind('/');
    if (slash == std::string::npos || shown.size() - slash != 5) return shown + " (no four-digit year)";
    return shown.substr(0, slash + 1) + shown.substr(slash + 3);
}

struct CorpusCounts {
    int Compared = 0;
    int ByRule = 0;
};

CorpusCounts CompareFirstSheet(const std::string& base) {
    const minijson::Value book = minijson::ReadFile(base + ".json");
    const testsupport::TShownGrid shown = ReadShownTsv(base + ".shown.tsv");
    const bool dates1904 = book["datemode"].Number != 0;
    CorpusCounts counts;
    for (const minijson::Value& cell : book["sheets"][0]["cells"].Items) {
        const auto row = static_cast<size_t>(cell[0].Number);
        const auto col = static_cast<size_t>(cell[1].Number);
        const std::string type = ToUtf8(cell[2].Text);
        const std::u16string format = cell[5].Text;
        std::string expected = Shown(shown, row, col);
        TVariant value;
        if (type == "number" || type == "date") {
            value = TVariant::FromDouble(cell[3].Number);
            if (format == u"m/d/yy") {
                expected = WithTwoDigitYear(expected);
                ++counts.ByRule;
            }
        } else if (type == "bool") {
            value = TVariant::FromBoolean(cell[3].Number != 0);
            expected = expected == "1" ? "TRUE" : expected == "0" ? "FALSE" : expected + " (not 0 or 1)";
            ++counts.ByRule;
        } else if (type == "text") {
            value = TVariant::FromString(cell[3].Text);
        } else {
            continue;
        }
        TFormatColor color = -1;
        const TFormattedText r = FormatCellValue(value, format, dates1904, color);
        EXPECT_EQ(ToUtf8(r.Text), expected)
            << base << " row " << row << " col " << col << " (" << type << ", format '" << ToUtf8(format) << "')";
        ++counts.Compared;
    }
    return counts;
}

class CorpusDisplay : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { SetUserFormatSettings(InvariantFormatSettings()); }
};

}  // namespace

TEST_P(CorpusDisplay, FirstSheetMatchesLibreOfficeExceptWhereTheRulesDiffer) {
    const CorpusCounts counts = CompareFirstSheet(testsupport::DataPath(std::string("corpus/") + GetParam()));
    EXPECT_GT(counts.Compared, 0);
    EXPECT_LT(counts.ByRule * 2, counts.Compared) << "mostly exceptions";
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusDisplay,
                         testing::Values("excel/Test1904", "excel/Test97", "excel/clippy", "excel/datasets",
                                         "excel/deaths", "excel/namesdemo", "excel/type-me",
                                         "writers/reactions-gnumeric", "writers/reactions-libreoffice",
                                         "writers/reactions-sheetjs", "writers/reactions-writeexcel",
                                         "writers/reactions-xlwt"),
                         testsupport::TFixtureTestName());

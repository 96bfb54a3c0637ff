// The workbook file's defined names: names, the sheets they belong to, the
// rectangles and sheets of names that stand for one 3D cell or area, their
// changes as a saved file keeps them, and the texts of their formulas.
#include <gtest/gtest.h>

#include <string>

#include "FacadeTestSupport.h"
#include "FormulaSpelling.h"
#include "MiniJson.h"

namespace zoz::facadetest {
namespace {

using testsupport::Respelled;

// A name as python3-xlrd reads it (xlrd_names.py).
struct TPeerName {
    WideString Name;
    // The sheet counted from 0, or -1 for a name of the whole workbook. The engine's scope is one
    // higher, so there the workbook is 0 and the first sheet 1.
    int32_t Scope = -1;
    bool BuiltIn = false;
    // Stays -1 when there is no token, which HasNoRectangle takes as a name without a rectangle.
    int First = -1;  // the identifier of the first token
    int Size = 0;    // the bytes of the tokens
    // With one absolute area: first sheet, last sheet + 1, rows and columns
    // as half-open 0-based bounds.
    bool OneArea = false;
    // Summary!$A$1, with Summary the second sheet, is {1, 2, 0, 1, 0, 1}. All zeros, and not to be
    // used, unless OneArea is set.
    int Area[6] = {};
    WideString Text;
};

// Runs the script and turns its JSON array into one entry per name, keeping the order, because the
// tests match names with the engine's by position.
std::vector<TPeerName> PeerNames(const std::string& file) {
    const TCommandResult run = RunPeerScript("tests/facade/xlrd_names.py", {file});
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::vector<TPeerName> names;
    for (const minijson::Value& n : minijson::Parse(run.Out).Items) {
        TPeerName peer;
        peer.Name = n["name"].Text;
        peer.Scope = n["scope"].Int();
        peer.BuiltIn = n["builtin"].Boolean;
        peer.First = n["first"].Int();
        peer.Size = n["size"].Int();
        const minijson::Value& areas = n["areas"];
        // Anything but a list with exactly one area leaves OneArea false, so the six bounds are
        // read only where they exist.
        peer.OneArea = areas.Type == minijson::Value::Kind::Array && areas.Items.size() == 1;
        if (peer.OneArea)
            for (size_t i = 0; i < 6; ++i) peer.Area[i] = areas[0][i].Int();
        // A name for which the script gives no string keeps an empty Text.
        if (n["text"].Type == minijson::Value::Kind::String) peer.Text = n["text"].Text;
        names.push_back(peer);
    }
    return names;
}

// Whether the formula is one ptgRef3d or ptgArea3d, in any class.
bool IsOne3dReference(const TPeerName& n) {
    // Brings the three classes of a token to the reference class: 0x5A (value) gives 0x1A and,
    // with 0x20 set, 0x3A; 0x7A (array) gives 0x3A as well; 0x3A itself has no 0x40 bit and stays.
    const int base = (n.First & 0x40) != 0 ? ((n.First & 0x3F) | 0x20) : (n.First & 0x3F);
    // The size proves that nothing follows the token: a cell takes 1 byte of identifier, 2 of
    // sheet reference, 2 of row and 2 of column, 7 in all; an area has two rows and two columns
    // and takes 11.
    return (base == 0x3A && n.Size == 7) || (base == 0x3B && n.Size == 11);
}

// Whether the formula starts with something other than a 3D reference.
bool HasNoRectangle(const TPeerName& n) {
    // Not the opposite of IsOne3dReference: a formula that starts with a 3D reference and goes on
    // satisfies neither, and the corpus test then checks no bounds for it.
    const int base = (n.First & 0x40) != 0 ? ((n.First & 0x3F) | 0x20) : (n.First & 0x3F);
    return n.First < 0 || (base != 0x3A && base != 0x3B);
}

class CorpusNames : public testing::TestWithParam<std::string> {
protected:
    std::string Path() const { return DataPath(GetParam()); }
};

// xlrd's reading is the measure for every name of the file: names and scopes for all of them,
// bounds and formula for those that are one area, zeros for those without a rectangle.
TEST_P(CorpusNames, NamesSheetsAndRectanglesReadAsXlrdReadsThem) {
    const std::vector<TPeerName> peer = PeerNames(Path());
    ASSERT_FALSE(peer.empty());
    TXLSFile file;
    file.Connect();
    file.OpenFile(FromUtf8(Path()));
    // The loop pairs the names by position, so a different count ends the test here.
    ASSERT_EQ(file.RangeCount(), static_cast<int32_t>(peer.size()));
    int rectangles = 0, without = 0;
    for (size_t i = 0; i < peer.size(); ++i) {
        const TPeerName& n = peer[i];
        const auto index = static_cast<int32_t>(i) + 1;
        SCOPED_TRACE(ToUtf8(n.Name));
        EXPECT_EQ(file.GetRangeShownName(index), n.Name);
        // The plain name is compared only for names that are not built in; the shown name above is
        // compared for all.
        if (!n.BuiltIn) {
            EXPECT_EQ(file.GetRangeName(index), n.Name);
        }
        EXPECT_EQ(file.GetRangeScope(index), n.Scope + 1);
        if (IsOne3dReference(n) && n.OneArea) {
            ++rectangles;
            // Half-open bounds from 0 become inclusive ones from 1: the lower bound gains one and
            // the upper stays, so rows 0 to 20 are rows 1 to 20.
            EXPECT_EQ(file.GetRangeR1(index), n.Area[2] + 1);
            EXPECT_EQ(file.GetRangeR2(index), n.Area[3]);
            EXPECT_EQ(file.GetRangeC1(index), n.Area[4] + 1);
            EXPECT_EQ(file.GetRangeC2(index), n.Area[5]);
            // A range over several sheets lies on none of them.
            EXPECT_EQ(file.GetRangeSheet(index), n.Area[1] == n.Area[0] + 1 ? n.Area[0] + 1 : 0);
            // xlrd's text has no equals sign, so one is put before it. Both sides go through
            // Respelled, so that mere differences of spelling do not count.
            EXPECT_EQ(Respelled(file.GetRangeFormula(index)), Respelled(u"=" + n.Text));
        } else if (HasNoRectangle(n)) {
            ++without;
            EXPECT_EQ(file.GetRangeR1(index), 0);
            EXPECT_EQ(file.GetRangeR2(index), 0);
            EXPECT_EQ(file.GetRangeC1(index), 0);
            EXPECT_EQ(file.GetRangeC2(index), 0);
            EXPECT_EQ(file.GetRangeSheet(index), 0);
        }
    }
    // Without this a file in which no name was recognised as a rectangle would pass with its
    // bounds unchecked.
    EXPECT_GT(rectangles, 0);
    const int32_t count = file.RangeCount();
    const std::string range = " is not in the range 1-" + std::to_string(count);
    // One past the last name, then 0 and -1: each message names the property that was asked for,
    // and a setter checks its index as the getters do.
    EXPECT_EQ(FailureOf([&] { file.GetRangeName(count + 1); }),
              "The index \"" + std::to_string(count + 1) + "\" of the property \"RangeName\"" + range);
    EXPECT_EQ(FailureOf([&] { file.GetRangeSheet(0); }), "The index \"0\" of the property \"RangeSheet\"" + range);
    EXPECT_EQ(FailureOf([&] { file.GetRangeR1(0); }), "The index \"0\" of the property \"RangeR1\"" + range);
    EXPECT_EQ(FailureOf([&] { file.SetRangeC2(-1, 1); }), "The index \"-1\" of the property \"RangeC2\"" + range);
    // Neither reading the names nor the refused change marks the file as modified.
    EXPECT_FALSE(file.IsFileModified());
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusNames,
                         testing::Values("corpus/excel/namesdemo.xls", "corpus/formulas/names-arrays-libreoffice.xls",
                                         "corpus/formulas/names-arrays-gnumeric.xls"),
                         testsupport::TFixtureTestName());

// The 1-based index of the name.
int32_t IndexOf(TXLSFile& file, const WideString& name) {
    // Returns the first exact match. When there is none the test fails here, and the 0 returned is
    // an index that no name has.
    for (int32_t i = 1; i <= file.RangeCount(); ++i)
        if (file.GetRangeName(i) == name) return i;
    ADD_FAILURE() << "no name " << ToUtf8(name);
    return 0;
}

TEST(NameRectangles, ChangedBoundsAreSavedAndAnotherReaderSeesThem) {
    TTempFolder folder;
    const fs::path saved = folder / "names.xls";
    {
        TXLSFile file;
        file.Connect();
        file.OpenFile(FromUtf8(DataPath("corpus/formulas/names-arrays-libreoffice.xls")));
        // Total is Summary!$A$1, one cell: it becomes $A$1:$A$5.
        const int32_t total = IndexOf(file, u"Total");
        // Only the last row is set; the other three bounds and the sheet must stay, as the checks
        // below show.
        file.SetRangeR2(total, 5);
        EXPECT_TRUE(file.IsFileModified());
        EXPECT_EQ(file.GetRangeR1(total), 1);
        EXPECT_EQ(file.GetRangeR2(total), 5);
        EXPECT_EQ(file.GetRangeC2(total), 1);
        EXPECT_EQ(file.GetRangeSheet(total), 2);
        // Loads is Loads!$A$1:$A$20: it becomes $B$3:$C$20.
        const int32_t loads = IndexOf(file, u"Loads");
        // One bound is set at a time. After the second call the left column asked for is 2 while
        // the right one was 1; the third call sets it to 3, and the formula has to come out in
        // order.
        file.SetRangeR1(loads, 3);
        file.SetRangeC1(loads, 2);
        file.SetRangeC2(loads, 3);
        EXPECT_EQ(Respelled(file.GetRangeFormula(loads)), u"=LOADS!$B$3:$C$20");
        file.Save(true, W(saved));
    }
    const std::vector<TPeerName> peer = PeerNames(saved.string());
    ASSERT_EQ(peer.size(), 3u);
    for (const TPeerName& n : peer) {
        SCOPED_TRACE(ToUtf8(n.Name));
        ASSERT_TRUE(n.OneArea);
        if (n.Name == u"Total") {
            // Second sheet, rows 1 to 5, column A. Before the change the fourth number, the end of
            // the rows, was 1.
            EXPECT_EQ(std::vector<int>(n.Area, n.Area + 6), (std::vector<int>{1, 2, 0, 5, 0, 1}));
            EXPECT_EQ(n.First, 0x3B) << "the cell became an area";
        } else if (n.Name == u"Loads") {
            // First sheet, rows 3 to 20, columns B and C, so both lower bounds are one less than
            // the values set.
            EXPECT_EQ(std::vector<int>(n.Area, n.Area + 6), (std::vector<int>{0, 1, 2, 20, 1, 3}));
        } else {
            // The third name was not touched and must not follow the changes made to Loads.
            EXPECT_EQ(std::vector<int>(n.Area, n.Area + 6), (std::vector<int>{0, 1, 0, 20, 1, 2})) << "unchanged";
        }
    }
    TXLSFile reopened;
    reopened.Connect();
    reopened.OpenFile(W(saved));
    EXPECT_EQ(reopened.GetRangeR2(IndexOf(reopened, u"Total")), 5);
    // The formulas that use the names read them as before.
    reopened.SetActiveSheet(2);
    // The cell refers to the name and not to its cells, so the formula text is the same although
    // Total now covers five.
    EXPECT_EQ(reopened.GetCellFormula(1, 2), u"=Total*2");
}

TEST(NameRectangles, NamesWithoutOneAreValuesOutsideTheSheetAreRefused) {
    TXLSFile file;
    file.Connect();
    file.OpenFile(FromUtf8(DataPath("corpus/formulas/names-arrays-gnumeric.xls")));
    // Sheet_Title of the first sheet is the text "Loads": no rectangle.
    int32_t title = 0;
    // Stops at the first match, which is the name belonging to the first sheet.
    for (int32_t i = 1; i <= file.RangeCount() && title == 0; ++i)
        if (file.GetRangeShownName(i) == u"Sheet_Title") title = i;
    ASSERT_GT(title, 0);
    const WideString formula = file.GetRangeFormula(title);
    // Setting a bound on a name without a rectangle raises no error and does nothing: the formula
    // stays and the bounds still read 0.
    file.SetRangeR1(title, 4);
    file.SetRangeC2(title, 4);
    EXPECT_EQ(file.GetRangeFormula(title), formula);
    EXPECT_EQ(file.GetRangeR1(title), 0);

    const int32_t total = IndexOf(file, u"Total");
    // The limits are 65536 rows and 256 columns. The messages count from 0, so 0 is reported as
    // -1, 65537 as 65536 and 257 as 256.
    EXPECT_EQ(FailureOf([&] { file.SetRangeR1(total, 0); }), "Invalid Row (-1)");
    EXPECT_EQ(FailureOf([&] { file.SetRangeR2(total, 65537); }), "Invalid Row (65536)");
    EXPECT_EQ(FailureOf([&] { file.SetRangeC1(total, 257); }), "Invalid Column (256)");
    // Total is still one cell, so no refused value was stored.
    EXPECT_EQ(file.GetRangeR2(total), 1);
    EXPECT_EQ(file.GetRangeC2(total), 1);
}

}  // namespace
}  // namespace zoz::facadetest

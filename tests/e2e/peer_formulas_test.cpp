// Saved workbooks opened in gnumeric (every formula computed afresh) and in
// LibreOffice: a copy computes what its original computes, formulas typed
// with copy --set compute what the writer's formulas compute, and the
// formulas of a saved output table compute what they say.
#include <algorithm>
#include <map>

#include "E2eSupport.h"
#include "SpreadsheetPeers.h"
#include "TBridgeWorkbookIO.h"
#include "TConversion.h"

using namespace e2e;
using testsupport::TPeerBook;

namespace {

// The sheets, their cells and the results of their formulas as a program
// computes them, the same for the copy as for the original.
void ExpectComputedAlike(const std::string& copy, const std::string& original) {
    const TPeerBook gnumeric = testsupport::RecalculatedByGnumeric(original);
    const TPeerBook libreOffice = testsupport::OpenedByLibreOffice(original);
    EXPECT_EQ(testsupport::RecalculatedByGnumeric(copy), gnumeric) << "gnumeric";
    EXPECT_EQ(testsupport::OpenedByLibreOffice(copy), libreOffice) << "LibreOffice";
    // Both read the same sheets.
    std::vector<std::string> names, otherNames;
    for (const auto& [name, sheet] : gnumeric) names.push_back(name);
    for (const auto& [name, sheet] : libreOffice) otherNames.push_back(name);
    EXPECT_EQ(names, otherNames);
}

class PeerPlainCopy : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(PeerPlainCopy, ComputesWhatTheOriginalComputes) {
    TScratch scratch;
    const std::string in = DataPath(GetParam());
    const std::string out = scratch.Path("copy.xls");
    const TRun run = RunCli({"copy", in, out});
    ASSERT_EQ(run.Status, 0) << run.Err;
    ExpectComputedAlike(out, in);
}

INSTANTIATE_TEST_SUITE_P(Corpus, PeerPlainCopy,
                         ::testing::Values("corpus/formulas/formulas-xlwt.xls",
                                           "corpus/formulas/formulas-libreoffice.xls",
                                           "corpus/formulas/names-arrays-libreoffice.xls",
                                           "corpus/formulas/names-arrays-gnumeric.xls"),
                         testsupport::TFixtureTestName());

namespace {

// A1-style name of a 0-based cell.
std::string CellName(int row, int col) {
    std::string letters;
    for (int n = col + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(row + 1);
}

bool IsNameCharacter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'.' || c == u':' || c >= 0x80;
}

// A formula text as the engine's parser takes it: it reads unquoted sheet
// names of ASCII characters only, so a sheet prefix with other characters
// (Трета!A1, Data:Трета!A1) is written in quotes, as the engine itself
// writes it ('Трета'!A1).
std::u16string AsTyped(const std::u16string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (c == u'"' || c == u'\'') {  // a string or a quoted name, doubled quotes included, as it is
            size_t end = i + 1;
            while (end < text.size() && (text[end] != c || (end + 1 < text.size() && text[end + 1] == c)))
                end += text[end] == c ? 2 : 1;
            out.append(text, i, end + 1 - i);
            i = end + 1;
            continue;
        }
        if (!IsNameCharacter(c)) {
            out += c;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsNameCharacter(text[end])) ++end;
        const std::u16string name = text.substr(i, end - i);
        const bool wide = std::any_of(name.begin(), name.end(), [](char16_t n) { return n >= 0x80; });
        out += end < text.size() && text[end] == u'!' && wide ? u"'" + name + u"'" : name;
        i = end;
    }
    return out;
}

// The formula cells inspect lists for each sheet, in order.
std::vector<std::vector<std::pair<std::u16string, std::u16string>>> InspectedFormulas(const std::string& file) {
    const TRun run = RunCli({"inspect", file});
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::vector<std::vector<std::pair<std::u16string, std::u16string>>> sheets;
    const minijson::Value book = minijson::Parse(run.Out);
    for (const minijson::Value& sheet : book["sheets"].Items) {
        sheets.emplace_back();
        for (const minijson::Value& f : sheet["formulas"].Items)
            sheets.back().emplace_back(f["cell"].Text, f.Has("formula") ? f["formula"].Text : u"error");
    }
    return sheets;
}

}  // namespace

// Every formula of the xlwt workbook typed again into its own cell with
// --set, one copy per sheet (the later ones over the copy itself): the
// engine parses each text into a formula that reads back as the writer's
// formula reads, and gnumeric and LibreOffice compute the same results.
TEST(TypedFormulas, ComputeWhatTheWritersFormulasCompute) {
    const std::string in = DataPath("corpus/formulas/formulas-xlwt.xls");
    const minijson::Value manifest = minijson::ReadFile(DataPath("corpus/formulas/formulas-xlwt.formulas.json"));
    const minijson::Value sheets = minijson::ReadFile(DataPath("corpus/formulas/formulas-xlwt.json"))["sheets"];
    TScratch scratch;
    const std::string out = scratch.Path("typed.xls");
    std::string from = in;
    size_t typed = 0;
    for (size_t s = 0; s < sheets.Items.size(); ++s) {
        std::vector<std::string> args{"copy", from, out, "--force", "--sheet", std::to_string(s + 1)};
        for (const minijson::Value& f : manifest.Items) {
            if (f["sheet"].Text != sheets[s]["name"].Text) continue;
            args.insert(args.end(),
                        {"--set", CellName(f["row"].Int(), f["col"].Int()) + "=" + Narrow(AsTyped(f["formula"].Text))});
            ++typed;
        }
        const TRun run = RunCli(args);
        ASSERT_EQ(run.Status, 0) << run.Err;
        from = out;
    }
    ASSERT_EQ(typed, manifest.Items.size());
    EXPECT_EQ(InspectedFormulas(out), InspectedFormulas(in));
    ExpectComputedAlike(out, in);
}

namespace {

// A cell of the output table: column, row (0-based, as the table and the
// sheet are laid out alike) and its text.
struct TTableCell {
    int Col, Row;
    const char16_t* Text;
};

}  // namespace

// The window's Save writes the output table's "=" texts as formulas: xlrd
// reads the saved workbook, and gnumeric and LibreOffice compute each
// formula from the table's numbers.
TEST(SavedFormulas, TheOutputTablesFormulasAreComputedByTheSpreadsheetPrograms) {
    constexpr int Load = 21;
    const TTableCell cells[] = {
        {0, 0, u"Node"},       {1, 0, u"N"},
        {0, 3, u"21"},         {1, 3, u"=A4*2"},
        {2, 3, u"=SUM(A4:B4)"}, {3, 3, u"=IF(C4>50,\"big\",\"small\")"},
        {4, 3, u"=A4&\" kN\""}, {5, 3, u"=ROUND(B4/9,2)"},
        {0, 4, u"=A4+1"},      {1, 4, u"=MAX(A4:A5)*B4"},
    };
    // What each formula gives, worked out from Load.
    const std::map<std::pair<int, int>, std::string> results = {
        {{3, 1}, std::to_string(Load * 2)},
        {{3, 2}, std::to_string(Load * 3)},
        {{3, 3}, Load * 3 > 50 ? "big" : "small"},
        {{3, 4}, std::to_string(Load) + " kN"},
        {{3, 5}, "4.67"},  // ROUND(42/9, 2)
        {{4, 0}, std::to_string(Load + 1)},
        {{4, 1}, std::to_string((Load + 1) * Load * 2)},
    };
    tower2pad::TCellTable table(tower2pad::OutputTableShape);
    for (const TTableCell& c : cells) table.SetCells(c.Col, c.Row, c.Text);
    TScratch scratch;
    const std::string out = scratch.Path("formulas.xls");
    ASSERT_TRUE(tower2pad::TBridgeWorkbookIO().Export(table, Wide(out), [](const std::u16string&) { return false; }));

    const TSavedSheet saved = ReadWithXlrd(out);
    EXPECT_EQ(saved.Name, u"Sheet1");
    EXPECT_EQ(SavedCell(saved, 3, 0)->Number, Load);
    EXPECT_EQ(SavedCell(saved, 0, 0)->Text, u"Node");
    for (const auto& [cell, result] : results)
        EXPECT_TRUE(SavedCell(saved, cell.first, cell.second).has_value()) << cell.first << "," << cell.second;

    const std::pair<const char*, testsupport::TPeerBook> peers[] = {
        {"gnumeric", testsupport::RecalculatedByGnumeric(out)},
        {"LibreOffice", testsupport::OpenedByLibreOffice(out)},
    };
    for (const auto& [peer, book] : peers) {
        SCOPED_TRACE(peer);
        ASSERT_EQ(book.size(), 1u);
        const testsupport::TShownGrid& sheet = book.begin()->second;
        for (const auto& [cell, result] : results)
            EXPECT_EQ(testsupport::Shown(sheet, cell.first, cell.second), result) << cell.first << "," << cell.second;
        EXPECT_EQ(testsupport::Shown(sheet, 3, 0), std::to_string(Load));
    }
}

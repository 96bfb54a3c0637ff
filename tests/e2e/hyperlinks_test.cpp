// Hyperlinks on the command line: inspect lists the links the corpus
// workbooks were made with, and copy --link puts a link of each kind on a
// cell that inspect, python3-xlrd and LibreOffice read back.
#include <algorithm>
#include <sstream>

#include "E2eSupport.h"
#include "SpreadsheetPeers.h"

using namespace e2e;

namespace {

using minijson::Value;

// Splits on '\n' and drops one '\r' before it, so LF and CRLF output compare alike. Blank lines in
// the middle are kept, so an index into the result is still a row number. A final newline adds no
// empty line, and empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Empty fields between two tabs are kept, so an index is a column number. An empty field after a
// final tab is not: "a\t\tb" gives three fields, "a\t" gives one.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

// A1-style name of a 0-based cell.
std::string CellName(int row, int col) {
    std::string letters;
    // Column letters have no zero digit, so the loop works on the 1-based number and subtracts 1
    // before each division. Column 25 gives Z; column 26 starts at n = 27, puts down A, goes on
    // with n = 1 and puts another A in front, giving AA; column 255 gives IV.
    for (int n = col + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters + std::to_string(row + 1);
}

// The kind and target inspect gives for a link the corpus file lists with
// the target its writer was given: "internal:Notes!A1"
// (Spreadsheet::WriteExcel) and "#Second.A1" (LibreOffice) lead into the
// workbook, the rest are web and mail addresses.
std::pair<std::string, std::string> ExpectedKindAndTarget(const std::string& given) {
    // 9 is the length of "internal:"; "internal:Notes!A1" becomes "Notes!A1".
    if (given.starts_with("internal:")) return {"local", given.substr(9)};
    if (given.starts_with("#")) {
        std::string place = given.substr(1);
        // LibreOffice parts sheet and cell with a dot, inspect with '!': "#Second.A1" becomes
        // "Second!A1". The first dot is the one replaced, so the sheet name must have none of its
        // own.
        place[place.find('.')] = '!';
        return {"local", place};
    }
    return {"url", given};
}

// The parameter is a base name that both the workbook (.xls) and the list of what it was made with
// (.objects.json) share.
class InspectLinks : public ::testing::TestWithParam<std::string> {};

}  // namespace

// The text of a link is its description; a writer that stores none leaves
// the cell's own text to show.
TEST_P(InspectLinks, EveryLinkTheFileWasMadeWithIsListedAtItsCell) {
    const std::string base = DataPath("corpus/objects/" + GetParam());
    const Value made = minijson::ReadFile(base + ".objects.json");
    const Value book = Inspect(base + ".xls");
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(made["hyperlinks"].Items.empty());
    size_t listed = 0;
    for (size_t s = 0; s < book["sheets"].Items.size(); ++s) listed += book["sheets"][s]["hyperlinks"].Items.size();
    // The loop below looks up only the links that were made; comparing the totals over all sheets
    // also catches a link inspect lists in excess.
    EXPECT_EQ(listed, made["hyperlinks"].Items.size());

    for (const Value& link : made["hyperlinks"].Items) {
        const std::string cell = CellName(link["row"].Int(), link["col"].Int());
        SCOPED_TRACE(Narrow(link["sheet"].Text) + "!" + cell);
        // Sheets are matched by name, not by position. A name that is not found leaves the index
        // at the number of sheets, which the assertion after the loop stops before it is used.
        size_t sheet = 0;
        while (sheet < book["sheets"].Items.size() && book["sheets"][sheet]["name"].Text != link["sheet"].Text) ++sheet;
        ASSERT_LT(sheet, book["sheets"].Items.size());
        const Value* found = nullptr;
        for (const Value& l : book["sheets"][sheet]["hyperlinks"].Items)
            if (Narrow(l["cell"].Text) == cell) found = &l;
        ASSERT_NE(found, nullptr);
        // Each of these links covers a single cell, so its range is written as the cell alone,
        // without a colon.
        EXPECT_EQ(Narrow((*found)["range"].Text), cell);
        const auto [kind, target] = ExpectedKindAndTarget(Narrow(link["target"].Text));
        EXPECT_EQ(Narrow((*found)["kind"].Text), kind);
        EXPECT_EQ(Narrow((*found)["target"].Text), target);
        EXPECT_FALSE(found->Has("tooltip"));
        if (found->Has("text")) {
            EXPECT_EQ((*found)["text"].Text, link["text"].Text);
        } else {
            // --sheet counts from 1, the index from 0. The output of show has one line per row and
            // one tab-separated field per column, so the 0-based row and column of the link index
            // it directly.
            const TRun show = RunCli({"show", "--sheet", std::to_string(sheet + 1), base + ".xls"});
            const std::vector<std::string> rows = Lines(show.Out);
            ASSERT_GT(rows.size(), static_cast<size_t>(link["row"].Int()));
            // at() throws when the row has fewer fields than the column needs, which fails the
            // test instead of reading past the end.
            EXPECT_EQ(Fields(rows[static_cast<size_t>(link["row"].Int())]).at(static_cast<size_t>(link["col"].Int())),
                      Narrow(link["text"].Text));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, InspectLinks,
                         ::testing::Values("objects-libreoffice", "objects-libreoffice-gnumeric", "objects-writeexcel",
                                           "objects-writeexcel-gnumeric", "objects-writeexcel-libreoffice"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, and these parameters contain hyphens.
                             return testsupport::TestNameOf(info.param);
                         });

namespace {

// A --link of each kind, with what inspect, xlrd and LibreOffice read of it.
struct TLinkCase {
    const char* Cell;
    const char* Target;   // as typed
    const char* Kind;     // inspect's
    const char* Shown;    // inspect's target
    // Six tab-separated fields: the kind comes first, an address second, a place in the workbook
    // fifth; those that do not apply stay empty.
    const char* Xlrd;     // xlrd's kind and address (or place)
    // Written with forward slashes, since the test turns LibreOffice's backslashes into them
    // before comparing.
    const char* Href;     // the end of LibreOffice's address
};

// The leading '#' alone tells J4 from J6: "#Reactions!B2" is a place in the workbook,
// "Reactions!B2" a file of that name. J2 shows that the scheme is recognised in capitals and kept
// as typed. The rows must stay in cell order, because the test pairs them with each reader's list
// by index.
const TLinkCase kLinks[] = {
    {"J1", "https://example.org/pad", "url", "https://example.org/pad", "url\thttps://example.org/pad\t\t\t\t",
     "https://example.org/pad"},
    {"J2", "FTP://example.org/loads.xls", "url", "FTP://example.org/loads.xls",
     "url\tFTP://example.org/loads.xls\t\t\t\t", "FTP://example.org/loads.xls"},
    {"J3", "\\\\server\\share\\loads.xls", "unc", "\\\\server\\share\\loads.xls",
     "unc\t\\\\server\\share\\loads.xls\t\t\t\t", "file://server/share/loads.xls"},
    {"J4", "#Reactions!B2", "local", "Reactions!B2", "workbook\t\t\t\tReactions!B2\t", "#Reactions.B2"},
    {"J5", "..\\data\\pad.xls", "file", "..\\data\\pad.xls", "local file\t..\\data\\pad.xls\t\t\t\t", "data/pad.xls"},
    {"J6", "Reactions!B2", "file", "Reactions!B2", "local file\tReactions!B2\t\t\t\t", "/Reactions!B2"},
    {"J7", "C:\\Товар\\pad.xls", "file", "C:\\Товар\\pad.xls", "local file\tC:\\Товар\\pad.xls\t\t\t\t",
     "C:/Товар/pad.xls"},
    {"J8", "mailto:office@example.com", "url", "mailto:office@example.com", "url\tmailto:office@example.com\t\t\t\t",
     "mailto:office@example.com"},
};

}  // namespace

TEST(CopyLink, EachKindIsReadBackByInspectXlrdAndLibreOffice) {
    const TScratch scratch;
    const std::string out = scratch.Path("linked.xls");
    // The cells get texts, as LibreOffice keeps links on text cells only; J8
    // is given a link twice, and the second replaces the first.
    std::vector<std::string> args = {"copy", CorpusFile("libreoffice", ".xls"), out};
    for (const TLinkCase& c : kLinks) {
        args.push_back("--set");
        args.push_back(std::string(c.Cell) + "=text " + c.Cell);
    }
    // This has to come before the loop that adds J8's real target, as the later link wins.
    args.push_back("--link");
    args.push_back("J8=http://replaced.example.org/");
    for (const TLinkCase& c : kLinks) {
        args.push_back("--link");
        args.push_back(std::string(c.Cell) + "=" + c.Target);
    }
    const TRun run = RunCli(args);
    ASSERT_EQ(run.Status, 0) << run.Err;

    const Value links = Inspect(out)["sheets"][0]["hyperlinks"];
    // Nine --link options were given for eight cells; a replaced link left behind in the file
    // would make the count nine.
    ASSERT_EQ(links.Items.size(), std::size(kLinks));
    const std::vector<std::string> xlrd =
        Lines(testsupport::RunPeerScript("tests/facade/xlrd_hyperlinks.py", {out}).Out);
    ASSERT_EQ(xlrd.size(), std::size(kLinks));
    const std::vector<std::string> shown = Lines(testsupport::HyperlinksOpenedByLibreOffice(out));
    ASSERT_EQ(shown.size(), std::size(kLinks));
    for (size_t i = 0; i < std::size(kLinks); ++i) {
        const TLinkCase& c = kLinks[i];
        SCOPED_TRACE(c.Target);
        EXPECT_EQ(Narrow(links[i]["cell"].Text), c.Cell);
        EXPECT_EQ(Narrow(links[i]["range"].Text), c.Cell);
        EXPECT_EQ(Narrow(links[i]["kind"].Text), c.Kind);
        EXPECT_EQ(Narrow(links[i]["target"].Text), c.Shown);
        EXPECT_FALSE(links[i].Has("text") || links[i].Has("tooltip") || links[i].Has("frame"));

        // The range is spelled with both corners here even for one cell, as in J1:J1.
        EXPECT_EQ(xlrd[i], "Reactions\t" + std::string(c.Cell) + ":" + c.Cell + "\t" + c.Xlrd);

        std::string line = shown[i];
        std::replace(line.begin(), line.end(), '\\', '/');
        const std::string start = "Reactions\t" + std::string(c.Cell) + "\t";
        // Only the two ends of the line are compared, because LibreOffice may put a folder in
        // front of a relative target. For J5 the line has to start with "Reactions", tab, "J5",
        // tab and end with "data/pad.xls", tab, "text J5".
        const std::string end = std::string(c.Href) + "\ttext " + c.Cell;
        EXPECT_TRUE(line.starts_with(start) && line.ends_with(end)) << line << " should be " << start << "…" << end;
    }
}

// Covers a missing '=', a row below 1, an empty target and a '#' with no place after it. Each ends
// with exit status 2, and no output file may be left behind.
TEST(CopyLink, AWrongLinkIsAUsageError) {
    const TScratch scratch;
    const struct {
        const char* Value;
        const char* Message;
    } cases[] = {
        {"J1", "--link needs CELL=TARGET, not J1"},
        {"J0=http://a/", "invalid cell J0 in --link J0=http://a/ (A1 to IV65536)"},
        {"J1=", "--link needs a target: J1="},
        {"J1=#", "--link needs a target: J1=#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        const TRun run =
            RunCli({"copy", CorpusFile("libreoffice", ".xls"), scratch.Path("out.xls"), "--link", c.Value});
        EXPECT_EQ(run.Status, 2);
        // The message is searched for within the error output, so text around it does not matter.
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
        EXPECT_FALSE(std::filesystem::exists(scratch.Path("out.xls")));
    }
}
